#pragma once
// Hands clientbound game records to a client's game-packet dispatch as if
// they had been decoded, so that a test includes the headers of the records
// it builds and not the whole clientbound game packet set.

#include "calyra-protocol/packets/game/chat.hpp"
#include "calyra-protocol/packets/game/entity.hpp"
#include "platform/ecs/ecs.hpp"

namespace calyra_client::test_fixtures {

namespace gp = calyra_protocol::packets::game;
using platform::ecs::Entity;
using platform::ecs::World;

// Defined for the record types that game_records.cpp lists.
template <class Record>
void process_game_record(World& world, Entity client, Record record);

}  // namespace calyra_client::test_fixtures
