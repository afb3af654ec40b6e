#include "client-net/relay/movement.hpp"

namespace client_net::relay {

void keep_sprint_while_strafing(platform::ecs::Res<Relay>) {}

void settle_flight() {}

void hold_position(platform::ecs::Res<Relay>) {}

}  // namespace client_net::relay
