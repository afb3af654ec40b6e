// The systems that walk a found path: the watch for a stuck walk or a
// blocked path, the nodes reached and the steering along the next move.

#include "calyra/bot/bot.hpp"
#include "calyra/pathfinder/path_systems.hpp"
#include "platform/log/log.hpp"

#include <cmath>
#include <optional>

namespace calyra::pathfinder {

namespace {

using namespace path_systems;

// Counts the ticks in which the client fails to come nearer to the next node. A full count drops
// the path for a new search, and too many of these in a row end the walk.
void timeout_movement(Walkers q, MessageWriter<PathEndedEvent> ended,
                      MessageWriter<movement::StartWalkEvent> walks, Commands commands) {
    q.for_each([&](Entity entity, auto executing, auto pathfinder, const Position& position,
                   const Physics& physics, const WorldName&) {
        if (executing.get().path.empty()) return;
        const Vec3 predicted = Vec3(position) + physics.velocity;
        const double d = distance(predicted, centre(executing.get().path.front().pos));
        // These counters change nearly every tick and are of no interest to whoever watches for a
        // changed path.
        ExecutingPath& ex = executing.bypass_change_detection();
        // A gain has to exceed 0.01, measured from the best distance so far. From a best of 1.0,
        // reaching 0.995 does not count but 0.985 does, so slow creeping still adds up to
        // progress.
        if (d < ex.best_distance - 0.01) {
            ex.best_distance = d;
            ex.ticks_without_progress = 0;
            return;
        }
        if (++ex.ticks_without_progress < kStuckTicks) return;
        // With kMaxStuck at 3, the first three times lead to a new search and the fourth ends the
        // walk. The count sits in Pathfinder because it has to outlive the path removed below.
        if (++pathfinder->stuck > kMaxStuck) {
            end_path(commands, ended, walks, entity, PathEnd::Unreachable);
            return;
        }
        QLOG_DEBUG(kTarget, "{} is stuck; searching again from where it stands", entity);
        // The goal stays, so recalculate_if_has_goal_but_no_path searches again once the client is
        // on the ground.
        commands.entity(entity).remove<ExecutingPath>();
    });
}

void check_for_path_obstruction(Walkers q, Res<Worlds> worlds,
                                MessageWriter<PathFoundEvent> found_paths) {
    // Replays the moves ahead against the present world, each from the end of the one before, and
    // searches anew from the first that no longer works.
    q.for_each([&](Entity entity, auto executing, auto pathfinder, const Position&, const Physics&,
                   const WorldName& world_name) {
        const ExecutingPath& ex = executing.get();
        if (ex.path.empty()) return;
        (void)with_world(*worlds, world_name, [&](CachedWorld& world) {
            BlockPos from = ex.last_reached;
            const std::size_t ahead = std::min(ex.path.size(), kCheckAhead);
            // Stays equal to ahead when no blocked move is found.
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
            // If move 2 is blocked, moves 0 and 1 stay and the new ones start from the end of move
            // 1. If move 0 is blocked the path becomes empty, and take_path then starts the stuck
            // watch afresh.
            w.path.resize(blocked);
            take_path(w, r);
            // Keeps recalculate_near_end_of_path from repeating a search that found nothing
            // nearer; the moves kept are walked and then the walk ends as unreachable.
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
    // Each axis is measured from the middle of the block: margin 0 takes the whole block, 0.2
    // takes what lies within 0.3 of the middle.
    const auto in_column = [&](const Vec3& p, double margin) {
        return std::abs(p.x - (step.pos.x + 0.5)) <= 0.5 - margin &&
               std::abs(p.z - (step.pos.z + 0.5)) <= 0.5 - margin;
    };
    // Compared through feet_block, so a floor slightly lower than a full block still counts as the
    // node's level.
    const bool level = feet_block(at).y == step.pos.y;
    switch (step.move) {
        case MoveKind::Walk:
        case MoveKind::Diagonal: {
            if (!level) return false;
            const bool straight_on =
                after && (after->move == MoveKind::Walk || after->move == MoveKind::Diagonal) &&
                after->pos.y == step.pos.y &&
                heading(step.pos, after->pos) == heading(from, step.pos);
            // The predicted position lets the run pass on a tick early: for the node at x 1, a
            // client at x 0.9 with velocity 0.2 is predicted at 1.1 and counts as there.
            if (straight_on) return in_column(at, 0) || in_column(predicted, 0);
            // Within 0.3 of the middle before a turn, within 0.2 at the last node. The steering
            // stops pushing at a distance of 0.2 from the last node, where both axes fit this
            // bound; a tighter one could leave the client standing just outside.
            return in_column(at, after ? 0.2 : 0.3);
        }
        case MoveKind::Ascend:
        case MoveKind::Descend:
        case MoveKind::SprintJump:
            // Being on the ground is required, so a client still in the air over the block has not
            // finished the move.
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
        // Each round takes at least one move off the path, so the loop ends. It looks again
        // because the moves behind the one just reached may be done as well.
        while (true) {
            const ExecutingPath& ex = executing.get();
            const std::size_t ahead = std::min(ex.path.size(), kReachAhead);
            std::optional<std::size_t> at;
            BlockPos from = ex.last_reached;
            for (std::size_t i = 0; i < ahead && !at; ++i) {
                const std::optional<PathStep> after =
                    i + 1 < ex.path.size() ? std::optional<PathStep>(ex.path[i + 1]) : std::nullopt;
                // The first match ends the scan; otherwise from moves along, as the heading of
                // each move depends on where it began.
                if (reached(from, ex.path[i], after, position, physics)) at = i;
                from = ex.path[i].pos;
            }
            if (!at) break;
            ExecutingPath& w = executing.write();
            w.last_reached = w.path[*at].pos;
            // Moves before the matched one are dropped with it: a match at index 1 removes two.
            w.path.erase(w.path.begin(), w.path.begin() + static_cast<std::ptrdiff_t>(*at + 1));
            // The old distance belonged to another node and would make the way to the new one look
            // like no progress.
            w.best_distance = std::numeric_limits<double>::infinity();
            w.ticks_without_progress = 0;
            advanced = true;
        }
        // Reaching a node breaks the row of stuck walks. The check avoids a write when the count
        // is 0 already.
        if (advanced && pathfinder.get().stuck != 0) pathfinder->stuck = 0;
        // A partial path that has run out is not the goal; recalculate_near_end_of_path deals with
        // it later in the tick.
        if (advanced && executing.get().path.empty() && !executing.get().partial)
            end_path(commands, ended, walks, entity, PathEnd::GoalReached);
    });
}

// Works out from the first move what the movement should do now, and tells it just when that
// differs from what it was told last. Looks and jumps are sent apart from this comparison.
void tick_execute_path(Query<Entity, Mut<ExecutingPath>, const Position&, const Physics&,
                             const LookDirection&, With<Pathfinder>>
                           q,
                       MessageWriter<movement::StartWalkEvent> walks,
                       MessageWriter<movement::StartSprintEvent> sprints,
                       MessageWriter<bot::JumpEvent> jumps, MessageWriter<bot::LookAtEvent> looks) {
    q.for_each([&](Entity entity, auto executing, const Position& position, const Physics& physics,
                   const LookDirection& look) {
        const ExecutingPath& ex = executing.get();
        // Starts out as standing still, so an empty path or a position that is not finite stops
        // the client.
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
                // Yaw in degrees, 0 towards +z and -90 towards +x: dx 1 and dz 0 give atan2(-1,
                // 0), which is -90. Almost on the target the direction would swing with tiny
                // offsets, hence the least distance above.
                const double yaw = std::atan2(-dx, dz) * 180.0 / std::numbers::pi;
                // Folds the difference into -180 to 180. A look of 179 against a yaw of -179
                // differs by 358, which becomes -2.
                const double off = std::remainder(double(look.y_rot) - yaw, 360.0);
                if (std::abs(off) > 0.5 || std::abs(look.x_rot) > 0.5f)
                    looks.write(
                        bot::LookAtEvent{entity, {target.x, position.y + kEyeHeight, target.z}});
            }
            switch (step.move) {
                case MoveKind::Walk:
                case MoveKind::Diagonal:
                    // On the way through, forward is held past the node; at the last one it is let
                    // go within 0.2, so the client comes to rest inside.
                    intent.forward = !last || horizontal > 0.2;
                    // Sprinting needs a next move on the same level and heading, and more than 0.8
                    // still to go to this one.
                    intent.sprint = straight_on && horizontal > 0.8;
                    break;
                case MoveKind::Ascend:
                    intent.forward = true;
                    // The middles of neighbouring blocks are 1.0 apart, so the jump may be asked
                    // for from the middle of the block before. The ground check keeps it from
                    // being asked for in the air.
                    if (physics.on_ground && horizontal < 1.3) jumps.write(bot::JumpEvent{entity});
                    break;
                case MoveKind::Descend:
                    // Pushing ends near the middle, so the client drops within the column instead
                    // of being carried on past it.
                    intent.forward = horizontal > 0.2;
                    break;
                case MoveKind::SprintJump: {
                    intent.forward = true;
                    intent.sprint = true;
                    const Vec3 from = centre(ex.last_reached);
                    const auto [hx, hz] = heading(ex.last_reached, step.pos);
                    // How far the client has come from the middle of the take-off block along the
                    // heading. For a jump towards +x from block x 0, a client at x 0.85 has come
                    // 0.35 and jumps; at 0.7 it still runs up.
                    const double along = (position.x - from.x) * hx + (position.z - from.z) * hz;
                    if (physics.on_ground && along >= 0.3 &&
                        feet_block(position).y == ex.last_reached.y)
                        jumps.write(bot::JumpEvent{entity});
                    break;
                }
            }
        }
        // With the intent unchanged no event is sent, and the movement goes on as last told.
        if (intent == ex.intent) return;
        executing.write().intent = intent;
        // Sprinting includes going forward, so one event is enough. A walk event also serves to
        // leave a sprint.
        if (intent.sprint)
            sprints.write(
                movement::StartSprintEvent{entity, movement::SprintMoveDirection::Forward});
        else
            walks.write(movement::StartWalkEvent{entity, intent.forward
                                                             ? movement::MoveDirection::Forward
                                                             : movement::MoveDirection::None});
    });
}

}  // namespace

namespace path_systems {

// Merely wraps the system; its place in the tick comes from the chain in PathfinderPlugin::build.
platform::ecs::SystemConfigs timeout_movement_system() {
    return platform::ecs::into_configs(platform::ecs::sys<&timeout_movement>);
}
platform::ecs::SystemConfigs check_for_path_obstruction_system() {
    return platform::ecs::into_configs(platform::ecs::sys<&check_for_path_obstruction>);
}
platform::ecs::SystemConfigs check_node_reached_system() {
    return platform::ecs::into_configs(platform::ecs::sys<&check_node_reached>);
}
platform::ecs::SystemConfigs tick_execute_path_system() {
    return platform::ecs::into_configs(platform::ecs::sys<&tick_execute_path>);
}

}  // namespace path_systems

}  // namespace calyra::pathfinder
