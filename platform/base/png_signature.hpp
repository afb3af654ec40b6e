#pragma once
// The eight bytes every PNG file begins with: one check for every side that
// tells a PNG from other bytes before, or without, decoding it.

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>

namespace platform {

inline constexpr std::array<std::uint8_t, 8> png_signature{0x89, 'P',  'N',  'G',
                                                           '\r', '\n', 0x1A, '\n'};

constexpr bool has_png_signature(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= png_signature.size() &&
           std::equal(png_signature.begin(), png_signature.end(), bytes.begin());
}

}  // namespace platform
