#include "calyra-client/plugins/plugins.hpp"

#include <cmath>
#include <numbers>

namespace calyra_client::plugins {

namespace {

namespace sb = calyra_protocol::serverbound;
using packet::game::events::SendGamePacketEvent;
using platform::ecs::Commands;
using platform::ecs::Has;
using platform::ecs::Mut;
using platform::ecs::Opt;
using platform::ecs::Query;
using platform::ecs::With;

// Blocks per tick of a player walking on level ground.
constexpr double kWalkSpeed = 0.21585;

}  // namespace

namespace tick_counter {

void increment_counter(Query<Mut<TicksConnected>> q) {
    for (Mut<TicksConnected> t : q) ++t.write().value;
}

}  // namespace tick_counter

namespace tick_end {

void game_tick_packet(
    Query<Entity, With<calyra_entity::LocalEntity>, With<calyra_world::WorldName>> q,
    Commands commands) {
    for (Entity e : q)
        commands.trigger(SendGamePacketEvent{e, {sb::game::ServerboundClientTickEnd{}}});
}

}  // namespace tick_end

namespace tick {

// Server block changes reach the world on the tick after they arrived.
void apply_queued_block_updates(
    Query<const WorldHolder&, Mut<client::QueuedServerBlockUpdates>> q) {
    for (auto [holder, queue] : q) {
        if (queue.get().list.empty()) continue;
        {
            auto w = holder.shared->write();
            for (const auto& [pos, state] : queue.get().list)
                w->chunk_store->set_block_state(pos, state);
        }
        queue.write().list.clear();
    }
}

// Stands in for the movement systems until they exist: a placed client
// walks straight ahead when asked to, and reports where it is each tick.
void temporary_walk_and_send_position(
    Query<Entity, const ClientSettings&, Mut<calyra_entity::Position>,
          const calyra_entity::LookDirection&, Opt<Mut<SessionStats>>,
          With<calyra_entity::HasClientLoaded>, With<client::InGameState>>
        q,
    Commands commands) {
    for (auto [entity, settings, position, look, stats] : q) {
        if (stats) ++stats->write().game_ticks;
        if (!settings.walk) {
            commands.trigger(SendGamePacketEvent{
                entity, {sb::game::ServerboundMovePlayerStatusOnly{{true, false}}}});
            continue;
        }
        const double yaw = static_cast<double>(look.y_rot) * (std::numbers::pi / 180.0);
        calyra_core::Vec3& at = position.write();
        at.x += -std::sin(yaw) * kWalkSpeed;
        at.z += std::cos(yaw) * kWalkSpeed;
        commands.trigger(
            SendGamePacketEvent{entity, {sb::game::ServerboundMovePlayerPos{at, {true, false}}}});
    }
}

void TickPlugin::build(App& app) {
    using platform::ecs::chain;
    using platform::ecs::sys;
    app.add_systems(
        GameTick, chain(sys<&tick_counter::increment_counter>, sys<&apply_queued_block_updates>,
                        sys<&temporary_walk_and_send_position>, sys<&tick_end::game_tick_packet>));
}

}  // namespace tick

}  // namespace calyra_client::plugins
