/*
 * Declares the records sent to the server before play begins. A record's fields() hands a visitor
 * the form, the name and the member of each field; self may be const or not, so one list serves
 * both writing and reading. The order of the calls is the order of the fields in the packet, so
 * moving a line changes the format. Packets that several states share are brought into a state's
 * namespace by alias and stay one type.
 */
#pragma once
// The packets to the server of the configuration, login and handshake
// states, and their unions.

#include "calyra-protocol/generated/config_serverbound.hpp"
#include "calyra-protocol/generated/handshake_serverbound.hpp"
#include "calyra-protocol/generated/login_serverbound.hpp"
#include "calyra-protocol/serverbound/records.hpp"

#include <array>
#include <string_view>
#include <variant>

namespace calyra_protocol::serverbound::config {

using namespace calyra_protocol::serverbound;

// A separate type from the game state's record of the same name, whose member is called
// client_information; both use the same inner record and form.
struct ServerboundClientInformation {
    static constexpr std::string_view record_name = "ServerboundClientInformation";
    ClientInformation information;
    static void fields(auto& self, auto& v) {
        v(Record<ClientInformation>{}, "information", self.information);
    }
    bool operator==(const ServerboundClientInformation&) const = default;
};
using ServerboundCookieResponse = serverbound::ServerboundCookieResponse;
using ServerboundCustomPayload = serverbound::ServerboundCustomPayload;
// Declared with a name alone: no field or form is given, so there is nothing for a sender to fill
// in.
CALYRA_SERVERBOUND_UNIT(ServerboundFinishConfiguration);
using ServerboundKeepAlive = serverbound::ServerboundKeepAlive;
using ServerboundPong = serverbound::ServerboundPong;
using ServerboundResourcePack = serverbound::ServerboundResourcePack;
using packets::config::KnownPack;
struct ServerboundSelectKnownPacks {
    static constexpr std::string_view record_name = "ServerboundSelectKnownPacks";
    std::vector<KnownPack> known_packs;
    static void fields(auto& self, auto& v) {
        // The layout of one entry belongs to KnownPack in packets::config; a change there changes
        // this packet too.
        v(List<Record<KnownPack>>{}, "known_packs", self.known_packs);
    }
    bool operator==(const ServerboundSelectKnownPacks&) const = default;
};
using ServerboundCustomClickAction = serverbound::ServerboundCustomClickAction;
CALYRA_SERVERBOUND_UNIT(ServerboundAcceptCodeOfConduct);

}  // namespace calyra_protocol::serverbound::config

namespace calyra_protocol::serverbound::login {

using namespace calyra_protocol::serverbound;

struct ServerboundHello {
    static constexpr std::string_view record_name = "ServerboundHello";
    std::string name;
    calyra_buf::Uuid profile_id;
    static void fields(auto& self, auto& v) {
        v(String{}, "name", self.name);
        v(Uuid{}, "profile_id", self.profile_id);
    }
    bool operator==(const ServerboundHello&) const = default;
};

// Both fields have the same type, so swapping them would compile without a word; the key bytes go
// first.
struct ServerboundKey {
    static constexpr std::string_view record_name = "ServerboundKey";
    std::vector<std::uint8_t> key_bytes;
    std::vector<std::uint8_t> encrypted_challenge;
    static void fields(auto& self, auto& v) {
        // Not the rest-of-packet form: that would take the bytes of encrypted_challenge as well.
        v(ByteVec{}, "key_bytes", self.key_bytes);
        v(ByteVec{}, "encrypted_challenge", self.encrypted_challenge);
    }
    bool operator==(const ServerboundKey&) const = default;
};

struct ServerboundCustomQueryAnswer {
    static constexpr std::string_view record_name = "ServerboundCustomQueryAnswer";
    std::int32_t transaction_id = 0;
    // nullopt and an empty vector differ: the first writes a false presence byte, the second a
    // true one.
    std::optional<std::vector<std::uint8_t>> data;
    static void fields(auto& self, auto& v) {
        v(VarInt{}, "transaction_id", self.transaction_id);
        // Must stay the last field, since the form reads to the end of the packet.
        v(OptionalRest{}, "data", self.data);
    }
    bool operator==(const ServerboundCustomQueryAnswer&) const = default;
};

CALYRA_SERVERBOUND_UNIT(ServerboundLoginAcknowledged);
using ServerboundCookieResponse = serverbound::ServerboundCookieResponse;

}  // namespace calyra_protocol::serverbound::login

namespace calyra_protocol::serverbound::handshake {

using namespace calyra_protocol::serverbound;

// Not 0-based: 0 is no intention.
enum class HandshakeIntention : std::uint8_t { Status = 1, Login = 2, Transfer = 3 };
// Status, Login or Transfer.
calyra_core::SinkResult describe(calyra_core::Formatter& f, const HandshakeIntention& v);

// EnumByte does not fit here because it accepts 0 to Count - 1: with a count of 3 it would let 0
// through and refuse Transfer, which is 3.
struct IntentionForm {
    using value_type = HandshakeIntention;
    static constexpr std::size_t min_size = 1;
    static BufResult<value_type> read(Cursor& c) {
        const std::uint8_t v = TRY(calyra_buf::read_u8(c));
        // Checked before the cast, so read never yields a value without an enumerator: 0 and 4 are
        // refused, 1 to 3 pass.
        if (v < 1 || v > 3) [[unlikely]]
            return tl::unexpected(
                BufReadError{calyra_buf::buf_error::UnexpectedEnumVariant{static_cast<int>(v)}});
        return static_cast<value_type>(v);
    }
    static WriteResult write(value_type v, WriteBuf& b) {
        return calyra_buf::write_u8(static_cast<std::uint8_t>(v), b), WriteResult{};
    }
};

inline constexpr std::string_view handshake_intention_name(HandshakeIntention i) {
    switch (i) {
        case HandshakeIntention::Status:
            return "Status";
        case HandshakeIntention::Login:
            return "Login";
        case HandshakeIntention::Transfer:
            return "Transfer";
    }
    // Reached only by a value cast from a number outside the enumerators.
    return "Unknown";
}

// The version a ServerboundIntention announces unless its sender sets another; reading a packet
// overwrites it.
inline constexpr std::int32_t kProtocolVersion = 776;

struct ServerboundIntention {
    static constexpr std::string_view record_name = "ServerboundIntention";
    std::int32_t protocol_version = kProtocolVersion;
    std::string hostname;
    std::uint16_t port = 25565;
    // The default makes a fresh record a login; a status request or a transfer must set this
    // field.
    HandshakeIntention intention = HandshakeIntention::Login;
    static void fields(auto& self, auto& v) {
        v(VarInt{}, "protocol_version", self.protocol_version);
        v(String{}, "hostname", self.hostname);
        v(U16{}, "port", self.port);
        v(IntentionForm{}, "intention", self.intention);
    }
    bool operator==(const ServerboundIntention&) const = default;
};

}  // namespace calyra_protocol::serverbound::handshake
