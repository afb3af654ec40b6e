/*
 * Runs the per-tick work of the clients and starts those walking whose settings ask for it. In
 * GameTick the connection counter goes up before physics, while the statistics counter and the
 * tick-end packet come after it. The walk system runs in Update instead and only writes a message
 * for the movement systems.
 */
#include "calyra-client/plugins/tick.hpp"
#include "calyra-client/plugins/movement.hpp"

#include "calyra-client/client.hpp"
#include "calyra-client/plugins/packet/game/events/send.hpp"
#include "calyra-client/plugins/tick_counter.hpp"
#include "calyra-physics/plugin.hpp"

namespace calyra_client::plugins {

namespace {

namespace sb = calyra_protocol::serverbound;
using packet::game::events::trigger_send;
using platform::ecs::Added;
using platform::ecs::Commands;
using platform::ecs::MessageWriter;
using platform::ecs::Mut;
using platform::ecs::Query;
using platform::ecs::With;

}  // namespace

namespace tick_counter {

// Has no state filter, so it counts for every entity with TicksConnected, while count_game_ticks
// needs a loaded client in the game state.
void increment_counter(Query<Mut<TicksConnected>> q) {
    for (Mut<TicksConnected> t : q) ++t.write().value;
}

}  // namespace tick_counter

namespace tick_end {

void game_tick_packet(
    Query<Entity, With<calyra_entity::LocalEntity>, With<calyra_world::WorldName>> q,
    Commands commands) {
    for (Entity e : q) trigger_send(commands, e, sb::game::ServerboundClientTickEnd{});
}

}  // namespace tick_end

namespace tick {

// A headless client told to walk holds forward from the pass it is placed
// in; the movement systems and physics do the rest.
void start_walking_once_placed(Query<Entity, const ClientSettings&, With<client::InGameState>,
                                     Added<calyra_entity::HasClientLoaded>>
                                   q,
                               MessageWriter<movement::StartWalkEvent> walks) {
    // Added matches only when HasClientLoaded is new, so one placement gives one StartWalkEvent;
    // turning settings.walk on later has no effect until the component is added again.
    for (auto [entity, settings] : q)
        if (settings.walk)
            walks.write(movement::StartWalkEvent{entity, movement::MoveDirection::Forward});
}

void count_game_ticks(
    Query<Mut<SessionStats>, With<calyra_entity::HasClientLoaded>, With<client::InGameState>> q) {
    for (Mut<SessionStats> stats : q) ++stats.write().game_ticks;
}

void TickPlugin::build(App& app) {
    using platform::ecs::sys;
    // Runs before the move event systems so that they can take up the walk in the same pass.
    app.add_systems(platform::ecs::Update,
                    sys<&start_walking_once_placed>.before(movement::MoveEventsSystems{}));
    app.add_systems(GameTick,
                    sys<&tick_counter::increment_counter>.before(calyra_physics::PhysicsSystems{}));
    app.add_systems(GameTick, sys<&count_game_ticks>.after(calyra_physics::PhysicsSystems{}));
    // The tick-end packet closes the tick for the server, so it waits for send_position as well as
    // for physics.
    app.add_systems(
        GameTick,
        sys<&tick_end::game_tick_packet>.after(calyra_physics::PhysicsSystems{}).after(sys<&movement::send_position>));
}

}  // namespace tick

}  // namespace calyra_client::plugins
