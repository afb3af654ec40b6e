#include "calyra-core/sine_table.hpp"

#include "platform/base/numeric.hpp"

#include <cmath>
#include <cstdint>
#include <numbers>

namespace calyra_core {

namespace {

constexpr float index_per_radian = 10430.378f;

float entry(std::int32_t index) {
    return sine_table()[static_cast<std::uint32_t>(index) & 0xFFFF];
}

}  // namespace

const std::array<float, 65536>& sine_table() {
    // A function-local static: the first user builds it once, concurrent
    // first users wait for that construction, later reads take no lock.
    static const std::array<float, 65536> table = [] {
        std::array<float, 65536> t{};
        for (int i = 0; i < 65536; ++i) {
            const double x = static_cast<double>(i) * std::numbers::pi * 2.0 / 65536.0;
            t[static_cast<std::size_t>(i)] = static_cast<float>(std::sin(x));
        }
        return t;
    }();
    return table;
}

float table_sin(float radians) {
    const float scaled = radians * index_per_radian;
    return entry(platform::saturating_cast<std::int32_t>(scaled));
}

float table_cos(float radians) {
    const float scaled = radians * index_per_radian + 16384.0f;
    return entry(platform::saturating_cast<std::int32_t>(scaled));
}

}  // namespace calyra_core
