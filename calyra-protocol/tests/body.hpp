/*
 * Appends values to one growing byte vector. Each call adds at the end and returns the writer, so
 * the order of a chained expression is the order of the bytes. Fixed-width numbers go most
 * significant byte first, variable-length ones low seven bits first. Nothing checks ranges, so a
 * number too wide for its field loses its high bits.
 */
#pragma once
// A test-only writer of packet bodies, byte by byte as the wire has them,
// independent of the records under test.

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace calyra_protocol::testing {

class Body {
public:
    std::vector<std::uint8_t> bytes;

    Body& u8(std::uint8_t v) {
        bytes.push_back(v);
        return *this;
    }
    Body& raw(std::initializer_list<std::uint8_t> v) {
        bytes.insert(bytes.end(), v.begin(), v.end());
        return *this;
    }
    Body& raw(const std::vector<std::uint8_t>& v) {
        bytes.insert(bytes.end(), v.begin(), v.end());
        return *this;
    }
    // The cast to 32 bits comes first, so a negative value ends after five bytes: -1 gives FF FF
    // FF FF 0F, and 300 gives AC 02.
    Body& varint(std::int64_t value) {
        auto v = static_cast<std::uint32_t>(value);
        while (v >= 0x80) {
            u8(static_cast<std::uint8_t>(v | 0x80));
            v >>= 7;
        }
        return u8(static_cast<std::uint8_t>(v));
    }
    // Keeps all 64 bits, so -1 takes ten bytes: nine of FF, then 01.
    Body& varlong(std::int64_t value) {
        auto v = static_cast<std::uint64_t>(value);
        while (v >= 0x80) {
            u8(static_cast<std::uint8_t>(v | 0x80));
            v >>= 7;
        }
        return u8(static_cast<std::uint8_t>(v));
    }
    // Writes the low n bytes of v, so be(0x0102, 2) gives 01 02. n must not exceed 8, because a
    // shift by 64 or more is undefined.
    Body& be(std::uint64_t v, int n) {
        for (int i = n - 1; i >= 0; --i) u8(static_cast<std::uint8_t>(v >> (8 * i)));
        return *this;
    }
    Body& i16(std::int16_t v) { return be(static_cast<std::uint16_t>(v), 2); }
    Body& i32(std::int32_t v) { return be(static_cast<std::uint32_t>(v), 4); }
    Body& i64(std::int64_t v) { return be(static_cast<std::uint64_t>(v), 8); }
    Body& f32(float f) {
        std::uint32_t v;
        std::memcpy(&v, &f, 4);
        return be(v, 4);
    }
    Body& f64(double d) {
        std::uint64_t v;
        std::memcpy(&v, &d, 8);
        return be(v, 8);
    }
    Body& boolean(bool b) { return u8(b ? 1 : 0); }
    Body& str(std::string_view s) {
        // The length counts bytes, not characters.
        varint(static_cast<std::int64_t>(s.size()));
        bytes.insert(bytes.end(), s.begin(), s.end());
        return *this;
    }
    Body& uuid(std::uint8_t fill) {
        for (int i = 0; i < 16; ++i) u8(static_cast<std::uint8_t>(fill + i));
        return *this;
    }
    // A block position packed as the wire has it.
    Body& pos(std::int32_t x, std::int32_t y, std::int32_t z) {
        // x takes the top 26 bits, z the next 26 and y the low 12. The masks cut off sign
        // extension, which would otherwise overwrite the neighbouring fields: y = -1 becomes FFF.
        const std::uint64_t v = ((static_cast<std::uint64_t>(x) & 0x3FFFFFF) << 38) |
                                ((static_cast<std::uint64_t>(z) & 0x3FFFFFF) << 12) |
                                (static_cast<std::uint64_t>(y) & 0xFFF);
        return be(v, 8);
    }
    // A text component {"text": s} as network NBT.
    Body& text(std::string_view s) {
        u8(10);
        // The root compound carries no name, but the string inside does: its type, a two-byte name
        // length of 4, then the name.
        u8(8).be(4, 2);
        bytes.insert(bytes.end(), {'t', 'e', 'x', 't'});
        be(s.size(), 2);
        bytes.insert(bytes.end(), s.begin(), s.end());
        return u8(0);
    }
    // An empty network NBT compound.
    Body& compound() { return u8(10).u8(0); }
    Body& nbt_end() { return u8(0); }

    Body& then(const Body& other) { return raw(other.bytes); }
};

}  // namespace calyra_protocol::testing
