#include "calyra-client/tests/game_records.hpp"

#include "calyra-client/plugins/packet/plugin.hpp"
#include "calyra-protocol/packets/game/packet.hpp"

#include <utility>

namespace calyra_client::test_fixtures {

namespace {

template <class Record>
void process(World& world, Entity client, Record record) {
    plugins::packet::process_game_packet(world, client,
                                         gp::GameClientboundPacket(std::move(record)));
}

}  // namespace

void process_game_record(World& world, Entity client, gp::ClientboundAddEntity record) {
    process(world, client, std::move(record));
}
void process_game_record(World& world, Entity client, gp::ClientboundEntityPositionSync record) {
    process(world, client, std::move(record));
}
void process_game_record(World& world, Entity client, gp::ClientboundMoveEntityPos record) {
    process(world, client, std::move(record));
}
void process_game_record(World& world, Entity client, gp::ClientboundMoveEntityPosRot record) {
    process(world, client, std::move(record));
}
void process_game_record(World& world, Entity client, gp::ClientboundMoveEntityRot record) {
    process(world, client, std::move(record));
}
void process_game_record(World& world, Entity client, gp::ClientboundPlayerInfoUpdate record) {
    process(world, client, std::move(record));
}
void process_game_record(World& world, Entity client, gp::ClientboundRemoveEntities record) {
    process(world, client, std::move(record));
}
void process_game_record(World& world, Entity client, gp::ClientboundSetEntityData record) {
    process(world, client, std::move(record));
}
void process_game_record(World& world, Entity client, gp::ClientboundSetEntityMotion record) {
    process(world, client, std::move(record));
}
void process_game_record(World& world, Entity client, gp::ClientboundTeleportEntity record) {
    process(world, client, std::move(record));
}

}  // namespace calyra_client::test_fixtures
