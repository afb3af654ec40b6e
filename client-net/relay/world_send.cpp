#include "calyra-client/plugins/packet/send_events.hpp"
#include "client-net/relay/world_run.hpp"

namespace client_net::relay {

namespace {

namespace sb = calyra_protocol::serverbound;

void queue(platform::ecs::Commands& commands, platform::ecs::Entity player,
           sb::game::GameServerboundPacket packet) {
    commands.trigger_for(player, calyra_client::plugins::packet::game::events::SendGamePacketEvent{
                                     player, std::move(packet)});
}

}  // namespace

void queue_custom_payload(platform::ecs::Commands& commands, platform::ecs::Entity player,
                          sb::ServerboundCustomPayload payload) {
    queue(commands, player, {std::move(payload)});
}

void queue_perform_respawn(platform::ecs::Commands& commands, platform::ecs::Entity player) {
    queue(commands, player,
          {sb::game::ServerboundClientCommand{sb::game::ClientCommandAction::PerformRespawn}});
}

void queue_container_close(platform::ecs::Commands& commands, platform::ecs::Entity player,
                           std::int32_t container_id) {
    queue(commands, player, {sb::game::ServerboundContainerClose{container_id}});
}

void queue_look(platform::ecs::Commands& commands, platform::ecs::Entity player, float yaw,
                float pitch) {
    queue(commands, player, {sb::game::ServerboundMovePlayerRot{{yaw, pitch}, {false, false}}});
}

}  // namespace client_net::relay
