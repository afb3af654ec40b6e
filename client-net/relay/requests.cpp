#include "client-net/relay/requests.hpp"

namespace client_net::relay {

void relay_requests(platform::ecs::ResMut<Relay>) {}

}  // namespace client_net::relay
