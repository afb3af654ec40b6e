#pragma once
// A* over block positions: from where the player stands to a goal, through
// the moves the world allows, bounded in nodes and in time. When the goal
// cannot be reached within the bounds, or not at all, the path leads to the
// node nearest to it.

#include "calyra/pathfinder/goals.hpp"
#include "calyra/pathfinder/moves.hpp"

#include <chrono>
#include <cstddef>
#include <vector>

namespace calyra::pathfinder {

struct SearchLimits {
    // Nodes taken from the open set.
    std::size_t max_nodes = 500'000;
    std::chrono::nanoseconds timeout = std::chrono::milliseconds(250);
    // The longest fall planned, 0 to costs::kMaxFallLimit.
    int max_fall = costs::kDefaultMaxFall;
};

enum class SearchOutcome : std::uint8_t {
    // The path ends at the goal.
    Reached,
    // The path ends at the node nearest to the goal.
    Partial,
    // No node nearer to the goal than the start.
    NoPath,
};

struct SearchResult {
    SearchOutcome outcome = SearchOutcome::NoPath;
    // The moves after the start, in order.
    std::vector<PathStep> path;
    double cost = 0;
    std::size_t nodes = 0;
    // Stopped by a bound rather than by having searched every reachable node.
    bool limit_hit = false;
    std::chrono::nanoseconds elapsed{0};
};

SearchResult find_path(CachedWorld& world, const BlockPos& start, const Goal& goal,
                       const SearchLimits& limits = {});

}  // namespace calyra::pathfinder
