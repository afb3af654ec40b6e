/*
 * Names the kinds of moves and checks a planned step against the world again. The check runs the
 * same generator that lists the moves, so the two cannot disagree on the rules.
 */
#include "calyra/pathfinder/moves.hpp"

namespace calyra::pathfinder {

std::string_view move_kind_name(MoveKind kind) {
    switch (kind) {
        case MoveKind::Walk:
            return "Walk";
        case MoveKind::Diagonal:
            return "Diagonal";
        case MoveKind::Ascend:
            return "Ascend";
        case MoveKind::Descend:
            return "Descend";
        case MoveKind::SprintJump:
            return "SprintJump";
    }
    // Reached only by a value that is none of the enumerators.
    return "?";
}

bool move_possible(CachedWorld& world, const BlockPos& from, const PathStep& step, int max_fall) {
    bool found = false;
    for_each_move(world, from, max_fall, [&](const PathStep& s, double) {
        // Position and kind must both match.
        if (s == step) found = true;
    });
    return found;
}

}  // namespace calyra::pathfinder
