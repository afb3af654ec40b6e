/*
 * Takes a block from a request to its break. A start event becomes a MiningQueued component, which
 * handle_mining_queued turns into an instant break or a Mining component; continue_mining_block
 * then adds progress per game tick until it reaches 1. MineBlockPos and MineItem hold the block
 * and stack last started, while Mining::pos may follow the crosshair, and a difference between
 * them restarts the work. FinishMiningBlockEvent leads to the local change of the block, and
 * MineBlockProgressEvent reports how far the destruction has come.
 */
#pragma once
// Breaking blocks: the request, the progress per game tick, the player-action
// packets with their sequence numbers, the local break and creative mode's
// instant break.

#include "calyra-client/plugins/interact.hpp"
#include "calyra-entity/inventory.hpp"
#include "calyra-inventory/item_stack.hpp"

#include <cstdint>
#include <optional>

namespace calyra_client::plugins::mining {

using namespace calyra_client::gameplay;
using calyra_inventory::ItemStack;
using interact::BlockStatePredictionHandler;
using interact::HitResultComponent;

// Present while a block is being mined; its removal is what ends the work.
struct Mining {
    BlockPos pos;
    Direction direction = Direction::Down;
    // Keeps the target fixed when the crosshair leaves it or the held item changes.
    bool force = false;
};
// A request waiting for the game tick. handle_mining_queued removes it whether or not the request
// is accepted.
struct MiningQueued {
    BlockPos position;
    Direction direction = Direction::Down;
    bool force = false;
};
// The block last started, empty before the first one. It outlives Mining, so a value alone does
// not mean that mining is running.
struct MineBlockPos {
    std::optional<BlockPos> value;
};
// The stack held at the start. Progress is computed from it, and a different held stack makes
// unforced mining start anew.
struct MineItem {
    ItemStack stack;
};
// Sum of the per-tick steps; the block breaks at 1.
struct MineProgress {
    float value = 0;
};
// Game ticks of progress on the current block, set back to 0 at a start and at a finish.
struct MineTicks {
    float value = 0;
};
// Game ticks left, lowered by decrement_mine_delay down to 0.
struct MineDelay {
    std::int32_t value = 0;
};
// Mines whatever the crosshair is on, every game tick.
struct LeftClickMine {};

struct StartMiningBlockEvent {
    Entity entity;
    BlockPos position;
    // Accepts a block the player isn't looking at.
    bool force = false;
};
struct StopMiningBlockEvent {
    Entity entity;
};
struct MineBlockProgressEvent {
    // Empty when mining starts, stops or finishes; otherwise the value from destroy_stage.
    std::optional<std::uint32_t> stage;
    Entity entity;
    BlockPos position;
};
// Written when a request meets a block with a non-empty outline while the progress is 0.
struct AttackBlockEvent {
    Entity entity;
    BlockPos position;
};
// Triggered for instant, creative and gradual breaks alike, so the observer is the one place here
// that changes the block.
struct FinishMiningBlockEvent {
    Entity entity;
    BlockPos position;
};

// Label under which the mining systems are grouped, so that other plugins can order themselves
// against all of them at once.
struct MiningSystems {};
constexpr std::string_view system_set_name(MiningSystems) {
    return "MiningSystems";
}

// None at 0 or below, else the progress in tenths, truncated and saturated.
std::optional<std::uint32_t> destroy_stage(float progress);

void handle_start_mining_block_event(MessageReader<StartMiningBlockEvent> events,
                                     Query<const HitResultComponent&> hits, Commands commands);
void handle_stop_mining_block_event(MessageReader<StopMiningBlockEvent> events,
                                    Query<const MineBlockPos&, Mut<MineProgress>> q,
                                    MessageWriter<MineBlockProgressEvent> progress,
                                    Commands commands);
void update_mining_component(Query<Entity, Mut<Mining>, const HitResultComponent&> q,
                             Commands commands);
void handle_auto_mine(Query<Entity, const HitResultComponent&, platform::ecs::Has<Mining>,
                            const calyra_entity::inventory::Inventory&, const MineBlockPos&,
                            const MineItem&, With<LeftClickMine>>
                          q,
                      MessageWriter<StartMiningBlockEvent> start,
                      MessageWriter<StopMiningBlockEvent> stop);
using MiningQueuedQuery =
    Query<Entity, const MiningQueued&, const WorldName&, const GameMode&,
          const calyra_entity::inventory::Inventory&, const calyra_entity::ActiveEffects&,
          const calyra_entity::Physics&, const calyra_entity::Attributes&, Opt<Mut<Mining>>,
          Mut<BlockStatePredictionHandler>, Mut<MineDelay>, Mut<MineProgress>, Mut<MineTicks>,
          Mut<MineItem>, Mut<MineBlockPos>>;
void handle_mining_queued(MiningQueuedQuery q, Res<Worlds> worlds,
                          MessageWriter<AttackBlockEvent> attack_block,
                          MessageWriter<MineBlockProgressEvent> progress, Commands commands);
void decrement_mine_delay(Query<Mut<MineDelay>> q);
using ContinueMiningQuery =
    Query<Entity, const WorldName&, const GameMode&, const calyra_entity::inventory::Inventory&,
          const MineBlockPos&, const MineItem&, const calyra_entity::ActiveEffects&,
          const calyra_entity::Physics&, const calyra_entity::Attributes&, const Mining&,
          Mut<MineDelay>, Mut<MineProgress>, Mut<MineTicks>, Mut<BlockStatePredictionHandler>>;
void continue_mining_block(ContinueMiningQuery q, Res<Worlds> worlds,
                           MessageWriter<MineBlockProgressEvent> progress, Commands commands);
void handle_finish_mining_block_observer(
    platform::ecs::On<FinishMiningBlockEvent> event,
    Query<const WorldName&, const GameMode&, const calyra_entity::inventory::Inventory&,
          const calyra_entity::PlayerAbilities&, Opt<const PermissionLevel&>,
          const calyra_entity::Position&, Mut<BlockStatePredictionHandler>>
        q,
    Res<Worlds> worlds);

class MiningPlugin final : public platform::ecs::Plugin {
public:
    void build(platform::ecs::App& app) override;
    std::string name() const override { return "calyra_client::plugins::mining::MiningPlugin"; }
};

}  // namespace calyra_client::plugins::mining
