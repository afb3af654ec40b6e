#pragma once
// The tick's held buttons: the shared input sampled once per tick, with the
// press edges of the attack and use buttons counted on the relay.

#include "client-net/relay/relay.hpp"

namespace client_net::relay {

// Copies the shared input and counts the press edges of its attack and use
// buttons; gives the copy.
InputState sample_hand_buttons(Relay& relay);

}  // namespace client_net::relay
