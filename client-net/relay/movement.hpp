#pragma once
// Movement adjustments around the session core's physics.

#include "client-net/relay/relay.hpp"

namespace client_net::relay {

void keep_sprint_while_strafing(platform::ecs::Res<Relay> relay);
void settle_flight();
void hold_position(platform::ecs::Res<Relay> relay);

}  // namespace client_net::relay
