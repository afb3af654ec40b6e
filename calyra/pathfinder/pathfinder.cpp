#include "calyra/pathfinder/pathfinder.hpp"

#include "calyra-client/plugins/mining.hpp"
#include "calyra-client/plugins/movement.hpp"
#include "calyra-entity/components.hpp"
#include "calyra-entity/physics.hpp"
#include "calyra-physics/collision/world_blocks.hpp"
#include "calyra-physics/plugin.hpp"
#include "calyra-world/shared_world.hpp"
#include "calyra/bot/bot.hpp"
#include "platform/base/numeric.hpp"
#include "platform/log/log.hpp"

#include <cmath>
#include <numbers>

namespace calyra::pathfinder {

namespace {

constexpr std::string_view kTarget = "calyra::pathfinder";
// The standing player's, where the walk looks along.
constexpr double kEyeHeight = 1.62;
namespace movement = calyra_client::plugins::movement;
using calyra_entity::LookDirection;
using calyra_entity::Physics;
using calyra_entity::Position;
using calyra_world::WorldName;
using calyra_world::Worlds;
using platform::ecs::Changed;
using platform::ecs::Commands;
using platform::ecs::MessageReader;
using platform::ecs::MessageWriter;
using platform::ecs::Mut;
using platform::ecs::Query;
using platform::ecs::Res;
using platform::ecs::With;
using platform::ecs::Without;

// Runs f on a view of the client's world under the world's read lock;
// false when the world is gone.
template <class F>
bool with_world(const Worlds& worlds, const WorldName& name, F&& f) {
    const auto shared = calyra_world::worlds_get(worlds, name);
    if (!shared) return false;
    const auto guard = shared->read();
    if (!guard->chunk_store) return false;
    const calyra_physics::collision::ChunkStoreBlocks blocks(*guard->chunk_store);
    CachedWorld view(blocks);
    f(view);
    return true;
}

Vec3 centre(const BlockPos& p) {
    return {p.x + 0.5, double(p.y), p.z + 0.5};
}

bool finite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

double distance(const Vec3& a, const Vec3& b) {
    const Vec3 d = a - b;
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

// The horizontal direction of a move, each axis -1, 0 or 1.
std::pair<int, int> heading(const BlockPos& from, const BlockPos& to) {
    auto sign = [](int v) { return (v > 0) - (v < 0); };
    return {sign(to.x - from.x), sign(to.z - from.z)};
}

void end_path(Commands& commands, MessageWriter<PathEndedEvent>& ended,
              MessageWriter<movement::StartWalkEvent>& walks, Entity e, PathEnd end) {
    QLOG_DEBUG(kTarget, "Path of {} ended: {}", e,
               end == PathEnd::GoalReached   ? "goal reached"
               : end == PathEnd::Unreachable ? "unreachable"
                                             : "stopped");
    commands.entity(e).remove<Pathfinder, ExecutingPath>();
    walks.write(movement::StartWalkEvent{e, movement::MoveDirection::None});
    ended.write(PathEndedEvent{e, end});
}

// The path found from `start` as the walk takes it up.
void take_path(ExecutingPath& executing, const SearchResult& r) {
    // A new next node: its distance is watched afresh.
    if (executing.path.empty()) {
        executing.best_distance = std::numeric_limits<double>::infinity();
        executing.ticks_without_progress = 0;
    }
    executing.path.insert(executing.path.end(), r.path.begin(), r.path.end());
    executing.partial = r.outcome != SearchOutcome::Reached;
    executing.exhausted = executing.partial && !r.limit_hit;
}

PathFoundEvent found(Entity e, const BlockPos& start, const SearchResult& r, bool patch) {
    return PathFoundEvent{e, start, r.outcome, r.path, r.nodes, patch};
}

// ---------------------------------------------------------------- Update

void handle_goto_event(MessageReader<GotoEvent> events, Query<Entity, With<Position>> clients,
                       Commands commands) {
    for (const GotoEvent& e : events.read()) {
        if (!clients.get(e.entity)) continue;
        commands.entity(e.entity).remove<ExecutingPath>();
        commands.entity(e.entity).insert(Pathfinder{e.goal, e.limits, 0});
    }
}

void handle_stop_pathfinding_event(MessageReader<StopPathfindingEvent> events,
                                   Query<Entity, With<Pathfinder>> walking,
                                   MessageWriter<PathEndedEvent> ended,
                                   MessageWriter<movement::StartWalkEvent> walks,
                                   Commands commands) {
    for (const StopPathfindingEvent& e : events.read())
        if (walking.get(e.entity)) end_path(commands, ended, walks, e.entity, PathEnd::Stopped);
}

// A path belongs to the world it was found in; in another one (or the same
// after a rejoin) the walk starts over.
void forget_path_on_world_change(Query<Entity, With<ExecutingPath>, Changed<WorldName>> q,
                                 Commands commands) {
    q.for_each([&](Entity e) { commands.entity(e).remove<ExecutingPath>(); });
}

// ---------------------------------------------------------------- GameTick

using Walkers = Query<Entity, Mut<ExecutingPath>, Mut<Pathfinder>, const Position&, const Physics&,
                      const WorldName&>;

void timeout_movement(Walkers q, MessageWriter<PathEndedEvent> ended,
                      MessageWriter<movement::StartWalkEvent> walks, Commands commands) {
    q.for_each([&](Entity entity, auto executing, auto pathfinder, const Position& position,
                   const Physics& physics, const WorldName&) {
        if (executing.get().path.empty()) return;
        const Vec3 predicted = Vec3(position) + physics.velocity;
        const double d = distance(predicted, centre(executing.get().path.front().pos));
        ExecutingPath& ex = executing.bypass_change_detection();
        if (d < ex.best_distance - 0.01) {
            ex.best_distance = d;
            ex.ticks_without_progress = 0;
            return;
        }
        if (++ex.ticks_without_progress < kStuckTicks) return;
        if (++pathfinder->stuck > kMaxStuck) {
            end_path(commands, ended, walks, entity, PathEnd::Unreachable);
            return;
        }
        QLOG_DEBUG(kTarget, "{} is stuck; searching again from where it stands", entity);
        commands.entity(entity).remove<ExecutingPath>();
    });
}

void check_for_path_obstruction(Walkers q, Res<Worlds> worlds,
                                MessageWriter<PathFoundEvent> found_paths) {
    q.for_each([&](Entity entity, auto executing, auto pathfinder, const Position&, const Physics&,
                   const WorldName& world_name) {
        const ExecutingPath& ex = executing.get();
        if (ex.path.empty()) return;
        (void)with_world(*worlds, world_name, [&](CachedWorld& world) {
            BlockPos from = ex.last_reached;
            const std::size_t ahead = std::min(ex.path.size(), kCheckAhead);
            std::size_t blocked = ahead;
            for (std::size_t i = 0; i < ahead; ++i) {
                if (!move_possible(world, from, ex.path[i], pathfinder.get().limits.max_fall)) {
                    blocked = i;
                    break;
                }
                from = ex.path[i].pos;
            }
            if (blocked == ahead) return;
            // The moves up to the changed one stay; the rest is searched
            // anew from the last of them.
            const BlockPos patch_from = blocked == 0 ? ex.last_reached : ex.path[blocked - 1].pos;
            QLOG_DEBUG(kTarget, "The path of {} is blocked at its move {}; patching", entity,
                       blocked);
            const SearchResult r =
                find_path(world, patch_from, pathfinder.get().goal, pathfinder.get().limits);
            ExecutingPath& w = executing.write();
            w.path.resize(blocked);
            take_path(w, r);
            if (r.outcome == SearchOutcome::NoPath) w.exhausted = true;
            found_paths.write(found(entity, patch_from, r, true));
        });
    });
}

// Whether the client stands where the move ends. Straight runs count the
// node reached once the predicted position is in it, so the run keeps its
// speed; before a turn or a jump the client must be in it, near its middle
// where the next move asks for room.
bool reached(const BlockPos& from, const PathStep& step, const std::optional<PathStep>& after,
             const Position& position, const Physics& physics) {
    const Vec3 at = position;
    const Vec3 predicted = at + physics.velocity;
    const auto in_column = [&](const Vec3& p, double margin) {
        return std::abs(p.x - (step.pos.x + 0.5)) <= 0.5 - margin &&
               std::abs(p.z - (step.pos.z + 0.5)) <= 0.5 - margin;
    };
    const bool level = feet_block(at).y == step.pos.y;
    switch (step.move) {
        case MoveKind::Walk:
        case MoveKind::Diagonal: {
            if (!level) return false;
            const bool straight_on =
                after && (after->move == MoveKind::Walk || after->move == MoveKind::Diagonal) &&
                after->pos.y == step.pos.y &&
                heading(step.pos, after->pos) == heading(from, step.pos);
            if (straight_on) return in_column(at, 0) || in_column(predicted, 0);
            return in_column(at, after ? 0.2 : 0.3);
        }
        case MoveKind::Ascend:
        case MoveKind::Descend:
        case MoveKind::SprintJump:
            return level && physics.on_ground && in_column(at, 0);
    }
    return false;
}

// The nodes a few moves ahead count too: a push or a fall can carry the
// client past the next one.
void check_node_reached(Walkers q, MessageWriter<PathEndedEvent> ended,
                        MessageWriter<movement::StartWalkEvent> walks, Commands commands) {
    q.for_each([&](Entity entity, auto executing, auto pathfinder, const Position& position,
                   const Physics& physics, const WorldName&) {
        bool advanced = false;
        while (true) {
            const ExecutingPath& ex = executing.get();
            const std::size_t ahead = std::min(ex.path.size(), kReachAhead);
            std::optional<std::size_t> at;
            BlockPos from = ex.last_reached;
            for (std::size_t i = 0; i < ahead && !at; ++i) {
                const std::optional<PathStep> after =
                    i + 1 < ex.path.size() ? std::optional<PathStep>(ex.path[i + 1]) : std::nullopt;
                if (reached(from, ex.path[i], after, position, physics)) at = i;
                from = ex.path[i].pos;
            }
            if (!at) break;
            ExecutingPath& w = executing.write();
            w.last_reached = w.path[*at].pos;
            w.path.erase(w.path.begin(), w.path.begin() + static_cast<std::ptrdiff_t>(*at + 1));
            w.best_distance = std::numeric_limits<double>::infinity();
            w.ticks_without_progress = 0;
            advanced = true;
        }
        if (advanced && pathfinder.get().stuck != 0) pathfinder->stuck = 0;
        if (advanced && executing.get().path.empty() && !executing.get().partial)
            end_path(commands, ended, walks, entity, PathEnd::GoalReached);
    });
}

void tick_execute_path(Query<Entity, Mut<ExecutingPath>, const Position&, const Physics&,
                             const LookDirection&, With<Pathfinder>>
                           q,
                       MessageWriter<movement::StartWalkEvent> walks,
                       MessageWriter<movement::StartSprintEvent> sprints,
                       MessageWriter<bot::JumpEvent> jumps, MessageWriter<bot::LookAtEvent> looks) {
    q.for_each([&](Entity entity, auto executing, const Position& position, const Physics& physics,
                   const LookDirection& look) {
        const ExecutingPath& ex = executing.get();
        MoveIntent intent;
        // A position the server put out of all reason is not steered from.
        if (!ex.path.empty() && finite(position)) {
            const PathStep& step = ex.path.front();
            const Vec3 target = centre(step.pos);
            const double dx = target.x - position.x, dz = target.z - position.z;
            const double horizontal = std::sqrt(dx * dx + dz * dz);
            const bool last = ex.path.size() == 1;
            const bool straight_on =
                !last && ex.path[1].pos.y == step.pos.y &&
                heading(step.pos, ex.path[1].pos) == heading(ex.last_reached, step.pos);
            // The turn comes through the bot's look, before the next tick's
            // physics; the eyes stay level.
            if (horizontal > 0.05) {
                const double yaw = std::atan2(-dx, dz) * 180.0 / std::numbers::pi;
                const double off = std::remainder(double(look.y_rot) - yaw, 360.0);
                if (std::abs(off) > 0.5 || std::abs(look.x_rot) > 0.5f)
                    looks.write(
                        bot::LookAtEvent{entity, {target.x, position.y + kEyeHeight, target.z}});
            }
            switch (step.move) {
                case MoveKind::Walk:
                case MoveKind::Diagonal:
                    intent.forward = !last || horizontal > 0.2;
                    intent.sprint = straight_on && horizontal > 0.8;
                    break;
                case MoveKind::Ascend:
                    intent.forward = true;
                    if (physics.on_ground && horizontal < 1.3) jumps.write(bot::JumpEvent{entity});
                    break;
                case MoveKind::Descend:
                    intent.forward = horizontal > 0.2;
                    break;
                case MoveKind::SprintJump: {
                    intent.forward = true;
                    intent.sprint = true;
                    const Vec3 from = centre(ex.last_reached);
                    const auto [hx, hz] = heading(ex.last_reached, step.pos);
                    const double along = (position.x - from.x) * hx + (position.z - from.z) * hz;
                    if (physics.on_ground && along >= 0.3 &&
                        feet_block(position).y == ex.last_reached.y)
                        jumps.write(bot::JumpEvent{entity});
                    break;
                }
            }
        }
        if (intent == ex.intent) return;
        executing.write().intent = intent;
        if (intent.sprint)
            sprints.write(
                movement::StartSprintEvent{entity, movement::SprintMoveDirection::Forward});
        else
            walks.write(movement::StartWalkEvent{entity, intent.forward
                                                             ? movement::MoveDirection::Forward
                                                             : movement::MoveDirection::None});
    });
}

void recalculate_near_end_of_path(Walkers q, Res<Worlds> worlds,
                                  MessageWriter<PathFoundEvent> found_paths,
                                  MessageWriter<PathEndedEvent> ended,
                                  MessageWriter<movement::StartWalkEvent> walks,
                                  Commands commands) {
    q.for_each([&](Entity entity, auto executing, auto pathfinder, const Position&, const Physics&,
                   const WorldName& world_name) {
        const ExecutingPath& ex = executing.get();
        if (!ex.partial || ex.path.size() > 2) return;
        if (ex.exhausted) {
            if (ex.path.empty()) end_path(commands, ended, walks, entity, PathEnd::Unreachable);
            return;
        }
        const BlockPos from = ex.path.empty() ? ex.last_reached : ex.path.back().pos;
        (void)with_world(*worlds, world_name, [&](CachedWorld& world) {
            const SearchResult r =
                find_path(world, from, pathfinder.get().goal, pathfinder.get().limits);
            ExecutingPath& w = executing.write();
            take_path(w, r);
            if (r.outcome == SearchOutcome::NoPath) w.exhausted = true;
            found_paths.write(found(entity, from, r, false));
        });
    });
}

void recalculate_if_has_goal_but_no_path(
    Query<Entity, const Pathfinder&, const Position&, const Physics&, const WorldName&,
          Without<ExecutingPath>>
        q,
    Res<Worlds> worlds, MessageWriter<PathFoundEvent> found_paths,
    MessageWriter<PathEndedEvent> ended, MessageWriter<movement::StartWalkEvent> walks,
    Commands commands) {
    q.for_each([&](Entity entity, const Pathfinder& pathfinder, const Position& position,
                   const Physics& physics, const WorldName& world_name) {
        // A search from the air would start from no floor.
        if (!physics.on_ground) return;
        const BlockPos start = feet_block(position);
        (void)with_world(*worlds, world_name, [&](CachedWorld& world) {
            const SearchResult r = find_path(world, start, pathfinder.goal, pathfinder.limits);
            found_paths.write(found(entity, start, r, false));
            if (r.outcome == SearchOutcome::Reached && r.path.empty()) {
                end_path(commands, ended, walks, entity, PathEnd::GoalReached);
                return;
            }
            if (r.outcome == SearchOutcome::NoPath) {
                end_path(commands, ended, walks, entity, PathEnd::Unreachable);
                return;
            }
            ExecutingPath executing;
            executing.last_reached = start;
            take_path(executing, r);
            commands.entity(entity).insert(std::move(executing));
        });
    });
}

}  // namespace

BlockPos feet_block(const Vec3& position) {
    return {platform::saturating_floor<std::int32_t>(position.x),
            platform::saturating_floor<std::int32_t>(position.y + 0.2),
            platform::saturating_floor<std::int32_t>(position.z)};
}

void PathfinderPlugin::build(platform::ecs::App& app) {
    using platform::ecs::sys;
    app.add_message<GotoEvent>();
    app.add_message<StopPathfindingEvent>();
    app.add_message<PathFoundEvent>();
    app.add_message<PathEndedEvent>();
    app.add_message<movement::StartWalkEvent>();
    app.add_message<movement::StartSprintEvent>();
    app.add_message<bot::JumpEvent>();
    app.add_message<bot::LookAtEvent>();
    app.add_systems(platform::ecs::Update,
                    platform::ecs::chain(sys<&forget_path_on_world_change>, sys<&handle_goto_event>,
                                         sys<&handle_stop_pathfinding_event>)
                        .after(movement::MoveEventsSystems{}));
    app.add_systems(calyra_entity::GameTick,
                    platform::ecs::chain(sys<&timeout_movement>, sys<&check_for_path_obstruction>,
                                         sys<&check_node_reached>, sys<&tick_execute_path>,
                                         sys<&recalculate_near_end_of_path>,
                                         sys<&recalculate_if_has_goal_but_no_path>)
                        .in_set(PathfinderSystems{})
                        .after(calyra_physics::PhysicsSystems{})
                        .after(sys<&movement::send_position>)
                        .after(calyra_client::plugins::mining::MiningSystems{}));
}

}  // namespace calyra::pathfinder
