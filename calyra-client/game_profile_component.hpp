#pragma once
// The game profile of a player entity: the client's own as the server
// confirmed it, or another player's as the tab list announces it.

#include "calyra-core/game_profile.hpp"

namespace calyra_client {

// Copies share the property map, so many entities may hold one.
struct GameProfileComponent {
    calyra_core::GameProfile profile;
};

}  // namespace calyra_client
