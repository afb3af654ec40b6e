// The local player's tick physics without the store: collision, jumping,
// travel, fluids and bubble columns against a small world of placed blocks.

#include "calyra-physics/collision/movement.hpp"
#include "calyra-physics/ai_step.hpp"
#include "calyra-physics/block_effects.hpp"
#include "calyra-physics/fluids/fluids.hpp"
#include "calyra-physics/tests/test_world.hpp"
#include "calyra-physics/travel/travel.hpp"
#include "registries/generated/mob_effects.hpp"

#include <gtest/gtest.h>

#include <map>

namespace {

using calyra_core::Aabb;
using calyra_core::BlockPos;
using calyra_core::Vec3;
using calyra_entity::Physics;
using calyra_physics::collision::MoveContext;
using calyra_physics::collision::WorldView;
using calyra_physics::testing::state;
using calyra_physics::testing::TestWorld;
using platform::ecs::Entity;

class MapBoxes final : public calyra_physics::collision::EntityBoxes {
public:
    bool collidable(Entity e) const override { return boats.count(e) != 0; }
    std::optional<Aabb> last_box(Entity e) const override {
        auto it = boats.find(e);
        if (it == boats.end()) return std::nullopt;
        return it->second;
    }
    std::map<Entity, Aabb> boats;
};

// Builds the box from the feet position: 0.3 to each side and 1.8 up. Feet at {0.5, 64, 0.5} give
// x 0.2 to 0.8 and y 64 to 65.8, which is where the stopping points expected below come from.
Aabb player_box(const Vec3& at) {
    return {at.x - 0.3, at.y, at.z - 0.3, at.x + 0.3, at.y + 1.8, at.z + 0.3};
}

// One player standing at a position over a world with a stone floor at y 63.
struct Mover {
    TestWorld world;
    calyra_physics::collision::entity_collisions::EntitiesByChunk index;
    MapBoxes boxes;
    Physics physics;
    Vec3 position;
    calyra_entity::Attributes attributes;
    calyra_physics::client_movement::ClientMovementState controls;
    calyra_physics::PlayerAbilities abilities;
    calyra_entity::ActiveEffects effects;
    // Built from the world and the index above it, so it must stay declared after both. Blocks and
    // index entries that a test adds later belong to the same objects.
    WorldView view{world, &index, -64};
    // Holds pointers to the members of this same Mover, set in the constructor. A copied Mover
    // would still point into the one it was copied from, so tests build each one in place.
    MoveContext ctx;

