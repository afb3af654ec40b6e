#pragma once
// Conversions of values that come from outside (servers, files): a float
// out of range saturates at the target's bounds and NaN gives 0, where a
// plain cast would be undefined behaviour.

#include <bit>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>

namespace platform {

template <std::integral To, std::floating_point From>
constexpr To saturating_cast(From v) noexcept {
    if (std::isnan(v)) return 0;
    // The bounds are compared as From; the upper bound of a 64-bit integer is
    // not exactly representable, so compare against 2^(bits) instead.
    constexpr From lo = static_cast<From>(std::numeric_limits<To>::min());
    constexpr From hi_excl = static_cast<From>(std::numeric_limits<To>::max() / 2 + 1) * From(2);
    if (v <= lo) return std::numeric_limits<To>::min();
    if (v >= hi_excl) return std::numeric_limits<To>::max();
    return static_cast<To>(v);
}

// Floor of a float as an integer, saturating.
template <std::integral To, std::floating_point From>
constexpr To saturating_floor(From v) noexcept {
    return saturating_cast<To>(std::floor(v));
}

// The IEEE 754 total order of floats as an unsigned key, for sorting values
// that may be NaN or -0: negative NaNs first, then -inf ... -0, +0 ... +inf,
// then positive NaNs.
constexpr std::uint32_t total_order_key(float f) noexcept {
    const auto bits = std::bit_cast<std::uint32_t>(f);
    return (bits & 0x80000000u) != 0 ? ~bits : bits | 0x80000000u;
}

}  // namespace platform
