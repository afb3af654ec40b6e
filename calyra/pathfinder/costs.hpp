#pragma once
// What moves cost, in game ticks, from the player's speeds and the fall and
// jump of the movement physics.

#include <numbers>

namespace calyra::pathfinder::costs {

// Ticks per block on the ground: walking at 4.317 and sprinting at 5.612
// blocks a second.
inline constexpr double kWalkOneBlock = 20.0 / 4.317;
inline constexpr double kSprintOneBlock = 20.0 / 5.612;
inline constexpr double kDiagonal = kSprintOneBlock * std::numbers::sqrt2;
// The take-off and the landing of a jump over a gap.
inline constexpr double kJumpPenalty = 2.0;
// The longest fall the search plans, and the longest it may be told to.
inline constexpr int kDefaultMaxFall = 3;
inline constexpr int kMaxFallLimit = 16;

// Ticks of a free fall from rest through `blocks` blocks.
double fall_ticks(int blocks);
// Ticks from a jump off the ground until the feet clear one block.
double jump_one_block_ticks();

double ascend_cost();
// Walking off an edge and falling `blocks` (1 to kMaxFallLimit).
double descend_cost(int blocks);
// A sprint jump across a gap to a block `distance` (2 or 3) away.
double sprint_jump_cost(int distance);

// Lower bounds per block of height for the goals' estimates: the least a
// block up or down adds to a path on top of its horizontal part.
double min_extra_per_block_up();
double min_extra_per_block_down();

}  // namespace calyra::pathfinder::costs
