/*
 * Parses hex text into bytes and builds expected hashes by writing out the bytes to be hashed.
 * Each leaf helper puts a tag byte in front of its value and runs CRC-32C over the result. The map
 * and list helpers take hashes already made by the others, so a nested value enters its parent as
 * four bytes and never as its own content.
 */
#include "calyra-inventory/tests/fixtures.hpp"

#include "calyra-core/crc32c.hpp"
#include "testing/bytes.hpp"

#include <algorithm>
#include <bit>
#include <span>

namespace calyra_inventory::test {

Bytes hex(std::string_view text) {
    Bytes out;
    int nibble = -1;
    for (char ch : text) {
        int v = ch >= '0' && ch <= '9'   ? ch - '0'
                : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10
                : ch >= 'A' && ch <= 'F' ? ch - 'A' + 10
                                         : -1;
        // Anything but a hex digit is skipped, even inside a pair, so "0 1" gives the single byte
        // 0x01. An odd last digit is dropped.
        if (v < 0) continue;
        if (nibble < 0) {
            nibble = v;
        } else {
            out.push_back(static_cast<std::uint8_t>(nibble << 4 | v));
            nibble = -1;
        }
    }
    return out;
}

Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Bytes wire_string(std::string_view s) {
    return quenk_testing::ByteWriter().str(s).bytes;
}

namespace h {

std::uint32_t crc(const Bytes& b) {
    return calyra_core::crc32c(std::span<const std::uint8_t>(b));
}

std::uint32_t str(std::string_view ascii) {
    Bytes b{12};
    le(b, static_cast<std::uint32_t>(ascii.size()));
    // Going through unsigned char stops sign extension into the 16-bit unit. "a" becomes 12, 1 0 0
    // 0, 97 0.
    for (char c : ascii) le(b, static_cast<std::uint16_t>(static_cast<unsigned char>(c)));
    return crc(b);
}
std::uint32_t i32(std::int32_t v) {
    Bytes b{8};
    le(b, v);
    return crc(b);
}
std::uint32_t f32(float v) {
    Bytes b{10};
    le(b, std::bit_cast<std::uint32_t>(v));
    return crc(b);
}
std::uint32_t f64(double v) {
    Bytes b{11};
    le(b, std::bit_cast<std::uint64_t>(v));
    return crc(b);
}
std::uint32_t boolean(bool v) {
    return crc(Bytes{13, static_cast<std::uint8_t>(v ? 1 : 0)});
}
std::uint32_t empty() {
    return crc(Bytes{1});
}

std::uint32_t map(const std::vector<std::pair<std::string_view, std::uint32_t>>& fields) {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> p;
    for (const auto& [k, v] : fields) p.emplace_back(str(k), v);
    // Sorting by key hash, then value hash, makes the result independent of the order callers list
    // fields in.
    std::sort(p.begin(), p.end());
    Bytes b{2};
    for (const auto& [k, v] : p) {
        le(b, k);
        le(b, v);
    }
    b.push_back(3);
    return crc(b);
}
std::uint32_t list(const std::vector<std::uint32_t>& elements) {
    Bytes b{4};
    for (auto e : elements) le(b, e);
    b.push_back(5);
    return crc(b);
}

}  // namespace h

}  // namespace calyra_inventory::test
