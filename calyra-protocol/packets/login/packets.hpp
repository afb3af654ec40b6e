/*
 * Declares the login packets as records whose fields template gives a visitor the form, name and
 * reference of a member, in wire order. JsonText is the one form defined here, for the refusal's
 * reason; the other forms come from forms.hpp. The cookie request is an alias of the common
 * record, so a change there reaches this state too.
 */
#pragma once
// The login state's packets from the server.

#include "calyra-protocol/forms.hpp"
#include "calyra-protocol/generated/login_clientbound.hpp"
#include "calyra-protocol/packets/common/records.hpp"
#include "calyra-protocol/read/error.hpp"

#include <tl/expected.hpp>

#include <array>
#include <string_view>
#include <variant>

namespace calyra_protocol::packets::login {

using namespace calyra_protocol::form;

// A string(32767) holding a JSON text component.
struct JsonText {
    using value_type = FormattedText;
    // The string's length prefix takes at least one byte, even before any text.
    static constexpr std::size_t min_size = 1;
    static BufResult<value_type> read(Cursor& c);
    // Only the plain text survives: the login refusal is read, never sent,
    // by this client.
    static WriteResult write(const value_type& v, WriteBuf& b);
};

struct ClientboundLoginDisconnect {
    static constexpr std::string_view record_name = "ClientboundLoginDisconnect";
    FormattedText reason;
    static void fields(auto& self, auto& v) { v(JsonText{}, "reason", self.reason); }
    bool operator==(const ClientboundLoginDisconnect&) const = default;
};

struct ClientboundHello {
    static constexpr std::string_view record_name = "ClientboundHello";
    std::string server_id;
    // The key and the challenge have the same type and form, so exchanging their calls in fields
    // would still parse and would mix them up.
    std::vector<std::uint8_t> public_key;
    std::vector<std::uint8_t> challenge;
    bool should_authenticate = false;
    static void fields(auto& self, auto& v) {
        // The form holds the limit of 20, not the member: a std::string set in code can be longer.
        v(StringMax<20>{}, "server_id", self.server_id);
        v(ByteVec{}, "public_key", self.public_key);
        v(ByteVec{}, "challenge", self.challenge);
        v(Bool{}, "should_authenticate", self.should_authenticate);
    }
    bool operator==(const ClientboundHello&) const = default;
};

struct ClientboundLoginFinished {
    static constexpr std::string_view record_name = "ClientboundLoginFinished";
    calyra_core::GameProfile game_profile;
    calyra_buf::Uuid session_id;
    static void fields(auto& self, auto& v) {
        v(Profile{}, "game_profile", self.game_profile);
        // Uuid here is the form, found through the using directive above; the value's type is
        // calyra_buf::Uuid, which is why the member spells out its namespace.
        v(Uuid{}, "session_id", self.session_id);
    }
    bool operator==(const ClientboundLoginFinished&) const = default;
};

struct ClientboundLoginCompression {
    static constexpr std::string_view record_name = "ClientboundLoginCompression";
    std::int32_t compression_threshold = 0;
    static void fields(auto& self, auto& v) {
        v(VarInt{}, "compression_threshold", self.compression_threshold);
    }
    bool operator==(const ClientboundLoginCompression&) const = default;
};

struct ClientboundCustomQuery {
    static constexpr std::string_view record_name = "ClientboundCustomQuery";
    std::uint32_t transaction_id = 0;
    Identifier identifier;
    std::vector<std::uint8_t> data;
    static void fields(auto& self, auto& v) {
        v(VarIntU32{}, "transaction_id", self.transaction_id);
        v(Ident{}, "identifier", self.identifier);
        // Takes what is left of the packet, with no length in front, so this must stay the last
        // call: a field after it would find no bytes.
        v(RestOfPacket{}, "data", self.data);
    }
    bool operator==(const ClientboundCustomQuery&) const = default;
};

using ClientboundCookieRequest = common::ClientboundCookieRequest;

}  // namespace calyra_protocol::packets::login
