#pragma once
// The game state's union of packets from the server with every record that
// it holds.

#include "calyra-protocol/packets/game/chat.hpp"
#include "calyra-protocol/packets/game/entity.hpp"
#include "calyra-protocol/packets/game/inventory.hpp"
#include "calyra-protocol/packets/game/merchant.hpp"
#include "calyra-protocol/packets/game/misc.hpp"
#include "calyra-protocol/packets/game/packet_union.hpp"
#include "calyra-protocol/packets/game/player.hpp"
#include "calyra-protocol/packets/game/unit.hpp"
#include "calyra-protocol/packets/game/world.hpp"
