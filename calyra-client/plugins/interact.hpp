#pragma once
// Using the held item, interacting with entities, swinging the arm, the
// client's record of the blocks it changed ahead of the server, and the
// reach that follows the game mode.

#include "blocks/block_state.hpp"
#include "calyra-client/gameplay/common.hpp"
#include "calyra-client/plugins/interact/pick.hpp"
#include "calyra-client/plugins/mining/fwd.hpp"
#include "calyra-client/plugins/movement/fwd.hpp"
#include "calyra-client/plugins/packet/frame.hpp"
#include "calyra-protocol/packets/game/world.hpp"

#include <cstdint>
#include <map>
#include <optional>

namespace calyra_client::plugins::interact {

using namespace calyra_client::gameplay;
using Hand = calyra_protocol::serverbound::Hand;

struct StartUseItemEvent {
    Entity entity;
    Hand hand = Hand::MainHand;
    // Use the item on this block whatever the player aims at.
    std::optional<BlockPos> forced_block;
};

struct StartUseItemQueued {
    Hand hand = Hand::MainHand;
    std::optional<BlockPos> forced_block;
};

struct EntityInteractEvent {
    Entity client;
    Entity target;
    std::optional<Vec3> location;
};

struct SwingArmEvent {
    Entity entity;
};

struct KnownServerState {
    std::uint32_t sequence = 0;
    blocks::BlockState block_state;
    Vec3 player_position;
    friend bool operator==(const KnownServerState&, const KnownServerState&) = default;
};

struct BlockStatePredictionHandler {
    std::map<BlockPos, KnownServerState> server_states;
    std::uint32_t sequence = 0;

    // The sequence number of a new block-changing action.
    std::uint32_t start_predicting() { return ++sequence; }
    void remember_server_state(BlockPos pos, blocks::BlockState state, Vec3 player_position);
    // Puts back the server's state of every block changed up to `acknowledged`
    // where the world now shows something else, and forgets those entries.
    void acknowledge_up_to(std::uint32_t acknowledged, calyra_world::ChunkStore& world);
    friend bool operator==(const BlockStatePredictionHandler&,
                           const BlockStatePredictionHandler&) = default;
};

// The creative reach modifiers.
calyra_entity::AttributeModifier creative_block_range_modifier();
calyra_entity::AttributeModifier creative_entity_range_modifier();

void update_attributes_for_gamemode(
    Query<Mut<calyra_entity::Attributes>, const GameMode&, With<calyra_entity::LocalEntity>,
          platform::ecs::Changed<GameMode>>
        q);

void handle_start_use_item_event(MessageReader<StartUseItemEvent> events, Commands commands);

void handle_start_use_item_queued(
    Query<Entity, const StartUseItemQueued&, Mut<BlockStatePredictionHandler>,
          const HitResultComponent&, const calyra_entity::LookDirection&,
          platform::ecs::Has<mining::Mining>>
        q,
    Commands commands);

void handle_entity_interact(
    platform::ecs::On<EntityInteractEvent> event,
    Query<const movement::ClientMovementState&,
          const calyra_entity::plugin::indexing::EntityIdIndex&, const HitResultComponent&>
        clients,
    Query<const calyra_entity::Position&> positions, Commands commands);

void handle_swing_arm_trigger(platform::ecs::On<SwingArmEvent> event, Commands commands);

// The handler of the server's acknowledgement of the client's block changes.
packet::HandlerResult handle_block_changed_ack(
    platform::ecs::World& world, Entity client,
    const calyra_protocol::packets::game::ClientboundBlockChangedAck& packet);

class InteractPlugin final : public platform::ecs::Plugin {
public:
    void build(platform::ecs::App& app) override;
    std::string name() const override { return "calyra_client::plugins::interact::InteractPlugin"; }
};

}  // namespace calyra_client::plugins::interact
