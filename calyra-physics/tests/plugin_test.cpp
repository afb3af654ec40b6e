// Physics in the store: the systems and their order, who they visit, the
// previous-tick boxes, and a scripted walk through a world built here.

#include "calyra-physics/plugin.hpp"
#include "calyra-entity/tests/plugin_fixture.hpp"
#include "calyra-physics/client_movement.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using calyra_core::BlockPos;
using calyra_core::Vec3;
using calyra_entity::Jumping;
using calyra_entity::LocalEntity;
using calyra_entity::Physics;
using calyra_entity::Position;
using calyra_entity::testing::state_of;
using calyra_physics::HasClientLoaded;
using calyra_physics::client_movement::ClientMovementState;
using calyra_physics::collision::entity_collisions::LastBoundingBox;
using platform::ecs::Entity;
using registries::BlockKind;
using registries::EntityKind;

struct PhysicsFixture : calyra_entity::testing::PluginFixture {
    PhysicsFixture() {
        app.add_plugins(calyra_physics::PhysicsPlugin{});
        for (int x = -1; x <= 2; ++x)
            for (int z = -1; z <= 1; ++z) load({x, z});
    }
    Entity spawn_player(Vec3 at) {
        return spawn(EntityKind::Player, at, 1, LocalEntity{}, HasClientLoaded{},
                     calyra_physics::Sprinting{}, ClientMovementState{},
                     calyra_physics::PlayerAbilities{});
    }
    // One game tick as the network loop runs it: a pass with the tick, then
    // two without.
    void game_tick() {
        pass(true);
        pass();
        pass();
    }
};

TEST(PhysicsPlugin, RegistersTheChainUnderItsNames) {
    PhysicsFixture f;
    const auto names = f.app.world().schedules().get(calyra_physics::GameTick)->system_names();
    const std::vector<std::string> chain = {
        "calyra_physics::fluids::update_in_water_state_and_do_fluid_pushing",
        "calyra_physics::update_old_position",
        "calyra_physics::fluids::update_swimming",
        "calyra_physics::ai_step",
        "calyra_physics::travel::travel",
        "calyra_physics::apply_effects_from_blocks",
    };
    for (const std::string& name : chain)
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
    const auto update = f.app.world().schedules().get(platform::ecs::Update)->system_names();
    EXPECT_NE(std::find(update.begin(), update.end(),
                        "calyra_physics::collision::entity_collisions::update_last_bounding_box"),
              update.end());
}

TEST(PhysicsPlugin, OnlyLoadedLocalPlayersMoveWhileEveryOldPositionFollows) {
    PhysicsFixture f;
    const Vec3 air{4.5, 40, 4.5};
    const Entity mob = f.spawn(EntityKind::Zombie, air, 2);
    const Entity unloaded = f.spawn(EntityKind::Player, Vec3{8.5, 40, 4.5}, 3, LocalEntity{},
                                    calyra_physics::Sprinting{}, ClientMovementState{});
    const Entity player = f.spawn_player(Vec3{12.5, 40, 4.5});
    f.game_tick();
    EXPECT_EQ(f.get<Position>(mob), air);
    EXPECT_EQ(f.get<Physics>(mob).velocity, Vec3{});
    EXPECT_EQ(f.get<Physics>(mob).old_position, air);
    EXPECT_EQ(f.get<Physics>(unloaded).velocity, Vec3{});
    EXPECT_EQ(f.get<Physics>(player).velocity.y, -0.0784000015258789);
    EXPECT_EQ(f.get<Physics>(player).old_position, (Vec3{12.5, 40, 4.5}));

    // The teleport is seen as the old position of the next tick.
    f.mut<Position>(mob) = Position{Vec3{1.5, 30, 1.5}};
    f.game_tick();
    EXPECT_EQ(f.get<Physics>(mob).old_position, (Vec3{1.5, 30, 1.5}));
}

TEST(PhysicsPlugin, LastBoundingBoxTrailsThePhysicsBox) {
    PhysicsFixture f;
    const Entity player = f.spawn_player(Vec3{4.5, 40, 4.5});
    const Entity idle = f.spawn(EntityKind::Zombie, Vec3{8.5, 16, 8.5}, 2);
    EXPECT_EQ(f.app.world().get<LastBoundingBox>(player), nullptr);
    f.pass();  // queues the inserts
    ASSERT_NE(f.app.world().get<LastBoundingBox>(player), nullptr);
    EXPECT_EQ(f.get<LastBoundingBox>(player).box, f.get<Physics>(player).bounding_box);
    f.game_tick();  // from rest the first tick only gains speed
    const auto before = f.get<LastBoundingBox>(player).box;

    // During the tick the player moves; its copy moves only on the next pass.
    f.pass(true);
    f.pass();
    EXPECT_EQ(f.get<LastBoundingBox>(player).box, f.get<Physics>(player).bounding_box);
    EXPECT_NE(f.get<LastBoundingBox>(player).box, before);

    // An entity whose Physics does not change keeps its copy untouched.
    f.mut<LastBoundingBox>(idle).box.min_x = -100;
    f.pass();
    EXPECT_EQ(f.get<LastBoundingBox>(idle).box.min_x, -100);
}

