// The handlers of the packets that move the entities a client sees: the
// relative moves, teleports, position syncs and velocity changes.
#include "calyra-client/handlers.hpp"
#include "calyra-client/plugins/packet/game/entities.hpp"
#include "calyra-client/relative_updates.hpp"
#include "calyra-entity/plugin.hpp"
#include "calyra-world/shared_world.hpp"
#include "calyra-world/world.hpp"
#include "platform/log/log.hpp"

#include <fmt/format.h>

#include <array>
#include <cmath>

namespace calyra_client::plugins::packet::game {

namespace {

using namespace entity_detail;

// One relative move as the three move packets give it.
struct MoveEntityUpdate {
    // Tells "no position in this packet" from "a position change of zero". The second still sets
    // the entity to its base position; the first leaves position and base alone.
    bool has_delta = false;
    std::array<std::int16_t, 3> delta{};
    std::int32_t entity_id = 0;
    // When false, the two angle bytes below are only fillers and are not read.
    bool has_rotation = false;
    // Still in the packet's one-byte form; apply_move_entity_update turns both angles into a
    // LookDirection.
    std::int8_t y_rot = 0;
    std::int8_t x_rot = 0;
    bool on_ground = false;
};

using UpdatingClients = Query<const EntityIdIndex&, Mut<relative_updates::RelativeUpdateCounts>>;
using MovedBodies = Query<Mut<calyra_entity::Physics>, Mut<calyra_entity::Position>,
                          Mut<calyra_entity::LookDirection>, Has<calyra_entity::LocalEntity>>;

// Runs `logic(commands, entity, ask, bodies)` for the entity the client
// knows under `id`, where `ask()` is the relative-update question for it;
// an unknown id is logged at debug level after `unknown` and changes
// nothing.
template <class F>
HandlerResult with_known_entity(World& world, Entity client, std::int32_t id,
                                std::string_view unknown, F&& logic) {
    // Finds the client's row and the entity for the id before any handler logic runs. A client
    // without an index or without RelativeUpdateCounts gives missing_component(), while an unknown
    // id is an ordinary case and returns an empty result.
    return run_handler<Commands, UpdatingClients, MovedBodies, UpdateTargets>(
        world,
        [&](Commands commands, UpdatingClients clients, MovedBodies bodies,
            UpdateTargets targets) -> HandlerResult {
            auto row = clients.get(client);
            if (!row) return missing_component();
            auto [index, counts] = *row;
            const auto e = index.entity_by_id(MinecraftEntityId{id});
            if (!e) {
                QLOG_DEBUG(kTarget, "{}{}", unknown, eid(id));
                return {};
            }
            // Asking is left to the logic, because it takes write access to the client's
            // bookkeeping and should come after the checks that drop a packet. It captures this
            // scope by reference, so it may be called only while `logic` runs and never from a
            // queued command.
            auto ask = [&] {
                return relative_updates::should_apply_entity_update(
                    commands, counts.write().bookkeeping, *e, targets);
            };
            return logic(commands, *e, ask, bodies);
        });
}

// The one path for all three relative move packets. The base, position, look and ground state are
// written directly through the query, not by a queued command.
HandlerResult apply_move_entity_update(World& world, Entity client, const MoveEntityUpdate& move) {
    return with_known_entity(
        world, client, move.entity_id, "Got move entity packet for unknown entity id ",
        [&](Commands&, Entity e, auto& ask, MovedBodies& bodies) -> HandlerResult {
            // Looked up before asking, so an entity without a body doesn't reach the client's
            // bookkeeping.
            auto body = bodies.get(e);
            if (!body) {
                QLOG_DEBUG(kTarget, "Got move entity packet for entity with missing components {}",
                           eid(move.entity_id));
                return {};
            }
            // A "no" skips the base as well as the position: decoding the same delta twice from a
            // base that had already moved would carry the entity too far.
            if (!ask()) return {};
            auto [physics, position, look, local] = *body;
            if (move.has_delta) {
                // Copied before the base is overwritten below, since all three axes must be
                // decoded from the same old value.
                const calyra_core::Vec3 base = physics.get().delta_base;
                const auto& d = move.delta;
                // Each move is decoded from the server's last absolute
                // position, never from the rounded result of the last move.
                const calyra_core::Vec3 at =
                    d[0] == 0 && d[1] == 0 && d[2] == 0
                        ? base
                        : calyra_core::Vec3{handlers::relative_coordinate(base.x, d[0]),
                                            handlers::relative_coordinate(base.y, d[1]),
                                            handlers::relative_coordinate(base.z, d[2])};
                // The base moves on even if the visible position already matches, because the next
                // delta counts from here. With a base of (10.5, 64, 3), a position of (10.4, 64,
                // 3) and a delta of zero, the base stays and the position is set back to 10.5.
                physics.write().delta_base = at;
                // write() is called only for a real difference, so an entity that stands still
                // doesn't have its position opened for writing by each packet. The cast assigns
                // just the Vec3 part of Position.
                if (static_cast<const calyra_core::Vec3&>(position.get()) != at)
                    static_cast<calyra_core::Vec3&>(position.write()) = at;
            }
            if (move.has_rotation) {
                // Yaw and pitch go through different conversions, so the two bytes can't be
                // swapped or share one helper.
                const calyra_entity::LookDirection turned{handlers::rotation_from_byte(move.y_rot),
                                                          handlers::pitch_from_byte(move.x_rot)};
                if (look.get() != turned) look.write() = turned;
            }
            // The old state has to be saved before it is overwritten. An entity on the ground that
            // receives false ends with last_on_ground true and on_ground false, which is how a
            // reader can tell that it has just left the ground.
            calyra_entity::Physics& ph = physics.write();
            ph.last_on_ground = ph.on_ground;
            ph.on_ground = move.on_ground;
            return {};
        });
}

}  // namespace

// The initialiser follows the field order of MoveEntityUpdate, so reordering that struct would
// silently change these calls. The zero angles are unused, as has_rotation is false.
HandlerResult handle_move_entity_pos(World& world, Entity client,
                                     const gp::ClientboundMoveEntityPos& p) {
    return apply_move_entity_update(
        world, client,
        {true, {p.delta.xa, p.delta.ya, p.delta.za}, p.entity_id, false, 0, 0, p.on_ground});
}

HandlerResult handle_move_entity_pos_rot(World& world, Entity client,
                                         const gp::ClientboundMoveEntityPosRot& p) {
    return apply_move_entity_update(world, client,
                                    {true,
                                     {p.delta.xa, p.delta.ya, p.delta.za},
                                     p.entity_id,
                                     true,
                                     p.look_direction.y_rot,
                                     p.look_direction.x_rot,
                                     p.on_ground});
}

// With has_delta false the empty delta is never decoded, so turning an entity doesn't pull it back
// to its base position.
HandlerResult handle_move_entity_rot(World& world, Entity client,
                                     const gp::ClientboundMoveEntityRot& p) {
    return apply_move_entity_update(world, client,
                                    {false,
                                     {},
                                     p.entity_id,
                                     true,
                                     p.look_direction.y_rot,
                                     p.look_direction.x_rot,
                                     p.on_ground});
}

// Resolves the id now and leaves the rest to a queued command, which reads the entity as it is
// when that command runs. Relative parts therefore build on changes that were applied before it.
HandlerResult handle_teleport_entity(World& world, Entity client,
                                     const gp::ClientboundTeleportEntity& p) {
    return run_handler<Commands, Query<const EntityIdIndex&>>(
        world, [&](Commands commands, Query<const EntityIdIndex&> indexes) -> HandlerResult {
            auto index = indexes.get(client);
            if (!index) return missing_component();
            const auto e = index->entity_by_id(MinecraftEntityId{p.id});
            if (!e) {
                QLOG_WARN(kTarget, "Got teleport entity packet for unknown entity id {}",
                          eid(p.id));
                return {};
            }
            // The packet's fields are captured by value because the command may outlive the
            // reference to the packet.
            relative_updates::queue_relative_entity_update(
                commands, client, *e,
                [id = p.id, change = p.change, relative = p.relative](World& w, Entity target) {
                    // Looked up again from the World, since the entity may have lost components
                    // between queueing and running. All three are required before anything is
                    // changed.
                    auto physics = w.get_mut<calyra_entity::Physics>(target);
                    auto position = w.get_mut<calyra_entity::Position>(target);
                    auto look = w.get_mut<calyra_entity::LookDirection>(target);
                    if (!physics || !position || !look) {
                        QLOG_WARN(kTarget, "Teleported entity {} has no place to move", eid(id));
                        return;
                    }
                    // Kept apart from `at`, since it serves twice: as the start for relative parts
                    // and, at the end, as old_position.
                    const calyra_core::Vec3 before = position->get();
                    calyra_core::Vec3 at = before;
                    // The helper works on the packet's LookDirection type, so the component's
                    // angles are copied into one and copied back after the check.
                    calyra_protocol::packets::game::LookDirection turned{look->get().y_rot,
                                                                         look->get().x_rot};
                    calyra_core::Vec3 velocity = physics->get().velocity;
                    // Changes only the local copies `at`, `turned` and `velocity`, which start
                    // with the entity's present values. The components stay as they were until the
                    // check below has passed.
                    gp::apply_position_move_rotation(relative, change, at, turned, velocity);
                    // Refused whole, so the entity never holds a value
                    // that no later move can decode from.
                    if (!finite(at) || !std::isfinite(turned.y_rot) ||
                        !std::isfinite(turned.x_rot) || !finite(velocity)) {
                        QLOG_WARN(kTarget, "Ignoring a teleport of entity {} that is not finite",
                                  eid(id));
                        return;
                    }
                    static_cast<calyra_core::Vec3&>(position->write()) = at;
                    look->write() = {turned.y_rot, turned.x_rot};
                    calyra_entity::Physics& ph = physics->write();
                    ph.velocity = velocity;
                    // old_position takes the place before the teleport, so the two positions span
                    // the whole jump.
                    ph.old_position = before;
                });
            return {};
        });
}

// Sets absolute values, so nothing is decoded and the packet's position becomes the new base for
// relative moves.
HandlerResult handle_entity_position_sync(World& world, Entity client,
                                          const gp::ClientboundEntityPositionSync& p) {
    return with_known_entity(
        world, client, p.id, "Got entity position sync packet for unknown entity id ",
        [&](Commands&, Entity e, auto& ask, MovedBodies& bodies) -> HandlerResult {
            const calyra_entity::LookDirection turned{p.values.look_direction.y_rot,
                                                      p.values.look_direction.x_rot};
            // Checked before asking, so a refused packet doesn't touch the client's bookkeeping.
            // It also keeps a NaN out of delta_base, where it would spoil each relative move that
            // follows.
            if (!finite(p.values.pos) || !finite(turned)) {
                QLOG_WARN(kTarget, "Ignoring a position sync of entity {} that is not finite",
                          eid(p.id));
                return {};
            }
            if (!ask()) return {};
            auto body = bodies.get(e);
            if (!body) return {};
            auto [physics, position, look, local] = *body;
            // Done before the local check on purpose: a local player keeps its own position, look
            // and ground state, but its base still follows the server.
            physics.write().delta_base = p.values.pos;
            if (local) {
                QLOG_DEBUG(kTarget, "Ignoring entity position sync packet for local player");
                return {};
            }
            calyra_entity::Physics& ph = physics.write();
            ph.last_on_ground = ph.on_ground;
            ph.on_ground = p.on_ground;
            // As for relative moves, position and look are opened for writing only if they differ,
            // while the ground state is stored on each sync.
            if (static_cast<const calyra_core::Vec3&>(position.get()) != p.values.pos)
                static_cast<calyra_core::Vec3&>(position.write()) = p.values.pos;
            if (look.get() != turned) look.write() = turned;
            return {};
        });
}

// Asks right away but stores the velocity later, through a command on the entity. A "no" means
// that nothing is queued at all.
HandlerResult handle_set_entity_motion(World& world, Entity client,
                                       const gp::ClientboundSetEntityMotion& p) {
    return with_known_entity(
        world, client, p.id, "Got set entity motion packet for unknown entity id ",
        [&](Commands& commands, Entity e, auto& ask, MovedBodies&) -> HandlerResult {
            const calyra_core::Vec3 velocity = calyra_core::decode_packed_vec3(p.delta);
            if (!ask()) return {};
            // Set when the handler's commands are applied, as a knockback
            // that replaces the velocity.
            commands.entity(e).queue([velocity](World& w, Entity target) {
                // The entity may lack Physics by the time the command runs; the velocity is then
                // dropped without a message.
                if (auto physics = w.get_mut<calyra_entity::Physics>(target))
                    physics->write().velocity = velocity;
            });
            return {};
        });
}

}  // namespace calyra_client::plugins::packet::game
