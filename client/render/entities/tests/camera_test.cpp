#include "client/render/entities/camera.hpp"
#include "client/render/blocks/tests/mesh_fixture.hpp"
#include "client/render/entities/frame_view.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace client::render {
namespace {

using namespace std::chrono_literals;
using calyra_core::Vec3;
using testing::state::stone;

// Where the view projection puts a point given relative to the draw origin.
std::array<float, 3> clip(const Mat4& m, Float3 p) {
    const float w = m.at(3, 0) * p.x + m.at(3, 1) * p.y + m.at(3, 2) * p.z + m.at(3, 3);
    const Float3 c = m.transform_point(p);
    return {c.x / w, c.y / w, c.z / w};
}

TEST(Camera, ViewProjectionLooksAlongTheGamesAxes) {
    struct Case {
        float yaw, pitch;
        Float3 ahead;
    };
    // Yaw 0 looks along +z, yaw 90 along -x, pitch 90 straight down.
    for (const Case& c : {Case{0, 0, {0, 0, 5}}, Case{90, 0, {-5, 0, 0}}, Case{0, 90, {0, -5, 0}},
                          Case{180, 0, {0, 0, -5}}}) {
        FrameCamera camera;
        camera.yaw = c.yaw;
        camera.pitch = c.pitch;
        const auto p = clip(frame_view_projection(camera), c.ahead);
        EXPECT_NEAR(p[0], 0, 1e-5) << c.yaw << " " << c.pitch;
        EXPECT_NEAR(p[1], 0, 1e-5) << c.yaw << " " << c.pitch;
        EXPECT_NEAR(p[2], 0.05f / 5, 1e-6) << "reverse depth: near 0.05 is 1, infinity 0";
    }
    // Right of the view is -x at yaw 0: it lands right of the centre.
    FrameCamera camera;
    EXPECT_GT(clip(frame_view_projection(camera), {-1, 0, 5})[0], 0);
    EXPECT_NEAR(clip(frame_view_projection(camera), {0, 0, 0.05f})[2], 1, 1e-5);
}

TEST(Camera, FieldOfViewAndAspectAreClamped) {
    const auto g = [](float fov, float aspect) {
        FrameCamera camera;
        camera.fov = fov;
        camera.aspect = aspect;
        return frame_view_projection(camera);
    };
    EXPECT_EQ(g(0, 1), g(1, 1));
    EXPECT_EQ(g(200, 1), g(179, 1));
    EXPECT_EQ(g(70, 0), g(70, 0.001f));
    EXPECT_NEAR(g(90, 1).at(1, 1), 1.0f, 1e-6);
}

TEST(Camera, ViewIsRelativeToTheFlooredPosition) {
    FrameCamera camera;
    camera.position = {10.75, 64.5, -3.25};
    EXPECT_EQ(draw_origin(camera.position), (Vec3{10, 64, -4}));
    // The eye itself, at the fraction (0.75, 0.5, 0.75), is the view's centre.
    FrameCamera at_origin;
    const Mat4 a = frame_view_projection(camera);
    const Mat4 b = frame_view_projection(at_origin);
    const auto p = clip(a, {0.75f, 0.5f, 5.75f});
    const auto q = clip(b, {0, 0, 5});
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(p[i], q[i], 1e-5);
}

TEST(Camera, ThirdPersonPullsInBeforeWalls) {
    testing::Harness h = testing::harness();
    const Vec3 eye{8.5, 1.5, 8.5};
    // Nothing behind: exactly the distance behind the eye (looking +z).
    ThirdPersonCamera free = third_person_camera(eye, 0, 0, false, 4, h.store);
    EXPECT_NEAR(free.position.z, 4.5, 1e-9);
    EXPECT_NEAR(free.position.x, 8.5, 1e-9);

    // A wall of stone 1.5 blocks behind the eye (z = 6 .. 7).
    std::vector<SectionBlocks> sections{SectionBlocks(testing::state::air)};
    for (unsigned x = 0; x < 16; ++x)
        for (unsigned y = 0; y < 16; ++y) sections[0].set(y * 256 + 6 * 16 + x, stone);
    insert_column(h.store, testing::column(0, 0, std::move(sections)));
    const ThirdPersonCamera walled = third_person_camera(eye, 0, 0, false, 4, h.store);
    // The nearest of the eight rays (offset 0.1 towards the wall) hits at z 7.
    EXPECT_NEAR(eye.z - walled.position.z, std::hypot(1.5, 0.1 * std::sqrt(2.0)), 1e-6);

    const ThirdPersonCamera front = third_person_camera(eye, 30, 20, true, 4, h.store);
    EXPECT_EQ(front.yaw, 210);
    EXPECT_EQ(front.pitch, -20);
}

TEST(Camera, FirstPersonArm) {
    const Mat4 rest = first_person_arm_matrix(0, 0);
    const Mat4 chain = Mat4::translation(-0.64000005f, 0.6f, 0.71999997f) * rest;
    // The rest pose is the fixed chain after (0.64, -0.6, -0.72).
    const Mat4 lowered = first_person_arm_matrix(0, 1);
    EXPECT_NEAR(lowered.at(1, 3) - rest.at(1, 3), -0.6f, 1e-5);
    EXPECT_NEAR(rest.at(0, 3) - chain.at(0, 3), 0.64000005f, 1e-5);
    const Mat4 done = first_person_arm_matrix(1, 0);
    for (std::size_t i = 0; i < 16; ++i) EXPECT_NEAR(done.m[i], rest.m[i], 1e-4) << i;
}

TEST(Camera, FirstPersonArmModelAndProjection) {
    const Mat4 offset = Mat4::translation(-0.3125f, 0.125f, 0) * Mat4::rotation_z(0.1f);
    const auto expect_matrix = [](const Mat4& a, const Mat4& b, const char* what) {
        for (std::size_t i = 0; i < 16; ++i) EXPECT_NEAR(a.m[i], b.m[i], 1e-5) << what << " " << i;
    };
    // Without bob or sway the arm is the hand matrix and its offset; the
    // equip progress lowers it, and a value that is no number keeps it up.
    expect_matrix(first_person_arm_model(0.3f, 1, 0, 0, 0, 0),
                  first_person_arm_matrix(0.3f, 0) * offset, "raised");
    expect_matrix(first_person_arm_model(0.3f, 0.25f, 0, 0, 0, 0),
                  first_person_arm_matrix(0.3f, 0.75f) * offset, "lowering");
    expect_matrix(first_person_arm_model(0, NAN, 0, 0, 0, 0),
                  first_person_arm_matrix(0, 0) * offset, "NaN");
    // Half way through a step the bob moves it sideways by half the amount
    // and tilts it; the sway turns it last.
    const float deg = std::numbers::pi_v<float> / 180;
    const Mat4 still = first_person_arm_model(0, 1, 0, 0, 0, 0);
    expect_matrix(
        first_person_arm_model(0, 1, 0.5f, 0.2f, 0, 0),
        Mat4::translation(0.1f, 0, 0) * Mat4::rotation_z(0.6f * deg) *
            Mat4::rotation_x(std::abs(std::cos(std::numbers::pi_v<float> / 2 - 0.2f)) * deg) *
            still,
        "bob");
    expect_matrix(first_person_arm_model(0, 1, 0, 0, 10, 20),
                  Mat4::rotation_x(10 * deg) * Mat4::rotation_y(20 * deg) * still, "sway");

    // A fixed 70 degree view with reversed depth, 1 at 0.05 and 0 far away.
    for (const float aspect : {1.6f, 0.0f, NAN}) {
        const Mat4 p = first_person_arm_projection(aspect);
        const float a = std::isfinite(aspect) ? std::max(aspect, 0.001f) : 1.0f;
        EXPECT_NEAR(p.at(1, 1), 1 / std::tan(35 * std::numbers::pi_v<float> / 180), 1e-5);
        EXPECT_NEAR(p.at(0, 0) * a, p.at(1, 1), 1e-4);
        const auto depth = [&](float z) {
            return (p.at(2, 2) * z + p.at(2, 3)) / (p.at(3, 2) * z);
        };
        EXPECT_NEAR(depth(-0.05f), 1.0f, 1e-4);
        EXPECT_NEAR(depth(-100), 0.0f, 1e-4);
    }
}

// ---------------------------------------------------------------- frame view

LocalTickState tick(Clock::time_point at, double x, double y, double z, bool ground = true) {
    LocalTickState s;
    s.instant = at;
    s.position = {x, y, z};
    s.eye_height = 1.62f;
    s.on_ground = ground;
    return s;
}

TEST(FrameView, PartialTickAndInterpolation) {
    const Clock::time_point t0 = Clock::time_point{} + 100s;
    LocalPlayerView v;
    EXPECT_EQ(partial_tick(v, t0), 1.0f);
    advance_local_tick(v, tick(t0, 0, 64, 0), 0, 0);
    // The first state after a reset is shown without sliding from anywhere.
    EXPECT_EQ(interpolated_tick_position(v, t0 + 30ms), (Vec3{0, 64, 0}));
    advance_local_tick(v, tick(t0 + 50ms, 1, 64, 0), 0, 0);
    struct Case {
        Clock::duration after;
        double x;
    };
    for (const Case& c : {Case{25ms, 0.5}, Case{60ms, 1.0}, Case{-5ms, 0.0}}) {
        const auto p = interpolated_tick_position(v, t0 + 50ms + c.after);
        ASSERT_TRUE(p);
        EXPECT_NEAR(p->x, c.x, 1e-6);
    }
    // The eye is the feet plus the eye height, itself eased.
    EXPECT_NEAR(interpolated_eye_position(v, t0 + 110ms)->y, 64 + 1.62, 1e-5);

    LocalPlayerView one;
    one.current = tick(t0, 3, 4, 5);
    EXPECT_EQ(interpolated_tick_position(one, t0), std::nullopt);
    CameraEntity entity;
    FrameViewInputs in;
    in.local = &one;
    in.fallback_position = {7, 8, 9};
    in.width = 1280;
    in.height = 720;
    const FrameView fallback = build_frame_view(in, entity, t0);
    EXPECT_EQ(fallback.camera.position, (Vec3{7, 8, 9}));
    EXPECT_FALSE(fallback.first_person);
    EXPECT_NEAR(fallback.camera.aspect, 1280.0f / 720.0f, 1e-6);
}

TEST(FrameView, TicksStepTheSmoothedValues) {
    const Clock::time_point t0 = Clock::time_point{} + 100s;
    LocalPlayerView v;
    advance_local_tick(v, tick(t0, 0, 64, 0), 10, 20);
    EXPECT_EQ(v.sway_yaw, 10);
    // Walking on the ground at 0.2 blocks a tick: the bob target is capped
    // at 0.1, approached by 40 % a tick; the walk grows by 0.6 of the step.
    for (int i = 1; i <= 3; ++i) {
        LocalTickState s = tick(t0 + i * 50ms, 0, 64, 0.2 * i);
        s.sprinting = true;
        advance_local_tick(v, s, 10, 20);
    }
    EXPECT_NEAR(v.bob, 0.1f * (1 - 0.6f * 0.6f * 0.6f), 1e-6);
    EXPECT_NEAR(v.walk, 3 * 0.2f * 0.6f, 1e-5);
    // Sprinting moves the field of view halfway to 1.15 each tick.
    EXPECT_NEAR(v.fov_factor, 1.15f - 0.15f / 8, 1e-6);
    EXPECT_NEAR(v.fov_factor_previous, 1.15f - 0.15f / 4, 1e-6);
    // The drawn pose follows the ticks: head at the look, legs walking,
    // the body turning to the walk along +z.
    EXPECT_EQ(v.pose.position, (Vec3{0, 64, 0.2 * 3}));
    EXPECT_EQ(v.pose.head_yaw, 10);
    EXPECT_EQ(v.pose.pitch, 20);
    EXPECT_GT(v.pose.walk_speed, 0.3f);
    EXPECT_LT(std::abs(v.pose.body_yaw), 10);

    // A teleport jumps: no interpolation, and the walk does not grow.
    const float walked = v.walk;
    LocalTickState jump = tick(t0 + 200ms, 100, 64, 100);
    jump.reset = true;
    advance_local_tick(v, jump, 10, 20);
    EXPECT_EQ(v.walk, walked);
    EXPECT_EQ(interpolated_tick_position(v, t0 + 210ms), (Vec3{100, 64, 100}));
    EXPECT_FALSE(v.current->reset);
    EXPECT_EQ(v.pose.previous_position, (Vec3{100, 64, 100}));
    EXPECT_EQ(v.pose.walk_speed, 0);
}

TEST(FrameView, BobbingThirdPersonAndTheLockFlag) {
    const Clock::time_point t0 = Clock::time_point{} + 100s;
    testing::Harness h = testing::harness();
    LocalPlayerView v;
    advance_local_tick(v, tick(t0, 8, 0, 8), 0, 0);
    for (int i = 1; i <= 4; ++i)
        advance_local_tick(v, tick(t0 + i * 50ms, 8, 0, 8 + 0.2 * i), 0, 0);
    CameraEntity entity;
    FrameViewInputs in;
    in.local = &v;
    in.world = &h.store;
    const Clock::time_point now = t0 + 225ms;
    FrameView bobbing = build_frame_view(in, entity, now);
    EXPECT_TRUE(bobbing.first_person);
    EXPECT_NE(bobbing.camera.adjust, Mat4{});
    in.view_bobbing = false;
    EXPECT_EQ(build_frame_view(in, entity, now).camera.adjust, Mat4{});

    // Behind the player, pulled back 4 blocks, third person.
    in.mode = CameraMode::behind;
    const FrameView behind = build_frame_view(in, entity, now);
    EXPECT_FALSE(behind.first_person);
    EXPECT_NEAR(behind.camera.position.z, interpolated_eye_position(v, now)->z - 4, 1e-6);
    EXPECT_FALSE(behind.f5_lock) << "no entity shows the lock item";

    // The lock needs the camera 0.12 blocks away at pitch 0 and 0.54 at 90.
    struct Case {
        float pitch, distance;
        bool locked;
    };
    in.lock_marker = true;
    for (const Case& c : {Case{0, 0.13f, true}, Case{0, 0.11f, false}, Case{90, 0.5f, false},
                          Case{90, 0.56f, true}}) {
        in.look_pitch = c.pitch;
        in.third_person_distance = c.distance;
        EXPECT_EQ(build_frame_view(in, entity, now).f5_lock, c.locked)
            << c.pitch << " " << c.distance;
    }
    in.mode = CameraMode::first_person;
    EXPECT_FALSE(build_frame_view(in, entity, now).f5_lock);
}

TEST(FrameView, AttackButtonAimsFourAndAHalfBlocks) {
    const Clock::time_point t0 = Clock::time_point{} + 100s;
    testing::Harness h = testing::harness();
    // Stone from z = 12: its face 3.5 blocks ahead of the eye looking +z.
    std::vector<SectionBlocks> sections{SectionBlocks(testing::state::air)};
    for (unsigned x = 0; x < 16; ++x)
        for (unsigned y = 0; y < 16; ++y) sections[0].set(y * 256 + 12 * 16 + x, stone);
    insert_column(h.store, testing::column(0, 0, std::move(sections)));

    const auto pressed_at = [&](float yaw) {
        LocalPlayerView v;
        v.attack_cooldown = 0;
        v.ticks_since_attack = 7;
        LocalTickState s = tick(t0, 8.5, 0, 8.5);
        s.eye_height = 1.5f;
        advance_local_tick(v, s, yaw, 0);
        update_attack_button(v, h.store, yaw, 0, true, t0);
        return v;
    };
    // Aimed at a block nothing resets; aimed at air the counter does.
    const LocalPlayerView at_block = pressed_at(0);
    EXPECT_TRUE(at_block.attack_held);
    EXPECT_EQ(at_block.ticks_since_attack, 8);
    EXPECT_EQ(at_block.attack_cooldown, 0);
    LocalPlayerView at_air = pressed_at(180);
    EXPECT_EQ(at_air.ticks_since_attack, 0);
    EXPECT_EQ(at_air.attack_cooldown, 10);
    EXPECT_TRUE(crosshair_hits_block(at_block, h.store, 0, 0, t0));
    EXPECT_FALSE(crosshair_hits_block(at_air, h.store, 180, 0, t0));
    // Releasing clears the hold and the cool-down.
    update_attack_button(at_air, h.store, 180, 0, false, t0);
    EXPECT_FALSE(at_air.attack_held);
    EXPECT_EQ(at_air.attack_cooldown, 0);
}

TEST(FrameView, TypedTextLosesControlCharacters) {
    struct Case {
        std::string_view in, out;
    };
    for (const Case& c :
         {Case{"a\x07"
               "b",
               "ab"},
          Case{"çğış €", "çğış €"}, Case{"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
          Case{"x\xC2\x85y", "xy"}, Case{"\xC2\xA0", "\xC2\xA0"}, Case{"\r\n\t\x7F", ""},
          Case{"a\xFF"
               "b",
               "ab"}}) {
        EXPECT_EQ(strip_control_chars(c.in), c.out) << c.in;
    }
}

TEST(FrameView, HeldItemsChangeOnlyWhenTheyDiffer) {
    HandState hands;
    client_net::ItemView sword;
    sword.item = "minecraft:diamond_sword";
    EXPECT_FALSE(set_held_items(hands, std::nullopt, std::nullopt));
    EXPECT_TRUE(set_held_items(hands, sword, std::nullopt));
    EXPECT_FALSE(set_held_items(hands, sword, std::nullopt));
    sword.count = 2;
    EXPECT_TRUE(set_held_items(hands, sword, std::nullopt));
    EXPECT_TRUE(set_held_items(hands, sword, sword));
}

}  // namespace
}  // namespace client::render
