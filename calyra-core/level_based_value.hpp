#pragma once
// The small value languages of enchantment data: numbers computed from an
// enchantment level, operations on a number, and random float
// distributions. Values are immutable trees once read; copying one copies
// the whole tree.

#include "calyra-core/box.hpp"
#include "nbt/tape.hpp"
#include "platform/base/variant_case.hpp"

#include <cstdint>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace calyra_core {

struct LevelBasedValue;

namespace level_based {
struct Constant {
    float value = 0;
    friend bool operator==(const Constant&, const Constant&) = default;
};
struct Clamped {
    Box<LevelBasedValue> value;
    float min = 0;
    float max = 0;
    friend bool operator==(const Clamped&, const Clamped&) = default;
};
struct Fraction {
    Box<LevelBasedValue> numerator;
    Box<LevelBasedValue> denominator;
    friend bool operator==(const Fraction&, const Fraction&) = default;
};
struct LevelsSquared {
    float added = 0;
    friend bool operator==(const LevelsSquared&, const LevelsSquared&) = default;
};
struct Linear {
    float base = 0;
    float per_level_above_first = 0;
    friend bool operator==(const Linear&, const Linear&) = default;
};
struct Exponent {
    Box<LevelBasedValue> base;
    Box<LevelBasedValue> power;
    friend bool operator==(const Exponent&, const Exponent&) = default;
};
struct Lookup {
    std::vector<float> values;
    Box<LevelBasedValue> fallback;
    friend bool operator==(const Lookup&, const Lookup&) = default;
};
}  // namespace level_based

struct LevelBasedValue {
    using Variant = std::variant<level_based::Constant, level_based::Clamped, level_based::Fraction,
                                 level_based::LevelsSquared, level_based::Linear,
                                 level_based::Exponent, level_based::Lookup>;
    Variant value;

    LevelBasedValue() = default;
    template <platform::VariantCase<Variant> C>
    LevelBasedValue(C&& c) : value(std::forward<C>(c)) {}
    // Copying, moving, destroying and comparing visit the variant; defined
    // once in level_based_value.cpp rather than in every file holding a value.
    LevelBasedValue(const LevelBasedValue&);
    LevelBasedValue(LevelBasedValue&&) noexcept;
    LevelBasedValue& operator=(const LevelBasedValue&);
    LevelBasedValue& operator=(LevelBasedValue&&) noexcept;
    ~LevelBasedValue();
    friend bool operator==(const LevelBasedValue&, const LevelBasedValue&);
};

// The value at an enchantment level, in single precision. A Clamped value
// whose min is above its max, or whose bounds hold NaN, yields its value
// unclamped.
float level_based_value_eval(const LevelBasedValue& value, std::int32_t level);

struct ValueEffect;

namespace value_effect {
struct Add {
    LevelBasedValue value;
    friend bool operator==(const Add&, const Add&) = default;
};
struct AllOf {
    std::vector<ValueEffect> effects;
    friend bool operator==(const AllOf&, const AllOf&) = default;
};
struct Multiply {
    LevelBasedValue factor;
    friend bool operator==(const Multiply&, const Multiply&) = default;
};
struct RemoveBinomial {
    LevelBasedValue chance;
    friend bool operator==(const RemoveBinomial&, const RemoveBinomial&) = default;
};
struct Exponential {
    LevelBasedValue base;
    LevelBasedValue exponent;
    friend bool operator==(const Exponential&, const Exponential&) = default;
};
struct Set {
    LevelBasedValue value;
    friend bool operator==(const Set&, const Set&) = default;
};
}  // namespace value_effect

struct ValueEffect {
    using Variant =
        std::variant<value_effect::Add, value_effect::AllOf, value_effect::Multiply,
                     value_effect::RemoveBinomial, value_effect::Exponential, value_effect::Set>;
    Variant value;

    ValueEffect() = default;
    template <platform::VariantCase<Variant> C>
    ValueEffect(C&& c) : value(std::forward<C>(c)) {}
    // Copying, moving, destroying and comparing visit the variant; defined
    // once in level_based_value.cpp rather than in every file holding a value.
    ValueEffect(const ValueEffect&);
    ValueEffect(ValueEffect&&) noexcept;
    ValueEffect& operator=(const ValueEffect&);
    ValueEffect& operator=(ValueEffect&&) noexcept;
    ~ValueEffect();
    friend bool operator==(const ValueEffect&, const ValueEffect&);
};

namespace float_provider {
struct Constant {
    float value = 0;
    friend bool operator==(const Constant&, const Constant&) = default;
};
struct Uniform {
    float min_inclusive = 0;
    float max_exclusive = 0;
    friend bool operator==(const Uniform&, const Uniform&) = default;
};
struct ClampedNormal {
    float mean = 0;
    float deviation = 0;
    float min = 0;
    float max = 0;
    friend bool operator==(const ClampedNormal&, const ClampedNormal&) = default;
};
struct Trapezoid {
    float min = 0;
    float max = 0;
    float plateau = 0;
    friend bool operator==(const Trapezoid&, const Trapezoid&) = default;
};
}  // namespace float_provider

struct FloatProvider {
    std::variant<float_provider::Constant, float_provider::Uniform, float_provider::ClampedNormal,
                 float_provider::Trapezoid>
        value;
    friend bool operator==(const FloatProvider&, const FloatProvider&) = default;
};

// NBT readers. A bare Float is a constant; a compound names its variant by
// "type" (no namespace, or "minecraft") and holds every field of it; any
// missing or mistyped field makes the whole value none.
std::optional<LevelBasedValue> read_level_based_value(const nbt::TapeTag& tag);
std::optional<ValueEffect> read_value_effect(const nbt::TapeCompound& compound);
// A list of element kind Compound, each element a value effect.
std::optional<std::vector<ValueEffect>> read_value_effect_list(const nbt::TapeTag& tag);
std::optional<FloatProvider> read_float_provider(const nbt::TapeTag& tag);

}  // namespace calyra_core