TEST(PhysicsPlugin, LivingSpeedBringsASpeedChangeOneTickLate) {
    PhysicsFixture f;
    const Entity player = f.spawn_player(Vec3{4.5, 16, 4.5});
    f.app.world().insert(player, calyra_physics::quenk::LivingSpeed{0.1f},
                         calyra_physics::quenk::ExtraAttributes{});
    f.game_tick();
    f.game_tick();  // standing on the floor now
    ASSERT_TRUE(f.get<Physics>(player).on_ground);
    f.mut<calyra_entity::Attributes>(player).movement_speed.base = 0.2;
    f.mut<Physics>(player).forward_input = 1;
    f.game_tick();
    // This tick still walks at 0.1; the next at 0.2.
    EXPECT_EQ(f.get<Physics>(player).velocity.z, double(0.1f) * 0.546000063419342);
    EXPECT_EQ(f.get<calyra_physics::quenk::LivingSpeed>(player).value, 0.2f);
    const double vz = f.get<Physics>(player).velocity.z;
    f.game_tick();
    EXPECT_EQ(f.get<Physics>(player).velocity.z, (vz + double(0.2f)) * 0.546000063419342);
}

// ---- the scripted walk

// The world: a stone floor up to y 16. Lane A (x 2) leads over a slab, a
// stair and a raised floor to a wall; lane B (x 6) is a raised ledge to
// sneak along; lane C (x 10) a pool with a current; lane D (x 14) ice; lane
// E (x 18) a ladder; lane F (x 22) a bubble column.
struct Course : PhysicsFixture {
    Entity player;
    std::vector<std::string> failures;

    Course() {
        const auto stone = state_of(BlockKind::Stone);
        set({2, 16, 8}, state_of(BlockKind::OakSlab));
        set({2, 16, 9}, state_of(BlockKind::OakStairs, {{"facing", "south"}}));
        for (int z = 10; z <= 13; ++z) set({2, 16, z}, stone);
        for (int y = 17; y <= 18; ++y) set({2, y, 13}, stone);

        for (int z = 0; z <= 4; ++z) set({6, 16, z}, stone);

        const auto water = state_of(BlockKind::Water);
        for (int x = 9; x <= 11; ++x)
            for (int z = 0; z <= 6; ++z)
                for (int y = 16; y <= 17; ++y) set({x, y, z}, water);
        for (int x = 9; x <= 11; ++x) set({x, 16, 7}, state_of(BlockKind::Water, {{"level", "2"}}));

        for (int z = 0; z <= 15; ++z) set({14, 15, z}, state_of(BlockKind::Ice));

        for (int y = 16; y <= 20; ++y) {
            set({18, y, 4}, stone);
            set({18, y, 3}, state_of(BlockKind::Ladder, {{"facing", "north"}}));
        }

        for (int y = 16; y <= 19; ++y)
            set({22, y, 3}, state_of(BlockKind::BubbleColumn, {{"drag", "false"}}));
        set({22, 20, 3}, water);
        for (int y = 16; y <= 20; ++y) {
            set({21, y, 3}, stone);
            set({23, y, 3}, stone);
            set({22, y, 2}, stone);
            set({22, y, 4}, stone);
        }
        player = spawn_player(Vec3{2.5, 16, 0.5});
    }

    Physics& physics() { return mut<Physics>(player); }
    Vec3 position() { return get<Position>(player); }
    void teleport(Vec3 to) {
        mut<Position>(player) = Position{to};
        Physics& p = physics();
        p.velocity = {};
        p.fall_distance = 0;
        p.on_ground = false;
        pass();
    }

    // One tick with the given controls; the invariants must hold after it.
    void tick(float forward, bool jump = false, bool sneak = false) {
        physics().forward_input = forward;
        mut<Jumping>(player).value = jump;
        mut<ClientMovementState>(player).sneak = sneak;
        game_tick();
        const Physics& p = get<Physics>(player);
        const Vec3 at = position();
        if (at.y < 16) failures.push_back(fmt::format("below the floor at {}", at.y));
        if (p.fall_distance < 0) failures.push_back("negative fall distance");
        if (p.on_ground && p.fall_distance != 0) failures.push_back("on ground while falling");
    }
};

