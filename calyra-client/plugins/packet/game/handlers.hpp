#pragma once
// The play-state handlers of the local player's status, containers, chat,
// the tab list, mob effects and the packets forwarded as triggered events.
// Each handler runs in the packet-handler frame for the client entity it is
// given; a fault means the client lacked a component its state guarantees.
// add_player_state_messages (local_player.hpp) registers what they write.

#include "calyra-client/local_player.hpp"
#include "calyra-client/plugins/packet/game/attributes.hpp"
#include "calyra-client/plugins/packet/game/chat.hpp"
#include "calyra-client/plugins/packet/game/effects.hpp"
#include "calyra-client/plugins/packet/game/forwarded.hpp"
#include "calyra-client/plugins/packet/game/player_list.hpp"
#include "calyra-client/plugins/packet/game/player_status.hpp"
