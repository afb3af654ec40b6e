// Mining requests and their end: the start and stop events, the target
// following the crosshair, left-click mining and the local break of a
// finished block.

#include "calyra-client/plugins/mining.hpp"

#include "blocks/block_definition.hpp"
#include "blocks/fluid.hpp"
#include "calyra-client/plugins/mining/actions.hpp"
#include "platform/log/log.hpp"

namespace calyra_client::plugins::mining {

namespace {

using namespace mining_actions;

// Text for the log lines only; a hit that is not on a block gets a fixed name without details.
std::string describe_hit(const HitResultComponent& hit) {
    if (const auto* block = hit.block())
        return fmt::format("BlockHitResult {{ block_pos: {}, miss: {} }}", block->block_pos,
                           block->miss);
    return "EntityHitResult";
}

// Items with which a creative player's finished break leaves the block standing. The finish
// observer asks this before it touches the world.
bool creative_keeps_block(registries::Item item) {
    using registries::Item;
    switch (item) {
        case Item::DebugStick:
        case Item::Trident:
        case Item::WoodenSword:
        case Item::CopperSword:
        case Item::StoneSword:
        case Item::GoldenSword:
        case Item::IronSword:
        case Item::DiamondSword:
        case Item::NetheriteSword:
            return true;
        default:
            return false;
    }
}

}  // namespace

namespace mining_actions {

// Gives a reference in both cases: to the inventory's own stack, or to one shared empty stack when
// there is no held item. Callers need no null check but must not keep the reference beyond the
// inventory's life.
const ItemStack& held(const calyra_entity::inventory::Inventory& inventory) {
    static const ItemStack empty;
    const ItemStack* stack = calyra_entity::inventory::held_item(inventory);
    return stack ? *stack : empty;
}

// Compares the block and the whole item stack with what was last started. An unset MineBlockPos
// equals no position, so the result is then false.
bool same_target(const BlockPos& pos, const ItemStack& item, const MineBlockPos& mine_pos,
                 const MineItem& mine_item) {
    return mine_pos.value == pos && item == mine_item.stack;
}

// Modes other than spectator and adventure are not refused here. In adventure mode a non-empty
// stack passes whatever the item is.
bool interaction_refused(GameMode mode, const ItemStack& item,
                         const calyra_world::ChunkStore& world, const BlockPos& pos) {
    if (mode == GameMode::Spectator) return true;
    if (mode == GameMode::Adventure)
        return item.is_empty() || !world.block_state_at(pos).has_value();
    return false;
}

// The sequence number ties the action to a local prediction; aborts pass 0 since they predict
// nothing.
void send_action(Commands& commands, Entity entity, PlayerActionKind action, const BlockPos& pos,
                 Direction direction, std::uint32_t seq) {
    send_packet(
        commands, entity,
        sb::ServerboundPlayerAction{action, pos, direction, static_cast<std::int32_t>(seq)});
}

// The caller draws the sequence number from start_predicting beforehand, so the prediction is open
// before the finish event leads the observer to change the block and store its old state.
void destroy_at_once(Commands& commands, Entity entity, const BlockPos& pos, Direction direction,
                     std::uint32_t seq) {
    send_action(commands, entity, PlayerActionKind::StartDestroyBlock, pos, direction, seq);
    commands.trigger(FinishMiningBlockEvent{entity, pos});
    commands.trigger(interact::SwingArmEvent{entity});
}

}  // namespace mining_actions

// Turns start events into MiningQueued components, which handle_mining_queued takes up in the game
// tick. Nothing is sent to the server yet.
void handle_start_mining_block_event(MessageReader<StartMiningBlockEvent> events,
                                     Query<const HitResultComponent&> hits, Commands commands) {
    for (const StartMiningBlockEvent& event : events.read()) {
        QLOG_TRACE(kTarget, "StartMiningBlockEvent {{ entity: {}, position: {}, force: {} }}",
                   event.entity, event.position, event.force);
        auto hit = hits.get(event.entity);
        // An entity without a hit result drops its request, even a forced one.
        if (!hit) continue;
        const auto* block = (*hit).block_looked_at();
        const bool looking = block && block->block_pos == event.position;
        if (!looking) {
            // Without force the player has to be looking at the very block requested; with force
            // the request goes on and lacks just a known face.
            if (!event.force) {
                QLOG_WARN(kTarget,
                          "Got StartMiningBlockEvent with force=false but we're not looking at the "
                          "block ({}.block_pos != {}). You should've looked at the block before "
                          "trying to mine with force=false.",
                          describe_hit(*hit), event.position);
                continue;
            }
            QLOG_DEBUG(kTarget,
                       "Got StartMiningBlockEvent but we're not looking at the block ({}.block_pos "
                       "!= {}). Picking an arbitrary direction instead.",
                       describe_hit(*hit), event.position);
        }
        // The face comes from the hit only if that hit is on the requested block. Otherwise it
        // would belong to another block, so Down is used.
        commands.entity(event.entity)
            .insert(MiningQueued{event.position, looking ? block->direction : Direction::Down,
                                 event.force});
    }
}

// Aborts the started block: the server is told, Mining goes, the progress returns to 0 and
// listeners get an event without a stage. MineBlockPos keeps its value, which is why
// handle_mining_queued trusts it only together with Mining.
void handle_stop_mining_block_event(MessageReader<StopMiningBlockEvent> events,
                                    Query<const MineBlockPos&, Mut<MineProgress>> q,
                                    MessageWriter<MineBlockProgressEvent> progress,
                                    Commands commands) {
    for (const StopMiningBlockEvent& event : events.read()) {
        auto row = q.get(event.entity);
        if (!row) continue;
        auto [mine_pos, mine_progress] = *row;
        // A stop without a started target has nothing to abort.
        if (!mine_pos.value) continue;
        send_action(commands, event.entity, PlayerActionKind::AbortDestroyBlock, *mine_pos.value,
                    Direction::Down, 0);
        commands.entity(event.entity).remove<Mining>();
        mine_progress->value = 0;
        progress.write(MineBlockProgressEvent{std::nullopt, event.entity, *mine_pos.value});
    }
}

// Lets unforced mining follow the crosshair to another block and ends it when no block is looked
// at. Forced mining keeps its block in both cases.
void update_mining_component(Query<Entity, Mut<Mining>, const HitResultComponent&> q,
                             Commands commands) {
    for (auto [entity, mining, hit] : q) {
        if (const auto* block = hit.block_looked_at()) {
            if (mining.get().force) {
                // A forced target takes a new face only while the crosshair is on that same block;
                // the face of another block would be meaningless for it.
                if (block->block_pos == mining.get().pos) mining->direction = block->direction;
            } else {
                if (block->block_pos != mining.get().pos) {
                    QLOG_DEBUG(kTarget, "Updating Mining::pos from {} to {}", mining.get().pos,
                               block->block_pos);
                    // Only Mining::pos moves here. MineBlockPos still names the old block, and
                    // continue_mining_block reads that difference as a change of target and queues
                    // a new request.
                    mining->pos = block->block_pos;
                }
                mining->direction = block->direction;
            }
        } else if (!mining.get().force) {
            QLOG_DEBUG(kTarget,
                       "Removing mining component because we're no longer looking at the block");
            commands.entity(entity).remove<Mining>();
        }
    }
}

// Keeps left-click mining going by writing the same events a caller would. While the block and the
// held stack match what was started, nothing is written, so progress is not restarted each tick.
// Once a finished block has removed Mining, the next block under the crosshair gets a start event.
void handle_auto_mine(Query<Entity, const HitResultComponent&, platform::ecs::Has<Mining>,
                            const calyra_entity::inventory::Inventory&, const MineBlockPos&,
                            const MineItem&, With<LeftClickMine>>
                          q,
                      MessageWriter<StartMiningBlockEvent> start,
                      MessageWriter<StopMiningBlockEvent> stop) {
    for (auto [entity, hit, mining, inventory, mine_pos, mine_item] : q) {
        const auto* block = hit.block_looked_at();
        // Starts are forced, so the request still holds if the crosshair has moved by the time the
        // event is read. A stop needs running mining and a block hit marked as a miss.
        if (block &&
            (!mining || !same_target(block->block_pos, held(inventory), mine_pos, mine_item)))
            start.write(StartMiningBlockEvent{entity, block->block_pos, true});
        else if (mining && hit.block() && hit.block()->miss)
            stop.write(StopMiningBlockEvent{entity});
    }
}

// Breaks the block in the local world ahead of the server's word. It returns without a change when
// the row, the world or the block is absent, or when the mode, the item or the kind of block
// forbids the break.
void handle_finish_mining_block_observer(
    platform::ecs::On<FinishMiningBlockEvent> event,
    Query<const WorldName&, const GameMode&, const calyra_entity::inventory::Inventory&,
          const calyra_entity::PlayerAbilities&, Opt<const PermissionLevel&>,
          const calyra_entity::Position&, Mut<BlockStatePredictionHandler>>
        q,
    Res<Worlds> worlds) {
    auto row = q.get(event->entity);
    if (!row) return;
    auto [name, mode, inventory, abilities, permission, position, prediction] = *row;
    const calyra_world::SharedWorldRef world = calyra_world::worlds_get(*worlds, name);
    if (!world) return;
    const auto guard = world->read();
    calyra_world::ChunkStore& store = *guard->chunk_store;
    const ItemStack& item = held(inventory);
    if (interaction_refused(mode, item, store, event->position)) return;
    if (mode == GameMode::Creative && creative_keeps_block(item.kind())) return;
    // Read before the block is overwritten, because the prediction handler needs the state that
    // was there. State id 0 is air and leaves nothing to break.
    const std::optional<blocks::BlockState> old = store.block_state_at(event->position);
    if (!old || old->id() == 0) return;
    const registries::BlockKind kind = blocks::block_state_kind(*old);
    if (kind == registries::BlockKind::CommandBlock ||
        kind == registries::BlockKind::StructureBlock) {
        // Command and structure blocks need both the instant-break ability and a permission level
        // of at least 2; a missing permission component counts as not allowed.
        const bool game_master =
            abilities.instant_break && permission && permission_level(*permission) >= 2;
        if (!game_master) return;
    }
    const blocks::FluidState fluid = blocks::fluid_state_of_block_state(*old);
    // The id that takes the block's place. It stays 0, air, unless the old state held a fluid, in
    // which case the amount is added to that fluid's base: water with amount 3 gives 86 + 3 = 89.
    std::uint32_t left = 0;
    if (fluid.kind == blocks::FluidKind::Water) left = 86 + fluid.amount;
    if (fluid.kind == blocks::FluidKind::Lava) left = 102 + fluid.amount;
    (void)store.set_block_state(event->position, blocks::BlockState::from_id_or_air(left));
    // Stores the replaced state and the player's position with the prediction handler, so the
    // local guess can be set against the server's answer.
    prediction->remember_server_state(event->position, *old, position);
}

}  // namespace calyra_client::plugins::mining
