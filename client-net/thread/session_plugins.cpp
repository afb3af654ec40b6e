#include "client-net/thread/session_plugins.hpp"

#include "client-net/relay/stats.hpp"

#include "calyra/auto_reconnect/auto_reconnect.hpp"
#include "calyra/auto_respawn/auto_respawn.hpp"
#include "calyra/bot/bot.hpp"

#include <utility>

namespace client_net {

void add_network_plugins(platform::ecs::App& app, relay::RelayPlugin& plugin,
                         std::shared_ptr<std::atomic<bool>> relay_closed) {
    // The player decides when to respawn (the relay asks for it), and a lost
    // connection ends the session rather than rejoining.
    app.add_plugins(
        calyra::bot::DefaultBotPlugins{}.build().disable<calyra::auto_respawn::AutoRespawnPlugin>(),
        std::move(plugin));
    (void)app.world().remove_resource<calyra::auto_reconnect::AutoReconnectDelay>();
    auto note = [relay_closed = std::move(relay_closed)](platform::ecs::Res<relay::Relay> r) {
        if (r->closed) relay_closed->store(true);
    };
    app.add_systems(platform::ecs::Last,
                    platform::ecs::into_configs(
                        platform::ecs::named("client_net::note_relay_closed", std::move(note)))
                        .after(platform::ecs::sys<&relay::relay_end>));
}

}  // namespace client_net
