#pragma once
// The moves of a path: from a block where the player stands to the next
// one, each with what it needs of the world and what it costs.

#include "calyra/pathfinder/world.hpp"

#include <cstdint>
#include <string_view>

namespace calyra::pathfinder {

enum class MoveKind : std::uint8_t {
    // One block along an axis on the same level.
    Walk,
    // One block along both axes, with both corners free.
    Diagonal,
    // A jump up onto the next block along an axis.
    Ascend,
    // Off an edge along an axis, falling one or more blocks.
    Descend,
    // A running jump over a gap of one or two blocks along an axis.
    SprintJump,
};

std::string_view move_kind_name(MoveKind kind);

// One move: where the feet stand after it.
struct PathStep {
    BlockPos pos;
    MoveKind move = MoveKind::Walk;
    friend bool operator==(const PathStep&, const PathStep&) = default;
};

// Calls add(step, cost) for every move the world allows from `from`.
template <class Add>
void for_each_move(CachedWorld& world, const BlockPos& from, int max_fall, Add&& add);

// Whether the world still allows the move from `from`.
bool move_possible(CachedWorld& world, const BlockPos& from, const PathStep& step, int max_fall);

}  // namespace calyra::pathfinder

#include "calyra/pathfinder/moves_impl.hpp"
