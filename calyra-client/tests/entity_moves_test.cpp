// The moves of the entities a client is told about: relative moves from the
// kept base, rotations, teleports, position syncs and motion.
#include "calyra-client/tests/entities_fixture.hpp"
#include "platform/log/log.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace entities_test;
using platform::log::Level;

TEST(Entities, RelativeMovesDecodeFromTheKeptBase) {
    struct Case {
        const char* name;
        Vec3 base;
        std::array<std::int16_t, 3> delta;
        Vec3 want;
    };
    // For one unit, 0.5 is 2048 steps, plus 1 is 2049. For the halves case, -2.5 steps round to
    // -3, and adding 1 gives -2; rounding to even would give -1. Components with a zero delta,
    // such as 0.1, keep their exact value instead of being rounded to a step.
    const Case cases[] = {
        {"one unit", {0.5, 64, 0.1}, {1, 0, 0}, {0.500244140625, 64, 0.1}},
        {"a block back", {10, 64, 0}, {-4096, 0, 0}, {9, 64, 0}},
        {"only z", {0.1, 0.3, 0}, {0, 0, 5}, {0.1, 0.3, 5.0 / 4096}},
        {"halves away from zero", {-2.5 / 4096, 0, 0}, {1, 0, 0}, {-2.0 / 4096, 0, 0}},
        {"saturated",
         {1e300, 0, 0},
         {1, 0, 0},
         {static_cast<double>(std::numeric_limits<std::int64_t>::max()) / 4096.0, 0, 0}},
    };
    for (const Case& c : cases) {
        // A new client per case lets id 9 spawn at that case's base, untouched by earlier moves.
        Joined j;
        j.add(9, uuid(1), c.base);
        const Entity e = *j.of(9);
        j.packet(move_pos(9, c.delta[0], c.delta[1], c.delta[2], true));
        EXPECT_EQ(j.pos(e), c.want) << c.name;
        // The decoded position is also kept as the base for the next move.
        EXPECT_EQ(j.physics(e).delta_base, c.want) << c.name;
        EXPECT_TRUE(j.physics(e).on_ground) << c.name;
    }

    // Moves go on from the decoded base, not from where a teleport put it;
    // a zero move puts the entity back on the base.
    Joined j;
    j.add(9, uuid(1), {0.5, 64, 0});
    const Entity e = *j.of(9);
    // The base is now 0.500244140625, one step beyond the spawn position.
    j.packet(move_pos(9, 1, 0, 0));
    gp::ClientboundTeleportEntity tp;
    tp.id = 9;
    tp.change.pos = {100, 80, 100};
    // Sets the position but leaves the base alone, so the two differ until the next move.
    j.packet(std::move(tp));
    EXPECT_EQ(j.pos(e), (Vec3{100, 80, 100}));
    j.packet(move_pos(9, 0, 0, 0));
    EXPECT_EQ(j.pos(e), (Vec3{0.500244140625, 64, 0}));
}

TEST(Entities, RotationMovesTurnAndCarryTheGroundFlags) {
    struct Case {
        std::int8_t y, x;
        float want_y, want_x;
    };
    // The y byte comes first and turns freely, so 127 gives 178.59375. The x byte is pitch, held
    // to 90 degrees either way, so -128 gives -90 rather than -180.
    for (const Case c : {Case{64, 64, 90, 90}, Case{-64, -64, -90, -90},
                         Case{-128, -128, -180, -90}, Case{127, 127, 178.59375f, 90}}) {
        Joined j;
        j.add(9, uuid(1), {1, 64, 1});
        const Entity e = *j.of(9);
        j.packet(gp::ClientboundMoveEntityRot{9, {c.y, c.x}, true});
        EXPECT_EQ(j.look(e), (LookDirection{c.want_y, c.want_x})) << int{c.y};
        // A rotation alone touches neither the position nor the base.
        EXPECT_EQ(j.pos(e), (Vec3{1, 64, 1}));
        EXPECT_EQ(j.physics(e).delta_base, (Vec3{1, 64, 1}));
    }
    Joined j;
    j.add(9, uuid(1), {1, 64, 1});
    const Entity e = *j.of(9);
    // 4096 steps make one block, and 64 of 256 rotation steps make a quarter turn.
    j.packet(gp::ClientboundMoveEntityPosRot{9, {4096, 0, 0}, {64, 0}, true});
    EXPECT_EQ(j.pos(e), (Vec3{2, 64, 1}));
    EXPECT_EQ(j.look(e), (LookDirection{90, 0}));
    // This move carries no rotation, so the look must survive it. The ground flag goes from true
    // to false, and last_on_ground keeps the earlier true.
    j.packet(move_pos(9, 0, 4096, 0, false));
    EXPECT_EQ(j.look(e), (LookDirection{90, 0}));
    EXPECT_TRUE(j.physics(e).last_on_ground);
    EXPECT_FALSE(j.physics(e).on_ground);
    // Unknown ids change nothing and stop nothing.
    j.packet(move_pos(77, 1, 1, 1));
    j.packet(gp::ClientboundMoveEntityRot{77, {1, 1}, true});
    EXPECT_FALSE(j.s.ended());
}

