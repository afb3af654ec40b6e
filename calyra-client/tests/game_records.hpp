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

void process_game_record(World& world, Entity client, gp::ClientboundAddEntity record);
void process_game_record(World& world, Entity client, gp::ClientboundEntityPositionSync record);
void process_game_record(World& world, Entity client, gp::ClientboundMoveEntityPos record);
void process_game_record(World& world, Entity client, gp::ClientboundMoveEntityPosRot record);
void process_game_record(World& world, Entity client, gp::ClientboundMoveEntityRot record);
void process_game_record(World& world, Entity client, gp::ClientboundPlayerInfoUpdate record);
void process_game_record(World& world, Entity client, gp::ClientboundRemoveEntities record);
void process_game_record(World& world, Entity client, gp::ClientboundSetEntityData record);
void process_game_record(World& world, Entity client, gp::ClientboundSetEntityMotion record);
void process_game_record(World& world, Entity client, gp::ClientboundTeleportEntity record);

}  // namespace calyra_client::test_fixtures
