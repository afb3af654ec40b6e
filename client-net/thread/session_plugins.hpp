#pragma once
// The network side's part of the session's store: the bots' default plugins
// with the player deciding on respawns and no reconnect delay, the relay, and
// a note of the relay's closing for a loop that may outlive the store.

#include "client-net/relay/relay.hpp"

#include "platform/ecs/ecs.hpp"

#include <atomic>
#include <memory>

namespace client_net {

// Adds them to `app`; the plugin is moved into the store.
void add_network_plugins(platform::ecs::App& app, relay::RelayPlugin& plugin,
                         std::shared_ptr<std::atomic<bool>> relay_closed);

}  // namespace client_net
