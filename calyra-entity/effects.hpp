#pragma once
// The mob effects active on an entity, as the server describes them.

#include "calyra-buf/cursor.hpp"
#include "calyra-buf/error.hpp"
#include "registries/generated/mob_effects.hpp"

#include <cstdint>
#include <map>
#include <optional>

namespace calyra_entity {

struct MobEffectFlags {
    bool ambient = false;
    bool show_particles = false;
    bool show_icon = false;
    bool blend = false;
    friend bool operator==(const MobEffectFlags&, const MobEffectFlags&) = default;
};

struct MobEffectData {
    // The level minus one: 0 is level I.
    std::int32_t amplifier = 0;
    // Ticks, as sent; never counted down here.
    std::int32_t duration = 0;
    MobEffectFlags flags;
    friend bool operator==(const MobEffectData&, const MobEffectData&) = default;
};

struct ActiveEffects {
    std::map<registries::MobEffect, MobEffectData> effects;

    std::optional<std::int32_t> amplifier(registries::MobEffect effect) const {
        auto it = effects.find(effect);
        if (it == effects.end()) return std::nullopt;
        return it->second.amplifier;
    }
    friend bool operator==(const ActiveEffects&, const ActiveEffects&) = default;
};

// The larger level of Haste and Conduit Power, minus one; none when neither
// is at level I or above (an amplifier of -1 counts as absent).
std::optional<std::int32_t> dig_speed_amplifier(const ActiveEffects& effects);

// Amplifier and duration as VarInts, then a flags byte (bits 0 to 3:
// ambient, show_particles, show_icon, blend; the rest ignored).
calyra_buf::BufResult<MobEffectData> read_two_varints_and_flags(calyra_buf::Cursor& c);

}  // namespace calyra_entity
