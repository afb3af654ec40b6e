/*
 * Builds the serverbound records for four player actions and passes each to the gameplay systems'
 * shared send. Each public function fills in one record, and the private template forwards it with
 * the command queue and the player. No argument is checked here, so callers must pass values that
 * are ready to send.
 */
#include "calyra-client/gameplay/common.hpp"
#include "client-net/relay/world_run.hpp"

namespace client_net::relay {

namespace {

namespace sb = calyra_protocol::serverbound;

// The shared send of the gameplay systems: the union is built and queued
// there, once for every record.
template <class Record>
void queue(platform::ecs::Commands& commands, platform::ecs::Entity player, Record record) {
    // The record is owned by this call, so moving it lets a payload's bytes travel without another
    // copy.
    calyra_client::gameplay::send_packet(commands, player, std::move(record));
}

}  // namespace

void queue_custom_payload(platform::ecs::Commands& commands, platform::ecs::Entity player,
                          sb::ServerboundCustomPayload payload) {
    queue(commands, player, std::move(payload));
}

void queue_perform_respawn(platform::ecs::Commands& commands, platform::ecs::Entity player) {
    queue(commands, player,
          sb::game::ServerboundClientCommand{sb::game::ClientCommandAction::PerformRespawn});
}

void queue_container_close(platform::ecs::Commands& commands, platform::ecs::Entity player,
                           std::int32_t container_id) {
    queue(commands, player, sb::game::ServerboundContainerClose{container_id});
}

void queue_look(platform::ecs::Commands& commands, platform::ecs::Entity player, float yaw,
                float pitch) {
    // Only the rotation comes from the caller; both flags are sent as false.
    queue(commands, player, sb::game::ServerboundMovePlayerRot{{yaw, pitch}, {false, false}});
}

}  // namespace client_net::relay
