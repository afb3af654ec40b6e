/*
 * Keeps entity state that depends on the surrounding world current: whether an entity is on
 * something climbable, which fluid its eyes are in, and whether its chunk is loaded. Each system
 * finds the entity's world by name, asks world_access about the entity's position and stores the
 * answer on the entity. The climbable system is registered in Update, the other two in GameTick.
 */
#include "calyra-entity/plugin.hpp"

#include "calyra-entity/world_access.hpp"

namespace calyra_entity::plugin {

void update_on_climbable(Query<Mut<OnClimbable>, const Position&, const WorldName&,
                               Opt<const calyra_core::GameMode&>, With<LocalEntity>>
                             q,
                         Res<Worlds> worlds) {
    for (auto [climbable, position, world_name, mode] : q) {
        // The mode is optional: an entity without one is still checked, while a spectator keeps
        // its last value.
        if (mode && *mode == calyra_core::GameMode::Spectator) continue;
        const auto world_ref = calyra_world::worlds_get(*worlds, world_name);
        const auto* world = world_ref.get();
        // With no world of that name the last value stays.
        if (!world) continue;
        const bool value = world_access::on_climbable(*world, block_pos_of(position));
        climbable->value = value;
    }
}

void update_fluid_on_eyes(Query<Mut<FluidOnEyes>, const Position&, const EntityDimensions&,
                                const WorldName&, With<metadata::AbstractLiving>>
                              q,
                          Res<Worlds> worlds) {
    for (auto [on_eyes, position, dimensions, world_name] : q) {
        const auto world_ref = calyra_world::worlds_get(*worlds, world_name);
        const auto* world = world_ref.get();
        if (!world) continue;
        const blocks::FluidKind kind =
            world_access::fluid_on_eyes(*world, position, dimensions.eye_height);
        on_eyes->kind = kind;
    }
}

void update_in_loaded_chunk(Query<Entity, const Position&, const WorldName&, Has<InLoadedChunk>> q,
                            Res<Worlds> worlds, Commands commands) {
    for (auto [entity, position, world_name, loaded] : q) {
        const auto world_ref = calyra_world::worlds_get(*worlds, world_name);
        const auto* world = world_ref.get();
        if (!world) {
            // A missing world counts as not loaded, so the marker goes rather than staying stale.
            commands.entity(entity).remove<InLoadedChunk>();
            continue;
        }
        const bool present = world_access::chunk_loaded(*world, chunk_of_position(position));
        // The marker changes only when the answer differs from it, so an unchanged entity queues
        // no command.
        if (present && !loaded)
            commands.entity(entity).insert(InLoadedChunk{});
        else if (!present && loaded)
            commands.entity(entity).remove<InLoadedChunk>();
    }
}

namespace detail {

void add_world_systems(platform::ecs::App& app) {
    using platform::ecs::sys;
    using platform::ecs::systems;
    app.add_systems(platform::ecs::Update, sys<&update_on_climbable>);
    app.add_systems(GameTick, systems(sys<&update_in_loaded_chunk>, sys<&update_fluid_on_eyes>));
}

}  // namespace detail
}  // namespace calyra_entity::plugin
