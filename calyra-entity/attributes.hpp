#pragma once
// Entity attributes: a base value and the modifiers laid over it.

#include "registries/identifier.hpp"

#include <cstdint>
#include <utility>
#include <vector>

namespace calyra_entity {

enum class AttributeOperation : std::uint8_t {
    AddValue = 0,
    AddMultipliedBase = 1,
    AddMultipliedTotal = 2
};

struct AttributeModifier {
    registries::Identifier id;
    double amount = 0;
    AttributeOperation operation = AttributeOperation::AddValue;
    friend bool operator==(const AttributeModifier&, const AttributeModifier&) = default;
};

struct AttributeInstance {
    double base = 0;
    // By id, in the order they were added; an id added again replaces its
    // modifier in place.
    std::vector<AttributeModifier> modifiers;

    explicit AttributeInstance(double base_value = 0) : base(base_value) {}

    void insert(AttributeModifier modifier) {
        for (auto& m : modifiers)
            if (m.id == modifier.id) {
                m = std::move(modifier);
                return;
            }
        modifiers.push_back(std::move(modifier));
    }

    // The base, then the modifiers by operation: every AddValue adds its
    // amount, then every AddMultipliedBase amount x base, then every
    // AddMultipliedTotal multiplies the running value by 1 + amount. Going by
    // operation rather than by insertion keeps the value independent of the
    // order in which the server happened to send the modifiers.
    double calculate() const {
        double value = base;
        for (const auto& m : modifiers)
            if (m.operation == AttributeOperation::AddValue) value += m.amount;
        for (const auto& m : modifiers)
            if (m.operation == AttributeOperation::AddMultipliedBase) value += m.amount * base;
        for (const auto& m : modifiers)
            if (m.operation == AttributeOperation::AddMultipliedTotal) value *= 1 + m.amount;
        return value;
    }
    friend bool operator==(const AttributeInstance&, const AttributeInstance&) = default;
};

// The attributes the client computes with, at the player's defaults.
struct Attributes {
    AttributeInstance mining_efficiency{0.0};
    AttributeInstance block_break_speed{1.0};
    friend bool operator==(const Attributes&, const Attributes&) = default;
};

}  // namespace calyra_entity
