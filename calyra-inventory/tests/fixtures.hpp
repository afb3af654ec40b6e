#pragma once
// Test-only helpers: bytes from hex text, and the hash forms spelled out
// byte by byte (tags, little-endian numbers, UTF-16 strings, sorted map
// pairs) so that hashes are checked against the format, not against the
// code under test.

#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

namespace calyra_inventory::test {

using Bytes = std::vector<std::uint8_t>;

// "01 7f 00" or "017f00".
Bytes hex(std::string_view text);

Bytes operator+(Bytes a, const Bytes& b);

// A length-prefixed string as the wire carries it.
Bytes wire_string(std::string_view s);

namespace h {

std::uint32_t crc(const Bytes& b);

template <class T>
void le(Bytes& b, T v) {
    std::uint8_t raw[sizeof(T)];
    std::memcpy(raw, &v, sizeof(T));
    b.insert(b.end(), raw, raw + sizeof(T));
}

// Text of ASCII characters only.
std::uint32_t str(std::string_view ascii);
std::uint32_t i32(std::int32_t v);
std::uint32_t f32(float v);
std::uint32_t f64(double v);
std::uint32_t boolean(bool v);
std::uint32_t empty();
// Keys given as ASCII text.
std::uint32_t map(const std::vector<std::pair<std::string_view, std::uint32_t>>& fields);
std::uint32_t list(const std::vector<std::uint32_t>& elements);

}  // namespace h

}  // namespace calyra_inventory::test
