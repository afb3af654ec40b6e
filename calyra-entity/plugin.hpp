#pragma once
// The entity plugin: the systems that keep entities' derived components
// current, the chunk, id and UUID indexes, and the mob-effect observers.

#include "calyra-buf/primitives.hpp"
#include "calyra-entity/components.hpp"
#include "calyra-entity/schedules.hpp"
#include "calyra-world/world.hpp"
#include "platform/ecs/ecs.hpp"

#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

namespace calyra_entity {

// Block kinds the local player climbs, and the trapdoors that climb like a
// ladder when open over one; both ascending by kind id.
std::span<const registries::BlockKind> climbable_block_kinds();
std::span<const registries::BlockKind> trapdoor_block_kinds();
bool block_kind_in(std::span<const registries::BlockKind> kinds, registries::BlockKind kind);

namespace plugin {

using calyra_world::Worlds;
using platform::ecs::Added;
using platform::ecs::Changed;
using platform::ecs::Commands;
using platform::ecs::Entity;
using platform::ecs::Has;
using platform::ecs::Mut;
using platform::ecs::Opt;
using platform::ecs::Or;
using platform::ecs::Query;
using platform::ecs::Res;
using platform::ecs::ResMut;
using platform::ecs::With;
using platform::ecs::Without;

enum class EntityIndexSystems : std::uint8_t { Index = 0, Deindex = 1 };
struct EntityGeometryUpdateSystems {};

// The sets' readable forms: "Index", "Deindex", "EntityGeometryUpdateSystems".
constexpr std::string_view system_set_name(EntityIndexSystems s) {
    return s == EntityIndexSystems::Index ? "Index" : "Deindex";
}
constexpr std::string_view system_set_name(EntityGeometryUpdateSystems) {
    return "EntityGeometryUpdateSystems";
}

void update_crouching(
    Query<Mut<Crouching>, const data::Pose&, With<metadata::Player>, Without<LocalEntity>> q);
void update_dimensions(
    Query<Mut<EntityDimensions>, const EntityKindComponent&, Opt<const data::Pose&>,
          Or<Changed<EntityKindComponent>, Changed<data::Pose>>>
        q);
void update_bounding_box(Query<Mut<Physics>, const Position&, const EntityDimensions&,
                               Or<Changed<Position>, Changed<EntityDimensions>>>
                             q);
void update_on_climbable(Query<Mut<OnClimbable>, const Position&, const WorldName&,
                               Opt<const calyra_core::GameMode&>, With<LocalEntity>>
                             q,
                         Res<Worlds> worlds);
void clamp_look_direction(Query<Mut<LookDirection>> q);
void update_fluid_on_eyes(Query<Mut<FluidOnEyes>, const Position&, const EntityDimensions&,
                                const WorldName&, With<metadata::AbstractLiving>>
                              q,
                          Res<Worlds> worlds);
void update_in_loaded_chunk(Query<Entity, const Position&, const WorldName&, Has<InLoadedChunk>> q,
                            Res<Worlds> worlds, Commands commands);
void debug_new_entity(Query<Entity, Has<LocalEntity>, Added<MinecraftEntityId>> q);
void add_dead(Query<Entity, const metadata::Health&, Changed<metadata::Health>> q,
              Commands commands);

// The dimensions of a kind in a pose.
EntityDimensions dimensions_in_pose(registries::EntityKind kind, data::Pose pose);
// Whether the local player at these feet is on a climbable block.
bool on_climbable_at(const calyra_world::ChunkStore& store, calyra_core::BlockPos feet);
// The fluid that covers eyes at this height above the feet.
blocks::FluidKind fluid_on_eyes_at(const calyra_world::ChunkStore& store, const Vec3& position,
                                   float eye_height);

namespace effect_events {

struct AddEffectEvent {
    Entity entity;
    registries::MobEffect effect{};
    MobEffectData data;
};
struct RemoveEffectsEvent {
    std::vector<registries::MobEffect> effects;
    Entity entity;
};

void handle_add_effect(platform::ecs::On<AddEffectEvent> event,
                       Query<Mut<ActiveEffects>, Mut<Attributes>> q);
void handle_remove_effects(platform::ecs::On<RemoveEffectsEvent> event,
                           Query<Mut<ActiveEffects>, Mut<Attributes>> q);

}  // namespace effect_events

namespace indexing {

// One client's server ids, both ways.
struct EntityIdIndex {
    std::unordered_map<MinecraftEntityId, Entity, calyra_world::MinecraftEntityIdHash>
        entity_for_id;
    std::unordered_map<Entity, MinecraftEntityId> id_for_entity;

    std::optional<Entity> entity_by_id(MinecraftEntityId id) const;
    std::optional<MinecraftEntityId> id_by_entity(Entity entity) const;
    // The entity the id named, and its reverse entry.
    std::optional<Entity> remove(MinecraftEntityId id);
    // The id the entity had; the id's own entry goes only while it still
    // names this entity (the id may have been given to another since).
    std::optional<MinecraftEntityId> remove_by_ecs_entity(Entity entity);
};

void entity_id_index_insert(EntityIdIndex& index, MinecraftEntityId id, Entity entity);

struct EntityUuidIndex {
    std::unordered_map<calyra_buf::Uuid, Entity> entity_by_uuid;
};

void update_entity_chunk_positions(
    Query<Entity, const Position&, const WorldName&, Mut<EntityChunkPos>, Changed<Position>> q,
    Res<Worlds> worlds);
void insert_entity_chunk_position(
    Query<Entity, const Position&, const WorldName&, Added<EntityChunkPos>> q, Res<Worlds> worlds);
void remove_despawned_entities_from_indexes(
    Query<Entity, const EntityUuid&, const MinecraftEntityId&, const Position&, const WorldName&,
          const LoadedBy&, Without<LocalEntity>, Changed<LoadedBy>>
        q,
    ResMut<EntityUuidIndex> uuids, Res<Worlds> worlds, Query<Mut<EntityIdIndex>> id_indexes,
    Commands commands);

}  // namespace indexing

namespace detail {
void add_index_systems(platform::ecs::App& app);
void add_geometry_systems(platform::ecs::App& app);
void add_world_systems(platform::ecs::App& app);
void add_effect_observers(platform::ecs::App& app);
}  // namespace detail

class EntityPlugin final : public platform::ecs::Plugin {
public:
    void build(platform::ecs::App& app) override;
    std::string name() const override { return "calyra_entity::plugin::EntityPlugin"; }
};

}  // namespace plugin
}  // namespace calyra_entity
