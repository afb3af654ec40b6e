// The path execution in a store of its own: a world of chunk columns, a
// client that the test moves from node to node (physics is not part of
// it), and the six systems of the game tick.

#include "calyra/pathfinder/pathfinder.hpp"
#include "calyra-client/plugins/movement.hpp"
#include "calyra-core/registry_holder.hpp"
#include "calyra-entity/components.hpp"
#include "calyra-entity/physics.hpp"
#include "calyra-entity/schedules.hpp"
#include "calyra-physics/collision/world_blocks.hpp"
#include "calyra-world/shared_world.hpp"
#include "calyra/bot/bot.hpp"
#include "registries/generated/block_kinds.hpp"

#include "calyra/tests/messages.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

namespace ecs = platform::ecs;
namespace pf = calyra::pathfinder;
using calyra_core::BlockPos;
using ecs::Entity;

const blocks::BlockState kStone = blocks::block_kind_default_state(registries::BlockKind::Stone);
const blocks::BlockState kAir;

// Columns over x and z in [-32, 32), solid from y = -16 to -1; the client
// stands at (0.5, 0, 0.5).
struct PathStore {
    ecs::App app;
    calyra_core::RegistryHolder holder;
    calyra_world::SharedWorldRef world;
    // Kept as long as the fixture lives, so the columns stay owned here whatever the chunk store
    // itself holds on to.
    std::vector<calyra_world::SharedChunk> columns;
    Entity client;

    PathStore() {
        app.init_resource<calyra_world::Worlds>();
        app.add_plugins(calyra::bot::BotPlugin{}, pf::PathfinderPlugin{});
        world = calyra_world::worlds_get_or_insert(
            *app.world().resource_mut<calyra_world::Worlds>(),
            calyra_world::WorldName("minecraft:overworld"), 64, -16, holder);
        auto w = world->write();
        for (int cx = -2; cx < 2; ++cx)
            for (int cz = -2; cz < 2; ++cz) {
                calyra_world::Chunk chunk;
                // A height of 64 from y = -16 gives four sections of 16. Section 0 covers y = -16
                // to -1, so filling it with stone puts the top of the floor at y = 0, where the
                // client stands.
                chunk.sections.resize(4);
                chunk.sections[0].states = calyra_world::PalettedContainer::single_value(
                    calyra_world::ContainerKind::BlockStates, kStone.id());
                // The count has to agree with the states set by hand: 16 * 16 * 16 blocks, none of
                // them air.
                chunk.sections[0].block_count = 4096;
                columns.push_back(w->chunk_store->store_chunk({cx, cz}, std::move(chunk)));
            }
        calyra_entity::Physics physics;
        // Set by hand, as no physics runs here to find the ground.
        physics.on_ground = true;
        client = app.world().spawn(calyra_entity::Position{{0.5, 0, 0.5}}, physics,
                                   calyra_world::WorldName("minecraft:overworld"),
                                   calyra_entity::LookDirection{}, calyra_entity::LocalEntity{},
                                   calyra_entity::Jumping{});
        app.update();
    }

    // Writes to the chunk store only. The test sends the pathfinder no message about it, so the
    // effect on a path shows after the next tick.
    void set(BlockPos pos, blocks::BlockState state) {
        (void)world->write()->chunk_store->set_block_state(pos, state);
    }
    void pillar(int x, int z, int height) {
        for (int y = 0; y < height; ++y) set({x, y, z}, kStone);
    }
    // One tick has passed when this returns: a path that could be found is in place, but the
    // client has not been steered along it yet.
    void go(pf::Goal goal, pf::SearchLimits limits = {}) {
        app.world().write_message(pf::GotoEvent{client, goal, limits});
        app.update();
        tick();
    }
    // The schedule is run directly, so the test decides when a tick passes; the update after it
    // lets the app handle what the tick left queued.
    void tick() {
        app.world().run_schedule(calyra_entity::GameTick);
        app.update();
    }
    // Puts the client in the middle of the block, as if it had walked there: {4, 0, 2} becomes
    // (4.5, 0, 2.5). The pathfinder notices the reached node only in the next tick.
    void stand_at(const BlockPos& p) {
        auto pos = app.world().get_mut<calyra_entity::Position>(client);
        static_cast<calyra_core::Vec3&>(pos->write()) = {p.x + 0.5, double(p.y), p.z + 0.5};
    }
    const pf::ExecutingPath* executing() { return app.world().get<pf::ExecutingPath>(client); }
    // A copy, so that the path before a change can be compared with the one after it. Without an
    // executing path it is empty.
    std::vector<pf::PathStep> path() {
        const auto* ex = executing();
        return ex ? std::vector<pf::PathStep>(ex->path.begin(), ex->path.end())
                  : std::vector<pf::PathStep>{};
    }
    // Whether the moves are all allowed by the world as it is now.
    bool walkable(BlockPos from, const std::vector<pf::PathStep>& steps) {
        // The guard must be held until the last move is checked, since the view reads through it.
        // The view is made anew for each call because it keeps what it has read and would miss a
        // block set later.
        const auto guard = world->read();
        const calyra_physics::collision::ChunkStoreBlocks blocks(*guard->chunk_store);
        pf::CachedWorld view(blocks);
        for (const auto& s : steps) {
            // Each move starts where the one before ended, so a gap between two steps fails as
            // well as a blocked step. An empty path passes, which is why callers check for that
            // separately.
            if (!pf::move_possible(view, from, s, 3)) return false;
            from = s.pos;
        }
        return true;
    }
};

