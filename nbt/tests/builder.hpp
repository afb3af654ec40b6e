#pragma once
// Test-only builder of NBT bytes, so fixtures read as their layout.

#include <cstdint>
#include <string_view>
#include <vector>

namespace nbt::testing_support {

struct Bytes {
    std::vector<std::uint8_t> b;

    Bytes& u8(std::uint8_t v) {
        b.push_back(v);
        return *this;
    }
    Bytes& u16(std::uint16_t v) {
        return u8(static_cast<std::uint8_t>(v >> 8)).u8(static_cast<std::uint8_t>(v & 0xFF));
    }
    Bytes& u32(std::uint32_t v) {
        return u16(static_cast<std::uint16_t>(v >> 16)).u16(static_cast<std::uint16_t>(v & 0xFFFF));
    }
    Bytes& raw(std::string_view s) {
        b.insert(b.end(), s.begin(), s.end());
        return *this;
    }
    // A u16 length and the bytes.
    Bytes& str(std::string_view s) { return u16(static_cast<std::uint16_t>(s.size())).raw(s); }
    // An entry header: kind byte and name.
    Bytes& entry(std::uint8_t kind, std::string_view name) { return u8(kind).str(name); }
    Bytes& repeat(std::uint8_t v, std::size_t n) {
        b.insert(b.end(), n, v);
        return *this;
    }
    std::size_t size() const { return b.size(); }
};

}  // namespace nbt::testing_support
