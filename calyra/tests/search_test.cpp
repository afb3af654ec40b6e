/*
 * Checks the path search and its moves on small block grids built for each case. The open ground
 * has its top blocks at y = -1, so feet on it are at y = 0. Whole searches are judged by their
 * outcome, by where the path ends and by replaying it step by step through the move rules; single
 * moves are judged by kind and cost from the origin. The remaining tests cover the cost formulas,
 * the search bounds and coordinates near the integer limit. A grid is changed before the
 * CachedWorld used for the search is built over it.
 */
#include "calyra/pathfinder/search.hpp"

#include "calyra/tests/grid_world.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <string>

namespace {

using namespace calyra::pathfinder;
using calyra::testing::GridWorld;
using calyra::testing::kAir;
using calyra::testing::kind_state;
using calyra::testing::kStone;
using registries::BlockKind;

std::string show(const BlockPos& p) {
    return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " + std::to_string(p.z) +
           ")";
}

// Every step of the path is a move the world allows from the one before.
void expect_walkable(GridWorld& grid, const BlockPos& start, const std::vector<PathStep>& path,
                     int max_fall = costs::kDefaultMaxFall) {
    // The steps are checked through a cache of their own, not the one the search filled.
    CachedWorld world(grid);
    BlockPos at = start;
    for (const PathStep& step : path) {
        EXPECT_TRUE(move_possible(world, at, step, max_fall))
            << move_kind_name(step.move) << " from " << show(at) << " to " << show(step.pos);
        // Moves on even after a failed step, so each later step is still judged from where the
        // path claims to be.
        at = step.pos;
    }
}

// An empty path means the player stays put, so the start counts as its end.
BlockPos end_of(const BlockPos& start, const SearchResult& r) {
    return r.path.empty() ? start : r.path.back().pos;
}

// One search from `start` over a grid that `setup` has altered. `ends_well` is asked about the
// start itself when the path is empty.
struct GoalCase {
    std::string name;
    std::function<void(GridWorld&)> setup;
    BlockPos start;
    Goal goal;
    SearchOutcome outcome;
    // Where the path must end.
    std::function<bool(const BlockPos&)> ends_well;
    // No case sets this, so every search in the table has to finish without running into a bound.
    bool limit_hit = false;
};

TEST(PathSearch, ReachesGoalsAndStopsNearestToUnreachableOnes) {
    const std::vector<GoalCase> cases = {
        {"straight on open ground",
         [](GridWorld&) {},
         {0, 0, 0},
         BlockGoal{{10, 0, 0}},
         SearchOutcome::Reached,
         [](const BlockPos& p) {
             return p == BlockPos{10, 0, 0};
         }},
        {"around a wall",
         [](GridWorld& g) {
             // Two blocks are too high to climb, so the path has to pass beyond z = -3 or z = 3.
             for (int z = -3; z <= 3; ++z) g.pillar(5, z, 2);
         },
         {0, 0, 0},
         BlockGoal{{10, 0, 0}},
         SearchOutcome::Reached,
         [](const BlockPos& p) {
             return p == BlockPos{10, 0, 0};
         }},
        {"into a radius",
         [](GridWorld&) {},
         {0, 0, 0},
         RadiusGoal{{12.5, 0, 0.5}, 3},
         SearchOutcome::Reached,
         [](const BlockPos& p) {
             // Measured from the middle of the block, x = 9.5 is exactly 3 from 12.5, so the rim
             // of the radius counts as reached; x = 8.5 is 4 away and does not.
             return p == BlockPos{9, 0, 0};
         }},
        {"onto a column",
         [](GridWorld&) {},
         {0, 0, 0},
         XZGoal{5, -7},
         SearchOutcome::Reached,
         [](const BlockPos& p) { return p.x == 5 && p.z == -7 && p.y == 0; }},
        {"up a stair to a level",
         [](GridWorld& g) {
             // The columns are 1, 2 and 3 high, each a climb of one block from the last, which
             // puts the feet at y = 3 only at x = 3.
             for (int i = 1; i <= 3; ++i) g.pillar(i, 0, i);
         },
         {0, 0, 0},
         YGoal{3},
         SearchOutcome::Reached,
         [](const BlockPos& p) {
             return p == BlockPos{3, 3, 0};
         }},
        {"down into a pit to a level",
         [](GridWorld& g) {
             // With the blocks at -1 and -2 gone the floor is the one at -3, so the feet land at
             // -2 in a single fall of two.
             g.set({3, -1, 0}, kAir);
             g.set({3, -2, 0}, kAir);
         },
         {0, 0, 0},
         YGoal{-2},
         SearchOutcome::Reached,
         [](const BlockPos& p) {
             return p == BlockPos{3, -2, 0};
         }},
        {"walled in: the nearest outside",
         [](GridWorld& g) {
             // Eight columns ring the goal, whose own cell stays open. Of the four cells two
             // blocks away in a straight line, the one on the start's side is expected.
             for (int x = 9; x <= 11; ++x)
                 for (int z = -1; z <= 1; ++z)
                     if (x != 10 || z != 0) g.pillar(x, z, 3);
         },
         {0, 0, 0},
         BlockGoal{{10, 0, 0}},
         SearchOutcome::Partial,
         [](const BlockPos& p) {
             return p == BlockPos{8, 0, 0};
         }},
        {"beyond the loaded area: its edge",
         [](GridWorld&) {},
         {0, 0, 0},
         BlockGoal{{40, 0, 0}},
         SearchOutcome::Partial,
         [](const BlockPos& p) {
             // The grid ends at 16, and that last column still counts as loaded.
             return p == BlockPos{16, 0, 0};
         }},
        {"boxed in: no path",
         [](GridWorld& g) {
             // The ring closes round the start, so there is no first move and the path stays
             // empty.
             for (int x = -1; x <= 1; ++x)
                 for (int z = -1; z <= 1; ++z)
                     if (x != 0 || z != 0) g.pillar(x, z, 3);
         },
         {0, 0, 0},
         BlockGoal{{10, 0, 0}},
         SearchOutcome::NoPath,
         [](const BlockPos& p) {
             return p == BlockPos{0, 0, 0};
         }},
    };
    for (const GoalCase& c : cases) {
        SCOPED_TRACE(c.name);
        GridWorld grid(-16, 16);
        c.setup(grid);
        CachedWorld world(grid);
        const SearchResult r = find_path(world, c.start, c.goal);
        EXPECT_EQ(r.outcome, c.outcome);
        EXPECT_EQ(r.limit_hit, c.limit_hit);
        EXPECT_TRUE(c.ends_well(end_of(c.start, r))) << show(end_of(c.start, r));
        // Holds in both directions: a Reached path must end in the goal, and a Partial or NoPath
        // result must not.
        EXPECT_EQ(r.outcome == SearchOutcome::Reached, goal_reached(c.goal, end_of(c.start, r)));
        expect_walkable(grid, c.start, r.path);
    }
}

TEST(PathSearch, AroundAWallCostsMoreThanStraightAndKeepsOffIt) {
    GridWorld open_ground(-16, 16), walled(-16, 16);
    for (int z = -3; z <= 3; ++z) walled.pillar(5, z, 2);
    CachedWorld a(open_ground), b(walled);
    const auto straight = find_path(a, {0, 0, 0}, BlockGoal{{10, 0, 0}});
    const auto around = find_path(b, {0, 0, 0}, BlockGoal{{10, 0, 0}});
    EXPECT_NEAR(straight.cost, 10 * costs::kSprintOneBlock, 1e-9);
    EXPECT_GT(around.cost, straight.cost);
    // Height is not looked at, so a path over the top of the wall would fail too.
    for (const PathStep& s : around.path) EXPECT_FALSE(s.pos.x == 5 && std::abs(s.pos.z) <= 3);
}

// One move from the origin to `target`. When `kind` is empty no move may end there and `cost` is
// not read.
struct MoveCase {
    std::string name;
    std::function<void(GridWorld&)> setup;
    BlockPos target;
    // None when no move may end there.
    std::optional<MoveKind> kind;
    double cost = 0;
    int max_fall = costs::kDefaultMaxFall;
};

// Clears `depth` blocks downward from y = -1 at z = 0: a depth of 3 empties -1, -2 and -3, and the
// feet come to rest at y = -3.
void pit(GridWorld& g, int x, int depth) {
    for (int y = 1; y <= depth; ++y) g.set({x, -y, 0}, kAir);
}

TEST(PathMoves, EachMoveHasItsNeedsAndCost) {
    const double s = costs::kSprintOneBlock;
    const std::vector<MoveCase> cases = {
        {"walk", [](GridWorld&) {}, {1, 0, 0}, MoveKind::Walk, s},
        {"diagonal", [](GridWorld&) {}, {1, 0, 1}, MoveKind::Diagonal, costs::kDiagonal},
        {"diagonal past a corner",
         [](GridWorld& g) { g.pillar(1, 0, 2); },
         {1, 0, 1},
         std::nullopt},
        {"diagonal under a low corner",
         [](GridWorld& g) {
             // The block is at head height in one of the two cells beside the diagonal, so those
             // cells need room for the head as well as the feet.
             g.set({0, 1, 1}, kStone);
         },
         {1, 0, 1},
         std::nullopt},
        {"climb one block",
         [](GridWorld& g) { g.pillar(1, 0, 1); },
         {1, 1, 0},
         MoveKind::Ascend,
         costs::ascend_cost()},
        {"climb with a block over the head",
         [](GridWorld& g) {
             g.pillar(1, 0, 1);
             // The player fills y = 0 and 1; this block takes the space the jump would rise into.
             g.set({0, 2, 0}, kStone);
         },
         {1, 1, 0},
         std::nullopt},
        {"climb two blocks", [](GridWorld& g) { g.pillar(1, 0, 2); }, {1, 2, 0}, std::nullopt},
        {"fall one",
         [](GridWorld& g) { pit(g, 1, 1); },
         {1, -1, 0},
         MoveKind::Descend,
         costs::descend_cost(1)},
        {"fall three",
         [](GridWorld& g) { pit(g, 1, 3); },
         {1, -3, 0},
         MoveKind::Descend,
         costs::descend_cost(3)},
        {"fall four, past the bound", [](GridWorld& g) { pit(g, 1, 4); }, {1, -4, 0}, std::nullopt},
        {"fall four, with a longer bound",
         [](GridWorld& g) { pit(g, 1, 4); },
         {1, -4, 0},
         MoveKind::Descend,
         costs::descend_cost(4),
         4},
        {"jump a one-block gap",
         [](GridWorld& g) { g.hole(1, 0); },
         {2, 0, 0},
         MoveKind::SprintJump,
         costs::sprint_jump_cost(2)},
        {"jump a two-block gap",
         [](GridWorld& g) {
             // The cost goes by the distance jumped, not by the width of the gap: two missing
             // blocks make a jump of 3.
             g.hole(1, 0);
             g.hole(2, 0);
         },
         {3, 0, 0},
         MoveKind::SprintJump,
         costs::sprint_jump_cost(3)},
        {"a three-block gap is too wide",
         [](GridWorld& g) {
             for (int x = 1; x <= 3; ++x) g.hole(x, 0);
         },
         {4, 0, 0},
         std::nullopt},
        {"a gap under a low ceiling",
         [](GridWorld& g) {
             g.hole(1, 0);
             // Someone walking two blocks tall would fit beneath it, but the jump rises into it.
             g.set({1, 2, 0}, kStone);
         },
         {2, 0, 0},
         std::nullopt},
        {"into fire",
         [](GridWorld& g) {
             g.set({1, 0, 0}, kind_state(BlockKind::Fire));
         },
         {1, 0, 0},
         std::nullopt},
        {"onto lava",
         [](GridWorld& g) {
             g.set({1, -1, 0}, kind_state(BlockKind::Lava));
         },
         {1, 0, 0},
         std::nullopt},
        {"into water",
         [](GridWorld& g) {
             g.set({1, 0, 0}, kind_state(BlockKind::Water));
         },
         {1, 0, 0},
         std::nullopt},
        {"onto soul sand",
         [](GridWorld& g) {
             // Costs the same as stone; the search adds nothing for slow ground.
             g.set({1, -1, 0}, kind_state(BlockKind::SoulSand));
         },
         {1, 0, 0},
         MoveKind::Walk,
         s},
        {"onto a fence",
         [](GridWorld& g) {
             // A fence's collision is one and a half blocks high, so the feet cannot rest at y = 0
             // above it.
             g.set({1, -1, 0}, kind_state(BlockKind::OakFence));
         },
         {1, 0, 0},
         std::nullopt},
        {"through tall grass",
         [](GridWorld& g) {
             // Grass has no collision, so its cell counts as room.
             g.set({1, 0, 0}, kind_state(BlockKind::ShortGrass));
         },
         {1, 0, 0},
         MoveKind::Walk,
         s},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.name);
        GridWorld grid(-16, 16);
        c.setup(grid);
        CachedWorld world(grid);
        std::optional<std::pair<MoveKind, double>> found;
        for_each_move(world, {0, 0, 0}, c.max_fall, [&](const PathStep& step, double cost) {
            if (step.pos == c.target) found = std::pair{step.move, cost};
        });
        // Past this point both are set or both are empty, which makes reading *c.kind below valid.
        ASSERT_EQ(found.has_value(), c.kind.has_value());
        if (!found) continue;
        EXPECT_EQ(found->first, *c.kind);
        EXPECT_DOUBLE_EQ(found->second, c.cost);
    }
}

