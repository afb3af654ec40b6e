#include "client-net/relay/input.hpp"

namespace client_net::relay {

void apply_input(platform::ecs::ResMut<Relay>) {}

}  // namespace client_net::relay
