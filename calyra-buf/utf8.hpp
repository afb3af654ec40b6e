#pragma once
// UTF-8 checks shared by the string readers and the NBT text conversion.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace calyra_buf {

// True when every byte is below 0x80. Scans eight bytes per step.
inline bool is_ascii(const std::uint8_t* p, std::size_t n) noexcept {
    std::size_t i = 0;
    for (; i + 32 <= n; i += 32) {
        std::uint64_t a, b, c, d;
        std::memcpy(&a, p + i, 8);
        std::memcpy(&b, p + i + 8, 8);
        std::memcpy(&c, p + i + 16, 8);
        std::memcpy(&d, p + i + 24, 8);
        if ((a | b | c | d) & 0x8080808080808080ull) return false;
    }
    for (; i + 8 <= n; i += 8) {
        std::uint64_t a;
        std::memcpy(&a, p + i, 8);
        if (a & 0x8080808080808080ull) return false;
    }
    std::uint8_t acc = 0;
    for (; i < n; ++i) acc |= p[i];
    return (acc & 0x80) == 0;
}

// Strict UTF-8 validation (no surrogates, no overlong forms, at most U+10FFFF).
// ASCII runs are skipped a word at a time.
bool is_valid_utf8(const std::uint8_t* p, std::size_t n) noexcept;

inline bool is_valid_utf8(std::string_view s) noexcept {
    return is_valid_utf8(reinterpret_cast<const std::uint8_t*>(s.data()), s.size());
}

// The bytes as UTF-8 text with each maximal invalid subsequence replaced by
// one U+FFFD.
std::string utf8_lossy(const std::uint8_t* p, std::size_t n);

}  // namespace calyra_buf
