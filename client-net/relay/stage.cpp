#include "client-net/relay/stage.hpp"

namespace client_net::relay {

void relay_stage(platform::ecs::ResMut<Relay>) {}

}  // namespace client_net::relay
