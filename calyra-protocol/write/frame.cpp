/*
 * Builds the bytes of one frame from an encoded packet. build_frame logs the packet if tracing is
 * on, lets deflate_body wrap it when a threshold is set, puts the length in front and encrypts the
 * result in place. The order matters, because the length counts the wrapped body and the cipher
 * covers the length too.
 */
#include "calyra-protocol/write/frame.hpp"

#include "calyra-buf/varint.hpp"
#include "calyra-protocol/read/frame.hpp"
#include "platform/log/log.hpp"

#include <fmt/format.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>

namespace calyra_protocol {
namespace {

constexpr std::string_view kWriteTarget = "calyra_protocol::write";

// Appends the stream after the bytes already in out: it grows out by zlib's upper bound, then cuts
// it back to what was written.
void append_zlib(std::span<const std::uint8_t> in, std::vector<std::uint8_t>& out) {
    z_stream z{};
    if (deflateInit2(&z, 6, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) != Z_OK) std::abort();
    const std::size_t at = out.size();
    const uLong bound = deflateBound(&z, static_cast<uLong>(in.size()));
    out.resize(at + bound);
    z.next_in = const_cast<Bytef*>(in.data());
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = out.data() + at;
    z.avail_out = static_cast<uInt>(bound);
    // The output has deflateBound's room, so one call finishes the stream.
    if (deflate(&z, Z_FINISH) != Z_STREAM_END) std::abort();
    out.resize(at + z.total_out);
    deflateEnd(&z);
}

}  // namespace

// With a threshold of 256, a packet of 255 bytes is stored and one of 256 is compressed.
std::vector<std::uint8_t> deflate_body(std::span<const std::uint8_t> packet,
                                       std::uint32_t threshold) {
    std::vector<std::uint8_t> out;
    // A data length of 0 means stored, so an empty packet is always stored.
    if (packet.size() < threshold || packet.empty()) {
        out.reserve(packet.size() + 1);
        calyra_buf::write_varint_u32(0, out);
        out.insert(out.end(), packet.begin(), packet.end());
        return out;
    }
    calyra_buf::write_varint_u32(static_cast<std::uint32_t>(packet.size()), out);
    append_zlib(packet, out);
    return out;
}

std::vector<std::uint8_t> build_frame(std::span<const std::uint8_t> packet,
                                      std::optional<std::uint32_t> threshold, Aes128Cfb8* encrypt) {
    // Checked first so that the packet is turned into text only when it will be logged.
    if (platform::log::enabled(platform::log::Level::Trace, kWriteTarget))
        platform::log::emit(platform::log::Level::Trace, kWriteTarget,
                            fmt::format("Writing raw packet: {}", trace_bytes(packet, false)));
    std::vector<std::uint8_t> frame;
    if (threshold) {
        const auto body = deflate_body(packet, *threshold);
        // A 32-bit VarInt takes at most 5 bytes. A 4-byte packet under the threshold has a body of
        // 5 and a frame of 6.
        frame.reserve(body.size() + 5);
        calyra_buf::write_varint_u32(static_cast<std::uint32_t>(body.size()), frame);
        frame.insert(frame.end(), body.begin(), body.end());
    } else {
        frame.reserve(packet.size() + 5);
        calyra_buf::write_varint_u32(static_cast<std::uint32_t>(packet.size()), frame);
        frame.insert(frame.end(), packet.begin(), packet.end());
    }
    if (encrypt != nullptr) encrypt->apply(frame);
    return frame;
}

}  // namespace calyra_protocol
