#pragma once
// The item-use state that the hand controller keeps between ticks.

#include <cstdint>

namespace client_net::relay {

struct HandState {};

// What a respawn forgets of the state (the rest lives on).
void forget_on_respawn(HandState& state);

}  // namespace client_net::relay
