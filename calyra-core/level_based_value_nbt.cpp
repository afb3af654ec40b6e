/*
 * Builds level-based values, value effects and float distributions from borrowed NBT. Each reader
 * takes the kind from "type", reads the fields that kind needs and assembles the matching variant
 * case. Nested values come back through read_level_based_value and nested effects through
 * read_value_effect_list, so the recursion follows the nesting of the data. Failure is an empty
 * optional passed up unchanged: one bad leaf empties the whole tree, and no partial value or error
 * detail reaches the caller.
 */
#include "calyra-core/level_based_value.hpp"

#include "calyra-core/nbt_record.hpp"
#include "registries/generated/float_provider_kinds.hpp"
#include "registries/generated/level_based_value_kinds.hpp"
#include "registries/generated/value_effect_kinds.hpp"

// GCC 12 reports the moves of these variant trees into std::optional as
// possibly uninitialised; they are not (a known false positive).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

namespace calyra_core {

namespace {

namespace lb = level_based;
namespace ve = value_effect;
namespace fp = float_provider;

// A required Float field.
std::optional<float> f32(const nbt::TapeCompound& c, std::string_view key) {
    // An absent field and one that does not read as a float both end as none, so callers need a
    // single test.
    if (auto t = nbt::tape_compound_get(c, key)) return t->as_float();
    return std::nullopt;
}

// Boxes the child because a LevelBasedValue cannot contain itself directly. The error from
// read_required_field is dropped here, since these readers report just success or none.
std::optional<Box<LevelBasedValue>> nested(const nbt::TapeCompound& c, std::string_view key) {
    auto v = read_required_field(c, key, read_level_based_value);
    if (!v) return std::nullopt;
    return Box<LevelBasedValue>(std::move(*v));
}

// The unboxed counterpart of nested, for effects, which hold their level-based values directly.
std::optional<LevelBasedValue> nested_value(const nbt::TapeCompound& c, std::string_view key) {
    auto v = read_required_field(c, key, read_level_based_value);
    if (!v) return std::nullopt;
    return std::move(*v);
}

// Kind appears only in the return type of the missing case, so the caller has to name it; F is
// deduced. An absent "type" gives an empty kind, the same result as a type that read_kind rejects.
template <class Kind, class F>
auto with_type(const nbt::TapeCompound& c, F&& read_kind) {
    auto t = nbt::tape_compound_get(c, "type");
    return t ? read_kind(*t) : std::optional<Kind>{};
}

std::optional<LevelBasedValue> read_level_based_compound(const nbt::TapeCompound& c) {
    using K = registries::LevelBasedValueKind;
    const auto kind = with_type<K>(c, registries::read_level_based_value_kind_nbt);
    if (!kind) return std::nullopt;
    switch (*kind) {
        case K::Clamped: {
            auto value = nested(c, "value");
            auto min = f32(c, "min");
            auto max = f32(c, "max");
            // Nothing compares min with max: a reversed range is stored as read, and
            // level_based_value_eval then returns the inner value unclamped.
            if (!value || !min || !max) return std::nullopt;
            return LevelBasedValue{lb::Clamped{std::move(*value), *min, *max}};
        }
        case K::Fraction: {
            auto numerator = nested(c, "numerator");
            // Returning here saves reading the denominator's subtree when the result is already
            // none.
            if (!numerator) return std::nullopt;
            auto denominator = nested(c, "denominator");
            if (!denominator) return std::nullopt;
            // A denominator that evaluates to zero is accepted at this point; evaluation answers 0
            // for it.
            return LevelBasedValue{lb::Fraction{std::move(*numerator), std::move(*denominator)}};
        }
        case K::LevelsSquared: {
            auto added = f32(c, "added");
            if (!added) return std::nullopt;
            return LevelBasedValue{lb::LevelsSquared{*added}};
        }
        case K::Linear: {
            auto base = f32(c, "base");
            auto per = f32(c, "per_level_above_first");
            if (!base || !per) return std::nullopt;
            // Both members are floats, so the order must match the declaration of Linear: a swap
            // would compile and silently change results.
            return LevelBasedValue{lb::Linear{*base, *per}};
        }
        case K::Exponent: {
            auto base = nested(c, "base");
            if (!base) return std::nullopt;
            auto power = nested(c, "power");
            if (!power) return std::nullopt;
            return LevelBasedValue{lb::Exponent{std::move(*base), std::move(*power)}};
        }
        case K::Lookup: {
            auto values_tag = nbt::tape_compound_get(c, "values");
            if (!values_tag) return std::nullopt;
            auto list = values_tag->as_list();
            if (!list) return std::nullopt;
            auto values = nbt::float_list_from_borrowed(*list);
            if (!values) return std::nullopt;
            // The fallback is required even if the table covers the levels in use, because
            // evaluation dereferences it whenever the index falls outside the table.
            auto fallback = nested(c, "fallback");
            if (!fallback) return std::nullopt;
            return LevelBasedValue{lb::Lookup{std::move(*values), std::move(*fallback)}};
        }
    }
    // Each case returns, so this is reached just for a kind that has no case above; it counts as
    // unreadable.
    return std::nullopt;
}

}  // namespace

// Entry point of the recursion: a float ends a branch as a Constant, a compound goes on to
// read_level_based_compound, which calls back here through nested for its children.
std::optional<LevelBasedValue> read_level_based_value(const nbt::TapeTag& tag) {
    if (auto f = tag.as_float()) return LevelBasedValue{lb::Constant{*f}};
    if (auto c = tag.as_compound()) return read_level_based_compound(*c);
    return std::nullopt;
}

// Takes a compound rather than a tag because an effect has no bare-number form, unlike the
// level-based values inside it.
std::optional<ValueEffect> read_value_effect(const nbt::TapeCompound& c) {
    using K = registries::ValueEffectKind;
    const auto kind = with_type<K>(c, registries::read_enchantment_value_effect_kind_nbt);
    if (!kind) return std::nullopt;
    switch (*kind) {
        case K::Add: {
            auto v = nested_value(c, "value");
            if (!v) return std::nullopt;
            return ValueEffect{ve::Add{std::move(*v)}};
        }
        case K::AllOf: {
            auto t = nbt::tape_compound_get(c, "effects");
            if (!t) return std::nullopt;
            // Calls back into read_value_effect for each element, so AllOf may hold further AllOf
            // effects. A single unreadable inner effect makes this one none as well.
            auto effects = read_value_effect_list(*t);
            if (!effects) return std::nullopt;
            return ValueEffect{ve::AllOf{std::move(*effects)}};
        }
        case K::Multiply: {
            auto v = nested_value(c, "factor");
            if (!v) return std::nullopt;
            return ValueEffect{ve::Multiply{std::move(*v)}};
        }
        case K::RemoveBinomial: {
            auto v = nested_value(c, "chance");
            if (!v) return std::nullopt;
            return ValueEffect{ve::RemoveBinomial{std::move(*v)}};
        }
        case K::Exponential: {
            auto base = nested_value(c, "base");
            if (!base) return std::nullopt;
            auto exponent = nested_value(c, "exponent");
            if (!exponent) return std::nullopt;
            // base comes before exponent in the struct; both have the same type, so the compiler
            // would not notice an exchange.
            return ValueEffect{ve::Exponential{std::move(*base), std::move(*exponent)}};
        }
        case K::Set: {
            auto v = nested_value(c, "value");
            if (!v) return std::nullopt;
            return ValueEffect{ve::Set{std::move(*v)}};
        }
    }
    return std::nullopt;
}

std::optional<std::vector<ValueEffect>> read_value_effect_list(const nbt::TapeTag& tag) {
    auto list = tag.as_list();
    // The kind is tested first because the loop wraps each element as a compound without testing
    // it again. An empty list of element kind Compound gives an empty vector, but an empty list of
    // another kind gives none.
    if (!list || list->element_kind() != nbt::TagKind::Compound) return std::nullopt;
    std::vector<ValueEffect> out;
    for (const nbt::TapeTag& element : list->element_tags()) {
        auto effect = read_value_effect(nbt::TapeCompound(element));
        // All or nothing: if the second of three effects fails, the first is discarded and the
        // third is not read.
        if (!effect) return std::nullopt;
        out.push_back(std::move(*effect));
    }
    return out;
}

std::optional<FloatProvider> read_float_provider(const nbt::TapeTag& tag) {
    // The bare form and the compound form with kind Constant produce the same fp::Constant, so
    // they compare equal once read.
    if (auto f = tag.as_float()) return FloatProvider{fp::Constant{*f}};
    auto c = tag.as_compound();
    if (!c) return std::nullopt;
    using K = registries::FloatProviderKind;
    const auto kind = with_type<K>(*c, registries::read_float_provider_kind_nbt);
    if (!kind) return std::nullopt;
    switch (*kind) {
        case K::Constant: {
            auto v = f32(*c, "value");
            if (!v) return std::nullopt;
            return FloatProvider{fp::Constant{*v}};
        }
        case K::Uniform: {
            auto lo = f32(*c, "min_inclusive");
            auto hi = f32(*c, "max_exclusive");
            if (!lo || !hi) return std::nullopt;
            // The bounds are stored as read, with no check that the minimum lies below the
            // maximum.
            return FloatProvider{fp::Uniform{*lo, *hi}};
        }
        case K::ClampedNormal: {
            auto mean = f32(*c, "mean");
            auto deviation = f32(*c, "deviation");
            auto min = f32(*c, "min");
            auto max = f32(*c, "max");
            if (!mean || !deviation || !min || !max) return std::nullopt;
            // Four floats in declaration order: mean, deviation, min, max. Reordering the struct's
            // members would silently reassign them here.
            return FloatProvider{fp::ClampedNormal{*mean, *deviation, *min, *max}};
        }
        case K::Trapezoid: {
            auto min = f32(*c, "min");
            auto max = f32(*c, "max");
            auto plateau = f32(*c, "plateau");
            if (!min || !max || !plateau) return std::nullopt;
            // The plateau comes last, after both bounds, and is not checked against the distance
            // between them.
            return FloatProvider{fp::Trapezoid{*min, *max, *plateau}};
        }
    }
    return std::nullopt;
}

}  // namespace calyra_core
