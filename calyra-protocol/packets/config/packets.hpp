/*
 * Gathers the shared records into this namespace and declares further ones beside them. The
 * decoder makes the record that the packet id selects and fills it through its `fields`, so the
 * order of the calls there is the order on the wire. RegistryEntry and KnownPack serve as list
 * elements, read through List<Record<...>> inside the packet that holds them.
 */
#pragma once
// The configuration state's packets from the server.

#include "calyra-protocol/forms.hpp"
#include "calyra-protocol/generated/config_clientbound.hpp"
#include "calyra-protocol/packets/common/records.hpp"
#include "calyra-protocol/read/error.hpp"

#include <tl/expected.hpp>

#include <array>
#include <cstddef>
#include <string_view>
#include <utility>
#include <variant>

namespace calyra_protocol::packets::config {

using namespace calyra_protocol::form;
using common::ClientboundClearDialog;
using common::ClientboundCookieRequest;
using common::ClientboundCustomPayload;
using common::ClientboundCustomReportDetails;
using common::ClientboundDisconnect;
using common::ClientboundKeepAlive;
using common::ClientboundPing;
using common::ClientboundResourcePackPop;
using common::ClientboundResourcePackPush;
using common::ClientboundServerLinks;
using common::ClientboundStoreCookie;
using common::ClientboundTransfer;
using common::ClientboundUpdateTags;

CALYRA_UNIT_RECORD(ClientboundFinishConfiguration);
CALYRA_UNIT_RECORD(ClientboundResetChat);

struct RegistryEntry {
    static constexpr std::string_view record_name = "RegistryEntry";
    Identifier id;
    // Empty means that the entry came without data, which is kept apart from a compound that is
    // present but has nothing in it.
    std::optional<nbt::NbtCompound> data;
    static void fields(auto& self, auto& v) {
        v(Ident{}, "id", self.id);
        v(Optional<Compound>{}, "data", self.data);
    }
    bool operator==(const RegistryEntry&) const = default;
};

struct ClientboundRegistryData {
    static constexpr std::string_view record_name = "ClientboundRegistryData";
    Identifier registry_id;
    std::vector<RegistryEntry> entries;
    static void fields(auto& self, auto& v) {
        // Comes before the list and applies to the whole of it; the entries carry just their own
        // ids.
        v(Ident{}, "registry_id", self.registry_id);
        v(List<Record<RegistryEntry>>{}, "entries", self.entries);
    }
    bool operator==(const ClientboundRegistryData&) const = default;
};

struct ClientboundUpdateEnabledFeatures {
    static constexpr std::string_view record_name = "ClientboundUpdateEnabledFeatures";
    std::vector<Identifier> features;
    static void fields(auto& self, auto& v) { v(List<Ident>{}, "features", self.features); }
    // Order and duplicates both count here, as the vectors are compared element by element.
    bool operator==(const ClientboundUpdateEnabledFeatures&) const = default;
};

struct KnownPack {
    static constexpr std::string_view record_name = "KnownPack";
    // The underscore is needed because `namespace` is a keyword; the name given to the visitor
    // goes without it.
    std::string namespace_;
    std::string id;
    std::string version;
    static void fields(auto& self, auto& v) {
        v(String{}, "namespace", self.namespace_);
        v(String{}, "id", self.id);
        v(String{}, "version", self.version);
    }
    // Packs are equal when all three strings agree, so a change of version alone makes a different
    // pack.
    bool operator==(const KnownPack&) const = default;
};

struct ClientboundSelectKnownPacks {
    static constexpr std::string_view record_name = "ClientboundSelectKnownPacks";
    std::vector<KnownPack> known_packs;
    static void fields(auto& self, auto& v) {
        v(List<Record<KnownPack>>{}, "known_packs", self.known_packs);
    }
    bool operator==(const ClientboundSelectKnownPacks&) const = default;
};

struct ClientboundShowDialog {
    static constexpr std::string_view record_name = "ClientboundShowDialog";
    std::optional<nbt::BaseNbt> dialog;
    // NetworkNbt takes the optional directly, with no Optional<> around it as in RegistryEntry, so
    // the form itself settles how a missing dialog looks on the wire.
    static void fields(auto& self, auto& v) { v(NetworkNbt{}, "dialog", self.dialog); }
    bool operator==(const ClientboundShowDialog&) const = default;
};

struct ClientboundCodeOfConduct {
    static constexpr std::string_view record_name = "ClientboundCodeOfConduct";
    std::string code_of_conduct;
    static void fields(auto& self, auto& v) {
        v(String{}, "code_of_conduct", self.code_of_conduct);
    }
    bool operator==(const ClientboundCodeOfConduct&) const = default;
};

}  // namespace calyra_protocol::packets::config
