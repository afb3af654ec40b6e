/*
 * Gathers the bot's plugins into one named group, each default constructed and added separately.
 */
#include "calyra/accept_resource_packs/accept_resource_packs.hpp"
#include "calyra/auto_reconnect/auto_reconnect.hpp"
#include "calyra/auto_respawn/auto_respawn.hpp"
#include "calyra/bot/bot.hpp"
#include "calyra/container/container.hpp"
#include "calyra/events/events.hpp"
#include "calyra/pathfinder/pathfinder.hpp"
#include "calyra/tick_broadcast/tick_broadcast.hpp"

namespace calyra::bot {

platform::ecs::PluginGroupBuilder DefaultBotPlugins::build() {
    platform::ecs::PluginGroupBuilder group("calyra::bot::DefaultBotPlugins");
    // Plugins here register the messages they use themselves: auto_respawn and events both add
    // DeathEvent, so neither counts on the other being in the group. Their system order comes from
    // after and before constraints, not from this list.
    group.add(BotPlugin{})
        .add(pathfinder::PathfinderPlugin{})
        .add(container::ContainerPlugin{})
        .add(auto_respawn::AutoRespawnPlugin{})
        .add(accept_resource_packs::AcceptResourcePacksPlugin{})
        .add(auto_reconnect::AutoReconnectPlugin{})
        .add(tick_broadcast::TickBroadcastPlugin{})
        .add(events::EventsPlugin{});
    return group;
}

}  // namespace calyra::bot
