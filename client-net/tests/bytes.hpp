#pragma once
// A small writer for test fixtures: wire primitives and network NBT.

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <zlib.h>

namespace client_net::testing {

using Bytes = std::vector<std::uint8_t>;

class Writer {
public:
    Writer& u8(std::uint8_t v) {
        b.push_back(v);
        return *this;
    }
    Writer& raw(std::initializer_list<std::uint8_t> v) {
        b.insert(b.end(), v);
        return *this;
    }
    Writer& bytes(std::span<const std::uint8_t> v) {
        b.insert(b.end(), v.begin(), v.end());
        return *this;
    }
    Writer& zeros(std::size_t n) {
        b.insert(b.end(), n, 0);
        return *this;
    }
    Writer& varint(std::int32_t value) {
        auto v = static_cast<std::uint32_t>(value);
        do {
            std::uint8_t byte = v & 0x7F;
            v >>= 7;
            if (v != 0) byte |= 0x80;
            b.push_back(byte);
        } while (v != 0);
        return *this;
    }
    Writer& be(std::uint64_t v, int n) {
        for (int i = n - 1; i >= 0; --i)
            b.push_back(static_cast<std::uint8_t>(i < 8 ? v >> (8 * i) : 0));
        return *this;
    }
    Writer& i32(std::int32_t v) { return be(static_cast<std::uint32_t>(v), 4); }
    Writer& str(std::string_view s) {
        varint(static_cast<std::int32_t>(s.size()));
        b.insert(b.end(), s.begin(), s.end());
        return *this;
    }
    // NBT pieces: a name or string body, and tags.
    Writer& nbt_str(std::string_view s) {
        be(s.size(), 2);
        b.insert(b.end(), s.begin(), s.end());
        return *this;
    }
    // A network-NBT text that is a bare string.
    Writer& text(std::string_view s) {
        u8(8);
        return nbt_str(s);
    }
    Bytes b;
};

// One frame: length prefix and body (id and payload), optionally in the
// compressed layout (stored when `deflate` is false).
inline Bytes frame(std::uint32_t id, std::span<const std::uint8_t> payload, bool compressed = false,
                   bool deflate = false) {
    Writer packet;
    packet.varint(static_cast<std::int32_t>(id)).bytes(payload);
    Writer body;
    if (!compressed) {
        body.bytes(packet.b);
    } else if (!deflate) {
        body.u8(0).bytes(packet.b);
    } else {
        uLongf size = compressBound(packet.b.size());
        Bytes z(size);
        compress(z.data(), &size, packet.b.data(), packet.b.size());
        z.resize(size);
        body.varint(static_cast<std::int32_t>(packet.b.size())).bytes(z);
    }
    Writer out;
    out.varint(static_cast<std::int32_t>(body.b.size())).bytes(body.b);
    return out.b;
}

inline Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

}  // namespace client_net::testing
