/*
 * Computes the number a LevelBasedValue tree gives at a level, and defines the copying, moving,
 * destroying and comparing of both tree types. Evaluation starts at the root: a chain of Lookup
 * nodes is resolved first in a loop, then the node reached is visited, and its operands are
 * evaluated by recursion at the same level. The tree is only read, so nothing is kept between
 * calls.
 */
#include "calyra-core/level_based_value.hpp"

#include <cmath>

namespace calyra_core {

namespace lb = level_based;

// The moves below are declared noexcept, so a throwing variant move would end the program; these
// checks turn that into a compile error.
static_assert(std::is_nothrow_move_constructible_v<LevelBasedValue::Variant> &&
              std::is_nothrow_move_assignable_v<LevelBasedValue::Variant>);
static_assert(std::is_nothrow_move_constructible_v<ValueEffect::Variant> &&
              std::is_nothrow_move_assignable_v<ValueEffect::Variant>);

LevelBasedValue::LevelBasedValue(const LevelBasedValue&) = default;
LevelBasedValue::LevelBasedValue(LevelBasedValue&&) noexcept = default;
LevelBasedValue& LevelBasedValue::operator=(const LevelBasedValue&) = default;
LevelBasedValue& LevelBasedValue::operator=(LevelBasedValue&&) noexcept = default;
LevelBasedValue::~LevelBasedValue() = default;
bool operator==(const LevelBasedValue& a, const LevelBasedValue& b) {
    return a.value == b.value;
}

ValueEffect::ValueEffect(const ValueEffect&) = default;
ValueEffect::ValueEffect(ValueEffect&&) noexcept = default;
ValueEffect& ValueEffect::operator=(const ValueEffect&) = default;
ValueEffect& ValueEffect::operator=(ValueEffect&&) noexcept = default;
ValueEffect::~ValueEffect() = default;
bool operator==(const ValueEffect& a, const ValueEffect& b) {
    return a.value == b.value;
}

float level_based_value_eval(const LevelBasedValue& start, std::int32_t level) {
    const LevelBasedValue* v = &start;
    // Level minus one and the square wrap in 32 bits, as the data expects;
    // computed unsigned so that the wrap is defined.
    const auto ulevel = static_cast<std::uint32_t>(level);
    const auto level_minus_one = static_cast<std::int32_t>(ulevel - 1u);
    // A chain of lookups is followed in a loop.
    while (const auto* lookup = std::get_if<lb::Lookup>(&v->value)) {
        // Level 1 reads the first element. With values {10, 20}, level 2 gives 20, while level 3
        // (index 2) and level 0 (index -1) go on to the fallback.
        if (level_minus_one >= 0 &&
            static_cast<std::size_t>(level_minus_one) < lookup->values.size())
            return lookup->values[static_cast<std::size_t>(level_minus_one)];
        // The fallback sees the same level, not one reduced by the length of this table.
        v = &*lookup->fallback;
    }
    return std::visit(
        [&](const auto& x) -> float {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, lb::Constant>) {
                return x.value;
            } else if constexpr (std::is_same_v<T, lb::Linear>) {
                // Level 1 gives base alone; with base 2 and 0.5 per level, level 3 gives 2 * 0.5 +
                // 2 = 3.
                const float product = static_cast<float>(level_minus_one) * x.per_level_above_first;
                return product + x.base;
            } else if constexpr (std::is_same_v<T, lb::LevelsSquared>) {
                // At level 65536 the square wraps to 0, leaving just the added part.
                const auto square = static_cast<std::int32_t>(ulevel * ulevel);
                return static_cast<float>(square) + x.added;
            } else if constexpr (std::is_same_v<T, lb::Exponent>) {
                const float base = level_based_value_eval(*x.base, level);
                const float power = level_based_value_eval(*x.power, level);
                return static_cast<float>(
                    std::pow(static_cast<double>(base), static_cast<double>(power)));
            } else if constexpr (std::is_same_v<T, lb::Clamped>) {
                const float value = level_based_value_eval(*x.value, level);
                // An empty or NaN range cannot clamp; the value passes as it is.
                if (!(x.min <= x.max)) return value;
                // A NaN value fails both comparisons and is returned as NaN.
                float r = value;
                if (r < x.min) r = x.min;
                if (r > x.max) r = x.max;
                return r;
            } else if constexpr (std::is_same_v<T, lb::Fraction>) {
                const float denominator = level_based_value_eval(*x.denominator, level);
                // Tested before the numerator is evaluated; a zero of either sign gives 0 instead
                // of an infinity or NaN.
                if (denominator == 0.0f) return 0.0f;
                return level_based_value_eval(*x.numerator, level) / denominator;
            } else {
                // std::visit needs a result for each alternative, so this branch must exist even
                // though the loop never leaves a Lookup here.
                return 0.0f;  // Lookup: handled above
            }
        },
        v->value);
}

}  // namespace calyra_core
