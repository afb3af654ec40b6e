/*
 * Wraps a single record in the general game packet type and passes it straight to the packet
 * dispatch, with the template body kept here and instantiated by hand for a fixed list of records.
 */
#include "calyra-client/tests/game_records.hpp"

#include "calyra-client/plugins/packet/plugin.hpp"
#include "calyra-protocol/packets/game/packet.hpp"

#include <utility>

namespace calyra_client::test_fixtures {

template <class Record>
void process_game_record(World& world, Entity client, Record record) {
    // The record is this function's own copy, so moving from it leaves an object the caller passed
    // as an lvalue unchanged.
    plugins::packet::process_game_packet(world, client,
                                         gp::GameClientboundPacket(std::move(record)));
}

// Callers see just the template's declaration, so a record type with no line here still compiles
// in a test but fails to link with an undefined symbol. A new line needs the record's full
// definition and a GameClientboundPacket that can be built from it.
template void process_game_record(World&, Entity, gp::ClientboundAddEntity);
template void process_game_record(World&, Entity, gp::ClientboundEntityPositionSync);
template void process_game_record(World&, Entity, gp::ClientboundMoveEntityPos);
template void process_game_record(World&, Entity, gp::ClientboundMoveEntityPosRot);
template void process_game_record(World&, Entity, gp::ClientboundMoveEntityRot);
template void process_game_record(World&, Entity, gp::ClientboundPlayerInfoUpdate);
template void process_game_record(World&, Entity, gp::ClientboundRemoveEntities);
template void process_game_record(World&, Entity, gp::ClientboundSetEntityData);
template void process_game_record(World&, Entity, gp::ClientboundSetEntityMotion);
template void process_game_record(World&, Entity, gp::ClientboundTeleportEntity);

}  // namespace calyra_client::test_fixtures
