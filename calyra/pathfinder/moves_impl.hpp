/*
 * Lists the moves open to a player standing at a block and hands each with its cost to the
 * caller's add. The four axis directions come first, each giving a walk, a fall, a jump over a gap
 * or a climb, depending on the blocks there. What they learn about free sides is kept and then
 * decides which diagonals are tried.
 */
#pragma once
// The move generator, inline for the search's inner loop.

#include "calyra/pathfinder/costs.hpp"
#include "calyra/pathfinder/moves.hpp"

namespace calyra::pathfinder {

namespace detail {

inline BlockPos offset(const BlockPos& p, int dx, int dy, int dz) {
    return {p.x + dx, p.y + dy, p.z + dz};
}

}  // namespace detail

template <class Add>
void for_each_move(CachedWorld& world, const BlockPos& from, int max_fall, Add&& add) {
    using detail::offset;
    // The order +x, -x, +z, -z is relied on by the side_room lookups for the diagonals.
    constexpr int kAxes[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    // Above the head, for the jumps.
    const bool head_room = world.open(offset(from, 0, 2, 0));
    bool side_room[4];
    for (int i = 0; i < 4; ++i) {
        const int dx = kAxes[i][0], dz = kAxes[i][1];
        const BlockPos next = offset(from, dx, 0, dz);
        side_room[i] = world.room(next);
        if (side_room[i]) {
            const BlockClass below = world.at(offset(next, 0, -1, 0));
            if (below == BlockClass::Floor) {
                add(PathStep{next, MoveKind::Walk}, costs::kSprintOneBlock);
            } else if (below == BlockClass::Open) {
                // Off the edge: the first floor below ends the fall.
                for (int n = 1; n <= max_fall; ++n) {
                    // n is the number of blocks fallen, with the floor one below the landing: from
                    // feet at 64 over a floor at 61 the loop stops at n = 2 and lands at 62. Past
                    // max_fall no descent is offered.
                    const BlockPos land = offset(next, 0, -n, 0);
                    const BlockClass under = world.at(offset(land, 0, -1, 0));
                    if (under == BlockClass::Floor) {
                        add(PathStep{land, MoveKind::Descend}, costs::descend_cost(n));
                        break;
                    }
                    // A block that is neither floor nor open ends the search down this column.
                    if (under != BlockClass::Open) break;
                }
                // Across the gap, when the arc above it is free.
                if (head_room && world.open(offset(next, 0, 2, 0))) {
                    // Distance 2 clears one block, distance 3 clears two. The longer jump is tried
                    // only when the nearer landing has open space beneath, and it may be offered
                    // beside a descent on the same side.
                    for (int distance = 2; distance <= 3; ++distance) {
                        const BlockPos land = offset(from, dx * distance, 0, dz * distance);
                        // An obstacle at distance 2 also stands in the way of distance 3, so the
                        // loop ends.
                        if (!world.open(offset(land, 0, 2, 0)) || !world.room(land)) break;
                        const BlockClass under = world.at(offset(land, 0, -1, 0));
                        if (under == BlockClass::Floor) {
                            add(PathStep{land, MoveKind::SprintJump},
                                costs::sprint_jump_cost(distance));
                            break;
                        }
                        if (under != BlockClass::Open) break;
                    }
                }
            }
        } else if (head_room) {
            const BlockPos up = offset(next, 0, 1, 0);
            // The blocked neighbour itself must be the floor to climb onto, with room above it.
            if (world.floor(next) && world.room(up))
                add(PathStep{up, MoveKind::Ascend}, costs::ascend_cost());
        }
    }
    // Diagonals need both corners free so the box does not catch on them.
    constexpr int kCorners[4][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
    for (const auto& c : kCorners) {
        const int dx = c[0], dz = c[1];
        // Picks the axis entry by sign: corner 1, -1 reads entries 0 and 3.
        const bool x_side = side_room[dx > 0 ? 0 : 1];
        const bool z_side = side_room[dz > 0 ? 2 : 3];
        if (!x_side || !z_side) continue;
        const BlockPos next = offset(from, dx, 0, dz);
        // Only the same level is checked, so diagonals neither climb nor fall.
        if (world.standable(next)) add(PathStep{next, MoveKind::Diagonal}, costs::kDiagonal);
    }
}

}  // namespace calyra::pathfinder
