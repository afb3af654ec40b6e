#pragma once
// Walking a client along a searched path. A goal is given by a GotoEvent;
// the path is searched from where the client stands and walked with the
// movement events in the game tick, after physics: each tick checks the
// path against the world (patching it when a block on it changed), moves
// on past the nodes reached, steers towards the next one, searches on from
// the end of a partial path and starts over when the client got stuck.
// The walk ends at the goal, when the goal turns out unreachable or on a
// StopPathfindingEvent, with a PathEndedEvent.

#include "calyra/pathfinder/search.hpp"
#include "platform/ecs/ecs.hpp"

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace calyra::pathfinder {

using platform::ecs::Entity;

// The six path-execution systems of the game tick, in their order.
struct PathfinderSystems {};
constexpr std::string_view system_set_name(PathfinderSystems) {
    return "PathfinderSystems";
}

struct GotoEvent {
    Entity entity;
    Goal goal;
    SearchLimits limits{};
};
struct StopPathfindingEvent {
    Entity entity;
};

// A search ran for the client: a new path, one patched after a block
// change, or one that goes on from the end of a partial path.
struct PathFoundEvent {
    Entity entity;
    BlockPos start;
    SearchOutcome outcome = SearchOutcome::NoPath;
    std::vector<PathStep> path;
    std::size_t nodes = 0;
    bool patch = false;
};

enum class PathEnd : std::uint8_t { GoalReached, Unreachable, Stopped };
struct PathEndedEvent {
    Entity entity;
    PathEnd end = PathEnd::Stopped;
};

// The client's goal while it has one.
struct Pathfinder {
    Goal goal;
    SearchLimits limits;
    // Times in a row the client got stuck on the way.
    std::uint32_t stuck = 0;
};

// What the movement was last told.
struct MoveIntent {
    bool forward = false;
    bool sprint = false;
    friend bool operator==(const MoveIntent&, const MoveIntent&) = default;
};

// The path being walked.
struct ExecutingPath {
    // Where the move under way started.
    BlockPos last_reached;
    // The moves left; the first is under way. A path holds a few hundred
    // small steps at most, so taking the reached ones off its front costs
    // less than a double-ended queue's code does.
    std::vector<PathStep> path;
    // The path stops short of the goal.
    bool partial = false;
    // ... because the search saw every node it could reach: searching on
    // from its end finds nothing new.
    bool exhausted = false;
    // The nearest the predicted position came to the next node, and the
    // ticks since it last came nearer.
    double best_distance = std::numeric_limits<double>::infinity();
    std::uint32_t ticks_without_progress = 0;
    MoveIntent intent;
};

// Ticks without getting nearer to the next node before the client counts
// as stuck and searches anew from where it stands, and how many times in a
// row it may do so before the goal counts as unreachable.
inline constexpr std::uint32_t kStuckTicks = 40;
inline constexpr std::uint32_t kMaxStuck = 3;
// How far ahead each tick checks the path against the world, and looks
// for the node the client stands on.
inline constexpr std::size_t kCheckAhead = 64;
inline constexpr std::size_t kReachAhead = 4;

// The block of the feet at a position (a little above, for blocks stood on
// lower than their top).
BlockPos feet_block(const Vec3& position);

class PathfinderPlugin final : public platform::ecs::Plugin {
public:
    void build(platform::ecs::App& app) override;
    std::string name() const override { return "calyra::pathfinder::PathfinderPlugin"; }
};

}  // namespace calyra::pathfinder
