/*
 * Turns the protocol's read errors into text in two styles. display gives a sentence for people
 * and often drops the cause, while debug prints the alternative's name with its members and
 * follows the nested sources down. PacketReadError sits on top: its visitors call display or debug
 * of the decompression, frame and buffer errors it wraps. The two functions at the end build the
 * errors that decoders return, and the fmt formatter prints through display.
 */
#include "calyra-protocol/read/error.hpp"

#include "platform/base/overloaded.hpp"

#include <fmt/ranges.h>

namespace calyra_protocol {
namespace {

using platform::Overloaded;

// Doubled braces are fmt's escape for one literal brace, here and in the other debug strings, so
// code 5 begins as IoError { code: 5.
std::string io_debug(const IoError& e) {
    return fmt::format("IoError {{ code: {}, message: {} }}", e.code.value(),
                       calyra_buf::quoted(e.message));
}

}  // namespace

// fmt prints a uint8_t as a number, not a character, so the bytes 1 and 255 give [1, 255] and an
// empty span gives []. The output is not shortened, however many bytes there are.
std::string decimal_byte_list(std::span<const std::uint8_t> bytes) {
    return fmt::format("[{}]", fmt::join(bytes, ", "));
}

// There is no catch-all lambda, so a new alternative in the variant fails to compile until it gets
// a text here and in debug.
std::string DecompressionError::display() const {
    using namespace decompress_error;
    return std::visit(
        Overloaded{
            [](const LengthReadError&) -> std::string {
                // The explicit std::string return types on lambdas like this one are needed
                // because std::visit wants the same type from all of them, and a bare literal
                // would give const char*.
                return "Couldn't read VarInt length for data";
            },
            [](const Io&) -> std::string { return "Io error"; },
            [](const BelowCompressionThreshold& e) {
                // With a size of 100 and a threshold of 256 this says that 100 is below the server
                // threshold of 256.
                return fmt::format(
                    "Badly compressed packet - size of {} is below server threshold of {}", e.size,
                    e.threshold);
            },
            [](const AboveCompressionThreshold& e) {
                return fmt::format(
                    "Badly compressed packet - size of {} is larger than protocol maximum of {}",
                    e.size, e.maximum);
            },
        },
        value);
}

// Prints the sources that display leaves out, so this is the one to log when the cause of a
// LengthReadError or Io matters.
std::string DecompressionError::debug() const {
    using namespace decompress_error;
    return std::visit(
        Overloaded{
            [](const LengthReadError& e) {
                return fmt::format("LengthReadError {{ source: {} }}", e.source.debug());
            },
            [](const Io& e) { return fmt::format("Io {{ source: {} }}", io_debug(e.source)); },
            [](const BelowCompressionThreshold& e) {
                return fmt::format("BelowCompressionThreshold {{ size: {}, threshold: {} }}",
                                   e.size, e.threshold);
            },
            [](const AboveCompressionThreshold& e) {
                return fmt::format("AboveCompressionThreshold {{ size: {}, maximum: {} }}", e.size,
                                   e.maximum);
            },
        },
        value);
}

std::string PacketFrameError::display() const {
    using namespace frame_error;
    return std::visit(
        Overloaded{
            [](const LengthRead&) -> std::string {
                // Frames follow one another with no marker between them, so a wrong length in one
                // makes the reader look for the next length at the wrong byte. That is why the
                // text points at the packet before.
                return "Couldn't read VarInt length for packet. The previous packet may have "
                       "been corrupted";
            },
            [](const Io&) -> std::string { return "Io error"; },
            [](const BadLength& e) {
                return fmt::format("Packet is longer than {} bytes (is {})", e.max, e.size);
            },
            [](const ConnectionReset&) -> std::string { return "Connection reset by peer"; },
            [](const ConnectionClosed&) -> std::string { return "Connection closed"; },
        },
        value);
}

std::string PacketFrameError::debug() const {
    using namespace frame_error;
    return std::visit(
        Overloaded{
            [](const LengthRead& e) {
                return fmt::format("LengthRead {{ source: {} }}", e.source.debug());
            },
            [](const Io& e) { return fmt::format("Io {{ source: {} }}", io_debug(e.source)); },
            [](const BadLength& e) {
                return fmt::format("BadLength {{ max: {}, size: {} }}", e.max, e.size);
            },
            [](const ConnectionReset&) -> std::string { return "ConnectionReset"; },
            [](const ConnectionClosed&) -> std::string { return "ConnectionClosed"; },
        },
        value);
}

// Defaulted here and not in the header, so the code for copying, moving and destroying the variant
// is generated in this file. The noexcept on the moves lets a std::vector move these errors when
// it grows, instead of copying them.
PacketReadError::PacketReadError(const PacketReadError&) = default;
PacketReadError::PacketReadError(PacketReadError&&) noexcept = default;
PacketReadError& PacketReadError::operator=(const PacketReadError&) = default;
PacketReadError& PacketReadError::operator=(PacketReadError&&) noexcept = default;
PacketReadError::~PacketReadError() = default;

// Decompress and FrameSplitter pass on the inner sentence with nothing added, so this text does
// not show which layer wrapped it; debug does. ReadPacketId drops its source altogether.
std::string PacketReadError::display() const {
    using namespace read_error;
    return std::visit(
        Overloaded{
            [](const Parse& e) {
                return fmt::format("Error reading packet {} (id {}): {}", e.packet_name,
                                   e.packet_id, e.source.display());
            },
            [](const UnknownPacketId& e) {
                return fmt::format("Unknown packet id {} in state {}", e.id, e.state_name);
            },
            [](const ReadPacketId&) -> std::string { return "Couldn't read packet id"; },
            [](const Decompress& e) { return e.source.display(); },
            [](const FrameSplitter& e) { return e.source.display(); },
            [](const LeftoverData& e) {
                // Lists all the bytes that were left, so the message grows with them.
                return fmt::format("Leftover data after reading packet {}: {}", e.packet_name,
                                   decimal_byte_list(e.data));
            },
            [](const read_error::IoError& e) { return e.source.display(); },
            [](const ConnectionClosed&) -> std::string { return "Connection closed"; },
        },
        value);
}

std::string PacketReadError::debug() const {
    using namespace read_error;
    return std::visit(
        Overloaded{
            [](const Parse& e) {
                // An empty backtrace prints as <disabled>, which is what errors from parse_error
                // show, since that function leaves it empty.
                return fmt::format(
                    "Parse {{ packet_id: {}, packet_name: {}, backtrace: {}, source: {} }}",
                    e.packet_id, calyra_buf::quoted(e.packet_name),
                    e.backtrace.empty() ? std::string("<disabled>") : e.backtrace,
                    e.source.debug());
            },
            [](const UnknownPacketId& e) {
                return fmt::format("UnknownPacketId {{ state_name: {}, id: {} }}",
                                   calyra_buf::quoted(e.state_name), e.id);
            },
            [](const ReadPacketId& e) {
                return fmt::format("ReadPacketId {{ source: {} }}", e.source.debug());
            },
            [](const Decompress& e) {
                return fmt::format("Decompress {{ source: {} }}", e.source.debug());
            },
            [](const FrameSplitter& e) {
                return fmt::format("FrameSplitter {{ source: {} }}", e.source.debug());
            },
            [](const LeftoverData& e) {
                return fmt::format("LeftoverData {{ data: {}, packet_name: {} }}",
                                   decimal_byte_list(e.data), calyra_buf::quoted(e.packet_name));
            },
            [](const read_error::IoError& e) {
                // The lambda takes read_error::IoError, qualified because calyra_protocol has an
                // IoError too; its source is that other type, the one io_debug expects.
                return fmt::format("IoError {{ source: {} }}", io_debug(e.source));
            },
            [](const ConnectionClosed&) -> std::string { return "ConnectionClosed"; },
        },
        value);
}

PacketReadError parse_error(std::uint32_t id, std::string_view name,
                            calyra_buf::BufReadError source) {
    // The values fill the members in order: id, name, backtrace, source. The name is copied into a
    // string, so the error does not depend on the caller's view staying alive.
    return read_error::Parse{id, std::string(name), {}, std::move(source)};
}

// Takes the name first and the id second, the reverse of parse_error. For "LoginPacket" and 9,
// display gives: Unknown packet id 9 in state LoginPacket.
PacketReadError unknown_packet_id(std::string_view state_name, std::uint32_t id) {
    return read_error::UnknownPacketId{std::string(state_name), id};
}

}  // namespace calyra_protocol

fmt::format_context::iterator fmt::formatter<calyra_protocol::PacketReadError>::format(
    const calyra_protocol::PacketReadError& e, format_context& ctx) const {
    // Passes the text to the string_view formatter, so width and alignment work as for a string.
    // The temporary from display lives until the full expression ends, long enough for the view
    // made from it.
    return fmt::formatter<std::string_view>::format(e.display(), ctx);
}