    // The floor covers x and z from -4 to 4, with its top at 64. The ground flag follows the floor
    // argument and not the height, so a test that starts in the air over a floor must clear it
    // itself.
    explicit Mover(Vec3 at = {0.5, 64, 0.5}, bool floor = true) : position(at) {
        if (floor)
            for (int x = -4; x <= 4; ++x)
                for (int z = -4; z <= 4; ++z) world.set({x, 63, z}, state("stone"));
        place(at);
        physics.on_ground = floor;
        ctx.position = &position;
        ctx.physics = &physics;
        ctx.world = &view;
        ctx.boxes = &boxes;
        ctx.attributes = &attributes;
        ctx.effects = &effects;
        ctx.speed = 0.1f;
    }
    // Sets the position, the box and the old position together, because collision works on the box
    // and a position changed alone would disagree with it. Velocity and flags stay as they were.
    void place(Vec3 at) {
        position = at;
        physics.bounding_box = player_box(at);
        physics.old_position = at;
    }
    // The movement is passed apart from the stored velocity, so a test that checks what a
    // collision does to the velocity has to set both.
    void move(Vec3 movement) { calyra_physics::collision::move_entity(ctx, movement); }
    // Runs one travel step, then rebuilds the box from the resulting position so that the two
    // agree for later checks.
    void travel() {
        calyra_physics::travel::travel_entity(ctx, nullptr);
        physics.bounding_box = player_box(position);
    }
};

// The wall's face is at x 1 and the box reaches 0.3 ahead of its centre, so x stops at 0.7 after
// 0.2 of the 0.5 asked for. The z part runs its full 0.1 and keeps its velocity.
TEST(MoveEntity, WallBlocksOnlyTheAxisThatMeetsIt) {
    Mover m;
    // Two blocks high, so the wall covers the whole 1.8 of the box and there is no top within
    // reach to step onto.
    for (int y = 64; y <= 65; ++y) m.world.set({1, y, 0}, state("stone"));
    m.physics.velocity = {0.5, 0, 0.1};
    m.move({0.5, 0, 0.1});
    EXPECT_DOUBLE_EQ(m.position.x, 0.7);
    EXPECT_DOUBLE_EQ(m.position.z, 0.6);
    EXPECT_EQ(m.position.y, 64);
    EXPECT_TRUE(m.physics.horizontal_collision);
    EXPECT_EQ(m.physics.velocity.x, 0);
    EXPECT_EQ(m.physics.velocity.z, 0.1);
}

// The box edge starts at x 0.8 and would meet the slab at 1. Lifting the box by 0.5 lets it make
// the full 0.4, so x ends at 0.9 and no horizontal collision is reported.
TEST(MoveEntity, StepsUpOntoASlabWithinTheTick) {
    Mover m;
    m.world.set({1, 64, 0}, state("oak_slab"));
    m.move({0.4, -0.08, 0});
    EXPECT_EQ(m.position.y, 64.5);
    EXPECT_DOUBLE_EQ(m.position.x, 0.9);
    EXPECT_FALSE(m.physics.horizontal_collision);
    EXPECT_TRUE(m.physics.on_ground);
}

// Half a block separates the feet from the floor, so a fall of 1 is cut to 0.5. The stop must
// clear both the 3 blocks of earlier fall and the downward velocity.
TEST(MoveEntity, FallingOntoTheFloorResetsFallAndVelocity) {
    Mover m({0.5, 64.5, 0.5}, true);
    m.physics.on_ground = false;
    m.physics.fall_distance = 3;
    m.physics.velocity = {0, -1, 0};
    m.move({0, -1, 0});
    EXPECT_EQ(m.position.y, 64);
    EXPECT_TRUE(m.physics.on_ground);
    EXPECT_TRUE(m.physics.vertical_collision);
    EXPECT_EQ(m.physics.fall_distance, 0);
    EXPECT_EQ(m.physics.velocity.y, 0);
}

// The underside of the block is at y 66 and the box is 1.8 tall, so the feet stop at 64.2. A
// vertical collision counts as ground only when moving down, hence the cleared ground flag.
TEST(MoveEntity, CeilingStopsARiseWithoutGround) {
    Mover m;
    m.world.set({0, 66, 0}, state("stone"));
    m.physics.velocity = {0, 0.42, 0};
    m.move({0, 0.42, 0});
    EXPECT_DOUBLE_EQ(m.position.y, 64.2);
    EXPECT_TRUE(m.physics.vertical_collision);
    EXPECT_FALSE(m.physics.on_ground);
    EXPECT_EQ(m.physics.velocity.y, 0);
}

// The player still stands on the floor, but with no downward movement nothing meets it, so the
// ground flag turns false. The earlier value survives in last_on_ground.
TEST(MoveEntity, ZeroMoveClearsTheFlagsAndKeepsThePosition) {
    Mover m;
    m.physics.horizontal_collision = m.physics.vertical_collision = true;
    m.move({0, 0, 0});
    EXPECT_EQ(m.position, (Vec3{0.5, 64, 0.5}));
    EXPECT_FALSE(m.physics.horizontal_collision);
    EXPECT_FALSE(m.physics.vertical_collision);
    EXPECT_FALSE(m.physics.on_ground);
    EXPECT_TRUE(m.physics.last_on_ground);
}

// The first case is held back at the edge, and each of the others changes one condition that lifts
// the hold.
TEST(MoveEntity, SneakingStopsAtTheEdgeUnlessFlyingRisingOrWithoutAbilities) {
    struct Case {
        const char* name;
        bool abilities, flying;
        double dy;
        bool held_back;
    };
    const Case cases[] = {
        {"sneaking", true, false, 0, true},
        {"flying", true, true, 0, false},
        {"rising", true, false, 0.1, false},
        {"no abilities", false, false, 0, false},
    };
    for (const Case& c : cases) {
        // Only the block under the player, whose box overhangs its east edge
        // (x 1) by 0.55.
        Mover m({1.25, 64, 0.5}, false);
        m.world.set({0, 63, 0}, state("stone"));
        // Without the floor argument the constructor leaves this false, so it is set by hand to
        // make the player count as standing.
        m.physics.on_ground = true;
        m.controls.sneak = true;
        m.ctx.movement_state = &m.controls;
        m.abilities.flying = c.flying;
        // The abilities are optional in the context. A null pointer turns the edge hold off, even
        // though the player is sneaking.
        m.ctx.abilities = c.abilities ? &m.abilities : nullptr;
        m.move({0.2, c.dy, 0});
        if (c.held_back) {
            // Each step of 0.05 down to 0 would still leave the box beyond the
            // edge.
            EXPECT_NEAR(m.position.x, 1.25, 1e-12) << c.name;
        } else {
            // The full 0.2 is made. The west side of the box is then at 1.15, past the block's
            // edge at 1, with nothing underneath.
            EXPECT_NEAR(m.position.x, 1.45, 1e-12) << c.name;
        }
    }
}

// The end position lies inside both the wall and the floor, so neither was consulted. Stale
// collision flags are cleared, while the ground flag keeps the true it got from the constructor.
TEST(MoveEntity, SpectatorPassesThroughAndKeepsOnGround) {
    Mover m;
    for (int y = 64; y <= 65; ++y) m.world.set({1, y, 0}, state("stone"));
    m.ctx.spectator = true;
    m.physics.horizontal_collision = true;
    m.move({1.0, -0.5, 0});
    EXPECT_EQ(m.position, (Vec3{1.5, 63.5, 0.5}));
    EXPECT_FALSE(m.physics.horizontal_collision);
    EXPECT_FALSE(m.physics.vertical_collision);
    EXPECT_TRUE(m.physics.on_ground);
}

TEST(MoveEntity, BoatsNearbyBlockButNotTheMoverOrOtherEntities) {
    Mover m;
    const Entity self = Entity{1, 0}, boat = Entity{2, 0}, mob = Entity{3, 0};
    m.ctx.entity = self;
    // The boat stands in the next column east (chunk 1), within 2 blocks,
    // too high to step onto.
    const Aabb boat_box{16.2, 64, 0, 17.6, 65, 1};
    m.boxes.boats[boat] = boat_box;
    m.boxes.boats[self] = m.physics.bounding_box;
    m.index[{1, 0}].insert(boat);
    m.index[{0, 0}].insert(self);
    // The mob is indexed but has no entry in the box map, so it is found in the chunk and then
    // passed over as not collidable.
    m.index[{0, 0}].insert(mob);
    m.place({15.5, 64, 0.5});
    // The constructor's floor ends at x 4, so the player needs its own strip here. The box edge
    // starts at 15.8 and meets the boat at 16.2, which leaves 0.4 of the 1.0 asked for.
    for (int x = 12; x <= 20; ++x) m.world.set({x, 63, 0}, state("stone"));
    m.move({1.0, 0, 0});
    EXPECT_DOUBLE_EQ(m.position.x, 15.9);
    EXPECT_TRUE(m.physics.horizontal_collision);
}

// The first tick's speed and velocity factors, to the last bit.
TEST(Travel, GroundAndAirFactorsMatchTheirGoldens) {
    {
        Mover m({0.5, 80, 0.5});
        m.physics.on_ground = false;
        m.travel();
        // Gravity comes first and drag second: (0 - 0.08) x 0.98, with the drag as f32.
        EXPECT_EQ(m.physics.velocity.y, -0.0784000015258789);
    }
    {
        Mover m;
        m.physics.velocity = {1.0, 0, 0};
        m.travel();
        // Stone's friction of 0.6 times the air factor 0.91 gives 0.546, applied to the velocity
        // after the move.
        EXPECT_EQ(m.physics.velocity.x, 0.546000063419342);
    }
    {
        Mover m;
        // Replaces the stone floor with ice, whose drag is 0.98 x 0.91 = 0.8918.
        for (int x = -4; x <= 4; ++x)
            for (int z = -4; z <= 4; ++z) m.world.set({x, 63, z}, state("ice"));
        m.physics.forward_input = 1;
        m.travel();
        // The speed is multiplied in f32 and only then widened. Doing the product in double would
        // change the last bits, and the comparison is exact.
        const float speed = 0.1f * float(0.22949621081352234);
        EXPECT_EQ(m.physics.velocity.z, double(speed) * 0.891800045967102);
    }
}

TEST(Travel, ServerModifiersChangeFrictionAndDrag) {
    calyra_physics::quenk::ExtraAttributes extra;
    extra.friction_modifier.base = 2;
    {
        Mover m;
        m.ctx.extra_attributes = &extra;
        m.physics.velocity = {1.0, 0, 0};
        m.travel();
        // The modifier scales the loss and not the factor: 1 - (1 - 0.6) x 2 = 0.2, then times
        // 0.91. The long literal is that 0.2 after f32 rounding.
        EXPECT_EQ(m.physics.velocity.x, double(0.91f * float(0.20000004768371582)));
    }
    extra.friction_modifier.base = 1;
    extra.air_drag_modifier.base = 20;
    {
        Mover m({0.5, 80, 0.5});
        m.physics.on_ground = false;
        m.ctx.extra_attributes = &extra;
        m.physics.velocity = {1.0, 0, 0};
        m.travel();
        // The same rule gives 1 - (1 - 0.91) x 20 = -0.8 sideways. The factor stops at 0, so the
        // velocity vanishes instead of turning round.
        EXPECT_EQ(m.physics.velocity.x, 0);
        // Downwards it gives 1 - (1 - 0.98) x 20 = 0.6, which is applied after gravity.
        EXPECT_EQ(m.physics.velocity.y, 0.6000003814697266 * -0.08);
    }
}

TEST(Travel, WaterEfficiencyGivesTheGroundFactorAndSwimSpeed) {
    Mover m;
    m.world.set({0, 64, 0}, state("water"));
    // No fluid step runs in this test, so the flag is set by hand to choose the water rules.
    m.physics.in_water = true;
    m.attributes.water_movement_efficiency.base = 1;
    m.physics.velocity = {1.0, 0, 0};
    m.physics.forward_input = 1;
    m.travel();
    // (0.1 - 0.02) x 1 + 0.02 in f32 is the swim speed added before the factor.
    EXPECT_EQ(m.physics.velocity.x, 0.546000063419342);
    // The f32 sum ends just below 0.1f, so the literal is spelled out. Writing 0.1f here would
    // fail the exact comparison.
    EXPECT_EQ(m.physics.velocity.z, 0.09999999403953552 * 0.546000063419342);
}

// The fall speed of 2 is replaced by 0.1 before drag. Ordinary gravity would have given (-2 -
// 0.08) x 0.98, about -2.04.
TEST(Travel, UnloadedGroundHoldsTheFallAtAFixedSpeed) {
    Mover m({0.5, 80, 0.5}, false);
    m.world.set_unloaded_reads_none(true);
    m.physics.on_ground = false;
    m.physics.velocity = {0, -2, 0};
    m.travel();
    EXPECT_EQ(m.physics.velocity.y, -0.1 * double(0.98f));
}

TEST(Jump, PowerFromAttributesEffectsAndSprint) {
    struct Case {
        const char* name;
        double strength;
        // Counts from zero: a value of 1 adds 0.1 x (1 + 1) = 0.2 to the strength. An empty value
        // leaves the effect out altogether.
        std::optional<std::int32_t> boost;
        bool sprint;
        Vec3 expected;
    };
    const Case cases[] = {
        {"default", 0.42, {}, false, {0, 0.41999998688697815, 0}},
        {"boost 1", 0.42, 1, false, {0, double(0.42f + 0.2f), 0}},
        {"strength 0", 0, {}, false, {0, 0, 0}},
        {"sprinting south", 0.42, {}, true, {0, 0.41999998688697815, double(0.2f)}},
    };
    for (const Case& c : cases) {
        Mover m;
        calyra_physics::quenk::ExtraAttributes extra;
        extra.jump_strength.base = c.strength;
        if (c.boost)
            m.effects.effects[registries::MobEffect::JumpBoost] =
                calyra_entity::MobEffectData{*c.boost, 100, {}};
        // The input takes a pointer to the flag, so the variable must outlive the call.
        const bool jumping = true;
        calyra_physics::AiStepInput in;
        in.jumping = &jumping;
        in.position = m.position;
        in.sprinting = c.sprint;
        in.effects = &m.effects;
        in.kind = registries::EntityKind::Player;
        in.extra = &extra;
        in.world = &m.world;
        calyra_physics::ai_step_entity(m.physics, in);
        EXPECT_EQ(m.physics.velocity, c.expected) << c.name;
        // The delay starts even when the strength is 0. Only the impulse flag depends on the jump
        // having any power.
        EXPECT_EQ(m.physics.no_jump_delay, 10u) << c.name;
        EXPECT_EQ(m.physics.has_impulse, c.strength != 0) << c.name;
    }
}

TEST(AiStep, DelayTinyVelocitiesSinkingAndSwimmingUp) {
    Mover m;
    const bool jumping = true;
    calyra_physics::AiStepInput in;
    in.jumping = &jumping;
    in.effects = &m.effects;
    in.kind = registries::EntityKind::Player;
    in.world = &m.world;
    // Jump is held on the ground, but a delay of 2 only counts down to 1 in this call, so the
    // upward 0.5 is not replaced by a jump. The 0.002 on x and z is small enough to be dropped to
    // 0.
    m.physics.no_jump_delay = 2;
    m.physics.velocity = {0.002, 0.5, 0.002};
    calyra_physics::ai_step_entity(m.physics, in);
    EXPECT_EQ(m.physics.velocity, (Vec3{0, 0.5, 0}));
    EXPECT_EQ(m.physics.no_jump_delay, 1u);

    // Deep water: rise 0.04 a tick instead of jumping; sneaking sinks as much.
    m.physics.in_water = true;
    m.physics.water_height = 1.0;
    m.physics.velocity = {};
    calyra_physics::ai_step_entity(m.physics, in);
    EXPECT_EQ(m.physics.velocity.y, double(0.04f));
    in.sneak = true;
    // Null means that no jump is asked for, which leaves sneaking alone to set the vertical speed.
    in.jumping = nullptr;
    m.physics.velocity = {};
    calyra_physics::ai_step_entity(m.physics, in);
    EXPECT_EQ(m.physics.velocity.y, double(-0.04f));
    EXPECT_EQ(m.physics.no_jump_delay, 0u);
}

TEST(Fluids, HeightTouchAndTheLeastPushOfACurrent) {
    Mover m({0.5, 64, 0.5});
    m.world.set({0, 64, 0}, state("water"));
    EXPECT_TRUE(calyra_physics::fluids::update_fluid_height_and_push(
        m.physics, m.world, blocks::FluidKind::Water, 0.014));
    // A source's surface is 8/9 up its block. The depth is measured from the box shrunk by 0.001,
    // so from 64.001 and not 64, giving about 0.888.
    EXPECT_EQ(m.physics.water_height, double(8.0f / 9.0f + 64.0f) - 64.001);
    EXPECT_EQ(m.physics.velocity, Vec3{});

    // Level 1 beside the source, and feet high in the source: a weak
    // current to the east.
    m.world.set({1, 64, 0}, state("water", {{"level", "1"}}));
    m.place({0.5, 64.6, 0.5});
    m.physics.velocity = {};
    (void)calyra_physics::fluids::update_fluid_height_and_push(m.physics, m.world,
                                                               blocks::FluidKind::Water, 0.014);
    // The push is raised to a least value of 0.0045, as the depth at the feet is only about 0.288.
    // It points east, from the surface at 8/9 down to the lower one.
    EXPECT_NEAR(m.physics.velocity.x, 0.0045000000000000005, 1e-18);
    EXPECT_EQ(m.physics.velocity.z, 0);

    // A box that ends at the surface touches nothing.
    Mover above({0.5, 64.0 + 8.0 / 9.0 + 0.01, 0.5});
    above.world.set({0, 64, 0}, state("water"));
    EXPECT_FALSE(calyra_physics::fluids::update_fluid_height_and_push(
        above.physics, above.world, blocks::FluidKind::Water, 0.014));
    EXPECT_EQ(above.physics.water_height, 0);
}

TEST(Fluids, FallingWaterFlowsAndBlocksMotionFollowsTheShape) {
    TestWorld w;
    w.set({0, 64, 0}, state("water", {{"level", "8"}}));
    w.set({1, 64, 0}, state("water", {{"level", "3"}}));
    const auto fluid = blocks::fluid_state_of_block_state(state("water", {{"level", "8"}}));
    // The flow has unit length: the direction comes from the drop towards the lower water in the
    // east, while the size of that drop does not show in the result.
    EXPECT_EQ(calyra_physics::fluids::fluid_flow(fluid, w, {0, 64, 0}), (Vec3{1, 0, 0}));

    EXPECT_TRUE(calyra_physics::fluids::blocks_motion(state("stone")));
    EXPECT_FALSE(calyra_physics::fluids::blocks_motion(state("white_carpet")));
    EXPECT_FALSE(calyra_physics::fluids::blocks_motion(blocks::BlockState()));
}

// Inside the column the change is 0.06 up or 0.03 down, capped at 0.7 and -0.3; at the top it is
// 0.1 up, capped at 1.8, or 0.03 down. So -0.29 - 0.03 = -0.32 becomes -0.3, and a rise of 2.0 is
// cut to the cap.
TEST(BubbleColumn, PushesOrPullsOncePerStateWithCaps) {
    struct Case {
        const char* name;
        bool drag, water_above;
        double vy, expected;
        // Starts at 5 in each case. It is reset only under water, so leaving through the top keeps
        // the fall so far.
        double fall_after;
    };
    const Case cases[] = {
        {"up under water", false, true, 0, 0.06, 0},
        {"up under water, capped", false, true, 2.0, 0.7, 0},
        {"up at the top", false, false, 0, 0.1, 5},
        {"up at the top, capped", false, false, 2.0, 1.8, 5},
        {"down under water", true, true, -0.29, -0.3, 0},
        {"down at the top", true, false, -0.5, -0.53, 5},
    };
    for (const Case& c : cases) {
        Mover m({0.5, 64, 0.5});
        const auto column = state("bubble_column", {{"drag", c.drag ? "true" : "false"}});
        m.world.set({0, 64, 0}, column);
        // The block above the column decides which pair of rules applies: water means inside, an
        // empty state means the top.
        m.world.set({0, 65, 0}, c.water_above ? state("water") : blocks::BlockState());
        m.physics.velocity.y = c.vy;
        m.physics.fall_distance = 5;
        calyra_entity::EntityDimensions dims{0.6f, 1.8f, 1.62f, 0};
        calyra_physics::apply_effects_of_blocks_passed(m.physics, m.position, dims, m.world);
        EXPECT_NEAR(m.physics.velocity.y, c.expected, 1e-12) << c.name;
        EXPECT_EQ(m.physics.fall_distance, c.fall_after) << c.name;
    }
}

}  // namespace
