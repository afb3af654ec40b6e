/*
 * Tests TRY and platform::must on tl::expected results, and the saturating float conversions.
 * Small helpers supply successes and failures, which others pass on through TRY in both its value
 * and void forms.
 */
#include "platform/base/numeric.hpp"
#include "platform/base/try.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace {

struct Err {
    std::string what;
};

tl::expected<int, Err> half(int v) {
    if (v % 2) return tl::unexpected(Err{"odd"});
    return v / 2;
}

// 8 gives 4 and then 2, while 6 gives 3 and fails in the second TRY, inside the return expression.
tl::expected<int, Err> quarter(int v) {
    int h = TRY(half(v));
    return TRY(half(h));
}

tl::expected<void, Err> check_even(int v) {
    if (v % 2) return tl::unexpected(Err{"odd"});
    return {};
}

tl::expected<int, Err> checked_double(int v) {
    TRY(check_even(v));
    return v * 2;
}

TEST(Try, WorksOnVoidResults) {
    EXPECT_EQ(checked_double(4).value(), 8);
    EXPECT_EQ(checked_double(3).error().what, "odd");
}

TEST(Try, UnwrapsValuesAndPropagatesErrors) {
    EXPECT_EQ(quarter(8).value(), 2);
    ASSERT_FALSE(quarter(6).has_value());
    EXPECT_EQ(quarter(6).error().what, "odd");
}

// An error type whose display() text the death test expects in the message.
struct Shown {
    std::string display() const { return "shown text"; }
};

TEST(Must, YieldsTheValueOrStopsWithAMessage) {
    EXPECT_EQ(platform::must(half(8)), 4);
    platform::must(check_even(2));
    const auto failing = [] { return tl::expected<int, Shown>(tl::unexpected(Shown{})); };
    EXPECT_DEATH(platform::must(failing()), "base_test.cpp:[0-9]+: .*cannot fail.*: shown text");
}

TEST(SaturatingCast, ClampsAndMapsNanToZero) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(platform::saturating_cast<int32_t>(std::nan("")), 0);
    EXPECT_EQ(platform::saturating_cast<int32_t>(inf), INT32_MAX);
    EXPECT_EQ(platform::saturating_cast<int32_t>(-inf), INT32_MIN);
    // Still below 2^31, so this one is truncated rather than clamped.
    EXPECT_EQ(platform::saturating_cast<int32_t>(2147483647.5), INT32_MAX);
    EXPECT_EQ(platform::saturating_cast<int32_t>(-2.9), -2);
    // Above 2^63, about 9.22e18, so it clamps.
    EXPECT_EQ(platform::saturating_cast<int64_t>(9.3e18), INT64_MAX);
    EXPECT_EQ(platform::saturating_cast<uint8_t>(-1.0), 0);
    EXPECT_EQ(platform::saturating_cast<uint8_t>(300.0f), 255);
    // Flooring comes before the cast, which alone would give 0.
    EXPECT_EQ(platform::saturating_floor<int32_t>(-0.5), -1);
}

}  // namespace
