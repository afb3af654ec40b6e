#pragma once
// What the session core's plugin headers share: the store's names, and the
// end of a session for a fault of the client's own making.

#include "calyra-entity/schedules.hpp"
#include "platform/ecs/ecs.hpp"

#include <string>

namespace calyra_client::plugins {

using calyra_entity::GameTick;
using platform::ecs::App;
using platform::ecs::Entity;
using platform::ecs::World;

// Ends a client's session for a fault of the client's own making (a
// handler fault, a stream that cannot be followed): one DisconnectEvent
// with the reason, and the connection closed so nothing more is read.
void end_session(World& world, Entity client, std::string reason);

}  // namespace calyra_client::plugins
