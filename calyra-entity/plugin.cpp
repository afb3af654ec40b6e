#include "calyra-entity/plugin.hpp"

#include "blocks/block_definition.hpp"
#include "platform/log/log.hpp"
#include "registries/generated/block_kinds.hpp"

#include <algorithm>
#include <cmath>

namespace calyra_entity {

namespace {

std::vector<registries::BlockKind> sorted(std::vector<registries::BlockKind> kinds) {
    std::sort(kinds.begin(), kinds.end());
    return kinds;
}

}  // namespace

std::span<const registries::BlockKind> climbable_block_kinds() {
    using K = registries::BlockKind;
    static const std::vector<K> kinds =
        sorted({K::Ladder, K::Vine, K::Scaffolding, K::WeepingVines, K::WeepingVinesPlant,
                K::TwistingVines, K::TwistingVinesPlant, K::CaveVines, K::CaveVinesPlant});
    return kinds;
}

std::span<const registries::BlockKind> trapdoor_block_kinds() {
    using K = registries::BlockKind;
    static const std::vector<K> kinds = sorted({K::OakTrapdoor,
                                                K::SpruceTrapdoor,
                                                K::BirchTrapdoor,
                                                K::JungleTrapdoor,
                                                K::AcaciaTrapdoor,
                                                K::CherryTrapdoor,
                                                K::DarkOakTrapdoor,
                                                K::PaleOakTrapdoor,
                                                K::MangroveTrapdoor,
                                                K::BambooTrapdoor,
                                                K::IronTrapdoor,
                                                K::CrimsonTrapdoor,
                                                K::WarpedTrapdoor,
                                                K::CopperTrapdoor,
                                                K::ExposedCopperTrapdoor,
                                                K::WeatheredCopperTrapdoor,
                                                K::OxidizedCopperTrapdoor,
                                                K::WaxedCopperTrapdoor,
                                                K::WaxedExposedCopperTrapdoor,
                                                K::WaxedWeatheredCopperTrapdoor,
                                                K::WaxedOxidizedCopperTrapdoor});
    return kinds;
}

bool block_kind_in(std::span<const registries::BlockKind> kinds, registries::BlockKind kind) {
    if (kinds.size() <= 64) return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
    return std::binary_search(kinds.begin(), kinds.end(), kind);
}

namespace plugin {

namespace {

constexpr std::string_view kLogTarget = "calyra_entity::plugin";

std::optional<std::string_view> property(blocks::BlockState state, std::string_view name) {
    return blocks::block_state_definition(state).get_property(name);
}

}  // namespace

EntityDimensions dimensions_in_pose(registries::EntityKind kind, data::Pose pose) {
    using P = data::Pose;
    if (pose == P::Sleeping) return {0.2f, 0.2f, 0.2f, 1};
    if (kind == registries::EntityKind::Player) {
        switch (pose) {
            case P::FallFlying:
            case P::Swimming:
            case P::SpinAttack:
                return {0.6f, 0.6f, 0.4f, 0};
            case P::Crouching:
                return {0.6f, 1.5f, 1.27f, 0};
            case P::Dying:
                return {0.2f, 1.2f, 1.62f, 0};
            default:
                break;
        }
    }
    return entity_dimensions_for_kind(kind);
}

void update_crouching(
    Query<Mut<Crouching>, const data::Pose&, With<metadata::Player>, Without<LocalEntity>> q) {
    for (auto [crouching, pose] : q) {
        const bool value = pose == data::Pose::Crouching;
        if (crouching.get().value != value) crouching->value = value;
    }
}

void update_dimensions(
    Query<Mut<EntityDimensions>, const EntityKindComponent&, Opt<const data::Pose&>,
          Or<Changed<EntityKindComponent>, Changed<data::Pose>>>
        q) {
    for (auto [dimensions, kind, pose] : q)
        *dimensions = dimensions_in_pose(kind.kind, pose ? *pose : data::Pose::Standing);
}

void update_bounding_box(Query<Mut<Physics>, const Position&, const EntityDimensions&,
                               Or<Changed<Position>, Changed<EntityDimensions>>>
                             q) {
    for (auto [physics, position, dimensions] : q) {
        // A position that is not finite never reaches the box.
        if (!std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(position.z))
            continue;
        physics->bounding_box = bounding_box_at(position, dimensions);
    }
}

bool on_climbable_at(const calyra_world::ChunkStore& store, calyra_core::BlockPos feet) {
    const blocks::BlockState state = store.block_state_at(feet).value_or(blocks::BlockState());
    const registries::BlockKind kind = blocks::block_state_kind(state);
    if (block_kind_in(climbable_block_kinds(), kind)) return true;
    if (!block_kind_in(trapdoor_block_kinds(), kind) || property(state, "open") != "true")
        return false;
    const blocks::BlockState below =
        store.block_state_at({feet.x, feet.y - 1, feet.z}).value_or(blocks::BlockState());
    if (blocks::block_state_kind(below) != registries::BlockKind::Ladder) return false;
    const auto ladder_facing = property(below, "facing");
    const auto trapdoor_facing = property(state, "facing");
    // Both kinds always carry a facing; a state without one breaks the tables.
    if (!ladder_facing) QLOG_ERROR(kLogTarget, "ladder block must have facing property");
    if (!trapdoor_facing) QLOG_ERROR(kLogTarget, "trapdoor block must have facing property");
    return ladder_facing && trapdoor_facing && *ladder_facing == *trapdoor_facing;
}

void update_on_climbable(Query<Mut<OnClimbable>, const Position&, const WorldName&,
                               Opt<const calyra_core::GameMode&>, With<LocalEntity>>
                             q,
                         Res<Worlds> worlds) {
    for (auto [climbable, position, world_name, mode] : q) {
        if (mode && *mode == calyra_core::GameMode::Spectator) continue;
        const auto world = calyra_world::worlds_get(*worlds, world_name);
        if (!world) continue;
        const bool value = on_climbable_at(*world->read()->chunk_store, block_pos_of(position));
        climbable->value = value;
    }
}

void clamp_look_direction(Query<Mut<LookDirection>> q) {
    for (Mut<LookDirection> look : q) {
        LookDirection& l = *look;
        // A rotation that is not a number never reaches the look direction.
        l.y_rot = finite_or_zero(l.y_rot);
        l.x_rot = std::isnan(l.x_rot) ? 0.0f : std::min(90.0f, std::max(-90.0f, l.x_rot));
    }
}

blocks::FluidKind fluid_on_eyes_at(const calyra_world::ChunkStore& store, const Vec3& position,
                                   float eye_height) {
    const double eye_y =
        (position.y + static_cast<double>(eye_height)) - static_cast<double>(1.0f / 9.0f);
    const calyra_core::BlockPos block{block_coordinate(position.x), block_coordinate(eye_y),
                                      block_coordinate(position.z)};
    const auto fluid = store.fluid_state_at(block);
    if (!fluid) return blocks::FluidKind::Empty;
    const float top = static_cast<float>(block.y) + static_cast<float>(fluid->amount) / 9.0f;
    return eye_y < static_cast<double>(top) ? fluid->kind : blocks::FluidKind::Empty;
}

void update_fluid_on_eyes(Query<Mut<FluidOnEyes>, const Position&, const EntityDimensions&,
                                const WorldName&, With<metadata::AbstractLiving>>
                              q,
                          Res<Worlds> worlds) {
    for (auto [on_eyes, position, dimensions, world_name] : q) {
        const auto world = calyra_world::worlds_get(*worlds, world_name);
        if (!world) continue;
        const blocks::FluidKind kind =
            fluid_on_eyes_at(*world->read()->chunk_store, position, dimensions.eye_height);
        on_eyes->kind = kind;
    }
}

void update_in_loaded_chunk(Query<Entity, const Position&, const WorldName&, Has<InLoadedChunk>> q,
                            Res<Worlds> worlds, Commands commands) {
    for (auto [entity, position, world_name, loaded] : q) {
        const auto world = calyra_world::worlds_get(*worlds, world_name);
        if (!world) {
            commands.entity(entity).remove<InLoadedChunk>();
            continue;
        }
        const bool present =
            world->read()->chunk_store->chunk_at(chunk_of_position(position)) != nullptr;
        if (present && !loaded)
            commands.entity(entity).insert(InLoadedChunk{});
        else if (!present && loaded)
            commands.entity(entity).remove<InLoadedChunk>();
    }
}

void debug_new_entity(Query<Entity, Has<LocalEntity>, Added<MinecraftEntityId>> q) {
    for (auto [entity, local] : q) {
        if (local)
            QLOG_DEBUG(kLogTarget, "new local entity: {}", entity);
        else
            QLOG_DEBUG(kLogTarget, "new entity: {}", entity);
    }
}

void add_dead(Query<Entity, const metadata::Health&, Changed<metadata::Health>> q,
              Commands commands) {
    for (auto [entity, health] : q)
        if (health.value <= 0.0f) commands.entity(entity).insert(components::Dead{});
}

void EntityPlugin::build(platform::ecs::App& app) {
    using platform::ecs::chain;
    using platform::ecs::sys;
    using platform::ecs::systems;
    app.add_systems(
        platform::ecs::PostUpdate,
        sys<&indexing::remove_despawned_entities_from_indexes>.in_set(EntityIndexSystems::Deindex));
    app.add_systems(platform::ecs::Update,
                    systems(chain(sys<&indexing::update_entity_chunk_positions>,
                                  sys<&indexing::insert_entity_chunk_position>)
                                .in_set(EntityIndexSystems::Index),
                            systems(sys<&debug_new_entity>, sys<&add_dead>,
                                    sys<&clamp_look_direction>, sys<&update_on_climbable>,
                                    chain(sys<&update_dimensions>, sys<&update_bounding_box>),
                                    sys<&update_crouching>)));
    app.add_systems(GameTick, systems(sys<&update_in_loaded_chunk>, sys<&update_fluid_on_eyes>,
                                      chain(sys<&update_dimensions>, sys<&update_bounding_box>)
                                          .in_set(EntityGeometryUpdateSystems{})));
    app.add_observer(sys<&effect_events::handle_add_effect>);
    app.add_observer(sys<&effect_events::handle_remove_effects>);
    app.init_resource<indexing::EntityUuidIndex>();
}

}  // namespace plugin
}  // namespace calyra_entity
