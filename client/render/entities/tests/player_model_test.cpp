#include "client/render/entities/player_model.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace client::render {
namespace {

constexpr float pi = std::numbers::pi_v<float>;

TEST(PlayerMesh, SixBonesOfTwoBoxesAndTheSlimArms) {
    const PlayerMesh wide = build_player_mesh(false);
    const PlayerMesh slim = build_player_mesh(true);
    ASSERT_EQ(wide.vertices.size(), 288u);
    ASSERT_EQ(wide.indices.size(), 432u);
    for (std::uint32_t bone = 0; bone < 6; ++bone) {
        EXPECT_EQ(wide.bone_ranges[bone][0], bone * 72);
        EXPECT_EQ(wide.bone_ranges[bone][1], bone * 72 + 72);
        for (std::size_t v = bone * 48; v < bone * 48 + 48; ++v)
            EXPECT_EQ(wide.vertices[v].bone, bone);
    }
    // The right arm's base box: x from -3/16 to 1/16 wide, -2/16 to 1/16 slim.
    const auto x_range = [](const PlayerMesh& m, std::size_t bone) {
        float lo = 1e9f, hi = -1e9f;
        for (std::size_t v = bone * 48; v < bone * 48 + 24; ++v) {
            lo = std::min(lo, m.vertices[v].position.x);
            hi = std::max(hi, m.vertices[v].position.x);
        }
        return std::pair{lo, hi};
    };
    EXPECT_FLOAT_EQ(x_range(wide, 2).first, -3.0f / 16);
    EXPECT_FLOAT_EQ(x_range(wide, 2).second, 1.0f / 16);
    EXPECT_FLOAT_EQ(x_range(slim, 2).first, -2.0f / 16);
    EXPECT_FLOAT_EQ(x_range(slim, 2).second, 1.0f / 16);
    EXPECT_FLOAT_EQ(x_range(slim, 3).second - x_range(slim, 3).first, 3.0f / 16);
    // Only the arms differ.
    for (std::size_t v = 0; v < 96; ++v)
        EXPECT_EQ(wide.vertices[v].position, slim.vertices[v].position);
    for (std::size_t v = 192; v < 288; ++v)
        EXPECT_EQ(wide.vertices[v].position, slim.vertices[v].position);
    // The head's overlay is inflated by half a pixel.
    float top = 0;
    for (std::size_t v = 24; v < 48; ++v) top = std::min(top, wide.vertices[v].position.y);
    EXPECT_FLOAT_EQ(top, -8.5f / 16);
    EXPECT_EQ(wide.indices[0], 0);
    EXPECT_EQ(wide.indices[3], 2);
    EXPECT_EQ(wide.indices[5], 0);
}

struct PoseCase {
    const char* name;
    PlayerPoseInput input;
    // Head, body, right arm, left arm, right leg: x rotations; right arm y
    // and z; right arm pivot.
    float head_x, body_x, right_x, left_x, right_leg_x, right_y, right_z;
    Float3 right_pivot;
};

TEST(PlayerPose, PartRotationsOfWalkSwingCrouchAndArms) {
    const float sway = 0.1f;  // the idle sway at age 0
    PlayerPoseInput walking;
    walking.walk_speed = 1;
    PlayerPoseInput swinging;
    swinging.attack = 0.25f;
    PlayerPoseInput crouching;
    crouching.crouching = true;
    PlayerPoseInput item;
    item.right_arm_pose = arm_item;
    PlayerPoseInput crossbow;
    crossbow.right_arm_pose = arm_crossbow;
    crossbow.head_pitch = 10;
    const float head10 = 10 * pi / 180;
    // attack 0.25: body yRot = sin(0.5 * 2 pi) * 0.2 = 0, g = sin((1 - 0.75^4) pi), h = sin(pi/4).
    const float g = std::sin((1 - std::pow(0.75f, 4.0f)) * pi), h = std::sin(0.25f * pi);
    const PoseCase cases[] = {
        {"standing", {}, 0, 0, 0, 0, 0, 0, sway, {-5, 2, 0}},
        {"walking", walking, 0, 0, -1, 1, 1.4f, 0, sway, {-5, 2, 0}},
        {"swinging",
         swinging,
         0,
         0,
         -(g * 1.2f - h * (0 - 0.7f) * 0.75f),
         0,
         0,
         0,
         sway - h * 0.4f,
         {-5, 2, 0}},
        {"crouching", crouching, 0, 0.5f, 0.4f, 0.4f, 0, 0, sway, {-5, 5.2f, 0}},
        {"item", item, 0, 0, -pi / 10, 0, 0, 0, sway, {-5, 2, 0}},
        {"crossbow",
         crossbow,
         head10,
         0,
         head10 - pi / 2 + 0.1f,
         head10 - 1.5f,
         0,
         -0.3f,
         sway,
         {-5, 2, 0}},
    };
    for (const PoseCase& c : cases) {
        const PlayerParts parts = posed_player_parts(c.input);
        EXPECT_NEAR(parts[0].x_rotation, c.head_x, 1e-5) << c.name;
        EXPECT_NEAR(parts[1].x_rotation, c.body_x, 1e-5) << c.name;
        EXPECT_NEAR(parts[2].x_rotation, c.right_x, 1e-5) << c.name;
        EXPECT_NEAR(parts[3].x_rotation, c.left_x, 1e-5) << c.name;
        EXPECT_NEAR(parts[4].x_rotation, c.right_leg_x, 1e-5) << c.name;
        EXPECT_NEAR(parts[2].y_rotation, c.right_y, 1e-5) << c.name;
        EXPECT_NEAR(parts[2].z_rotation, c.right_z, 1e-5) << c.name;
        EXPECT_NEAR(parts[2].pivot.x, c.right_pivot.x, 1e-5) << c.name;
        EXPECT_NEAR(parts[2].pivot.y, c.right_pivot.y, 1e-5) << c.name;
        EXPECT_NEAR(parts[3].z_rotation, -sway, 1e-5) << c.name;
        EXPECT_FLOAT_EQ(parts[4].y_rotation, 0.005f) << c.name;
        EXPECT_FLOAT_EQ(parts[5].z_rotation, -0.005f) << c.name;
    }
}

TEST(PlayerPose, LeftHandedCrossbowInTheOffArmAimsWithTheRightArm) {
    PlayerPoseInput in;
    in.left_handed = true;
    in.right_arm_pose = arm_crossbow;  // the off arm
    in.left_arm_pose = arm_item;
    const PlayerParts parts = posed_player_parts(in);
    EXPECT_NEAR(parts[2].x_rotation, -pi / 2 + 0.1f, 1e-5);
    EXPECT_NEAR(parts[3].x_rotation, -1.5f, 1e-5);  // the main arm's item pose is not applied
    // A swing ending at 1 ends where it started.
    in.attack = 1;
    EXPECT_NEAR(posed_player_parts(in)[1].y_rotation, 0, 1e-5);
}

TEST(PlayerPose, BoneMatricesPlaceThePartsAroundTheFeet) {
    const PlayerBones bones = pose_player_model({}, {1, 2, 3});
    // The body's pivot sits 1.501 * 0.9375 blocks above the feet.
    const Float3 body = bones[1].transform_point({0, 0, 0});
    EXPECT_NEAR(body.x, 1, 1e-5);
    EXPECT_NEAR(body.y, 2 + 1.501f * 0.9375f, 1e-5);
    EXPECT_NEAR(body.z, 3, 1e-5);
    // Body yaw 0 faces +Z, so the right arm is on the -x side.
    const Float3 right_arm = bones[2].transform_point({0, 0, 0});
    EXPECT_NEAR(right_arm.x, 1 - 5.0f / 16 * 0.9375f, 1e-5);
    EXPECT_NEAR(right_arm.y, 2 + (1.501f - 2.0f / 16) * 0.9375f, 1e-5);
    // Model y points down: a point below the pivot in model space is higher up.
    EXPECT_GT(bones[4].transform_point({0, 12.0f / 16, 0}).y, 1.99f);
    EXPECT_NEAR(bones[4].transform_point({0, 12.0f / 16, 0}).y, 2 + (1.501f - 24.0f / 16) * 0.9375f,
                1e-3);

    PlayerPoseInput crouch;
    crouch.crouching = true;
    const PlayerBones low = pose_player_model(crouch, {0, 0, 0});
    EXPECT_NEAR(low[0].transform_point({0, 0, 0}).y,
                1.501f * 0.9375f - 0.125f - 4.2f / 16 * 0.9375f, 1e-5);
}

TEST(PlayerPose, ArmPosesFromTheHands) {
    using Poses = std::array<std::uint8_t, 2>;
    EXPECT_EQ(hand_arm_poses("minecraft:crossbow", "minecraft:torch", false), (Poses{2, 1}));
    EXPECT_EQ(hand_arm_poses("minecraft:crossbow", "minecraft:torch", true), (Poses{1, 1}));
    EXPECT_EQ(hand_arm_poses("", "minecraft:crossbow", false), (Poses{0, 2}));
    EXPECT_EQ(hand_arm_poses("minecraft:crossbow", "", false), (Poses{2, 0}));
    EXPECT_EQ(hand_arm_poses("minecraft:diamond_sword", "", false), (Poses{1, 0}));
}

TEST(EntityPose, BodyFollowsWalkingUnlessBackwards) {
    EntityPose pose;
    const calyra_core::Vec3 origin{0, 0, 0};
    interpolate_entity_pose(pose, origin, 0, 0, 0, true);
    // Below d^2 = 0.0025 the target stays, at 0.0026 it turns towards the walk.
    const calyra_core::Vec3 still{std::sqrt(0.0024), 0, 0};
    EntityPose a = pose;
    interpolate_entity_pose(a, still, 0, 0, 0, false);
    EXPECT_FLOAT_EQ(a.body_yaw, 0);
    const calyra_core::Vec3 moved{std::sqrt(0.0026), 0, 0};
    EntityPose b = pose;
    interpolate_entity_pose(b, moved, -90, 0, 0, false);
    // Walking towards +x is yaw -90: 30 % of the way (-27), then within 50 of the head.
    EXPECT_NEAR(b.body_yaw, -40, 1e-3);
    EXPECT_GT(b.walk_speed, 0);

    // Walking towards +x while looking at +90 (backwards): the body keeps the head's side.
    EntityPose c = pose;
    c.body_yaw = 90;
    c.head_yaw = 90;
    const calyra_core::Vec3 back{0.5, 0, 0};
    interpolate_entity_pose(c, back, 90, 0, 0, false);
    EXPECT_NEAR(c.body_yaw, 90, 1e-3);
    EXPECT_EQ(c.age, 2u);
    EXPECT_DOUBLE_EQ(c.previous_position.x, 0);
    EXPECT_DOUBLE_EQ(c.position.x, 0.5);
}

TEST(EntityPose, SwingRunsSixTicksAndBodyStaysNearTheHead) {
    EntityPose pose;
    const calyra_core::Vec3 at{0, 0, 0};
    interpolate_entity_pose(pose, at, 0, 0, 0, true);
    pose.swinging = 1;
    for (int i = 1; i <= 5; ++i) {
        interpolate_entity_pose(pose, at, 0, 0, 0, false);
        EXPECT_FLOAT_EQ(pose.attack, static_cast<float>(i) / 6);
    }
    interpolate_entity_pose(pose, at, 0, 0, 0, false);
    EXPECT_FALSE(pose.swinging);
    EXPECT_FLOAT_EQ(pose.attack, 0);

    // The head turns 120 degrees away: the body follows to within 50.
    interpolate_entity_pose(pose, at, 120, 0, 0, false);
    EXPECT_NEAR(pose.body_yaw, 70, 1e-3);
}

}  // namespace
}  // namespace client::render
