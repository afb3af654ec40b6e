#pragma once
// The game profile of a player entity, as the server's player info gave it.

#include "calyra-core/game_profile.hpp"

namespace calyra_client {

struct GameProfileComponent {
    calyra_core::GameProfile profile;
};

}  // namespace calyra_client
