/*
 * Turns item use, entity interaction and arm swings into packets, and settles the client's
 * predicted block changes when the server acknowledges them. A StartUseItemEvent first becomes a
 * StartUseItemQueued component, which is then resolved against the current hit result into a use
 * packet or an EntityInteractEvent. Uses aimed at a block or at nothing take a number from
 * BlockStatePredictionHandler. The server's acknowledgement carries such a number back, and
 * entries up to it are compared with the world and dropped. Reach modifiers are kept in step with
 * the game mode separately.
 */
#include "calyra-client/plugins/interact.hpp"

#include "calyra-client/plugins/mining.hpp"
#include "calyra-client/plugins/movement.hpp"
#include "platform/log/log.hpp"

#include <vector>

namespace calyra_client::plugins::interact {

namespace {
constexpr std::string_view kTarget = "calyra_client::plugins::interact";
}  // namespace

// Records the state to return to for a block about to be changed, under the current sequence
// number. start_predicting has to come first, or the entry carries the number of the previous
// action.
void BlockStatePredictionHandler::remember_server_state(BlockPos pos, blocks::BlockState state,
                                                        Vec3 player_position) {
    auto it = server_states.find(pos);
    if (it != server_states.end()) {
        // The first state stays, since a later `state` may be the client's own prediction. If
        // stone was stored at 3 and the block changes again at 4, the entry becomes stone at 4: an
        // acknowledgement of 3 leaves it, and 4 settles it.
        it->second.sequence = sequence;
        return;
    }
    server_states.emplace(pos, KnownServerState{sequence, state, player_position});
}

void BlockStatePredictionHandler::acknowledge_up_to(std::uint32_t acknowledged,
                                                    calyra_world::ChunkStore& world) {
    // Positions are gathered first because erasing from the map inside the range loop would
    // invalidate its iterator.
    std::vector<BlockPos> settled;
    for (const auto& [pos, known] : server_states)
        if (known.sequence <= acknowledged) settled.push_back(pos);
    for (const BlockPos& pos : settled) {
        const blocks::BlockState server = server_states.at(pos).block_state;
        // A position the world has no state for is compared as the default block state.
        const blocks::BlockState now = world.block_state_at(pos).value_or(blocks::BlockState());
        if (now != server) (void)world.set_block_state(pos, server);
        // The entry goes whether or not the world had to be corrected; with entries at 3 and 5,
        // acknowledging 4 drops only the first.
        server_states.erase(pos);
    }
}

// The identifier matters as much as the amount: leaving creative mode removes the modifier by this
// id, so both uses build it here.
calyra_entity::AttributeModifier creative_block_range_modifier() {
    return {registries::Identifier("creative_mode_block_range"), 0.5,
            calyra_entity::ModifierOperation::AddValue};
}
calyra_entity::AttributeModifier creative_entity_range_modifier() {
    return {registries::Identifier("creative_mode_entity_range"), 2.0,
            calyra_entity::ModifierOperation::AddValue};
}

void update_attributes_for_gamemode(
    Query<Mut<calyra_entity::Attributes>, const GameMode&, With<calyra_entity::LocalEntity>,
          platform::ecs::Changed<GameMode>>
        q) {
    for (auto [attributes, mode] : q) {
        calyra_entity::Attributes& a = *attributes;
        // Each mode other than creative takes the second branch, so a change between two of them
        // also asks for the removal.
        if (mode == GameMode::Creative) {
            a.block_interaction_range.insert(creative_block_range_modifier());
            a.entity_interaction_range.insert(creative_entity_range_modifier());
        } else {
            a.block_interaction_range.remove(creative_block_range_modifier().id);
            a.entity_interaction_range.remove(creative_entity_range_modifier().id);
        }
    }
}

void handle_start_use_item_event(MessageReader<StartUseItemEvent> events, Commands commands) {
    // An entity holds one component of a type, so of several events for one client in a pass the
    // last one's hand and forced block remain.
    for (const StartUseItemEvent& event : events.read())
        commands.entity(event.entity).insert(StartUseItemQueued{event.hand, event.forced_block});
}

// Resolves a queued use by what the client looks at. With no forced block, an entity gives an
// EntityInteractEvent, a missed block a plain item use, and a hit block a use on that block. A
// forced block other than the aimed one, or any forced block while an entity is aimed at, is used
// through a made-up hit.
void handle_start_use_item_queued(
    Query<Entity, const StartUseItemQueued&, Mut<BlockStatePredictionHandler>,
          const HitResultComponent&, const calyra_entity::LookDirection&,
          platform::ecs::Has<mining::Mining>>
        q,
    Commands commands) {
    for (auto [entity, queued, prediction, hit, look, mining] : q) {
        // Removed before the branches, since the entity branch leaves the loop early and the
        // request would otherwise run again next pass.
        commands.entity(entity).remove<StartUseItemQueued>();
        // Mining only causes a warning; the use still goes ahead.
        if (mining) QLOG_WARN(kTarget, "Got a StartUseItemEvent for a client that was mining");
        bool use_forced = false;
        if (const auto* on_entity = hit.entity()) {
            if (!queued.forced_block) {
                commands.trigger(
                    EntityInteractEvent{entity, on_entity->entity, on_entity->location});
                continue;
            }
            use_forced = true;
        } else if (const auto* block = hit.block()) {
            // A forced block that is also the aimed one goes on to the branches below, which keep
            // the real hit data.
            if (queued.forced_block && *queued.forced_block != block->block_pos) {
                use_forced = true;
            } else if (block->miss) {
                const std::uint32_t seq = prediction->start_predicting();
                send_packet(commands, entity,
                            sb::ServerboundUseItem{queued.hand, static_cast<std::int32_t>(seq),
                                                   look.y_rot, look.x_rot});
            } else {
                const std::uint32_t seq = prediction->start_predicting();
                sb::BlockHit block_hit;
                block_hit.block_pos = block->block_pos;
                block_hit.direction = block->direction;
                block_hit.location = block->location;
                block_hit.inside = block->inside;
                block_hit.world_border = block->world_border;
                send_packet(commands, entity,
                            sb::ServerboundUseItemOn{queued.hand, block_hit,
                                                     static_cast<std::int32_t>(seq)});
            }
        }
        if (use_forced) {
            const BlockPos pos = *queued.forced_block;
            const std::uint32_t seq = prediction->start_predicting();
            sb::BlockHit block_hit;
            block_hit.block_pos = pos;
            block_hit.direction = Direction::Up;
            // No ray met this block, so its centre and top face stand in for the hit: block (10,
            // 64, -3) gives (10.5, 64.5, -2.5).
            block_hit.location = Vec3{pos.x + 0.5, pos.y + 0.5, pos.z + 0.5};
            send_packet(
                commands, entity,
                sb::ServerboundUseItemOn{queued.hand, block_hit, static_cast<std::int32_t>(seq)});
        }
    }
}

void handle_entity_interact(
    platform::ecs::On<EntityInteractEvent> event,
    Query<const movement::ClientMovementState&,
          const calyra_entity::plugin::indexing::EntityIdIndex&, const HitResultComponent&>
        clients,
    Query<const calyra_entity::Position&> positions, Commands commands) {
    auto client = clients.get(event->client);
    if (!client) {
        QLOG_WARN(kTarget,
                  "tried to interact with an entity but the client didn't have the "
                  "required components");
        return;
    }
    auto [movement_state, index, hit] = *client;
    // The packet names the target by the id in this client's own index, so an entity missing from
    // it cannot be addressed.
    const auto id = index.id_by_entity(event->target);
    if (!id) {
        QLOG_WARN(kTarget, "tried to interact with an entity that isn't known by the client");
        return;
    }
    // The point is sought in order: the one in the event, the client's current hit if it is on
    // this same target, then the target's position.
    std::optional<Vec3> location = event->location;
    if (!location) {
        if (const auto* on_entity = hit.entity(); on_entity && on_entity->entity == event->target)
            location = on_entity->location;
    }
    if (!location) {
        auto position = positions.get(event->target);
        if (!position) {
            QLOG_WARN(kTarget, "tried to look at an entity without the entity having a position");
            return;
        }
        location = static_cast<const Vec3&>(*position);
    }
    const sb::ServerboundInteract packet{id->id, Hand::MainHand,
                                         calyra_core::encode_packed_vec3(*location),
                                         movement_state.wants_crouch};
    send_packet(commands, event->client, packet);
    send_packet(commands, event->client, packet);
}

void handle_swing_arm_trigger(platform::ecs::On<SwingArmEvent> event, Commands commands) {
    send_packet(commands, event->entity, sb::ServerboundSwing{Hand::MainHand});
}

packet::HandlerResult handle_block_changed_ack(
    platform::ecs::World& world, Entity client,
    const calyra_protocol::packets::game::ClientboundBlockChangedAck& packet) {
    using Params = Query<const WorldName&, Mut<BlockStatePredictionHandler>>;
    return packet::run_handler<Params, Res<Worlds>>(
        world, [&](Params q, Res<Worlds> worlds) -> packet::HandlerResult {
            auto row = q.get(client);
            // The row is absent if the client lacks either its world name or its prediction
            // record.
            if (!row) return packet::missing_component();
            auto [name, prediction] = *row;
            const calyra_world::SharedWorldRef shared = calyra_world::worlds_get(*worlds, name);
            // With no such world the predictions stay recorded, to be settled by a later
            // acknowledgement.
            if (!shared) return {};
            const auto guard = shared->read();
            prediction->acknowledge_up_to(static_cast<std::uint32_t>(packet.seq),
                                          *guard->chunk_store);
            return {};
        });
}

}  // namespace calyra_client::plugins::interact
