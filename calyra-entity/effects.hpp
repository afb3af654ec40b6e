#pragma once
// The mob effects active on an entity, by effect, with their amplifiers.

#include "registries/generated/mob_effects.hpp"

#include <cstdint>
#include <map>
#include <optional>

namespace calyra_entity {

struct ActiveEffect {
    std::int32_t amplifier = 0;
    friend bool operator==(const ActiveEffect&, const ActiveEffect&) = default;
};

struct ActiveEffects {
    std::map<registries::MobEffect, ActiveEffect> effects;

    std::optional<std::int32_t> amplifier(registries::MobEffect effect) const {
        auto it = effects.find(effect);
        if (it == effects.end()) return std::nullopt;
        return it->second.amplifier;
    }
    friend bool operator==(const ActiveEffects&, const ActiveEffects&) = default;
};

// The larger of the Haste and Conduit Power amplifiers, or none when neither
// is active.
inline std::optional<std::int32_t> dig_speed_amplifier(const ActiveEffects& effects) {
    const auto haste = effects.amplifier(registries::MobEffect::Haste);
    const auto conduit = effects.amplifier(registries::MobEffect::ConduitPower);
    if (haste && conduit) return std::max(*haste, *conduit);
    return haste ? haste : conduit;
}

}  // namespace calyra_entity
