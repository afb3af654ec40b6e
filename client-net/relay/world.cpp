#include "client-net/relay/world.hpp"

namespace client_net::relay {

void relay_world(platform::ecs::ResMut<Relay>) {}

}  // namespace client_net::relay
