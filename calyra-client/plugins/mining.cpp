#include "calyra-client/plugins/mining.hpp"

#include "blocks/block_definition.hpp"
#include "blocks/fluid.hpp"
#include "calyra-entity/mining.hpp"
#include "calyra-physics/collision/block_shapes.hpp"
#include "platform/log/log.hpp"

#include <cmath>

namespace calyra_client::plugins::mining {

namespace {

constexpr std::string_view kTarget = "calyra_client::plugins::mining";
constexpr std::int32_t kMineDelay = 5;
using sb::PlayerActionKind;

const ItemStack& held(const calyra_entity::inventory::Inventory& inventory) {
    static const ItemStack empty;
    const ItemStack* stack = calyra_entity::inventory::held_item(inventory);
    return stack ? *stack : empty;
}

bool same_target(const BlockPos& pos, const ItemStack& item, const MineBlockPos& mine_pos,
                 const MineItem& mine_item) {
    return mine_pos.value == pos && item == mine_item.stack;
}

// Spectators never act; in adventure mode an empty hand or a block the world
// does not hold is refused.
bool interaction_refused(GameMode mode, const ItemStack& item,
                         const calyra_world::ChunkStore& world, const BlockPos& pos) {
    if (mode == GameMode::Spectator) return true;
    if (mode == GameMode::Adventure)
        return item.is_empty() || !world.block_state_at(pos).has_value();
    return false;
}

void send_action(Commands& commands, Entity entity, PlayerActionKind action, const BlockPos& pos,
                 Direction direction, std::uint32_t seq) {
    send_packet(
        commands, entity,
        sb::ServerboundPlayerAction{action, pos, direction, static_cast<std::int32_t>(seq)});
}

// A creative player's block goes at once: the start of its destruction,
// its finish and the swing.
void destroy_at_once(Commands& commands, Entity entity, const BlockPos& pos, Direction direction,
                     std::uint32_t seq) {
    send_action(commands, entity, PlayerActionKind::StartDestroyBlock, pos, direction, seq);
    commands.trigger(FinishMiningBlockEvent{entity, pos});
    commands.trigger(interact::SwingArmEvent{entity});
}

std::string describe_hit(const HitResultComponent& hit) {
    if (const auto* block = hit.block())
        return fmt::format("BlockHitResult {{ block_pos: {}, miss: {} }}", block->block_pos,
                           block->miss);
    return "EntityHitResult";
}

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

std::optional<std::uint32_t> destroy_stage(float progress) {
    if (!(progress > 0)) return std::nullopt;
    const double tenths = std::trunc(double(progress) * 10.0);
    if (tenths >= 4294967295.0) return 4294967295u;
    return static_cast<std::uint32_t>(tenths);
}

void handle_start_mining_block_event(MessageReader<StartMiningBlockEvent> events,
                                     Query<const HitResultComponent&> hits, Commands commands) {
    for (const StartMiningBlockEvent& event : events.read()) {
        QLOG_TRACE(kTarget, "StartMiningBlockEvent {{ entity: {}, position: {}, force: {} }}",
                   event.entity, event.position, event.force);
        auto hit = hits.get(event.entity);
        if (!hit) continue;
        const auto* block = (*hit).block_looked_at();
        const bool looking = block && block->block_pos == event.position;
        if (!looking) {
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
        commands.entity(event.entity)
            .insert(MiningQueued{event.position, looking ? block->direction : Direction::Down,
                                 event.force});
    }
}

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

void update_mining_component(Query<Entity, Mut<Mining>, const HitResultComponent&> q,
                             Commands commands) {
    for (auto [entity, mining, hit] : q) {
        if (const auto* block = hit.block_looked_at()) {
            if (mining.get().force) {
                if (block->block_pos == mining.get().pos) mining->direction = block->direction;
            } else {
                if (block->block_pos != mining.get().pos) {
                    QLOG_DEBUG(kTarget, "Updating Mining::pos from {} to {}", mining.get().pos,
                               block->block_pos);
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

void handle_auto_mine(Query<Entity, const HitResultComponent&, platform::ecs::Has<Mining>,
                            const calyra_entity::inventory::Inventory&, const MineBlockPos&,
                            const MineItem&, With<LeftClickMine>>
                          q,
                      MessageWriter<StartMiningBlockEvent> start,
                      MessageWriter<StopMiningBlockEvent> stop) {
    for (auto [entity, hit, mining, inventory, mine_pos, mine_item] : q) {
        const auto* block = hit.block_looked_at();
        if (block &&
            (!mining || !same_target(block->block_pos, held(inventory), mine_pos, mine_item)))
            start.write(StartMiningBlockEvent{entity, block->block_pos, true});
        else if (mining && hit.block() && hit.block()->miss)
            stop.write(StopMiningBlockEvent{entity});
    }
}

void handle_mining_queued(MiningQueuedQuery q, Res<Worlds> worlds,
                          MessageWriter<AttackBlockEvent> attack_block,
                          MessageWriter<MineBlockProgressEvent> progress, Commands commands) {
    for (auto [entity, queued, name, mode, inventory, effects, physics, attributes, mining,
               prediction, delay, mine_progress, ticks, mine_item, mine_pos] : q) {
        QLOG_TRACE(kTarget, "handle_mining_queued MiningQueued {{ position: {}, force: {} }}",
                   queued.position, queued.force);
        const MiningQueued request = queued;
        commands.entity(entity).remove<MiningQueued>();
        const calyra_world::SharedWorldRef world = calyra_world::worlds_get(*worlds, name);
        if (!world) continue;
        const auto guard = world->read();
        const calyra_world::ChunkStore& store = *guard->chunk_store;
        const ItemStack& item = held(inventory);
        if (interaction_refused(mode, item, store, request.position)) continue;
        if (mining && request.force) (*mining)->force = true;

        if (mode == GameMode::Creative) {
            destroy_at_once(commands, entity, request.position, request.direction,
                            prediction->start_predicting());
            delay->value = kMineDelay;
            continue;
        }
        if (mining && mine_pos.get().value) {
            if (same_target(request.position, item, mine_pos.get(), mine_item.get())) continue;
            send_action(commands, entity, PlayerActionKind::AbortDestroyBlock,
                        *mine_pos.get().value, request.direction, 0);
        }

        const blocks::BlockState state =
            store.block_state_at(request.position).value_or(blocks::BlockState());
        const bool solid = !calyra_physics::collision::is_empty(
            *calyra_physics::collision::block_shape_with_offset(
                state, request.position, calyra_physics::collision::block_outline_shape(state)));
        if (solid && mine_progress.get().value == 0)
            attack_block.write(AttackBlockEvent{entity, request.position});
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
            mine_pos->value = request.position;
            mine_item->stack = item;
            mine_progress->value = 0;
            ticks->value = 0;
            progress.write(MineBlockProgressEvent{std::nullopt, entity, request.position});
        }
        send_action(commands, entity, PlayerActionKind::StartDestroyBlock, request.position,
                    request.direction, prediction->start_predicting());
        commands.trigger(interact::SwingArmEvent{entity});
    }
}

void decrement_mine_delay(Query<Mut<MineDelay>> q) {
    for (Mut<MineDelay> delay : q)
        if (delay.get().value != 0) delay->value -= 1;
}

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
        if (state.id() == 0) {
            commands.entity(entity).remove<Mining>();
            continue;
        }
        mine_progress->value += calyra_entity::mining::destroy_progress(
            blocks::block_state_definition(state), mine_item.stack, physics, attributes, effects);
        ticks->value += 1.0f;
        if (mine_progress.get().value >= 1.0f) {
            commands.entity(entity).remove<Mining, MiningQueued>();
            QLOG_TRACE(kTarget, "finished mining block at {}", mining.pos);
            commands.trigger(FinishMiningBlockEvent{entity, mining.pos});
            send_action(commands, entity, PlayerActionKind::StopDestroyBlock, mining.pos,
                        mining.direction, prediction->start_predicting());
            mine_progress->value = 0;
            ticks->value = 0;
            delay->value = kMineDelay;
        }
        progress.write(
            MineBlockProgressEvent{destroy_stage(mine_progress.get().value), entity, mining.pos});
        commands.trigger(interact::SwingArmEvent{entity});
    }
}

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
    const std::optional<blocks::BlockState> old = store.block_state_at(event->position);
    if (!old || old->id() == 0) return;
    const registries::BlockKind kind = blocks::block_state_kind(*old);
    if (kind == registries::BlockKind::CommandBlock ||
        kind == registries::BlockKind::StructureBlock) {
        const bool game_master =
            abilities.instant_break && permission && permission_level(*permission) >= 2;
        if (!game_master) return;
    }
    const blocks::FluidState fluid = blocks::fluid_state_of_block_state(*old);
    std::uint32_t left = 0;
    if (fluid.kind == blocks::FluidKind::Water) left = 86 + fluid.amount;
    if (fluid.kind == blocks::FluidKind::Lava) left = 102 + fluid.amount;
    (void)store.set_block_state(event->position, blocks::BlockState::from_id_or_air(left));
    prediction->remember_server_state(event->position, *old, position);
}

}  // namespace calyra_client::plugins::mining
