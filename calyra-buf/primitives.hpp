/*
 * Converts numbers, booleans and UUIDs between host values and big-endian wire bytes. Readers
 * claim their bytes from the Cursor in one step, then decode them; writers encode into the end of
 * a WriteBuf and cannot report an error. A reader that finds too few bytes moves the cursor to the
 * end and returns the Io error, so later non-empty reads fail as well. The named functions fix the
 * type for the templates, which keeps the wire width visible at the call.
 */
#pragma once
// Fixed-width big-endian numbers, booleans and UUIDs.

#include "calyra-buf/cursor.hpp"
#include "calyra-buf/error.hpp"
#include "platform/base/text_hash.hpp"

#include <array>
#include <bit>
#include <concepts>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>

namespace calyra_buf {

// bool is left out because a byte other than 0 or 1 is not a valid bool; read_bool() decodes it by
// comparison instead.
template <class T>
concept FixedWidth = (std::integral<T> && !std::same_as<T, bool>) || std::same_as<T, float> ||
                     std::same_as<T, double>;

// The value's byte order reversed (identity for one byte).
template <FixedWidth T>
constexpr T byteswap(T v) noexcept {
    if constexpr (sizeof(T) == 1) {
        return v;
    } else if constexpr (std::integral<T>) {
        using U = std::make_unsigned_t<T>;
        // Swapping works on the unsigned type of the same width, so the sign bit moves like any
        // other: 0x1234 becomes 0x3412.
        if constexpr (sizeof(T) == 2) return static_cast<T>(__builtin_bswap16(static_cast<U>(v)));
        if constexpr (sizeof(T) == 4) return static_cast<T>(__builtin_bswap32(static_cast<U>(v)));
        if constexpr (sizeof(T) == 8) return static_cast<T>(__builtin_bswap64(static_cast<U>(v)));
    } else {
        using U = std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>;
        // bit_cast keeps the bit pattern, where a numeric cast would convert the value. The inner
        // call takes the integer branch.
        return std::bit_cast<T>(byteswap(std::bit_cast<U>(v)));
    }
}

// Reads a big-endian T from p (no alignment needed).
template <FixedWidth T>
inline T load_be(const std::uint8_t* p) noexcept {
    T v;
    // memcpy works at any address, where reading through a cast pointer would need alignment. The
    // bytes 01 02 read as 16 bits give 258 on either kind of host.
    std::memcpy(&v, p, sizeof(T));
    if constexpr (std::endian::native == std::endian::little) v = byteswap(v);
    return v;
}

// The caller must provide sizeof(T) writable bytes at p; nothing is checked.
template <FixedWidth T>
inline void store_be(std::uint8_t* p, T v) noexcept {
    if constexpr (std::endian::native == std::endian::little) v = byteswap(v);
    std::memcpy(p, &v, sizeof(T));
}

// One fixed-width value. All of its bytes must be there before any is taken;
// otherwise Io (end of data) with the position moved to the end.
template <FixedWidth T>
inline BufResult<T> read_be(Cursor& c) {
    const std::uint8_t* p = c.take(sizeof(T));
    if (p == nullptr) [[unlikely]] {
        // A failed take() leaves the position alone, so the move is made here: a 4-byte read with
        // 2 bytes left uses up both.
        c.skip_to_end();
        return tl::unexpected(io_eof());
    }
    return load_be<T>(p);
}

// Encodes into a local array first, so the value is appended in one piece; a 16-bit 258 appends 01
// 02.
template <FixedWidth T>
inline void write_be(T v, WriteBuf& buf) {
    std::uint8_t tmp[sizeof(T)];
    store_be(tmp, v);
    append_bytes(buf, tmp, sizeof(T));
}

inline BufResult<std::uint8_t> read_u8(Cursor& c) {
    return read_be<std::uint8_t>(c);
}
inline BufResult<std::int8_t> read_i8(Cursor& c) {
    return read_be<std::int8_t>(c);
}
inline BufResult<std::uint16_t> read_u16_be(Cursor& c) {
    return read_be<std::uint16_t>(c);
}
inline BufResult<std::int16_t> read_i16_be(Cursor& c) {
    return read_be<std::int16_t>(c);
}
inline BufResult<std::uint32_t> read_u32_be(Cursor& c) {
    return read_be<std::uint32_t>(c);
}
inline BufResult<std::int32_t> read_i32_be(Cursor& c) {
    return read_be<std::int32_t>(c);
}
inline BufResult<std::uint64_t> read_u64_be(Cursor& c) {
    return read_be<std::uint64_t>(c);
}
inline BufResult<std::int64_t> read_i64_be(Cursor& c) {
    return read_be<std::int64_t>(c);
}
// Any bit pattern is accepted, so NaN and infinity arrive as ordinary results.
inline BufResult<float> read_f32_be(Cursor& c) {
    return read_be<float>(c);
}
inline BufResult<double> read_f64_be(Cursor& c) {
    return read_be<double>(c);
}

inline void write_u8(std::uint8_t v, WriteBuf& buf) {
    buf.push_back(v);
}
// The cast keeps the bits: -1 is written as 0xFF, which read_i8() turns back into -1.
inline void write_i8(std::int8_t v, WriteBuf& buf) {
    buf.push_back(static_cast<std::uint8_t>(v));
}
inline void write_u16_be(std::uint16_t v, WriteBuf& buf) {
    write_be(v, buf);
}
inline void write_i16_be(std::int16_t v, WriteBuf& buf) {
    write_be(v, buf);
}
inline void write_u32_be(std::uint32_t v, WriteBuf& buf) {
    write_be(v, buf);
}
inline void write_i32_be(std::int32_t v, WriteBuf& buf) {
    write_be(v, buf);
}
inline void write_u64_be(std::uint64_t v, WriteBuf& buf) {
    write_be(v, buf);
}
inline void write_i64_be(std::int64_t v, WriteBuf& buf) {
    write_be(v, buf);
}
inline void write_f32_be(float v, WriteBuf& buf) {
    write_be(v, buf);
}
inline void write_f64_be(double v, WriteBuf& buf) {
    write_be(v, buf);
}

namespace detail {
[[gnu::cold]] void warn_bool_byte(std::uint8_t byte);
}

// 0 is false, any other byte true; a byte above 1 is accepted and warned about.
inline BufResult<bool> read_bool(Cursor& c) {
    const std::uint8_t* p = c.take(1);
    if (p == nullptr) [[unlikely]] {
        c.skip_to_end();
        return tl::unexpected(io_eof());
    }
    // The warning does not fail the read: a byte of 2 is logged and still gives true.
    if (*p > 1) [[unlikely]]
        detail::warn_bool_byte(*p);
    return *p != 0;
}

// Writes just 0 or 1, so a true that was read from a byte of 2 goes out as 1.
inline void write_bool(bool v, WriteBuf& buf) {
    buf.push_back(v ? 1 : 0);
}

// A UUID as its 16 bytes in wire order, most significant first.
struct Uuid {
    std::array<std::uint8_t, 16> bytes{};

