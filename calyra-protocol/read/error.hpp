#pragma once
// The errors of reading packets from a server: the frame layer's, the
// compression layer's and the state decoders'. One PacketReadError type
// serves all of them, so the session core logs and decides in one place.
// Every case has display() (the message) and debug() (the case name with its
// fields by name, in declaration order).

#include "calyra-buf/error.hpp"

#include <fmt/format.h>

#include <cstdint>
#include <span>
#include <string>
#include <system_error>
#include <variant>
#include <vector>

namespace calyra_protocol {

// An operating-system I/O failure, or the inflater's, with its own text.
struct IoError {
    std::error_code code;
    std::string message;

    static IoError from_code(std::error_code code) { return {code, code.message()}; }
    std::string display() const { return message; }
    bool operator==(const IoError&) const = default;
};

// The largest packet body, before compression and after inflation.
inline constexpr std::uint32_t kMaxPacketSize = 8388608;

namespace decompress_error {
struct LengthReadError {
    calyra_buf::BufReadError source;
    bool operator==(const LengthReadError&) const = default;
};
struct Io {
    IoError source;
    bool operator==(const Io&) const = default;
};
struct BelowCompressionThreshold {
    std::uint32_t size;
    std::uint32_t threshold;
    bool operator==(const BelowCompressionThreshold&) const = default;
};
struct AboveCompressionThreshold {
    std::uint32_t size;
    std::uint32_t maximum;
    bool operator==(const AboveCompressionThreshold&) const = default;
};
}  // namespace decompress_error

struct DecompressionError {
    std::variant<decompress_error::LengthReadError, decompress_error::Io,
                 decompress_error::BelowCompressionThreshold,
                 decompress_error::AboveCompressionThreshold>
        value;

    std::string display() const;
    std::string debug() const;
    bool operator==(const DecompressionError&) const = default;
};
using PacketDecompressError = DecompressionError;

namespace frame_error {
struct LengthRead {
    calyra_buf::BufReadError source;
    bool operator==(const LengthRead&) const = default;
};
struct Io {
    IoError source;
    bool operator==(const Io&) const = default;
};
struct BadLength {
    std::uint64_t max;
    std::uint64_t size;
    bool operator==(const BadLength&) const = default;
};
struct ConnectionReset {
    bool operator==(const ConnectionReset&) const = default;
};
struct ConnectionClosed {
    bool operator==(const ConnectionClosed&) const = default;
};
}  // namespace frame_error

struct PacketFrameError {
    std::variant<frame_error::LengthRead, frame_error::Io, frame_error::BadLength,
                 frame_error::ConnectionReset, frame_error::ConnectionClosed>
        value;

    std::string display() const;
    std::string debug() const;
    bool operator==(const PacketFrameError&) const = default;
};

namespace read_error {
struct Parse {
    std::uint32_t packet_id;
    std::string packet_name;
    // Empty: call stacks are not captured, the id and name locate the fault.
    std::string backtrace;
    calyra_buf::BufReadError source;
    bool operator==(const Parse&) const = default;
};
struct UnknownPacketId {
    std::string state_name;
    std::uint32_t id;
    bool operator==(const UnknownPacketId&) const = default;
};
struct ReadPacketId {
    calyra_buf::BufReadError source;
    bool operator==(const ReadPacketId&) const = default;
};
struct Decompress {
    DecompressionError source;
    bool operator==(const Decompress&) const = default;
};
struct FrameSplitter {
    PacketFrameError source;
    bool operator==(const FrameSplitter&) const = default;
};
struct LeftoverData {
    std::vector<std::uint8_t> data;
    std::string packet_name;
    bool operator==(const LeftoverData&) const = default;
};
struct IoError {
    calyra_protocol::IoError source;
    bool operator==(const IoError&) const = default;
};
struct ConnectionClosed {
    bool operator==(const ConnectionClosed&) const = default;
};
}  // namespace read_error

struct PacketReadError {
    using Case =
        std::variant<read_error::Parse, read_error::UnknownPacketId, read_error::ReadPacketId,
                     read_error::Decompress, read_error::FrameSplitter, read_error::LeftoverData,
                     read_error::IoError, read_error::ConnectionClosed>;
    Case value;

    template <class C>
    requires std::is_constructible_v<Case, C&&> PacketReadError(C&& c)
        : value(std::forward<C>(c)) {}
    // Compiled once here rather than in every reader that passes an error on.
    PacketReadError(const PacketReadError&);
    PacketReadError(PacketReadError&&) noexcept;
    PacketReadError& operator=(const PacketReadError&);
    PacketReadError& operator=(PacketReadError&&) noexcept;
    ~PacketReadError();

    template <class C>
    bool is() const {
        return std::holds_alternative<C>(value);
    }
    template <class C>
    const C* get_if() const {
        return std::get_if<C>(&value);
    }

    std::string display() const;
    std::string debug() const;
    bool operator==(const PacketReadError&) const = default;
};

// The Parse error of a packet whose field reader failed.
[[gnu::cold]] PacketReadError parse_error(std::uint32_t id, std::string_view name,
                                          calyra_buf::BufReadError source);
[[gnu::cold]] PacketReadError unknown_packet_id(std::string_view state_name, std::uint32_t id);

// "[1, 2, 255]".
std::string decimal_byte_list(std::span<const std::uint8_t> bytes);

}  // namespace calyra_protocol

// Defined in error.cpp, like the wire errors' formatters.
template <>
struct fmt::formatter<calyra_protocol::PacketReadError> : fmt::formatter<std::string_view> {
    format_context::iterator format(const calyra_protocol::PacketReadError& e,
                                    format_context& ctx) const;
};
