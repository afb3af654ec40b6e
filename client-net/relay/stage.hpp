#pragma once
// Connection stages and the view distance: the status texts of the login
// and configuration stages, and the view distance passed to the session.

#include "client-net/relay/relay.hpp"

namespace client_net::relay {

void relay_stage(platform::ecs::ResMut<Relay> relay);

}  // namespace client_net::relay
