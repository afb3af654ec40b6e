#pragma once
// The player's pose and the camera, reported once per game tick.

#include "client-net/relay/relay.hpp"

namespace client_net::relay {

void report_player(platform::ecs::ResMut<Relay> relay);
void report_camera(platform::ecs::ResMut<Relay> relay);

}  // namespace client_net::relay
