#pragma once
// Frames and byte strings for the fixtures, written with the tests' byte
// writer.

#include "testing/bytes.hpp"

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <zlib.h>

namespace client_net::testing {

using Bytes = std::vector<std::uint8_t>;

// One frame: length prefix and body (id and payload), optionally in the
// compressed layout (stored when `deflate` is false).
inline Bytes frame(std::uint32_t id, std::span<const std::uint8_t> payload, bool compressed = false,
                   bool deflate = false) {
    quenk_testing::ByteWriter packet;
    packet.varint(static_cast<std::int32_t>(id)).raw(payload);
    quenk_testing::ByteWriter body;
    if (!compressed) {
        body.raw(packet.bytes);
    } else if (!deflate) {
        body.u8(0).raw(packet.bytes);
    } else {
        uLongf size = compressBound(packet.bytes.size());
        Bytes z(size);
        compress(z.data(), &size, packet.bytes.data(), packet.bytes.size());
        z.resize(size);
        body.varint(static_cast<std::int32_t>(packet.bytes.size())).raw(z);
    }
    quenk_testing::ByteWriter out;
    out.varint(static_cast<std::int32_t>(body.bytes.size())).raw(body.bytes);
    return out.bytes;
}

inline Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

}  // namespace client_net::testing
