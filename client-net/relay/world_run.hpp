#pragma once
// The packet rules of the world relay: one run's view of the local player,
// what the packets of the run leave for the steps after them, and the rule
// of each packet. Used by the world relay alone.

#include "calyra-protocol/packets/game/packet_union.hpp"
#include "calyra-protocol/serverbound/records.hpp"
#include "client-net/relay/columns.hpp"
#include "client-net/relay/world.hpp"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace client_net::relay {

// The packets the world relay queues for the player through the command
// queue. Out of line and alone in their file: the packet union's members
// are the costliest templates the relay would otherwise instantiate.
void queue_custom_payload(platform::ecs::Commands& commands, platform::ecs::Entity player,
                          calyra_protocol::serverbound::ServerboundCustomPayload payload);
void queue_perform_respawn(platform::ecs::Commands& commands, platform::ecs::Entity player);
void queue_container_close(platform::ecs::Commands& commands, platform::ecs::Entity player,
                           std::int32_t container_id);
void queue_look(platform::ecs::Commands& commands, platform::ecs::Entity player, float yaw,
                float pitch);

// The cooldowns and particles the proxy read from the server since the last
// run, passed on.
void drain_proxy_queue(Relay& relay);

struct SpawnLook {
    std::int32_t id = 0;
    float yaw = 0, pitch = 0;
};

// One run's view of the local player and what the packets leave behind.
struct WorldRun {
    Relay& relay;
    platform::ecs::Commands& commands;
    platform::ecs::Entity player;
    std::optional<platform::ecs::Mut<calyra_entity::LookDirection>> look;
    const calyra_entity::Position* position;
    const calyra_entity::EntityDimensions* dimensions;
    const calyra_entity::plugin::indexing::EntityIdIndex* index;
    std::optional<std::int32_t> own_id;
    std::optional<platform::ecs::Mut<calyra_entity::inventory::Inventory>> inventory;
    const calyra_client::WorldHolder& holder;
    const WorldPositionQuery& positions;

    PendingEvents pending;
    std::vector<SpawnLook> spawn_looks;
    ColumnWork columns;

    void queue_payload(std::string_view channel, std::vector<std::uint8_t> data);
    void drop_spawn_look(std::int32_t id) {
        std::erase_if(spawn_looks, [id](const SpawnLook& s) { return s.id == id; });
    }
    std::optional<platform::ecs::Entity> entity_of(std::int32_t id) const {
        if (index == nullptr) return std::nullopt;
        return index->entity_by_id(calyra_core::MinecraftEntityId{id});
    }
    bool is_own(std::int32_t id) const { return own_id && *own_id == id; }

    void handle(const calyra_protocol::packets::game::GameClientboundPacket& packet);
    void custom_payload(const calyra_protocol::packets::game::ClientboundCustomPayload& p);
    // The session core applies the attributes; the camera distance is only
    // shown.
    void update_attributes(const calyra_protocol::packets::game::ClientboundUpdateAttributes& p);
    void look_at(const calyra_protocol::packets::game::ClientboundPlayerLookAt& p);
    void sound_from_entity(const calyra_protocol::packets::game::ClientboundSoundEntity& p);
};

}  // namespace client_net::relay
