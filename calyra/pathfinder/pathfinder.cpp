/*
 * Wires the pathfinder into the app and holds the helpers its systems share. A goto leaves a goal
 * on the client; the tick systems turn that goal into a path by searching, then steer along it and
 * extend or repair it until end_path takes goal and path away together. Goal and path are separate
 * components, so removing the path alone is the way to ask for a fresh search towards the same
 * goal. Search results enter a walk through take_path, which appends to the moves still left.
 */
#include "calyra/pathfinder/pathfinder.hpp"
#include "calyra/pathfinder/path_systems.hpp"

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
#include <utility>

namespace calyra::pathfinder {

namespace path_systems {

// Both components go together: a goal left behind would make the tick search again for a walk that
// was just reported as ended. The walk event with no direction is needed because the movement was
// last told to go forward or sprint and gets no further word from the path.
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
        // Infinity makes the next measured distance count as progress. When moves are left, the
        // node under way is still the same one, so its count of ticks goes on.
        executing.best_distance = std::numeric_limits<double>::infinity();
        executing.ticks_without_progress = 0;
    }
    // Appends, so a caller that wants moves replaced has to cut them off first, as
    // check_for_path_obstruction does. The result must start where the remaining moves end.
    executing.path.insert(executing.path.end(), r.path.begin(), r.path.end());
    // NoPath counts as partial too. The flags describe the newest search, whose moves now form the
    // end of the path.
    executing.partial = r.outcome != SearchOutcome::Reached;
    executing.exhausted = executing.partial && !r.limit_hit;
}

PathFoundEvent found(Entity e, const BlockPos& start, const SearchResult& r, bool patch) {
    return PathFoundEvent{e, start, r.outcome, r.path, r.nodes, patch};
}

}  // namespace path_systems

// The lift of 0.2 takes a client standing on a slightly lower top to the block above: y 64.9 gives
// 65, while 64.5 still gives 64.
BlockPos feet_block(const Vec3& position) {
    return {platform::saturating_floor<std::int32_t>(position.x),
            platform::saturating_floor<std::int32_t>(position.y + 0.2),
            platform::saturating_floor<std::int32_t>(position.z)};
}

void PathfinderPlugin::build(platform::ecs::App& app) {
    using namespace path_systems;
    using platform::ecs::sys;
    app.add_message<GotoEvent>();
    app.add_message<StopPathfindingEvent>();
    app.add_message<PathFoundEvent>();
    app.add_message<PathEndedEvent>();
    app.add_message<movement::StartWalkEvent>();
    app.add_message<movement::StartSprintEvent>();
    app.add_message<bot::JumpEvent>();
    app.add_message<bot::LookAtEvent>();
    // Made one by one, in the order the chains list them, as the systems of
    // one chain were before their bodies moved to files of their own.
    auto forget = path_systems::forget_path_on_world_change_system();
    auto go = path_systems::handle_goto_event_system();
    auto stop = path_systems::handle_stop_pathfinding_event_system();
    // The world change is handled before a new goal is taken up, and both follow the movement's
    // own event systems.
    app.add_systems(platform::ecs::Update,
                    platform::ecs::chain(std::move(forget), std::move(go), std::move(stop))
                        .after(movement::MoveEventsSystems{}));
    auto timeout = path_systems::timeout_movement_system();
    auto obstruction = path_systems::check_for_path_obstruction_system();
    auto reached = path_systems::check_node_reached_system();
    auto execute = path_systems::tick_execute_path_system();
    auto near_end = path_systems::recalculate_near_end_of_path_system();
    auto no_path = path_systems::recalculate_if_has_goal_but_no_path_system();
    // The order matters: nodes reached are taken off before the steering, so it aims at a move
    // still to be made, and the two searches come last, when the tick has settled how many moves
    // are left or whether the path was dropped.
    app.add_systems(
        calyra_entity::GameTick,
        platform::ecs::chain(std::move(timeout), std::move(obstruction), std::move(reached),
                             std::move(execute), std::move(near_end), std::move(no_path))
            .in_set(PathfinderSystems{})
            .after(calyra_physics::PhysicsSystems{})
            .after(sys<&movement::send_position>)
            .after(calyra_client::plugins::mining::MiningSystems{}));
}

}  // namespace calyra::pathfinder
