#pragma once
// The received packets' way to their handlers, and the plugin that
// registers the packet messages and the three send observers.

#include "calyra-client/plugins/base.hpp"
#include "calyra-protocol/generated/unions.hpp"

namespace calyra_client::plugins::packet {

// Logs and hands each received packet to the handler of its kind.
void process_login_packet(World& world, Entity client,
                          const calyra_protocol::packets::login::LoginClientboundPacket& packet);
void process_config_packet(World& world, Entity client,
                           const calyra_protocol::packets::config::ConfigClientboundPacket& packet);
void process_game_packet(World& world, Entity client,
                         const calyra_protocol::packets::game::GameClientboundPacket& packet);

// Registers the message types and the three send observers.
class PacketPlugin final : public platform::ecs::Plugin {
public:
    void build(App& app) override;
};

}  // namespace calyra_client::plugins::packet
