#pragma once
// The errors of writing packets to a server: encoding one packet, and
// handing the encoded packet to the writer task. Every case has display()
// (the message) and debug() (the case name with its fields by name).

#include "calyra-buf/error.hpp"

#include <fmt/format.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace calyra_protocol {

// The largest encoded packet, id and body, before framing.
inline constexpr std::uint64_t kMaxEncodedPacket = 8388608;
// The longest packet description that a TooBig error keeps.
inline constexpr std::size_t kMaxPacketStringBytes = 1024;

enum class ConnectionState : std::int8_t {
    Handshake = -1,
    Game = 0,
    Status = 1,
    Login = 2,
    Configuration = 3
};
std::string_view connection_state_name(ConnectionState state);

namespace encoding_error {
// A field writer refused its value (a text above its field's maximum).
struct Io {
    calyra_buf::WriteError source;
    bool operator==(const Io&) const = default;
};
struct TooBig {
    std::uint64_t actual;
    std::uint64_t maximum;
    // Cut to kMaxPacketStringBytes: the packet may hold megabytes.
    std::string packet_string;
    bool operator==(const TooBig&) const = default;
};
}  // namespace encoding_error

struct PacketEncodingError {
    std::variant<encoding_error::Io, encoding_error::TooBig> value;

    std::string display() const;
    std::string debug() const;
    bool operator==(const PacketEncodingError&) const = default;
};

namespace send_error {
struct WrongState {
    ConnectionState expected;
    ConnectionState got;
    bool operator==(const WrongState&) const = default;
};
struct Encoding {
    PacketEncodingError source;
    bool operator==(const Encoding&) const = default;
};
// The channel to the writer task is closed; its failure says nothing more.
struct SendError {
    bool operator==(const SendError&) const = default;
};
}  // namespace send_error

struct PacketSendError {
    std::variant<send_error::WrongState, send_error::Encoding, send_error::SendError> value;

    std::string display() const;
    std::string debug() const;
    bool operator==(const PacketSendError&) const = default;
};

}  // namespace calyra_protocol

template <>
struct fmt::formatter<calyra_protocol::PacketEncodingError> : fmt::formatter<std::string_view> {
    auto format(const calyra_protocol::PacketEncodingError& e, format_context& ctx) const {
        return fmt::formatter<std::string_view>::format(e.display(), ctx);
    }
};
template <>
struct fmt::formatter<calyra_protocol::PacketSendError> : fmt::formatter<std::string_view> {
    auto format(const calyra_protocol::PacketSendError& e, format_context& ctx) const {
        return fmt::formatter<std::string_view>::format(e.display(), ctx);
    }
};
