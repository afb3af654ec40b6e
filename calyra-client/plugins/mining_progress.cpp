// The progress of mining, per game tick: the queued request taken up (or a
// creative player's instant break), the mine delay counted down and the
// block's destruction advanced until it breaks.

#include "blocks/block_definition.hpp"
#include "calyra-client/plugins/mining.hpp"
#include "calyra-client/plugins/mining/actions.hpp"
#include "calyra-entity/mining.hpp"
#include "calyra-physics/collision/block_shapes.hpp"
#include "platform/log/log.hpp"

#include <cmath>

namespace calyra_client::plugins::mining {

using namespace mining_actions;

std::optional<std::uint32_t> destroy_stage(float progress) {
    // The negated comparison also catches NaN, which would fail a plain test for 0 or below.
    if (!(progress > 0)) return std::nullopt;
    // Progress 0.37 gives 3.7 and so stage 3, while 0.05 gives stage 0, which is not the same as
    // no stage.
    const double tenths = std::trunc(double(progress) * 10.0);
    // Converting a double beyond the target's range is undefined in C++, so large values are cut
    // off before the cast.
    if (tenths >= 4294967295.0) return 4294967295u;
    return static_cast<std::uint32_t>(tenths);
}

// Takes up queued requests. Creative players break the block at once; others first abort a
// different running target, then either finish in one step or get a Mining component with fresh
// progress. Both of these outcomes send the start action and swing the arm.
void handle_mining_queued(MiningQueuedQuery q, Res<Worlds> worlds,
                          MessageWriter<AttackBlockEvent> attack_block,
                          MessageWriter<MineBlockProgressEvent> progress, Commands commands) {
    for (auto [entity, queued, name, mode, inventory, effects, physics, attributes, mining,
               prediction, delay, mine_progress, ticks, mine_item, mine_pos] : q) {
        QLOG_TRACE(kTarget, "handle_mining_queued MiningQueued {{ position: {}, force: {} }}",
                   queued.position, queued.force);
        // Copied so the request stays usable whatever becomes of the component. The removal comes
        // before the checks, so a refused request is dropped and not tried again on the next tick.
        const MiningQueued request = queued;
        commands.entity(entity).remove<MiningQueued>();
        const calyra_world::SharedWorldRef world = calyra_world::worlds_get(*worlds, name);
        if (!world) continue;
        const auto guard = world->read();
        const calyra_world::ChunkStore& store = *guard->chunk_store;
        const ItemStack& item = held(inventory);
        if (interaction_refused(mode, item, store, request.position)) continue;
        // Force is only raised here, never lowered: a forced request for the block already being
        // mined pins it without a restart.
        if (mining && request.force) (*mining)->force = true;

        if (mode == GameMode::Creative) {
            destroy_at_once(commands, entity, request.position, request.direction,
                            prediction->start_predicting());
            delay->value = kMineDelay;
            continue;
        }
        // MineBlockPos can be left over from mining that has ended, so it counts only while Mining
        // is present.
        if (mining && mine_pos.get().value) {
            // Same block and same stack: the work goes on with its progress, and no packet is
            // sent.
            if (same_target(request.position, item, mine_pos.get(), mine_item.get())) continue;
            send_action(commands, entity, PlayerActionKind::AbortDestroyBlock,
                        *mine_pos.get().value, request.direction, 0);
        }

        // A position the world does not hold is treated as the default block state.
        const blocks::BlockState state =
            store.block_state_at(request.position).value_or(blocks::BlockState());
        // Solid means here that the outline shape is not empty, so a block can be solid without
        // stopping movement.
        const bool solid = !calyra_physics::collision::is_empty(
            *calyra_physics::collision::block_shape_with_offset(
                state, request.position, calyra_physics::collision::block_outline_shape(state)));
        if (solid && mine_progress.get().value == 0)
            attack_block.write(AttackBlockEvent{entity, request.position});
        // The share of the block that one tick destroys with the held item. A step of 1 or more
        // breaks it now; a steady step of 0.25 needs four runs of continue_mining_block.
        const float step = calyra_entity::mining::destroy_progress(
            blocks::block_state_definition(state), item, physics, attributes, effects);
        if (solid && step >= 1.0f) {
            commands.trigger(FinishMiningBlockEvent{entity, request.position});
        } else {
            QLOG_TRACE(kTarget,
                       "inserting mining component Mining {{ pos: {}, force: {} }} for entity {}",
                       request.position, request.force, entity);
            commands.entity(entity).insert(
                Mining{request.position, request.direction, request.force});
            // The target and stack are recorded together, since same_target compares both.
            // Progress and ticks from an earlier block must not carry over.
            mine_pos->value = request.position;
            mine_item->stack = item;
            mine_progress->value = 0;
            ticks->value = 0;
            progress.write(MineBlockProgressEvent{std::nullopt, entity, request.position});
        }
        // An instant break sends this start action and no stop action; a gradual break sends its
        // stop from continue_mining_block.
        send_action(commands, entity, PlayerActionKind::StartDestroyBlock, request.position,
                    request.direction, prediction->start_predicting());
        commands.trigger(interact::SwingArmEvent{entity});
    }
}

void decrement_mine_delay(Query<Mut<MineDelay>> q) {
    // Stops at 0, so a delay of 5 is used up after five runs and does not turn negative.
    for (Mut<MineDelay> delay : q)
        if (delay.get().value != 0) delay->value -= 1;
}

// Advances the running blocks by one tick and finishes those whose progress reaches 1. A changed
// target goes back through the queue, and creative mode breaks the block at once.
void continue_mining_block(ContinueMiningQuery q, Res<Worlds> worlds,
                           MessageWriter<MineBlockProgressEvent> progress, Commands commands) {
    for (auto [entity, name, mode, inventory, mine_pos, mine_item, effects, physics, attributes,
               mining, delay, mine_progress, ticks, prediction] : q) {
        if (mode == GameMode::Creative) {
            delay->value = kMineDelay;
            destroy_at_once(commands, entity, mining.pos, mining.direction,
                            prediction->start_predicting());
            continue;
        }
        // Also true when the player has switched items, so the block starts over with the new one.
        // The queued request makes handle_mining_queued abort the old target and reset the
        // progress. Forced mining skips this test.
        if (!mining.force && !same_target(mining.pos, held(inventory), mine_pos, mine_item)) {
            QLOG_TRACE(kTarget, "switching mining target to {}", mining.pos);
            commands.entity(entity).insert(MiningQueued{mining.pos, mining.direction, false});
            continue;
        }
        QLOG_TRACE(kTarget, "continue mining block at {}", mining.pos);
        const calyra_world::SharedWorldRef world = calyra_world::worlds_get(*worlds, name);
        if (!world) continue;
        const auto guard = world->read();
        const blocks::BlockState state =
            guard->chunk_store->block_state_at(mining.pos).value_or(blocks::BlockState());
        QLOG_TRACE(kTarget, "target_block_state: {}", state.id());
        // The block is already air, so mining ends without a finish event or a stop action.
        if (state.id() == 0) {
            commands.entity(entity).remove<Mining>();
            continue;
        }
        // Uses the stack recorded at the start, which for forced mining may differ from the one
        // now held.
        mine_progress->value += calyra_entity::mining::destroy_progress(
            blocks::block_state_definition(state), mine_item.stack, physics, attributes, effects);
        ticks->value += 1.0f;
        // With a step of 0.3 the sum runs 0.3, 0.6, 0.9, 1.2, so the block breaks on the fourth
        // tick.
        if (mine_progress.get().value >= 1.0f) {
            // A waiting request goes too, so it cannot start the finished block again.
            commands.entity(entity).remove<Mining, MiningQueued>();
            QLOG_TRACE(kTarget, "finished mining block at {}", mining.pos);
            commands.trigger(FinishMiningBlockEvent{entity, mining.pos});
            send_action(commands, entity, PlayerActionKind::StopDestroyBlock, mining.pos,
                        mining.direction, prediction->start_predicting());
            // Reset ahead of the progress event below, so a finished block is reported without a
            // stage, not with stage 10 or more.
            mine_progress->value = 0;
            ticks->value = 0;
            delay->value = kMineDelay;
        }
        progress.write(
            MineBlockProgressEvent{destroy_stage(mine_progress.get().value), entity, mining.pos});
        commands.trigger(interact::SwingArmEvent{entity});
    }
}

}  // namespace calyra_client::plugins::mining
