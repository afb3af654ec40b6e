/*
 * Empties the proxy's queue into a local list and applies the messages in order: cooldowns update
 * the named values, particles become game events, and a passthrough message changes how later
 * server chat is flagged.
 */
#include "client-net/proxy/proxy_message.hpp"
#include "client-net/relay/particles.hpp"
#include "client-net/relay/world_run.hpp"

#include <algorithm>

namespace client_net::relay {

void drain_proxy_queue(Relay& relay) {
    if (!relay.proxy_queue) return;
    std::vector<proxy::ProxyMessage> items;
    relay.proxy_queue->drain_into(items);
    for (proxy::ProxyMessage& item : items) {
        if (auto* cooldown = std::get_if<proxy::proxy_message::Cooldown>(&item)) {
            // Negative ticks become 0, which removes the group's entry instead of setting an end.
            set_or_remove_named_value(relay, std::move(cooldown->group),
                                      static_cast<std::uint32_t>(std::max(cooldown->ticks, 0)));
        } else if (auto* particles = std::get_if<proxy::proxy_message::Particles>(&item)) {
            if (!particles->record) continue;
            if (auto spawn = particle_spawn_from_packet(*particles->record))
                send_or_close(relay, net_event::Particles{std::move(*spawn)});
        } else if (std::holds_alternative<proxy::proxy_message::Passthrough>(item)) {
            // From here on, send_server_chat_line marks its lines for the HUD.
            relay.proxy_follows_stream = false;
        }
    }
}

}  // namespace client_net::relay
