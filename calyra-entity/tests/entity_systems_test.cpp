// The entity plugin's per-pass systems: pose and dimensions, looking,
// climbing, fluids, death and the log of new entities.

#include "calyra-entity/tests/plugin_fixture.hpp"

#include "platform/log/log.hpp"

#include <cmath>
#include <limits>

namespace calyra_entity::testing {
namespace {

using registries::EntityKind;

// A pose change has to reach the dimensions and then the bounding box within a single pass, so the
// systems behind them must run in that order. Three kinds are posed together because the same pose
// does not mean the same for each.
TEST(EntitySystems, PoseGivesCrouchingDimensionsAndBoxInOnePass) {
    PluginFixture f;
    f.load({0, 0});
    const Entity player =
        f.spawn(EntityKind::Player, {0.5, 16, 0.5}, 1, metadata::Player{}, data::Pose::Standing);
    const Entity zombie = f.spawn(EntityKind::Zombie, {2.5, 16, 2.5}, 2, data::Pose::Standing);
    const Entity sheep = f.spawn(EntityKind::Sheep, {4.5, 16, 4.5}, 3, data::Pose::Standing);
    f.pass();
    // Taken after the first pass has settled the standing pose, so that a later difference can
    // come only from the change below.
    const auto crouch_ticks = f.app.world().component_ticks<Crouching>(player)->changed;

    f.mut<data::Pose>(player) = data::Pose::Crouching;
    f.mut<data::Pose>(zombie) = data::Pose::Crouching;
    f.mut<data::Pose>(sheep) = data::Pose::Sleeping;
    f.pass();
    EXPECT_TRUE(f.get<Crouching>(player).value);
    EXPECT_EQ(f.get<EntityDimensions>(player), (EntityDimensions{0.6f, 1.5f, 1.27f, 0}));
    // The box is rebuilt from the new height: feet at 16 plus 1.5 puts its top at 17.5. A box left
    // over from the standing pose would be taller.
    EXPECT_DOUBLE_EQ(f.get<Physics>(player).bounding_box.max_y - 16, 1.5);
    // Crouching shrinks the player but not the zombie, which keeps the dimensions of its kind.
    EXPECT_EQ(f.get<EntityDimensions>(zombie), entity_dimensions_for_kind(EntityKind::Zombie));
    EXPECT_FALSE(f.get<Crouching>(zombie).value);  // not a player
    // Sleeping, in contrast, replaces the dimensions of a sheep, so that pose is not limited to
    // players.
    EXPECT_EQ(f.get<EntityDimensions>(sheep), (EntityDimensions{0.2f, 0.2f, 0.2f, 1}));
    EXPECT_NE(f.app.world().component_ticks<Crouching>(player)->changed, crouch_ticks);

    // An unchanged pose leaves Crouching unmarked.
    const auto after = f.app.world().component_ticks<Crouching>(player)->changed;
    // Writing the same value again would mark the component as changed and wake whatever watches
    // for changes, so the system has to compare before it writes.
    f.pass();
    EXPECT_EQ(f.app.world().component_ticks<Crouching>(player)->changed, after);

    // The local player's crouching is its own input's business.
    const Entity local = f.spawn(EntityKind::Player, {0.5, 16, 0.5}, 4, metadata::Player{},
                                 LocalEntity{}, data::Pose::Crouching);
    f.pass();
    // LocalEntity keeps the system away: the pose says crouching, yet the component stays false.
    EXPECT_FALSE(f.get<Crouching>(local).value);
}

// Pitch is clamped to -90 to 90, and a value that is not finite becomes 0 rather than being
// clamped, so an infinite yaw does not survive either.
TEST(EntitySystems, LookClampAndNonFiniteValues) {
    PluginFixture f;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float x_rot, expected;
    };
    for (const Case& c : {Case{120, 90}, Case{-95, -90}, Case{45, 45}, Case{nan, 0}}) {
        const Entity e = f.spawn(EntityKind::Pig, {0, 0, 0}, 1);
        // The yaw comes first in LookDirection and the pitch second.
        f.mut<LookDirection>(e) = {std::numeric_limits<float>::infinity(), c.x_rot};
        f.pass();
        EXPECT_EQ(f.get<LookDirection>(e).x_rot, c.expected) << c.x_rot;
        EXPECT_EQ(f.get<LookDirection>(e).y_rot, 0.0f);
    }
    // A position that is not finite leaves the box where it was.
    const Entity e = f.spawn(EntityKind::Pig, {1, 2, 3}, 9);
    f.pass();
    // Copied by value, so the later pass can't alter it. NaN never equals itself, so the final
    // comparison would also fail if the bad coordinate had leaked into the box.
    const Aabb box = f.get<Physics>(e).bounding_box;
    static_cast<Vec3&>(f.mut<Position>(e)).y = std::numeric_limits<double>::quiet_NaN();
    f.pass(true);
    EXPECT_EQ(f.get<Physics>(e).bounding_box, box);
}

// An open trapdoor can be climbed when the block below is a ladder facing the same way. A closed
// one can't, nor can an open one over a ladder that faces elsewhere or over no ladder. A ladder
// below the feet does not count by itself.
TEST(EntitySystems, Climbable) {
    PluginFixture f;
    f.load({0, 0});
    const BlockState vine = state_of(BlockKind::Vine);
    const BlockState ladder_north = state_of(BlockKind::Ladder, {{"facing", "north"}});
    const BlockState ladder_east = state_of(BlockKind::Ladder, {{"facing", "east"}});
    const BlockState open_north =
        state_of(BlockKind::OakTrapdoor, {{"facing", "north"}, {"open", "true"}});
    const BlockState closed_north =
        state_of(BlockKind::OakTrapdoor, {{"facing", "north"}, {"open", "false"}});
    struct Case {
        BlockState feet, below;
        bool climbable;
    };
    const Case cases[] = {{vine, {}, true},
                          {ladder_east, {}, true},
                          {open_north, ladder_north, true},
                          {open_north, ladder_east, false},
                          {closed_north, ladder_north, false},
                          {open_north, {}, false},
                          {{}, ladder_north, false}};
    const Entity local = f.spawn(EntityKind::Player, {3.5, 20, 3.5}, 1, LocalEntity{},
                                 calyra_core::GameMode::Survival);
    int i = 0;
    // One entity goes through all the cases in order, so the fourth also shows that a flag left
    // true by the third is cleared again.
    for (const Case& c : cases) {
        f.set({3, 20, 3}, c.feet);
        f.set({3, 19, 3}, c.below);
        f.pass();
        EXPECT_EQ(f.get<OnClimbable>(local).value, c.climbable) << "case " << i++;
    }
    // A spectator keeps what it had.
    f.set({3, 20, 3}, vine);
    // This pass must come before the switch to spectator: the last case left the flag false, and
    // it has to be true for the final check to show that it was kept.
    f.pass();
    f.mut<calyra_core::GameMode>(local) = calyra_core::GameMode::Spectator;
    f.set({3, 20, 3}, BlockState());
    f.pass();
    EXPECT_TRUE(f.get<OnClimbable>(local).value);
}

TEST(EntitySystems, FluidOnEyesAndLoadedChunk) {
    PluginFixture f;
    f.load({0, 0});
    const Entity e =
        f.spawn(EntityKind::Player, {1.5, 64 - 48, 1.5}, 1, metadata::AbstractLiving{});
    // Eyes 1.62 above y 16 lie in block 17.
    const BlockState source = blocks::block_kind_default_state(BlockKind::Water);
    // The eyes are a little over halfway up the block: under the surface of source water but above
    // that of the state four ids further on. Standing in a block with water is thus not enough.
    const BlockState four = *BlockState::from_id(source.id() + 4);
    f.set({1, 17, 1}, source);
    f.pass(true);
    EXPECT_EQ(f.get<FluidOnEyes>(e).kind, blocks::FluidKind::Water);
    EXPECT_TRUE(f.app.world().has<InLoadedChunk>(e));
    f.set({1, 17, 1}, four);
    f.pass(true);
    EXPECT_EQ(f.get<FluidOnEyes>(e).kind, blocks::FluidKind::Empty);
    // The function behind the check can be asked directly with a store, a feet position and an eye
    // height, and must agree with the system.
    EXPECT_EQ(fluid_on_eyes_at(*f.world->read()->chunk_store, {1.5, 16.0, 1.5}, 1.62f),
              blocks::FluidKind::Empty);

    // Out of the loaded column, then the world dropped.
    static_cast<Vec3&>(f.mut<Position>(e)).x = 40;
    // x 40 lies in chunk 2, which was never loaded, so the marker goes; moving back to chunk 0
    // restores it.
    f.pass(true);
    EXPECT_FALSE(f.app.world().has<InLoadedChunk>(e));
    static_cast<Vec3&>(f.mut<Position>(e)).x = 1.5;
    f.pass(true);
    EXPECT_TRUE(f.app.world().has<InLoadedChunk>(e));
    f.grid = calyra_world::new_view_chunk_grid(4);
    f.world.reset();
    // The entity has not moved since the last pass, yet losing its world must take the marker away
    // as well.
    f.pass(true);
    EXPECT_FALSE(f.app.world().has<InLoadedChunk>(e));
}

// The entities start at health 5 and run a pass first, so the marker is tested against a change in
// health and not against the spawn.
TEST(EntitySystems, DeadAtHealthZeroButNotNaN) {
    PluginFixture f;
    const Entity e = f.spawn(EntityKind::Zombie, {0, 0, 0}, 1, metadata::Health{5});
    f.pass();
    EXPECT_FALSE(f.app.world().has<components::Dead>(e));
    f.mut<metadata::Health>(e).value = 0;
    f.pass();
    EXPECT_TRUE(f.app.world().has<components::Dead>(e));

    const Entity n = f.spawn(EntityKind::Zombie, {0, 0, 0}, 2, metadata::Health{5});
    f.pass();
    // NaN fails every ordered comparison. A test for health at most zero leaves this entity alive,
    // while one written as not above zero would mark it dead.
    f.mut<metadata::Health>(n).value = std::numeric_limits<float>::quiet_NaN();
    f.pass();
    EXPECT_FALSE(f.app.world().has<components::Dead>(n));
}

TEST(EntitySystems, NewEntitiesAreLoggedOnce) {
    PluginFixture f;
    // The capture has to be in place before the pass that writes the lines.
    platform::log::ScopedCapture log;
    const Entity local = f.spawn(EntityKind::Player, {0, 0, 0}, 1, LocalEntity{});
    const Entity other = f.spawn(EntityKind::Pig, {0, 0, 0}, 2);
    f.pass();
    // The second pass adds no lines: an entity is announced when it is new, not on each pass.
    f.pass();
    int lines = 0;
    // Other targets may log during the passes too, so records are filtered before they are
    // counted.
    for (const auto& r : log.records())
        if (r.target == "calyra_entity::plugin") {
            ++lines;
            EXPECT_TRUE(r.message == fmt::format("new local entity: {}", local) ||
                        r.message == fmt::format("new entity: {}", other))
                << r.message;
        }
    EXPECT_EQ(lines, 2);
}

}  // namespace
}  // namespace calyra_entity::testing
