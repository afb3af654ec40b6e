#pragma once
// The entity effects of enchantment data: what happens to an entity or the
// world after an attack, on a tick, when a projectile spawns, ... The client
// reads and keeps them with their enchantment; it performs none.

#include "calyra-core/level_based_value.hpp"
#include "calyra-core/nbt_record.hpp"
#include "calyra-core/position.hpp"
#include "calyra-core/sound_reference.hpp"
#include "platform/base/variant_case.hpp"
#include "registries/generated/entity_effect_kinds.hpp"
#include "registries/generated/game_events.hpp"
#include "registries/generated/particle_kinds.hpp"
#include "registries/identifier.hpp"
#include "registries/open_kinds.hpp"

#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace calyra_core {

struct EntityEffect;

struct SpawnParticlesPosition {
    registries::Identifier kind;
    std::optional<float> offset;
    std::optional<float> scale;
    friend bool operator==(const SpawnParticlesPosition&, const SpawnParticlesPosition&) = default;
};

struct SpawnParticlesVelocity {
    std::optional<float> movement_scale;
    std::optional<FloatProvider> base;
    friend bool operator==(const SpawnParticlesVelocity&, const SpawnParticlesVelocity&) = default;
};

struct ParticleKindCodec {
    registries::ParticleKind kind;
    friend bool operator==(const ParticleKindCodec&, const ParticleKindCodec&) = default;
};

namespace entity_effect {
struct AllOf {
    std::vector<EntityEffect> effects;
    friend bool operator==(const AllOf&, const AllOf&) = default;
};
struct ApplyMobEffect {
    std::vector<registries::Identifier> to_apply;
    LevelBasedValue min_duration, max_duration, min_amplifier, max_amplifier;
    friend bool operator==(const ApplyMobEffect&, const ApplyMobEffect&) = default;
};
struct ChangeItemDamage {
    LevelBasedValue amount;
    friend bool operator==(const ChangeItemDamage&, const ChangeItemDamage&) = default;
};
struct DamageEntity {
    LevelBasedValue min_damage, max_damage;
    registries::DamageKind damage_kind;
    friend bool operator==(const DamageEntity&, const DamageEntity&) = default;
};
struct Explode {
    std::optional<bool> attribute_to_user;
    std::optional<registries::DamageKind> damage_kind;
    std::optional<LevelBasedValue> knockback_multiplier;
    std::optional<std::vector<registries::Identifier>> immune_blocks;
    std::optional<Vec3> offset;
    friend bool operator==(const Explode&, const Explode&) = default;
};
struct Ignite {
    LevelBasedValue duration;
    friend bool operator==(const Ignite&, const Ignite&) = default;
};
struct ApplyEntityImpulse {
    Vec3 direction, coordinate_scale;
    LevelBasedValue magnitude;
    friend bool operator==(const ApplyEntityImpulse&, const ApplyEntityImpulse&) = default;
};
struct ApplyExhaustion {
    LevelBasedValue amount;
    friend bool operator==(const ApplyExhaustion&, const ApplyExhaustion&) = default;
};
struct PlaySound {
    std::vector<SoundEventHolder> sound;
    FloatProvider volume, pitch;
    friend bool operator==(const PlaySound&, const PlaySound&) = default;
};
struct ReplaceBlock {
    std::optional<BlockPos> offset;
    bool predicate = false;  // the entry exists and is a compound
    std::optional<registries::GameEvent> trigger_game_event;
    friend bool operator==(const ReplaceBlock&, const ReplaceBlock&) = default;
};
struct ReplaceDisk {
    LevelBasedValue radius, height;
    std::optional<BlockPos> offset;
    bool predicate = false;
    std::optional<registries::GameEvent> trigger_game_event;
    friend bool operator==(const ReplaceDisk&, const ReplaceDisk&) = default;
};
struct RunFunction {
    registries::Identifier function;
    friend bool operator==(const RunFunction&, const RunFunction&) = default;
};
struct SetBlockProperties {
    std::map<std::string, std::string> properties;
    std::optional<BlockPos> offset;
    std::optional<registries::GameEvent> trigger_game_event;
    friend bool operator==(const SetBlockProperties&, const SetBlockProperties&) = default;
};
struct SpawnParticles {
    ParticleKindCodec particle;
    SpawnParticlesPosition horizontal_position, vertical_position;
    SpawnParticlesVelocity horizontal_velocity, vertical_velocity;
    std::optional<FloatProvider> speed;
    friend bool operator==(const SpawnParticles&, const SpawnParticles&) = default;
};
struct SummonEntity {
    std::vector<registries::Identifier> entity;
    std::optional<bool> join_team;
    friend bool operator==(const SummonEntity&, const SummonEntity&) = default;
};
}  // namespace entity_effect

// One variant per EntityEffectKind, in the kinds' order.
struct EntityEffect {
    using Variant = std::variant<
        entity_effect::AllOf, entity_effect::ApplyMobEffect, entity_effect::ChangeItemDamage,
        entity_effect::DamageEntity, entity_effect::Explode, entity_effect::Ignite,
        entity_effect::ApplyEntityImpulse, entity_effect::ApplyExhaustion, entity_effect::PlaySound,
        entity_effect::ReplaceBlock, entity_effect::ReplaceDisk, entity_effect::RunFunction,
        entity_effect::SetBlockProperties, entity_effect::SpawnParticles,
        entity_effect::SummonEntity>;
    Variant value;

    EntityEffect() = default;
    template <platform::VariantCase<Variant> C>
    EntityEffect(C&& c) : value(std::forward<C>(c)) {}
    // Copying, moving, destroying and comparing visit the variant; defined
    // once in entity_effect_values.cpp rather than in every file holding an effect.
    EntityEffect(const EntityEffect&);
    EntityEffect(EntityEffect&&) noexcept;
    EntityEffect& operator=(const EntityEffect&);
    EntityEffect& operator=(EntityEffect&&) noexcept;
    ~EntityEffect();
    friend bool operator==(const EntityEffect&, const EntityEffect&);

    registries::EntityEffectKind kind() const noexcept {
        return static_cast<registries::EntityEffectKind>(value.index());
    }
};

// Reads one effect named by its "type". An unknown or missing type gives
// MissingField; a failing field of a known kind is logged (error, target
// calyra_core::registry_holder::entity_effect) and returned.
DeResult<EntityEffect> read_entity_effect(const nbt::TapeCompound& compound);

// A list of element kind Compound; the first failing element makes it none.
std::optional<std::vector<EntityEffect>> read_entity_effect_list(const nbt::TapeTag& tag);

}  // namespace calyra_core
