#pragma once
// VarInt and VarLong: seven bits per byte, least significant group first, the
// high bit of a byte asking for one more.

#include "calyra-buf/cursor.hpp"
#include "calyra-buf/error.hpp"

#include <bit>
#include <cstdint>
#include <cstring>

namespace calyra_buf {

// A VarInt of 1 to 5 bytes as the 32 bits it encodes. The fifth byte is taken
// whole: only its low four bits land (bits 28..31) and its high bit asks for
// nothing more, so there is no "too long" case. End of data where a byte is
// needed: Io (end of data) with the position moved to the end.
inline BufResult<std::uint32_t> read_varint_u32(Cursor& c) {
    const std::size_t n = c.remaining();
    const std::uint8_t* p = c.here();
    if (n != 0 && p[0] < 0x80) [[likely]] {
        c.advance(1);
        return p[0];
    }
    if constexpr (std::endian::native == std::endian::little) {
        if (n >= 8) [[likely]] {
            // Branch-free decoding of up to five bytes from one word: the
            // first byte with its high bit clear ends the value.
            std::uint64_t w;
            std::memcpy(&w, p, 8);
            const std::uint64_t stops = ~w & 0x0000008080808080ull;
            const unsigned len =
                stops != 0 ? (static_cast<unsigned>(std::countr_zero(stops)) >> 3) + 1 : 5;
            const std::uint64_t kept = w & ((std::uint64_t{1} << (8 * len)) - 1);
            const auto value = static_cast<std::uint32_t>(
                (kept & 0x7F) | ((kept >> 1) & 0x3F80) | ((kept >> 2) & 0x1FC000) |
                ((kept >> 3) & 0xFE00000) | ((kept >> 4) & 0xF0000000));
            c.advance(len);
            return value;
        }
    }
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 5; ++i) {
        if (i == n) {
            c.skip_to_end();
            return tl::unexpected(io_eof());
        }
        const std::uint8_t b = p[i];
        value |= static_cast<std::uint32_t>(b & 0x7F) << (7 * i);
        if ((b & 0x80) == 0 || i == 4) {
            c.advance(i + 1);
            return value;
        }
    }
    return value;  // not reached
}

inline BufResult<std::int32_t> read_varint(Cursor& c) {
    return read_varint_u32(c).map([](std::uint32_t v) { return static_cast<std::int32_t>(v); });
}

// A VarLong of 1 to 10 bytes; the tenth contributes only its lowest bit (bit
// 63). End of data where a byte is needed: InvalidVarLong, position at the end.
inline BufResult<std::int64_t> read_varlong(Cursor& c) {
    const std::size_t n = c.remaining();
    const std::uint8_t* p = c.here();
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < 10; ++i) {
        if (i == n) [[unlikely]] {
            c.skip_to_end();
            return tl::unexpected(BufReadError{buf_error::InvalidVarLong{}});
        }
        const std::uint8_t b = p[i];
        value |= static_cast<std::uint64_t>(b & 0x7F) << (7 * i);
        if ((b & 0x80) == 0 || i == 9) {
            c.advance(i + 1);
            return static_cast<std::int64_t>(value);
        }
    }
    return static_cast<std::int64_t>(value);  // not reached
}

// Number of bytes write_varint appends for the value (1 to 5).
constexpr std::size_t varint_size(std::uint32_t v) {
    std::size_t n = 1;
    while (v >= 0x80) {
        v >>= 7;
        ++n;
    }
    return n;
}

inline void write_varint_u32(std::uint32_t v, WriteBuf& buf) {
    std::uint8_t tmp[5] = {};
    std::size_t n = 0;
    while (v >= 0x80) {
        tmp[n++] = static_cast<std::uint8_t>(v | 0x80);
        v >>= 7;
    }
    tmp[n++] = static_cast<std::uint8_t>(v);
    append_bytes(buf, tmp, n);
}

// The i32's bits taken as unsigned: negative values always take five bytes.
inline void write_varint(std::int32_t v, WriteBuf& buf) {
    write_varint_u32(static_cast<std::uint32_t>(v), buf);
}

// Negative values take ten bytes, the tenth being 01.
inline void write_varlong(std::int64_t value, WriteBuf& buf) {
    auto v = static_cast<std::uint64_t>(value);
    std::uint8_t tmp[10] = {};
    std::size_t n = 0;
    while (v >= 0x80) {
        tmp[n++] = static_cast<std::uint8_t>(v | 0x80);
        v >>= 7;
    }
    tmp[n++] = static_cast<std::uint8_t>(v);
    append_bytes(buf, tmp, n);
}

}  // namespace calyra_buf
