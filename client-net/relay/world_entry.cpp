/*
 * Resets the relay when the player enters a world and sends the game thread matching events. A
 * login clears everything tied to the connection, while a respawn keeps part of it, and keeps the
 * columns too if the world is the same. The caller first builds the WorldInfo from the shared
 * world, since the comparison with the previous one decides that.
 */
#include "client-net/relay/world_entry.hpp"

#include "calyra-world/shared_world.hpp"
#include "client-net/relay/actors.hpp"
#include "client-net/relay/entities.hpp"
#include "client-net/texts.hpp"

namespace client_net::relay {

// Minimum height and height stay 0 when there is no shared world or it has no chunk store yet.
WorldInfo world_info_of(std::string_view name, const calyra_client::WorldHolder& holder) {
    WorldInfo info{std::string(name), 0, 0};
    if (!holder.shared) return info;
    const auto world = holder.shared->read();
    if (world->chunk_store) {
        info.min_y = world->chunk_store->min_y();
        info.height = world->chunk_store->height();
    }
    return info;
}

void enter_world(Relay& relay, WorldInfo info, bool first_entry) {
    relay.placed = false;
    relay.teleported = true;
    relay.health = 20.0f;
    relay.game_time = 0;
    relay.tick_steps = 0;
    relay.tick_frozen = false;
    reset_inventory_mirror(relay.inventory_mirror);
    relay.named_values.clear();
    relay.dialog_notice_shown = false;
    if (first_entry)
        relay.hand_state = HandState{};
    else
        forget_on_respawn(relay.hand_state);

    // The removals go out even when nothing else of the entry does, so the
    // game side never keeps a figure of the world it left.
    for (NetEvent& removal : sorted_ids(relay.actor_table))
        send_or_close(relay, std::move(removal));
    for (NetEvent& removal : sorted_entity_ids(relay.entity_table))
        send_or_close(relay, std::move(removal));
    // These are keyed by entity id, so a leftover entry would be taken for a new entity with the
    // same id.
    relay.head_yaws.clear();
    relay.spawn_data.clear();
    relay.camera_target.reset();

    if (first_entry) {
        relay.death_screen = true;
        // No real mode equals this value, so the next pass announces the game mode again.
        relay.sent_game_mode = kNoGameMode;
        send_or_close(relay, net_event::Status{std::string(texts::world_entered)});
        relay.own_skin.reset();
        relay.stats_countdown = 0;
        // Lets the channel registration be answered once more after a login; a respawn leaves the
        // channel open.
        relay.action_channel_open = false;
    } else {
        send_or_close(relay, net_event::Respawned{});
        // Back into the same world: the game side keeps its columns.
        if (relay.world_info && *relay.world_info == info) return;
    }
    // Forgetting the sent columns goes together with WorldReset: the game side drops its columns,
    // so they must count as unsent.
    relay.sent_columns.clear();
    send_or_close(relay, net_event::WorldReset{info.min_y, info.height});
    relay.world_info = std::move(info);
}

}  // namespace client_net::relay
