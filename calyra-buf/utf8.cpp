#include "calyra-buf/utf8.hpp"

namespace calyra_buf {
namespace {

// Length of the well-formed sequence starting at p[i], or the number of bytes
// of its maximal ill-formed prefix as a negative number (-1 at least).
inline int sequence_length(const std::uint8_t* p, std::size_t i, std::size_t n) noexcept {
    const std::uint8_t b = p[i];
    if (b < 0x80) return 1;
    int len;
    std::uint8_t lo = 0x80, hi = 0xBF;  // range of the second byte
    if (b >= 0xC2 && b <= 0xDF) {
        len = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
        len = 3;
        if (b == 0xE0) lo = 0xA0;
        if (b == 0xED) hi = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        len = 4;
        if (b == 0xF0) lo = 0x90;
        if (b == 0xF4) hi = 0x8F;
    } else {
        return -1;
    }
    for (int k = 1; k < len; ++k) {
        if (i + k >= n) return -k;
        const std::uint8_t c = p[i + k];
        const bool ok = k == 1 ? (c >= lo && c <= hi) : (c >= 0x80 && c <= 0xBF);
        if (!ok) return -k;
    }
    return len;
}

}  // namespace

bool is_valid_utf8(const std::uint8_t* p, std::size_t n) noexcept {
    std::size_t i = 0;
    while (i < n) {
        if (p[i] < 0x80) {
            // Skip an ASCII run a word at a time.
            while (i + 8 <= n) {
                std::uint64_t w;
                std::memcpy(&w, p + i, 8);
                if (w & 0x8080808080808080ull) break;
                i += 8;
            }
            while (i < n && p[i] < 0x80) ++i;
            continue;
        }
        const int len = sequence_length(p, i, n);
        if (len < 0) return false;
        i += static_cast<std::size_t>(len);
    }
    return true;
}

std::string utf8_lossy(const std::uint8_t* p, std::size_t n) {
    std::string out;
    out.reserve(n);
    std::size_t i = 0;
    while (i < n) {
        const int len = sequence_length(p, i, n);
        if (len > 0) {
            out.append(reinterpret_cast<const char*>(p + i), static_cast<std::size_t>(len));
            i += static_cast<std::size_t>(len);
        } else {
            out.append("\xEF\xBF\xBD");
            i += static_cast<std::size_t>(-len);
        }
    }
    return out;
}

}  // namespace calyra_buf