using calyra::testing::Seen;

struct PatchCase {
    std::string name;
    std::function<void(PathStore&)> change;
    // When false, the change must bring no new search result at all, and the outcome below is not
    // looked at.
    bool patched;
    pf::SearchOutcome outcome = pf::SearchOutcome::Reached;
};

TEST(PathExecution, ABlockChangeOnThePathPatchesItAndKeepsTheWalkedPart) {
    const BlockPos goal{10, 0, 0};
    const std::vector<PatchCase> cases = {
        {"a block set on the path ahead", [](PathStore& s) { s.pillar(5, 0, 2); }, true},
        {"the floor under the path taken away",
         [](PathStore& s) {
             // The column is emptied down to the bottom of the world, so there is no lower floor
             // to drop to.
             for (int y = -16; y < 0; ++y) s.set({6, y, 0}, kAir);
         },
         true},
        {"a block set beside the path", [](PathStore& s) { s.pillar(5, 3, 2); }, false},
        {"the goal walled in",
         [](PathStore& s) {
             // Eight pillars, three blocks high, ring the goal and leave the goal block itself
             // free.
             for (int x = 9; x <= 11; ++x)
                 for (int z = -1; z <= 1; ++z)
                     if (x != 10 || z != 0) s.pillar(x, z, 3);
         },
         // Nothing is nearer to it than where the path now stops.
         true, pf::SearchOutcome::NoPath},
    };
    for (const PatchCase& c : cases) {
        SCOPED_TRACE(c.name);
        PathStore s;
        s.go(pf::BlockGoal{goal});
        const auto before = s.path();
        // The straight way from x = 0 to x = 10 is ten moves of one block; the check on the kept
        // moves below builds on this.
        ASSERT_EQ(before.size(), 10u);
        // Made after the first search, so only results caused by the change are counted.
        Seen<pf::PathFoundEvent> found(s.app.world());
        c.change(s);
        s.tick();
        const auto after = s.path();
        const auto patches = found.take(s.app.world());
        ASSERT_EQ(patches.size(), c.patched ? 1u : 0u);
        EXPECT_TRUE(s.walkable({0, 0, 0}, after));
        if (!c.patched) {
            EXPECT_EQ(after, before);
            continue;
        }
        EXPECT_TRUE(patches[0].patch);
        EXPECT_EQ(patches[0].outcome, c.outcome);
        EXPECT_NE(after, before);
        // The moves before the first one the change broke are kept.
        const auto kept = std::mismatch(before.begin(), before.end(), after.begin(), after.end());
        // The nearest change is at x = 5, so the moves to x = 1, 2 and 3 lie before it in each
        // patched case. The fourth is left open, as a way around may already turn off there.
        EXPECT_GE(kept.first - before.begin(), 3);
        ASSERT_FALSE(after.empty());
        // Only a search that reached the goal may end on it; the walled-in case keeps a path that
        // stops short and is marked partial.
        EXPECT_EQ(after.back().pos == goal, c.outcome == pf::SearchOutcome::Reached);
        EXPECT_EQ(s.executing()->partial, c.outcome != pf::SearchOutcome::Reached);
    }
}

TEST(PathExecution, TheFeetBlockOfAnyPositionTheServerSends) {
    constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
    constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Rounded down, not towards zero: -0.5 is in block -1, and 2.99 is still in block 2.
    EXPECT_EQ(pf::feet_block({-0.5, 63.0, 2.99}), (BlockPos{-1, 63, 2}));
    // On soul sand the feet stand below the block's top.
    EXPECT_EQ(pf::feet_block({0.5, 62.875, 0.5}), (BlockPos{0, 63, 0}));
    // NaN becomes 0 and anything beyond the range is held at its nearest end. A plain cast of such
    // a double to an integer is undefined in C++, so the limits must be applied first.
    EXPECT_EQ(pf::feet_block({nan, inf, -inf}), (BlockPos{0, kMax, kMin}));
    EXPECT_EQ(pf::feet_block({1e300, -1e300, 0}), (BlockPos{kMax, kMin, 0}));
}

