#pragma once
// The tests' writer of bytes as the wire and network NBT have them, byte by
// byte, independent of the readers and writers under test.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <span>
#include <string_view>
#include <vector>

namespace quenk_testing {

class ByteWriter {
public:
    std::vector<std::uint8_t> bytes;

    std::size_t size() const { return bytes.size(); }

    ByteWriter& u8(std::uint8_t v) {
        bytes.push_back(v);
        return *this;
    }
    ByteWriter& raw(std::initializer_list<std::uint8_t> v) {
        bytes.insert(bytes.end(), v.begin(), v.end());
        return *this;
    }
    ByteWriter& raw(std::span<const std::uint8_t> v) {
        bytes.insert(bytes.end(), v.begin(), v.end());
        return *this;
    }
    ByteWriter& raw(std::string_view s) {
        bytes.insert(bytes.end(), s.begin(), s.end());
        return *this;
    }
    ByteWriter& repeat(std::uint8_t v, std::size_t n) {
        bytes.insert(bytes.end(), n, v);
        return *this;
    }
    ByteWriter& then(const ByteWriter& other) { return raw(other.bytes); }

    // n bytes of v, big-endian; past the eighth they are zero.
    ByteWriter& be(std::uint64_t v, int n) {
        for (int i = n - 1; i >= 0; --i) u8(static_cast<std::uint8_t>(i < 8 ? v >> (8 * i) : 0));
        return *this;
    }
    ByteWriter& u16(std::uint16_t v) { return be(v, 2); }
    ByteWriter& u32(std::uint32_t v) { return be(v, 4); }
    ByteWriter& i16(std::int16_t v) { return be(static_cast<std::uint16_t>(v), 2); }
    ByteWriter& i32(std::int32_t v) { return be(static_cast<std::uint32_t>(v), 4); }
    ByteWriter& i64(std::int64_t v) { return be(static_cast<std::uint64_t>(v), 8); }
    ByteWriter& f32(float f) {
        std::uint32_t v;
        std::memcpy(&v, &f, 4);
        return be(v, 4);
    }
    ByteWriter& f64(double d) {
        std::uint64_t v;
        std::memcpy(&v, &d, 8);
        return be(v, 8);
    }
    ByteWriter& boolean(bool b) { return u8(b ? 1 : 0); }
    // The low 32 bits of value, seven at a time.
    ByteWriter& varint(std::int64_t value) {
        auto v = static_cast<std::uint32_t>(value);
        while (v >= 0x80) {
            u8(static_cast<std::uint8_t>(v | 0x80));
            v >>= 7;
        }
        return u8(static_cast<std::uint8_t>(v));
    }
    ByteWriter& varlong(std::int64_t value) {
        auto v = static_cast<std::uint64_t>(value);
        while (v >= 0x80) {
            u8(static_cast<std::uint8_t>(v | 0x80));
            v >>= 7;
        }
        return u8(static_cast<std::uint8_t>(v));
    }
    // A VarInt length and the bytes.
    ByteWriter& str(std::string_view s) {
        varint(static_cast<std::int64_t>(s.size()));
        return raw(s);
    }
    // Sixteen bytes counting up from fill.
    ByteWriter& uuid(std::uint8_t fill) {
        for (int i = 0; i < 16; ++i) u8(static_cast<std::uint8_t>(fill + i));
        return *this;
    }
    // A block position packed as the wire has it.
    ByteWriter& pos(std::int32_t x, std::int32_t y, std::int32_t z) {
        const std::uint64_t v = ((static_cast<std::uint64_t>(x) & 0x3FFFFFF) << 38) |
                                ((static_cast<std::uint64_t>(z) & 0x3FFFFFF) << 12) |
                                (static_cast<std::uint64_t>(y) & 0xFFF);
        return be(v, 8);
    }

    // NBT: a u16 length and the bytes, as names and strings are.
    ByteWriter& nbt_str(std::string_view s) {
        return u16(static_cast<std::uint16_t>(s.size())).raw(s);
    }
    // An entry's head: its kind byte and name.
    ByteWriter& nbt_entry(std::uint8_t kind, std::string_view name) {
        return u8(kind).nbt_str(name);
    }
    // A text component {"text": s} as network NBT.
    ByteWriter& text(std::string_view s) {
        return u8(10).nbt_entry(8, "text").nbt_str(s).nbt_end();
    }
    // A text component that is a bare string, as network NBT.
    ByteWriter& string_text(std::string_view s) { return u8(8).nbt_str(s); }
    // An empty network NBT compound.
    ByteWriter& compound() { return u8(10).u8(0); }
    ByteWriter& nbt_end() { return u8(0); }
};

}  // namespace quenk_testing