TEST(PhysicsCourse, ScriptedInputMatchesTheGoldens) {
    Course c;
    const double walk = double(0.1f);
    const double ground = 0.546000063419342;
    const double air = double(0.91f);
    const double drag = double(0.98f);

    // Settle: the first tick falls from rest, the second lands.
    c.tick(0);
    EXPECT_EQ(c.physics().velocity.y, -0.0784000015258789);
    c.tick(0);
    EXPECT_TRUE(c.physics().on_ground);
    EXPECT_EQ(c.position().y, 16);

    // Walk on stone: v' = (v + 0.1) x 0.546, z' = z + v + 0.1.
    double z = 0.5, vz = 0;
    for (int i = 0; i < 10; ++i) {
        c.tick(1);
        z += vz + walk;
        vz = (vz + walk) * ground;
        EXPECT_DOUBLE_EQ(c.position().z, z) << "walk " << i;
        EXPECT_EQ(c.position().y, 16) << "walk " << i;
        EXPECT_TRUE(c.physics().on_ground) << "walk " << i;
    }

    // Jump while walking: the take-off tick still has ground friction, then
    // the air rules until the floor is met again.
    c.tick(1, true);
    double y = 16 + 0.41999998688697815;
    double vy = (0.41999998688697815 - 0.08) * drag;
    z += vz + walk;
    vz = (vz + walk) * ground;
    EXPECT_EQ(c.position().y, y);
    EXPECT_DOUBLE_EQ(c.position().z, z);
    const double air_speed = double(0.02f);
    int airborne = 0;
    while (airborne < 20) {
        c.tick(1);
        ++airborne;
        if (c.physics().on_ground) break;
        y += vy;
        vy = (vy - 0.08) * drag;
        z += vz + air_speed;
        vz = (vz + air_speed) * air;
        EXPECT_DOUBLE_EQ(c.position().y, y) << "air " << airborne;
        EXPECT_DOUBLE_EQ(c.position().z, z) << "air " << airborne;
    }
    EXPECT_EQ(c.position().y, 16);

    // Onwards over the slab (16.5), the stair (17) and the raised floor to
    // the wall at z 13, which stops the box at 12.7.
    double highest = 16;
    bool stepped_to_slab = false;
    for (int i = 0; i < 40; ++i) {
        const double before = c.position().y;
        c.tick(1);
        highest = std::max(highest, c.position().y);
        if (before == 16 && c.position().y == 16.5) stepped_to_slab = true;
    }
    EXPECT_TRUE(stepped_to_slab);
    EXPECT_EQ(highest, 17);
    EXPECT_EQ(c.position().y, 17);
    // The box's half width is 0.6 as f32, halved.
    EXPECT_EQ(c.position().z, 13 - double(0.6f) / 2);
    EXPECT_TRUE(c.physics().horizontal_collision);
    EXPECT_EQ(c.physics().velocity.z, 0);

    // Sneak along the ledge of lane B to its end at z 5: the box never
    // leaves it.
    c.teleport({6.5, 17, 2.5});
    for (int i = 0; i < 24; ++i) {
        c.tick(1, false, true);
        EXPECT_EQ(c.position().y, 17) << "sneak " << i;
        EXPECT_LT(c.position().z, 5.3) << "sneak " << i;
    }
    EXPECT_GT(c.position().z, 5.0);

    // Swim in the pool: in water two blocks deep, jumping rises by swimming.
    c.teleport({10.5, 16, 2.5});
    c.tick(0);
    EXPECT_TRUE(c.physics().in_water);
    EXPECT_EQ(c.physics().water_height, double(8.0f / 9.0f + 17.0f) - 16.001);
    const double before_swim = c.position().y;
    for (int i = 0; i < 6; ++i) c.tick(0, true);
    EXPECT_GT(c.position().y, before_swim);
    EXPECT_TRUE(c.physics().in_water);

    // The current of the lower water at the pool's end pushes south.
    c.teleport({10.5, 16, 7.5});
    c.tick(0);
    EXPECT_GT(c.physics().velocity.z, 0);

    // Ice: the ground factors are 0.2295 for the speed and 0.8918 for drag.
    c.teleport({14.5, 16, 0.5});
    c.tick(0);
    c.tick(0);
    ASSERT_TRUE(c.physics().on_ground);
    const double ice_speed = double(0.1f * float(0.22949621081352234));
    z = 0.5;
    vz = 0;
    for (int i = 0; i < 5; ++i) {
        c.tick(1);
        z += vz + ice_speed;
        vz = (vz + ice_speed) * 0.891800045967102;
        EXPECT_DOUBLE_EQ(c.position().z, z) << "ice " << i;
    }

    // The ladder: walking into it climbs.
    c.teleport({18.5, 16, 2.5});
    for (int i = 0; i < 14; ++i) c.tick(1);
    EXPECT_TRUE(c.get<calyra_entity::OnClimbable>(c.player).value);
    EXPECT_GT(c.position().y, 16.5);

    // The bubble column pushes up through the water above it.
    c.teleport({22.5, 16, 3.5});
    c.tick(0);
    for (int i = 0; i < 5; ++i) {
        const double below = c.position().y;
        c.tick(0);
        EXPECT_GT(c.position().y, below) << "column " << i;
    }
    EXPECT_EQ(c.physics().fall_distance, 0);

    for (const std::string& failure : c.failures) ADD_FAILURE() << failure;
}

}  // namespace
