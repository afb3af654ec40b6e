#pragma once
// The values of an enchantment's effect components: each of the 31 kinds
// has one value form (a value effect, an entity effect, an attribute
// effect, sounds or a marker). The client evaluates only the attribute
// effects; everything else is read and kept.

#include "calyra-core/entity_effect.hpp"
#include "calyra-core/level_based_value.hpp"
#include "calyra-core/nbt_record.hpp"
#include "platform/base/variant_case.hpp"
#include "registries/generated/attributes.hpp"
#include "registries/generated/effect_component_kinds.hpp"
#include "registries/generated/sound_events.hpp"
#include "registries/identifier.hpp"

#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace calyra_core {

enum class AttributeOperation : std::uint8_t {
    AddValue = 0,
    AddMultipliedBase = 1,
    AddMultipliedTotal = 2
};

struct AttributeEffect {
    registries::Identifier id;
    registries::Attribute attribute = registries::Attribute(0);
    LevelBasedValue amount;
    AttributeOperation operation = AttributeOperation::AddValue;
    friend bool operator==(const AttributeEffect&, const AttributeEffect&) = default;
};

struct CrossbowChargingSound {
    std::optional<registries::SoundEvent> start;
    std::optional<registries::SoundEvent> mid;
    std::optional<registries::SoundEvent> end;
    friend bool operator==(const CrossbowChargingSound&, const CrossbowChargingSound&) = default;
};

struct CrossbowChargingSounds {
    std::vector<CrossbowChargingSound> sounds;
    friend bool operator==(const CrossbowChargingSounds&, const CrossbowChargingSounds&) = default;
};

struct TridentSound {
    std::vector<registries::SoundEvent> sounds;
    friend bool operator==(const TridentSound&, const TridentSound&) = default;
};

// A value without content (the markers and the conditional markers).
struct EffectMarker {
    friend bool operator==(EffectMarker, EffectMarker) = default;
};

// One value of one kind; which alternative it holds follows from the kind.
struct EffectComponentValue {
    using Variant = std::variant<ValueEffect, EntityEffect, AttributeEffect, CrossbowChargingSounds,
                                 TridentSound, EffectMarker>;
    Variant value;

    EffectComponentValue() = default;
    template <platform::VariantCase<Variant> C>
    EffectComponentValue(C&& c) : value(std::forward<C>(c)) {}
    // Out of line (enchantment.cpp), like the effects it holds.
    EffectComponentValue(const EffectComponentValue&);
    EffectComponentValue(EffectComponentValue&&) noexcept;
    EffectComponentValue& operator=(const EffectComponentValue&);
    EffectComponentValue& operator=(EffectComponentValue&&) noexcept;
    ~EffectComponentValue();
    friend bool operator==(const EffectComponentValue&, const EffectComponentValue&);
};

enum class EffectValueForm : std::uint8_t {
    ConditionalValueEffect,
    ConditionalEntityEffect,
    ConditionalMarker,
    Attribute,
    ValueEffect,
    CrossbowChargingSounds,
    TridentSound,
    Marker,
};

EffectValueForm effect_value_form(registries::EffectComponentKind kind) noexcept;
// The text that errors of the kind carry ("DamageProtection", ...).
std::string_view effect_type_name(registries::EffectComponentKind kind) noexcept;

// `element` is one compound, or the kind's whole value when that is a list
// of another element kind than Compound.
DeResult<EffectComponentValue> read_effect_component_value(registries::EffectComponentKind kind,
                                                           const nbt::TapeTag& element);

DeResult<AttributeEffect> read_attribute_effect(const nbt::TapeCompound& compound);
std::optional<AttributeOperation> read_attribute_operation(const nbt::TapeTag& tag);
CrossbowChargingSound read_crossbow_charging_sound(const nbt::TapeCompound& compound);
DeResult<CrossbowChargingSounds> read_crossbow_charging_sounds(const nbt::TapeTag& element);
DeResult<TridentSound> read_trident_sound(const nbt::TapeTag& element);

}  // namespace calyra_core
