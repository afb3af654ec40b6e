#pragma once
// UTF-8 checks shared by the reader and the writer.

#include <cstddef>
#include <cstdint>

namespace platform::json::detail {

// Length of the well-formed UTF-8 sequence that starts at p (a byte of 0x80
// or above) within `avail` bytes, or 0 when it is not well-formed
// (overlong forms, surrogates and code points above U+10FFFF are refused).
inline std::size_t utf8_sequence_length(const unsigned char* p, std::size_t avail) {
    const unsigned char c = p[0];
    auto cont = [&](std::size_t i) { return i < avail && (p[i] & 0xc0) == 0x80; };
    if (c >= 0xc2 && c <= 0xdf) return cont(1) ? 2 : 0;
    if (c >= 0xe0 && c <= 0xef) {
        if (avail < 3 || !cont(1) || !cont(2)) return 0;
        if (c == 0xe0 && p[1] < 0xa0) return 0;
        if (c == 0xed && p[1] > 0x9f) return 0;
        return 3;
    }
    if (c >= 0xf0 && c <= 0xf4) {
        if (avail < 4 || !cont(1) || !cont(2) || !cont(3)) return 0;
        if (c == 0xf0 && p[1] < 0x90) return 0;
        if (c == 0xf4 && p[1] > 0x8f) return 0;
        return 4;
    }
    return 0;
}

}  // namespace platform::json::detail