TEST(PathExecution, SteersWithTheMovementAndLookEvents) {
    namespace movement = calyra_client::plugins::movement;
    PathStore s;
    Seen<movement::StartSprintEvent> sprints(s.app.world());
    Seen<calyra::bot::LookAtEvent> looks(s.app.world());
    s.go(pf::BlockGoal{{10, 0, 0}});
    // The path is found at the end of the first tick and walked from the next.
    s.tick();
    EXPECT_EQ(sprints.take(s.app.world()).size(), 1u);
    const auto turned = looks.take(s.app.world());
    ASSERT_EQ(turned.size(), 1u);
    // The first node is block {1, 0, 0}, and the client looks at its middle: x = 1.5, z = 0.5.
    EXPECT_DOUBLE_EQ(turned[0].position.x, 1.5);
    EXPECT_DOUBLE_EQ(turned[0].position.z, 0.5);
    // Facing +x is a yaw of -90.
    EXPECT_NEAR(s.app.world().get<calyra_entity::LookDirection>(s.client)->y_rot, -90, 1e-3);
    s.tick();
    // The client has not moved, so the target is the same and no second look event is sent.
    EXPECT_TRUE(looks.take(s.app.world()).empty());
}

TEST(PathExecution, EndsAtTheGoalWhenUnreachableAndWhenStopped) {
    struct Case {
        std::string name;
        std::function<void(PathStore&)> setup;
        BlockPos goal;
        pf::PathEnd end;
        // False where the end is already reported within go, which leaves no path to walk.
        bool walk = true;
    };
    const std::vector<Case> cases = {
        {"walked to the goal", [](PathStore&) {}, {4, 0, 2}, pf::PathEnd::GoalReached},
        {"already there", [](PathStore&) {}, {0, 0, 0}, pf::PathEnd::GoalReached, false},
        {"walked to the nearest place to a walled-in goal",
         [](PathStore& s) {
             for (int x = 5; x <= 7; ++x)
                 for (int z = -1; z <= 1; ++z)
                     if (x != 6 || z != 0) s.pillar(x, z, 3);
         },
         {6, 0, 0},
         pf::PathEnd::Unreachable},
        {"boxed in from the start",
         [](PathStore& s) {
             for (int x = -1; x <= 1; ++x)
                 for (int z = -1; z <= 1; ++z)
                     if (x != 0 || z != 0) s.pillar(x, z, 3);
         },
         {6, 0, 0},
         pf::PathEnd::Unreachable,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PathStore s;
        c.setup(s);
        Seen<pf::PathEndedEvent> ended(s.app.world());
        s.go(pf::BlockGoal{c.goal});
        if (c.walk) {
            const auto steps = s.path();
            ASSERT_FALSE(steps.empty());
            for (const auto& step : steps) {
                // Taken before each move, so an end reported before the last node fails here, and
                // the check after the loop sees only what the last tick reported.
                EXPECT_TRUE(ended.take(s.app.world()).empty());
                s.stand_at(step.pos);
                s.tick();
            }
        }
        const auto ends = ended.take(s.app.world());
        ASSERT_EQ(ends.size(), 1u);
        EXPECT_EQ(ends[0].end, c.end);
        // Whichever way it ends, both components must be gone, or a later tick would go on
        // steering.
        EXPECT_FALSE(s.app.world().has<pf::Pathfinder>(s.client));
        EXPECT_FALSE(s.app.world().has<pf::ExecutingPath>(s.client));
    }

    PathStore s;
    Seen<pf::PathEndedEvent> ended(s.app.world());
    s.go(pf::BlockGoal{{8, 0, 8}});
    ASSERT_TRUE(s.executing());
    s.app.world().write_message(pf::StopPathfindingEvent{s.client});
    // An update is enough to stop; no game tick is run here.
    s.app.update();
    const auto ends = ended.take(s.app.world());
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].end, pf::PathEnd::Stopped);
    EXPECT_FALSE(s.executing());
}

TEST(PathExecution, APartialPathFromTheNodeBoundIsSearchedOnFromItsEnd) {
    PathStore s;
    pf::SearchLimits few;
    // Far too few for the twenty blocks to the goal. The search stops at this bound and not for
    // want of places to look, so the path is partial but not exhausted.
    few.max_nodes = 6;
    Seen<pf::PathFoundEvent> found(s.app.world());
    s.go(pf::BlockGoal{{20, 0, 0}}, few);
    ASSERT_TRUE(s.executing());
    EXPECT_TRUE(s.executing()->partial);
    EXPECT_FALSE(s.executing()->exhausted);
    const auto first = s.path();
    // The walk below leaves out the last two nodes, so with three there is at least one step to
    // take, and the index size - 3 used at the end is valid.
    ASSERT_GE(first.size(), 3u);
    (void)found.take(s.app.world());
    // Near the end of the partial path the search goes on from its end.
    for (std::size_t i = 0; i + 2 < first.size(); ++i) {
        s.stand_at(first[i].pos);
        s.tick();
    }
    const auto more = found.take(s.app.world());
    ASSERT_FALSE(more.empty());
    // The new search starts from the last node of the old path, not from the client, and is
    // reported as a continuation rather than a patch.
    EXPECT_EQ(more[0].start, first.back().pos);
    EXPECT_FALSE(more[0].patch);
    const auto now = s.path();
    ASSERT_FALSE(now.empty());
    EXPECT_GT(now.back().pos.x, first.back().pos.x);
    // The client stands on the third node from the old end, so this checks the rest of the old
    // path, the join and the new part in one go.
    EXPECT_TRUE(s.walkable(first[first.size() - 3].pos, now));
}

}  // namespace
