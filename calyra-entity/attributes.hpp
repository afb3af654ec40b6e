#pragma once
// Entity attributes: a base value and the modifiers laid over it, the nine
// attributes every entity carries, and the modifiers that mob effects apply.

#include "registries/generated/attributes.hpp"
#include "registries/generated/mob_effects.hpp"
#include "registries/identifier.hpp"

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace calyra_entity {

enum class ModifierOperation : std::uint8_t {
    AddValue = 0,
    AddMultipliedBase = 1,
    AddMultipliedTotal = 2
};

struct AttributeModifier {
    registries::Identifier id;
    double amount = 0;
    ModifierOperation operation = ModifierOperation::AddValue;
    friend bool operator==(const AttributeModifier&, const AttributeModifier&) = default;
};

struct AttributeRecord {
    double base = 0;
    // At most one modifier per id, in the order the ids first came.
    std::vector<AttributeModifier> modifiers;

    explicit AttributeRecord(double base_value = 0) : base(base_value) {}

    // Returns the modifier of the same id that it replaced.
    std::optional<AttributeModifier> insert(AttributeModifier modifier);
    std::optional<AttributeModifier> remove(const registries::Identifier& id);
    const AttributeModifier* find(const registries::Identifier& id) const;

    // The base, then every AddValue amount, then every AddMultipliedBase
    // amount x base, then every AddMultipliedTotal as a factor 1 + amount.
    // Going by operation keeps the value independent of the modifiers' order.
    double value() const;
    friend bool operator==(const AttributeRecord&, const AttributeRecord&) = default;
};

struct Attributes {
    AttributeRecord movement_speed{static_cast<double>(0.1f)};
    AttributeRecord sneaking_speed{0.3};
    AttributeRecord attack_speed{4.0};
    AttributeRecord water_movement_efficiency{0.0};
    AttributeRecord mining_efficiency{0.0};
    AttributeRecord block_break_speed{1.0};
    AttributeRecord block_interaction_range{4.5};
    AttributeRecord entity_interaction_range{3.0};
    AttributeRecord step_height{0.6};

    // The record of the attribute, or null for one the client does not keep.
    AttributeRecord* record(registries::Attribute attribute);
    friend bool operator==(const Attributes&, const Attributes&) = default;
};

Attributes default_attributes();

// The attribute a mob effect changes and its modifier at level I.
std::optional<std::pair<registries::Attribute, AttributeModifier>> effect_attribute_modifier(
    registries::MobEffect effect);

}  // namespace calyra_entity
