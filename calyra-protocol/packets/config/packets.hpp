#pragma once
// The configuration state's packets from the server.

#include "calyra-protocol/forms.hpp"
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
        v(Ident{}, "registry_id", self.registry_id);
        v(List<Record<RegistryEntry>>{}, "entries", self.entries);
    }
    bool operator==(const ClientboundRegistryData&) const = default;
};

struct ClientboundUpdateEnabledFeatures {
    static constexpr std::string_view record_name = "ClientboundUpdateEnabledFeatures";
    std::vector<Identifier> features;
    static void fields(auto& self, auto& v) { v(List<Ident>{}, "features", self.features); }
    bool operator==(const ClientboundUpdateEnabledFeatures&) const = default;
};

struct KnownPack {
    static constexpr std::string_view record_name = "KnownPack";
    std::string namespace_;
    std::string id;
    std::string version;
    static void fields(auto& self, auto& v) {
        v(String{}, "namespace", self.namespace_);
        v(String{}, "id", self.id);
        v(String{}, "version", self.version);
    }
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

inline constexpr std::array<std::string_view, 20> kPacketNames{"cookie_request",
                                                               "custom_payload",
                                                               "disconnect",
                                                               "",
                                                               "keep_alive",
                                                               "ping",
                                                               "",
                                                               "registry_data",
                                                               "resource_pack_pop",
                                                               "resource_pack_push",
                                                               "store_cookie",
                                                               "transfer",
                                                               "update_enabled_features",
                                                               "update_tags",
                                                               "select_known_packs",
                                                               "custom_report_details",
                                                               "server_links",
                                                               "",
                                                               "show_dialog",
                                                               "code_of_conduct"};
inline constexpr std::array<std::string_view, 20> kCaseNames{"CookieRequest",
                                                             "CustomPayload",
                                                             "Disconnect",
                                                             "FinishConfiguration",
                                                             "KeepAlive",
                                                             "Ping",
                                                             "ResetChat",
                                                             "RegistryData",
                                                             "ResourcePackPop",
                                                             "ResourcePackPush",
                                                             "StoreCookie",
                                                             "Transfer",
                                                             "UpdateEnabledFeatures",
                                                             "UpdateTags",
                                                             "SelectKnownPacks",
                                                             "CustomReportDetails",
                                                             "ServerLinks",
                                                             "ClearDialog",
                                                             "ShowDialog",
                                                             "CodeOfConduct"};

struct ConfigClientboundPacket {
    using Variant =
        std::variant<ClientboundCookieRequest, ClientboundCustomPayload, ClientboundDisconnect,
                     ClientboundFinishConfiguration, ClientboundKeepAlive, ClientboundPing,
                     ClientboundResetChat, ClientboundRegistryData, ClientboundResourcePackPop,
                     ClientboundResourcePackPush, ClientboundStoreCookie, ClientboundTransfer,
                     ClientboundUpdateEnabledFeatures, ClientboundUpdateTags,
                     ClientboundSelectKnownPacks, ClientboundCustomReportDetails,
                     ClientboundServerLinks, ClientboundClearDialog, ClientboundShowDialog,
                     ClientboundCodeOfConduct>;
    Variant value;

    // Made from any record, or in place by case; moved, copied, destroyed
    // and compared in one place, not in every file that handles a packet.
    ConfigClientboundPacket();
    ConfigClientboundPacket(Variant v) noexcept;  // NOLINT(google-explicit-constructor)
    template <std::size_t I>
    explicit ConfigClientboundPacket(std::in_place_index_t<I> tag) : value(tag) {}
    ConfigClientboundPacket(const ConfigClientboundPacket& o);
    ConfigClientboundPacket(ConfigClientboundPacket&& o) noexcept;
    ConfigClientboundPacket& operator=(const ConfigClientboundPacket& o);
    ConfigClientboundPacket& operator=(ConfigClientboundPacket&& o) noexcept;
    ~ConfigClientboundPacket();

    std::uint32_t id() const { return static_cast<std::uint32_t>(value.index()); }
    bool operator==(const ConfigClientboundPacket& o) const;
    // The case name around the record: KeepAlive(ClientboundKeepAlive { id: 5 }).
    calyra_core::SinkResult describe(calyra_core::Formatter& f) const;
};

tl::expected<ConfigClientboundPacket, PacketReadError> read_config_clientbound_packet(
    std::uint32_t id, Cursor& c);

}  // namespace calyra_protocol::packets::config
