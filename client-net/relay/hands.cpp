#include "client-net/relay/hands.hpp"

namespace client_net::relay {

void drive_hands(platform::ecs::ResMut<Relay>) {}

void forget_on_respawn(HandState&) {}

}  // namespace client_net::relay