TEST(PathMoves, UnloadedBlocksAreNeitherRoomNorFloor) {
    // The grid starts at 0, so the origin is on its edge and everything at x = -1 is unloaded.
    GridWorld grid(0, 16);
    CachedWorld world(grid);
    bool west = false;
    for_each_move(world, {0, 0, 0}, 3, [&](const PathStep& step, double) {
        if (step.pos.x < 0) west = true;
    });
    EXPECT_FALSE(west);
}

TEST(PathCosts, FallsAndJumpsTakeTheTimeThePhysicsGives) {
    // Falling from rest the feet are at 0, -0.0784, -0.2337, -0.4641,
    // -0.7668 after five ticks and pass -1 in the sixth.
    EXPECT_GT(costs::fall_ticks(1), 5.0);
    // The feet pass -1 during the sixth tick, so the time lies between five and six.
    EXPECT_LT(costs::fall_ticks(1), 6.0);
    // Stops one short of the limit because the body also asks for n + 1.
    for (int n = 1; n < costs::kMaxFallLimit; ++n)
        EXPECT_LT(costs::fall_ticks(n), costs::fall_ticks(n + 1));
    // A jump at 0.42 is at 0.42, 0.7532 and 1.0013: it clears a block in
    // its third tick.
    EXPECT_GT(costs::jump_one_block_ticks(), 2.0);
    EXPECT_LT(costs::jump_one_block_ticks(), 3.0);
}