TEST(Entities, TeleportsApplyTheirRelativeFlagsAndRefuseNonFiniteResults) {
    Joined j;
    j.add(9, uuid(1), {1, 64, 1});
    const Entity e = *j.of(9);
    gp::ClientboundTeleportEntity tp;
    tp.id = 9;
    // Position, motion and look, in that order. With y relative, 0.5 is added to 64, while x and z
    // replace the old values.
    tp.change = {{2, 0.5, 10}, {0.1, 0.2, 0.3}, {30, 120}};
    tp.relative.y = true;
    tp.relative.y_rot = true;
    // A copy is sent because tp is changed and sent again below.
    j.packet(gp::ClientboundTeleportEntity(tp));
    EXPECT_EQ(j.pos(e), (Vec3{2, 64.5, 10}));
    EXPECT_EQ(j.look(e), (LookDirection{30, 90}));  // pitch clamped
    EXPECT_EQ(j.physics(e).velocity, (Vec3{0.1, 0.2, 0.3}));
    // The position from just before the teleport is remembered here.
    EXPECT_EQ(j.physics(e).old_position, (Vec3{1, 64, 1}));
    EXPECT_EQ(j.physics(e).delta_base, (Vec3{1, 64, 1}));  // left to the moves

    for (const Vec3 bad : {Vec3{std::nan(""), 0, 0}, Vec3{0, HUGE_VAL, 0}}) {
        tp.change.pos = bad;
        j.packet(gp::ClientboundTeleportEntity(tp));
    }
    // The position is finite this time, so the NaN angle by itself must refuse the whole teleport,
    // leaving the position unchanged too.
    tp.change.pos = {0, 0, 0};
    tp.change.look_direction = {std::nanf(""), 0};
    j.packet(gp::ClientboundTeleportEntity(tp));
    EXPECT_EQ(j.pos(e), (Vec3{2, 64.5, 10}));
    EXPECT_EQ(j.look(e), (LookDirection{30, 90}));

    platform::log::ScopedCapture log(Level::Warn);
    tp.id = 77;
    j.packet(gp::ClientboundTeleportEntity(tp));
    EXPECT_TRUE(log.contains(Level::Warn, kGame,
                             "Got teleport entity packet for unknown entity id eid(77)"));
}

TEST(Entities, PositionSyncMovesOthersAndOnlyRebasesTheClientItself) {
    Joined j;
    j.add(9, uuid(1), {1, 64, 1});
    const Entity e = *j.of(9);
    j.packet(gp::ClientboundEntityPositionSync{9, {{3, 65, 3}, {9, 9, 9}, {10, 120}}, true});
    EXPECT_EQ(j.pos(e), (Vec3{3, 65, 3}));
    // Unlike a teleport, a sync moves the base as well, so later relative moves start from here.
    EXPECT_EQ(j.physics(e).delta_base, (Vec3{3, 65, 3}));
    EXPECT_EQ(j.look(e), (LookDirection{10, 120}));  // not clamped here
    // The motion of 9, 9, 9 in the packet is not taken over.
    EXPECT_EQ(j.physics(e).velocity, (Vec3{}));
    EXPECT_TRUE(j.physics(e).on_ground);

    // The NaN position discards the packet as a whole: even its ground flag, false here, is not
    // applied.
    j.packet(gp::ClientboundEntityPositionSync{9, {{std::nan(""), 0, 0}, {}, {}}, false});
    EXPECT_EQ(j.physics(e).delta_base, (Vec3{3, 65, 3}));
    EXPECT_TRUE(j.physics(e).on_ground);

    // Copied, since pos returns a reference and comparing that with itself would always succeed.
    const Vec3 before = j.pos(j.client());
    platform::log::ScopedCapture log(Level::Debug);
    j.packet(gp::ClientboundEntityPositionSync{j.own_id(), {{50, 70, 50}, {}, {45, 0}}, true});
    EXPECT_EQ(j.pos(j.client()), before);
    // The server's position becomes the base even though the client stays where it is.
    EXPECT_EQ(j.physics(j.client()).delta_base, (Vec3{50, 70, 50}));
    EXPECT_TRUE(
        log.contains(Level::Debug, kGame, "Ignoring entity position sync packet for local player"));
}

TEST(Entities, MotionReplacesTheVelocity) {
    Joined j;
    j.add(9, uuid(1), {1, 64, 1});
    const Entity e = *j.of(9);
    calyra_core::PackedVec3 packed;
    packed.value = calyra_core::PackedVec3::Extended{0xFF, 0xFF, 0xFFFFFFFF, 1};
    j.packet(gp::ClientboundSetEntityMotion{9, packed});
    // Every component at its top, 0x7FFF decoding like 32766: +1 times the
    // scale 3 + 1 * 4.
    EXPECT_EQ(j.physics(e).velocity, (Vec3{7, 7, 7}));
    // An empty motion decodes to zero. The velocity drops from 7 to 0, which shows that it is
    // replaced and not added to.
    j.packet(gp::ClientboundSetEntityMotion{9, {}});
    EXPECT_EQ(j.physics(e).velocity, (Vec3{}));
}

}  // namespace
