#pragma once
// Where a path search is going: a block, a sphere around a point, a column
// or a height. Each goal says when a node is there and gives the search an
// estimate of the cost still to go, in ticks, that never overstates it.

#include "calyra-core/position.hpp"

#include <cstdint>
#include <variant>

namespace calyra::pathfinder {

using calyra_core::BlockPos;
using calyra_core::Vec3;

// Standing in this block (the feet's block).
struct BlockGoal {
    BlockPos pos;
};
// The feet's block centre within `radius` of `center`.
struct RadiusGoal {
    Vec3 center;
    double radius = 1;
};
// Anywhere in the column of x and z.
struct XZGoal {
    std::int32_t x = 0;
    std::int32_t z = 0;
};
// Anywhere with the feet at height y.
struct YGoal {
    std::int32_t y = 0;
};

using Goal = std::variant<BlockGoal, RadiusGoal, XZGoal, YGoal>;

bool goal_reached(const Goal& goal, const BlockPos& node);
// A lower bound of the cost from the node to the goal.
double goal_heuristic(const Goal& goal, const BlockPos& node);

}  // namespace calyra::pathfinder