TEST(PathSearch, PrefersJumpingATrenchToWalkingRoundIt) {
    GridWorld grid(-32, 32);
    // Going round would mean walking at least 21 blocks to the side and back, against one jump
    // from x = 0 to x = 2.
    for (int z = -20; z <= 20; ++z) grid.hole(1, z);
    CachedWorld world(grid);
    const auto r = find_path(world, {0, 0, 0}, BlockGoal{{4, 0, 0}});
    ASSERT_EQ(r.outcome, SearchOutcome::Reached);
    ASSERT_FALSE(r.path.empty());
    EXPECT_EQ(r.path.front(), (PathStep{{2, 0, 0}, MoveKind::SprintJump}));
    expect_walkable(grid, {0, 0, 0}, r.path);
}

// The goal lies well inside the grid, so only a bound can cut the search short. The path it then
// gives must still be walkable and end nearer the goal, by the heuristic, than the start.
TEST(PathSearch, TheNodeAndTimeBoundsGiveTheBestPartialPath) {
    GridWorld grid(-300, 300);
    const Goal goal = BlockGoal{{200, 0, 37}};
    const double start_h = goal_heuristic(goal, {0, 0, 0});
    struct Bound {
        std::string name;
        SearchLimits limits;
    };
    SearchLimits few_nodes;
    few_nodes.max_nodes = 50;
    SearchLimits no_time;
    // Even with no time at all a path is expected, so some nodes must be expanded before the clock
    // can end the search.
    no_time.timeout = std::chrono::nanoseconds(0);
    for (const Bound& b : {Bound{"nodes", few_nodes}, Bound{"time", no_time}}) {
        SCOPED_TRACE(b.name);
        CachedWorld world(grid);
        const auto r = find_path(world, {0, 0, 0}, goal, b.limits);
        EXPECT_EQ(r.outcome, SearchOutcome::Partial);
        EXPECT_TRUE(r.limit_hit);
        EXPECT_LE(r.nodes, b.limits.max_nodes);
        ASSERT_FALSE(r.path.empty());
        EXPECT_LT(goal_heuristic(goal, r.path.back().pos), start_h);
        expect_walkable(grid, {0, 0, 0}, r.path);
    }
    // The loop only shows that the bound is not exceeded; this shows that the search uses all of
    // it.
    SearchLimits exact;
    exact.max_nodes = 50;
    CachedWorld world(grid);
    EXPECT_EQ(find_path(world, {0, 0, 0}, goal, exact).nodes, 50u);
}

TEST(PathSearch, ColumnsFarPastTheWorldBorderAreNotSearched) {
    constexpr int kTop = std::numeric_limits<std::int32_t>::max();
    // Start and goal both lie inside this grid, so NoPath with no node visited cannot be put down
    // to unloaded blocks. A jump of 3 from kTop - 2 would overflow a 32-bit coordinate.
    GridWorld grid(kTop - 40, kTop);
    CachedWorld world(grid);
    const auto r = find_path(world, {kTop - 2, 0, kTop - 2}, BlockGoal{{kTop - 20, 0, kTop - 20}});
    EXPECT_EQ(r.outcome, SearchOutcome::NoPath);
    EXPECT_EQ(r.nodes, 0u);
}

}  // namespace
