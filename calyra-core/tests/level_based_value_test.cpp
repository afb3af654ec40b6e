/*
 * Tests values that are computed from a level, and the readers that build them from NBT. The first
 * tests construct the value trees directly and evaluate them, with attention to 32-bit wrapping,
 * NaN, signed zero and rounding. The later ones build small NBT documents with the fixture, read
 * them, and check which forms are accepted; some of the results are then evaluated to show that
 * reading and evaluation fit together.
 */
#include "calyra-core/level_based_value.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace calyra_core;
namespace lb = calyra_core::level_based;

namespace {

LevelBasedValue constant(float v) {
    return {lb::Constant{v}};
}
// The value is base + per * (level - 1), so level 1 gives the base alone.
LevelBasedValue linear(float base, float per) {
    return {lb::Linear{base, per}};
}

TEST(LevelBasedValue, WorkedValues) {
    EXPECT_EQ(level_based_value_eval(linear(2, 0.5f), 1), 2.0f);
    EXPECT_EQ(level_based_value_eval(linear(2, 0.5f), 3), 3.0f);
    // The added term comes on top of the squared level: 1.5 + 3 * 3 = 10.5.
    EXPECT_EQ(level_based_value_eval({lb::LevelsSquared{1.5f}}, 3), 10.5f);

    // Levels count from 1, so level 2 takes the second entry, 4. Levels 0 and 4 lie outside the
    // three entries and take the fallback, as does the lowest possible level, which must not turn
    // into a valid index.
    const LevelBasedValue lookup{lb::Lookup{{1, 4, 9}, constant(0)}};
    EXPECT_EQ(level_based_value_eval(lookup, 2), 4.0f);
    EXPECT_EQ(level_based_value_eval(lookup, 0), 0.0f);
    EXPECT_EQ(level_based_value_eval(lookup, 4), 0.0f);
    EXPECT_EQ(level_based_value_eval(lookup, std::numeric_limits<std::int32_t>::min()), 0.0f);

    // The denominator is level - 1. At level 1 it is 0 and the result is defined as 0 instead of
    // infinity; at level 3 it is 1 / 2.
    const LevelBasedValue fraction{lb::Fraction{constant(1), linear(0, 1)}};
    EXPECT_EQ(level_based_value_eval(fraction, 1), 0.0f);
    EXPECT_EQ(level_based_value_eval(fraction, 3), 0.5f);

    // At level 3 the power is 1 + 1 * 2 = 3, so the result is 2 to the third, 8.
    const LevelBasedValue exponent{lb::Exponent{constant(2), linear(1, 1)}};
    EXPECT_EQ(level_based_value_eval(exponent, 3), 8.0f);
}

TEST(LevelBasedValue, EdgeCases) {
    // The square wraps in 32 bits.
    EXPECT_EQ(level_based_value_eval({lb::LevelsSquared{1.5f}}, 65536), 1.5f);
    EXPECT_EQ(level_based_value_eval({lb::LevelsSquared{0}}, 46341),
              static_cast<float>(-2147479015));
    // Level minus one wraps at the bottom of the range.
    EXPECT_EQ(level_based_value_eval(linear(0, 1), std::numeric_limits<std::int32_t>::min()),
              2147483647.0f);

    // A -0 denominator gives 0 without evaluating the numerator (a NaN here).
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(level_based_value_eval({lb::Fraction{constant(nan), constant(-0.0f)}}, 1), 0.0f);
    // NaN does not compare equal to zero, so a NaN denominator is divided by as usual and gives
    // NaN.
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
    // The volatile variable forces the product to be stored as a rounded float, so the compiler
    // cannot fuse it with the addition in the expected value either.
    const volatile float product = 3.0f * per;
    EXPECT_EQ(level_based_value_eval(linear(base, per), 4), product + base);
}

}  // namespace

#include "calyra-core/tests/nbt_fixture.hpp"