    // The upper and lower 64 bits.
    std::uint64_t most_significant() const { return load_be<std::uint64_t>(bytes.data()); }
    std::uint64_t least_significant() const { return load_be<std::uint64_t>(bytes.data() + 8); }
    // Inverse of the two accessors above: halves 1 and 2 set byte 7 to 1 and byte 15 to 2, leaving
    // the rest zero.
    static Uuid from_halves(std::uint64_t most, std::uint64_t least) {
        Uuid u;
        store_be(u.bytes.data(), most);
        store_be(u.bytes.data() + 8, least);
        return u;
    }
    // Lower-case 8-4-4-4-12 hexadecimal text.
    std::string to_string() const;

    // Compares byte by byte from the front, which matches comparing the upper and then the lower
    // half as unsigned numbers.
    auto operator<=>(const Uuid&) const = default;
};

// The bytes are kept in wire order, so no swap is needed on any host.
inline BufResult<Uuid> read_uuid(Cursor& c) {
    const std::uint8_t* p = c.take(16);
    if (p == nullptr) [[unlikely]] {
        c.skip_to_end();
        return tl::unexpected(io_eof());
    }
    Uuid u;
    std::memcpy(u.bytes.data(), p, 16);
    return u;
}

// No length goes before the 16 bytes, as the size is fixed.
inline void write_uuid(const Uuid& u, WriteBuf& buf) {
    append_bytes(buf, u.bytes.data(), 16);
}

}  // namespace calyra_buf

// The one hash of UUIDs, for every table keyed by them.
template <>
struct std::hash<calyra_buf::Uuid> {
    // Both halves go in, in a fixed order, so equal UUIDs hash alike, as hash tables require.
    std::size_t operator()(const calyra_buf::Uuid& u) const noexcept {
        return platform::hash_combine(platform::hash_combine(0, u.most_significant()),
                                      u.least_significant());
    }
};

// Width and alignment apply to the 36-character text as a whole.
template <>
struct fmt::formatter<calyra_buf::Uuid> : fmt::formatter<std::string_view> {
    // Defined in primitives.cpp.
    format_context::iterator format(const calyra_buf::Uuid& u, format_context& ctx) const;
};
