#include "calyra-core/level_based_value.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace calyra_core;
namespace lb = calyra_core::level_based;

namespace {

LevelBasedValue constant(float v) { return {lb::Constant{v}}; }
LevelBasedValue linear(float base, float per) { return {lb::Linear{base, per}}; }

TEST(LevelBasedValue, WorkedValues) {
    EXPECT_EQ(level_based_value_eval(linear(2, 0.5f), 1), 2.0f);
    EXPECT_EQ(level_based_value_eval(linear(2, 0.5f), 3), 3.0f);
    EXPECT_EQ(level_based_value_eval({lb::LevelsSquared{1.5f}}, 3), 10.5f);

    const LevelBasedValue lookup{lb::Lookup{{1, 4, 9}, constant(0)}};
    EXPECT_EQ(level_based_value_eval(lookup, 2), 4.0f);
    EXPECT_EQ(level_based_value_eval(lookup, 0), 0.0f);
    EXPECT_EQ(level_based_value_eval(lookup, 4), 0.0f);
    EXPECT_EQ(level_based_value_eval(lookup, std::numeric_limits<std::int32_t>::min()), 0.0f);

    const LevelBasedValue fraction{lb::Fraction{constant(1), linear(0, 1)}};
    EXPECT_EQ(level_based_value_eval(fraction, 1), 0.0f);
    EXPECT_EQ(level_based_value_eval(fraction, 3), 0.5f);

    const LevelBasedValue exponent{lb::Exponent{constant(2), linear(1, 1)}};
    EXPECT_EQ(level_based_value_eval(exponent, 3), 8.0f);
}

TEST(LevelBasedValue, EdgeCases) {
    // The square wraps in 32 bits.
    EXPECT_EQ(level_based_value_eval({lb::LevelsSquared{1.5f}}, 65536), 1.5f);
    EXPECT_EQ(level_based_value_eval({lb::LevelsSquared{0}}, 46341), static_cast<float>(-2147479015));
    // Level minus one wraps at the bottom of the range.
    EXPECT_EQ(level_based_value_eval(linear(0, 1), std::numeric_limits<std::int32_t>::min()), 2147483647.0f);

    // A -0 denominator gives 0 without evaluating the numerator (a NaN here).
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(level_based_value_eval({lb::Fraction{constant(nan), constant(-0.0f)}}, 1), 0.0f);
    EXPECT_TRUE(std::isnan(level_based_value_eval({lb::Fraction{constant(1), constant(nan)}}, 1)));

    EXPECT_TRUE(std::isnan(level_based_value_eval({lb::Clamped{constant(nan), 0, 1}}, 1)));
    EXPECT_EQ(level_based_value_eval({lb::Clamped{constant(5), 0, 1}}, 1), 1.0f);
    EXPECT_EQ(level_based_value_eval({lb::Clamped{constant(-5), 0, 1}}, 1), 0.0f);
    // An inverted or NaN range leaves the value as it is.
    EXPECT_EQ(level_based_value_eval({lb::Clamped{constant(5), 3, 1}}, 1), 5.0f);
    EXPECT_EQ(level_based_value_eval({lb::Clamped{constant(5), nan, 1}}, 1), 5.0f);

    // An empty lookup always takes its fallback; chains are followed.
    const LevelBasedValue chain{lb::Lookup{{}, LevelBasedValue{lb::Lookup{{7}, constant(3)}}}};
    EXPECT_EQ(level_based_value_eval(chain, 1), 7.0f);
    EXPECT_EQ(level_based_value_eval(chain, 2), 3.0f);

    // Copies are deep.
    LevelBasedValue copy = chain;
    EXPECT_EQ(copy, chain);
}

TEST(LevelBasedValue, LinearRoundsTwice) {
    // (level-1) * per is rounded to f32 before the sum: no fused multiply-add.
    const float per = 0.1f, base = 0.7f;
    const volatile float product = 3.0f * per;
    EXPECT_EQ(level_based_value_eval(linear(base, per), 4), product + base);
}

}  // namespace