namespace {

using namespace fixture;

TEST(LevelBasedValueNbt, FormsAndTyping) {
    // The temporary Val owns the bytes behind the tag and lives until the end of the full
    // expression, so a tag must be used within the expression that made it. A bare float stands
    // for a constant; an Int is refused, not converted.
    EXPECT_EQ(read_level_based_value(Val(f32(2.5f)).tag()), constant(2.5f));
    EXPECT_EQ(read_float_provider(Val(f32(2.5f)).tag()),
              (FloatProvider{float_provider::Constant{2.5f}}));
    EXPECT_FALSE(read_level_based_value(Val(i32(2)).tag()));
    EXPECT_FALSE(read_float_provider(Val(i32(2)).tag()));

    // The "extra" key shows that unknown entries are ignored. A type without a namespace means the
    // minecraft one, and another namespace is refused.
    const auto lin = [](std::string_view type) {
        return cval({{"type", str(type)},
                     {"base", f32(2)},
                     {"per_level_above_first", f32(0.5f)},
                     {"extra", i32(1)}});
    };
    EXPECT_EQ(read_level_based_value(Val(lin("linear")).tag()), linear(2, 0.5f));
    EXPECT_EQ(read_level_based_value(Val(lin("minecraft:linear")).tag()), linear(2, 0.5f));
    EXPECT_FALSE(read_level_based_value(Val(lin("other:linear")).tag()));
    EXPECT_FALSE(
        read_level_based_value(Val(cval({{"type", str("linear")}, {"base", f32(2)}})).tag()));
    EXPECT_FALSE(read_level_based_value(
        Val(cval({{"type", str("linear")}, {"base", f64(2)}, {"per_level_above_first", f32(1)}}))
            .tag()));

    // The two readers differ here: a level-based constant can only be a bare float, while a float
    // provider also takes the typed form.
    const NbtValue constant_type = cval({{"type", str("constant")}, {"value", f32(3)}});
    EXPECT_FALSE(read_level_based_value(Val(constant_type).tag()));
    EXPECT_EQ(read_float_provider(Val(constant_type).tag()),
              (FloatProvider{float_provider::Constant{3}}));

    const auto lookup = [](NbtValue values) {
        return cval({{"type", str("lookup")}, {"values", std::move(values)}, {"fallback", f32(7)}});
    };
    // A Float list with no elements is accepted and sends each level to the fallback 7, but an
    // empty list without an element type, or a list of ints, is refused.
    auto empty_floats = read_level_based_value(Val(lookup(float_list({}))).tag());
    ASSERT_TRUE(empty_floats);
    EXPECT_EQ(level_based_value_eval(*empty_floats, 1), 7.0f);
    EXPECT_FALSE(read_level_based_value(Val(lookup(empty_list())).tag()));
    EXPECT_FALSE(read_level_based_value(Val(lookup(int_list({1}))).tag()));

    const NbtValue nested =
        cval({{"type", str("clamped")},
              {"value", cval({{"type", str("levels_squared")}, {"added", f32(1)}})},
              {"min", f32(0)},
              {"max", f32(5)}});
    auto clamped = read_level_based_value(Val(nested).tag());
    ASSERT_TRUE(clamped);
    // The inner value is 1 + 3 * 3 = 10, which the clamp lowers to 5.
    EXPECT_EQ(level_based_value_eval(*clamped, 3), 5.0f);

    EXPECT_FALSE(read_float_provider(
        Val(cval({{"type", str("uniform")}, {"min_inclusive", f32(0)}})).tag()));
    EXPECT_EQ(read_float_provider(Val(cval({{"type", str("trapezoid")},
                                            {"min", f32(0)},
                                            {"max", f32(2)},
                                            {"plateau", f32(1)}}))
                                      .tag()),
              (FloatProvider{float_provider::Trapezoid{0, 2, 1}}));
}

TEST(LevelBasedValueNbt, ValueEffects) {
    const NbtCompound add = compound({{"type", str("add")}, {"value", f32(1)}});
    const NbtCompound unknown = compound({{"type", str("subtract")}, {"value", f32(1)}});
    // The document is a named variable because the compound handed to the reader looks into its
    // tape.
    const Doc all_of(compound({{"type", str("all_of")}, {"effects", compound_list({add, add})}}));
    auto e = read_value_effect(all_of.compound());
    ASSERT_TRUE(e);
    EXPECT_EQ(std::get<value_effect::AllOf>(e->value).effects.size(), 2u);
    // One unknown effect fails the whole list; it is not skipped.
    const Doc bad_second(
        compound({{"type", str("all_of")}, {"effects", compound_list({add, unknown})}}));
    EXPECT_FALSE(read_value_effect(bad_second.compound()));
    const Doc end_list(compound({{"type", str("all_of")}, {"effects", empty_list()}}));
    EXPECT_FALSE(read_value_effect(end_list.compound()));
    const Doc no_type(compound({{"value", f32(1)}}));
    EXPECT_FALSE(read_value_effect(no_type.compound()));
    const Doc exp(compound({{"type", str("exponential")}, {"base", f32(2)}, {"exponent", f32(3)}}));
    EXPECT_TRUE(read_value_effect(exp.compound()));
}

}  // namespace
