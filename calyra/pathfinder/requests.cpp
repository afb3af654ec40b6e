// The systems that ask for a search or end one: the goto and stop events,
// a world change, and a new search near the end of a path or where a goal
// has none.

#include "calyra/pathfinder/path_systems.hpp"
#include "platform/log/log.hpp"

namespace calyra::pathfinder {

namespace {

using namespace path_systems;

// ---------------------------------------------------------------- Update

void handle_goto_event(MessageReader<GotoEvent> events, Query<Entity, With<Position>> clients,
                       Commands commands) {
    // An entity without a position, or one that is gone, is passed over without any event.
    for (const GotoEvent& e : events.read()) {
        if (!clients.get(e.entity)) continue;
        // The old path leads to the old goal. With it removed, the client matches the
        // Without<ExecutingPath> query of recalculate_if_has_goal_but_no_path, which does the
        // search; nothing is searched here.
        commands.entity(e.entity).remove<ExecutingPath>();
        // The count of stuck walks starts at 0 for the new goal. A goal replaced this way gets no
        // PathEndedEvent.
        commands.entity(e.entity).insert(Pathfinder{e.goal, e.limits, 0});
    }
}

void handle_stop_pathfinding_event(MessageReader<StopPathfindingEvent> events,
                                   Query<Entity, With<Pathfinder>> walking,
                                   MessageWriter<PathEndedEvent> ended,
                                   MessageWriter<movement::StartWalkEvent> walks,
                                   Commands commands) {
    // A stop for a client without a goal does nothing, so no PathEndedEvent is written for it.
    for (const StopPathfindingEvent& e : events.read())
        if (walking.get(e.entity)) end_path(commands, ended, walks, e.entity, PathEnd::Stopped);
}

// A path belongs to the world it was found in; in another one (or the same
// after a rejoin) the walk starts over.
void forget_path_on_world_change(Query<Entity, With<ExecutingPath>, Changed<WorldName>> q,
                                 Commands commands) {
    // The Pathfinder component stays, and so do its goal and its stuck count; the tick then
    // searches from the new place.
    q.for_each([&](Entity e) { commands.entity(e).remove<ExecutingPath>(); });
}

// ---------------------------------------------------------------- GameTick

void recalculate_near_end_of_path(Walkers q, Res<Worlds> worlds,
                                  MessageWriter<PathFoundEvent> found_paths,
                                  MessageWriter<PathEndedEvent> ended,
                                  MessageWriter<movement::StartWalkEvent> walks,
                                  Commands commands) {
    // Lengthens a partial path while the client still walks its last moves, so that it need not
    // stand still for the next search.
    q.for_each([&](Entity entity, auto executing, auto pathfinder, const Position&, const Physics&,
                   const WorldName& world_name) {
        const ExecutingPath& ex = executing.get();
        // With three moves left nothing happens yet; with two, one or none the search goes on.
        if (!ex.partial || ex.path.size() > 2) return;
        // The rest of an exhausted path is still walked, and the goal is given up once its last
        // move is done.
        if (ex.exhausted) {
            if (ex.path.empty()) end_path(commands, ended, walks, entity, PathEnd::Unreachable);
            return;
        }
        // The search starts where the remaining moves end, so the new ones join on without a gap.
        // With none left that is the node reached last.
        const BlockPos from = ex.path.empty() ? ex.last_reached : ex.path.back().pos;
        (void)with_world(*worlds, world_name, [&](CachedWorld& world) {
            const SearchResult r =
                find_path(world, from, pathfinder.get().goal, pathfinder.get().limits);
            ExecutingPath& w = executing.write();
            take_path(w, r);
            // A search cut off by a limit leaves exhausted false in take_path. If it also found
            // nothing nearer, the same search would run again each tick, so the flag is set here.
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
    // Serves a new goal, a world change and a stuck walk alike, since each of them leaves a goal
    // without a path.
    q.for_each([&](Entity entity, const Pathfinder& pathfinder, const Position& position,
                   const Physics& physics, const WorldName& world_name) {
        // A search from the air would start from no floor.
        if (!physics.on_ground) return;
        const BlockPos start = feet_block(position);
        (void)with_world(*worlds, world_name, [&](CachedWorld& world) {
            const SearchResult r = find_path(world, start, pathfinder.goal, pathfinder.limits);
            // Written before the outcome is looked at, so a failed search is reported as well,
            // ahead of the PathEndedEvent.
            found_paths.write(found(entity, start, r, false));
            // An empty path with the goal reached means the client already stands in it. No
            // ExecutingPath is made, as check_node_reached ends a walk only after a move was taken
            // off.
            if (r.outcome == SearchOutcome::Reached && r.path.empty()) {
                end_path(commands, ended, walks, entity, PathEnd::GoalReached);
                return;
            }
            if (r.outcome == SearchOutcome::NoPath) {
                end_path(commands, ended, walks, entity, PathEnd::Unreachable);
                return;
            }
            // A partial result is walked as well; recalculate_near_end_of_path carries it on. The
            // start becomes last_reached because headings and the obstruction check need the place
            // the first move leaves from.
            ExecutingPath executing;
            executing.last_reached = start;
            take_path(executing, r);
            commands.entity(entity).insert(std::move(executing));
        });
    });
}

}  // namespace

namespace path_systems {

// The system functions have internal linkage, so the plugin gets at them through these factories.
// The order they run in is set by the chains in PathfinderPlugin::build.
platform::ecs::SystemConfigs forget_path_on_world_change_system() {
    return platform::ecs::into_configs(platform::ecs::sys<&forget_path_on_world_change>);
}
platform::ecs::SystemConfigs handle_goto_event_system() {
    return platform::ecs::into_configs(platform::ecs::sys<&handle_goto_event>);
}
platform::ecs::SystemConfigs handle_stop_pathfinding_event_system() {
    return platform::ecs::into_configs(platform::ecs::sys<&handle_stop_pathfinding_event>);
}
platform::ecs::SystemConfigs recalculate_near_end_of_path_system() {
    return platform::ecs::into_configs(platform::ecs::sys<&recalculate_near_end_of_path>);
}
platform::ecs::SystemConfigs recalculate_if_has_goal_but_no_path_system() {
    return platform::ecs::into_configs(platform::ecs::sys<&recalculate_if_has_goal_but_no_path>);
}

}  // namespace path_systems

}  // namespace calyra::pathfinder
