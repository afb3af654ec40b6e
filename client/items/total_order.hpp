#pragma once
// The IEEE 754 total order of floats as an unsigned key, for sorting range
// thresholds: negative NaNs first, then -inf ... -0, +0 ... +inf, then
// positive NaNs.

#include <bit>
#include <cstdint>

namespace client::items {

constexpr std::uint32_t total_order_key(float f) {
    const auto bits = std::bit_cast<std::uint32_t>(f);
    return (bits & 0x80000000u) != 0 ? ~bits : bits | 0x80000000u;
}

}  // namespace client::items
