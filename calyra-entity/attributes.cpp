/*
 * Stores modifiers per attribute, folds them into one value, and gives the modifier that belongs
 * to a mob effect. The identifier is the key within a record: inserting under a known one replaces
 * it. The pair from effect_attribute_modifier can be applied by passing its attribute to
 * Attributes::record and inserting the modifier there, but several of those attributes, such as
 * AttackDamage and Luck, have no record and give null.
 */
#include "calyra-entity/attributes.hpp"

#include <algorithm>

namespace calyra_entity {

// Returns the modifier that was replaced, or nullopt if the identifier is new. A replacement keeps
// its place in the list.
std::optional<AttributeModifier> AttributeRecord::insert(AttributeModifier modifier) {
    for (auto& m : modifiers)
        if (m.id == modifier.id) return std::exchange(m, std::move(modifier));
    modifiers.push_back(std::move(modifier));
    return std::nullopt;
}

std::optional<AttributeModifier> AttributeRecord::remove(const registries::Identifier& id) {
    const auto it =
        std::find_if(modifiers.begin(), modifiers.end(), [&](const auto& m) { return m.id == id; });
    if (it == modifiers.end()) return std::nullopt;
    // The modifier must be moved out before erase, which destroys or overwrites that element.
    AttributeModifier out = std::move(*it);
    modifiers.erase(it);
    return out;
}

// The pointer refers into modifiers, so a later insert or remove can leave it dangling.
const AttributeModifier* AttributeRecord::find(const registries::Identifier& id) const {
    for (const auto& m : modifiers)
        if (m.id == id) return &m;
    return nullptr;
}

// The three passes make the result follow the operation, not the insertion order. With base 10, an
// added 2, a base multiplier of 0.5 and a total multiplier of 0.2, v goes 12, then 17 because the
// multiplier applies to base and not to 12, then 20.4. Total multipliers compound: two of 0.2 give
// a factor of 1.44.
double AttributeRecord::value() const {
    double v = base;
    for (const auto& m : modifiers)
        if (m.operation == ModifierOperation::AddValue) v += m.amount;
    for (const auto& m : modifiers)
        if (m.operation == ModifierOperation::AddMultipliedBase) v += m.amount * base;
    for (const auto& m : modifiers)
        if (m.operation == ModifierOperation::AddMultipliedTotal) v *= m.amount + 1;
    return v;
}

AttributeRecord* Attributes::record(registries::Attribute attribute) {
    using A = registries::Attribute;
    switch (attribute) {
        case A::MovementSpeed:
            return &movement_speed;
        case A::SneakingSpeed:
            return &sneaking_speed;
        case A::AttackSpeed:
            return &attack_speed;
        case A::WaterMovementEfficiency:
            return &water_movement_efficiency;
        case A::MiningEfficiency:
            return &mining_efficiency;
        case A::BlockBreakSpeed:
            return &block_break_speed;
        case A::BlockInteractionRange:
            return &block_interaction_range;
        case A::EntityInteractionRange:
            return &entity_interaction_range;
        case A::StepHeight:
            return &step_height;
        // Attributes without a member here give null, so callers must check before using the
        // record.
        default:
            return nullptr;
    }
}

Attributes default_attributes() {
    return Attributes{};
}

std::optional<std::pair<registries::Attribute, AttributeModifier>> effect_attribute_modifier(
    registries::MobEffect effect) {
    using A = registries::Attribute;
    using E = registries::MobEffect;
    using O = ModifierOperation;
    auto make = [](A attribute, const char* id, double amount, O op) {
        return std::optional<std::pair<A, AttributeModifier>>(
            std::in_place, attribute, AttributeModifier{registries::Identifier(id), amount, op});
    };
    switch (effect) {
        case E::Speed:
            // The float literal is widened on purpose of its value: 0.2f becomes about
            // 0.20000000298, and writing 0.2 would change the computed speed slightly.
            return make(A::MovementSpeed, "effect.speed", static_cast<double>(0.2f),
                        O::AddMultipliedTotal);
        case E::Slowness:
            return make(A::MovementSpeed, "effect.slowness", static_cast<double>(-0.15f),
                        O::AddMultipliedTotal);
        case E::Haste:
            return make(A::AttackSpeed, "effect.haste", static_cast<double>(0.1f),
                        O::AddMultipliedTotal);
        case E::MiningFatigue:
            return make(A::AttackSpeed, "effect.mining_fatigue", static_cast<double>(-0.1f),
                        O::AddMultipliedTotal);
        case E::Strength:
            return make(A::AttackDamage, "effect.strength", 3.0, O::AddValue);
        case E::JumpBoost:
            return make(A::SafeFallDistance, "effect.jump_boost", 1.0, O::AddValue);
        case E::Invisibility:
            // As a total multiplier, -1 gives the factor 0, which brings the value to 0 whatever
            // the other modifiers add.
            return make(A::WaypointTransmitRange, "effect.waypoint_transmit_range_hide", -1.0,
                        O::AddMultipliedTotal);
        case E::Weakness:
            return make(A::AttackDamage, "effect.weakness", -4.0, O::AddValue);
        case E::HealthBoost:
            return make(A::MaxHealth, "effect.health_boost", 4.0, O::AddValue);
        case E::Absorption:
            return make(A::MaxAbsorption, "effect.absorption", 4.0, O::AddValue);
        case E::Luck:
            return make(A::Luck, "effect.luck", 1.0, O::AddValue);
        case E::Unluck:
            return make(A::Luck, "effect.unluck", -1.0, O::AddValue);
        default:
            return std::nullopt;
    }
}

}  // namespace calyra_entity
