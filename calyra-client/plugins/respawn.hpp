#pragma once
// Around the client's life in the world: the respawn request, the loaded
// notice, death at zero health, and the server's block changes.

#include "blocks/block_state.hpp"
#include "calyra-client/block_updates.hpp"
#include "calyra-client/gameplay/common.hpp"
#include "calyra-entity/metadata/generated/components.hpp"
#include "calyra-protocol/packets/game/player.hpp"

#include <optional>
#include <utility>
#include <vector>

namespace calyra_client::plugins::interact {
struct BlockStatePredictionHandler;
}  // namespace calyra_client::plugins::interact

namespace calyra_client::plugins::packet::game::events {
// LEAD: the combat-kill handler writes this message too; keep one definition.
struct DeathEvent {
    platform::ecs::Entity entity;
    std::optional<calyra_protocol::packets::game::ClientboundPlayerCombatKill> packet;
};
}  // namespace calyra_client::plugins::packet::game::events

namespace calyra_client::plugins::respawn {

using namespace calyra_client::gameplay;

struct PerformRespawnEvent {
    Entity entity;
};

void perform_respawn(MessageReader<PerformRespawnEvent> events, Commands commands);

class RespawnPlugin final : public platform::ecs::Plugin {
public:
    void build(platform::ecs::App& app) override;
    std::string name() const override { return "calyra_client::plugins::respawn::RespawnPlugin"; }
};

}  // namespace calyra_client::plugins::respawn

namespace calyra_client::plugins::loading {

using namespace calyra_client::gameplay;

void player_loaded_packet(
    Query<Entity, With<calyra_entity::LocalEntity>, With<calyra_entity::InLoadedChunk>,
          Without<calyra_entity::HasClientLoaded>>
        q,
    Commands commands);

class PlayerLoadedPlugin final : public platform::ecs::Plugin {
public:
    void build(platform::ecs::App& app) override;
    std::string name() const override {
        return "calyra_client::plugins::loading::PlayerLoadedPlugin";
    }
};

}  // namespace calyra_client::plugins::loading

namespace calyra_client::plugins::packet {

using namespace calyra_client::gameplay;

// LEAD: the packet plugin adds this system to Update.
void death_event_on_0_health(Query<Entity, const calyra_entity::metadata::Health&,
                                   platform::ecs::Changed<calyra_entity::metadata::Health>>
                                 q,
                             MessageWriter<game::events::DeathEvent> deaths);

}  // namespace calyra_client::plugins::packet

namespace calyra_client::plugins::block_update {

using namespace calyra_client::gameplay;

// The session core's queue: its block handlers fill it.
using calyra_client::client::QueuedServerBlockUpdates;

void handle_block_update_event(Query<Mut<QueuedServerBlockUpdates>, const WorldName&,
                                     Mut<interact::BlockStatePredictionHandler>>
                                   q,
                               Res<Worlds> worlds);

class BlockUpdatePlugin final : public platform::ecs::Plugin {
public:
    void build(platform::ecs::App& app) override;
    std::string name() const override {
        return "calyra_client::plugins::block_update::BlockUpdatePlugin";
    }
};

}  // namespace calyra_client::plugins::block_update
