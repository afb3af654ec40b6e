// The relay's systems and their place among the session core's.

#include "client-net/relay/chat.hpp"
#include "client-net/relay/plugin_tick.hpp"
#include "client-net/relay/relay.hpp"
#include "client-net/relay/requests.hpp"
#include "client-net/relay/stage.hpp"
#include "client-net/relay/stats.hpp"
#include "client-net/relay/world.hpp"

namespace client_net::relay {

// Moves the relay from the plugin's shared slot into the world, then registers the systems that
// use it as a resource.
void RelayPlugin::build(platform::ecs::App& app) {
    using platform::ecs::chain;
    using platform::ecs::sys;
    std::optional<Relay> relay;
    {
        std::lock_guard lock(slot_->mutex);
        // Swapping with an empty optional leaves the slot empty, whereas moving from it would
        // leave it engaged. A second build therefore finds no relay and registers nothing.
        relay.swap(slot_->relay);
    }
    if (!relay) return;
    app.world().insert_resource(std::move(*relay));

    app.add_systems(platform::ecs::Last,
                    chain(relay_system<&relay_stage>(), relay_system<&relay_world>(),
                          relay_system<&relay_requests>(), relay_system<&relay_chat>(),
                          relay_system<&relay_end>()));
    add_relay_tick_systems(app);
}

}  // namespace client_net::relay
