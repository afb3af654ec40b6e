/*
 * Turns a player's or entity's state into six bone matrices and builds the boxes they move. On a
 * tick interpolate_entity_pose advances an EntityPose; its previous and current values are later
 * blended into a PlayerPoseInput, which posed_player_parts turns into pivots and angles in model
 * pixels, and pose_player_bones puts those under a root that scales, flips, turns and places the
 * model. The mesh is built apart from this, its vertices tagged with a bone index, so the order of
 * the bones has to agree in the mesh, the parts and the matrices.
 */
#include "client/render/entities/player_model.hpp"

#include "client/render/entities/display_interpolation.hpp"
#include "client/render/model_part.hpp"

#include <cmath>
#include <numbers>

namespace client::render {

namespace {

constexpr float pi = std::numbers::pi_v<float>;
constexpr float degrees = pi / 180.0f;

struct BoneBoxes {
    float base_u, base_v, overlay_u, overlay_v;
    Float3 origin, size;
    float inflation;
};

}  // namespace

PlayerMesh build_player_mesh(bool slim) {
    const float arm = slim ? 3.0f : 4.0f;
    // Box origins are in model pixels from the bone's pivot. The slim right arm starts one pixel
    // later, so its inner edge stays put: -3 + 4 and -2 + 3 both give 1. The left arm starts at
    // its inner edge and needs no shift.
    const std::array<BoneBoxes, 6> bones{{
        {0, 0, 32, 0, {-4, -8, -4}, {8, 8, 8}, 0.5f},
        {16, 16, 16, 32, {-4, 0, -2}, {8, 12, 4}, 0.25f},
        {40, 16, 40, 32, {slim ? -2.0f : -3.0f, -2, -2}, {arm, 12, 4}, 0.25f},
        {32, 48, 48, 48, {-1, -2, -2}, {arm, 12, 4}, 0.25f},
        {0, 16, 0, 32, {-2, 0, -2}, {4, 12, 4}, 0.25f},
        {16, 48, 0, 48, {-2, 0, -2}, {4, 12, 4}, 0.25f},
    }};
    PlayerMesh mesh;
    for (std::uint32_t bone = 0; bone < 6; ++bone) {
        const BoneBoxes& b = bones[bone];
        ModelPart part;
        ModelCube base;
        base.texture_u = b.base_u;
        base.texture_v = b.base_v;
        base.origin = b.origin;
        base.size = b.size;
        ModelCube overlay = base;
        overlay.texture_u = b.overlay_u;
        overlay.texture_v = b.overlay_v;
        overlay.inflation = {b.inflation, b.inflation, b.inflation};
        part.cubes = {base, overlay};
        BakedPartModel baked;
        bake_model_part(baked, part, std::nullopt, 64, 64);
        mesh.bone_ranges[bone][0] = static_cast<std::uint32_t>(mesh.indices.size());
        // Baked indices count from zero within a part, so they are shifted by the vertices already
        // in the mesh. The count has to be read before this bone's own vertices are appended.
        const auto first = static_cast<std::uint16_t>(mesh.vertices.size());
        for (const PartVertex& v : baked.vertices)
            mesh.vertices.push_back({v.position, v.normal, v.u, v.v, bone});
        for (const std::uint32_t i : baked.indices)
            mesh.indices.push_back(static_cast<std::uint16_t>(first + i));
        mesh.bone_ranges[bone][1] = static_cast<std::uint32_t>(mesh.indices.size());
    }
    return mesh;
}

PlayerParts default_player_parts() {
    return {{
        {{0, 0, 0}},
        {{0, 0, 0}},
        {{-5, 2, 0}},
        {{5, 2, 0}},
        {{-1.9f, 12, 0}},
        {{1.9f, 12, 0}},
    }};
}

// The steps build on each other: walk swing first, then what the arms hold (which halves or
// replaces that swing), then attack, crouch and sway added on top. Moving the arm holds later
// would wipe out the additions.
PlayerParts posed_player_parts(const PlayerPoseInput& in) {
    PlayerParts parts = default_player_parts();
    PlayerPart& head = parts[0];
    PlayerPart& body = parts[1];
    PlayerPart& right = parts[2];
    PlayerPart& left = parts[3];
    constexpr float k = 0.6662f;
    head.x_rotation = in.head_pitch * degrees;
    head.y_rotation = in.head_yaw * degrees;
    // An arm swings with the opposite leg. At walk position 0 and speed 1 the right arm is at -1
    // radian and the left leg at -1.4, while the left arm and right leg are at +1 and +1.4.
    right.x_rotation = std::cos(in.walk_position * k + pi) * 2 * in.walk_speed * 0.5f;
    left.x_rotation = std::cos(in.walk_position * k) * 2 * in.walk_speed * 0.5f;
    parts[4].x_rotation = std::cos(in.walk_position * k) * 1.4f * in.walk_speed;
    parts[5].x_rotation = std::cos(in.walk_position * k + pi) * 1.4f * in.walk_speed;

    // Values other than 0..2 act as an item on the right arm and as the
    // crossbow hold on the left.
    const auto pose_of = [](std::uint8_t pose, bool is_left) -> std::uint8_t {
        if (pose <= arm_crossbow) return pose;
        return is_left ? arm_crossbow : arm_item;
    };
    const bool main_left = in.left_handed;
    const std::uint8_t main_pose =
        pose_of(main_left ? in.left_arm_pose : in.right_arm_pose, main_left);
    const std::uint8_t off_pose =
        pose_of(main_left ? in.right_arm_pose : in.left_arm_pose, !main_left);
    const auto crossbow = [&](bool holding_left) {
        if (!holding_left) {
            right.x_rotation = head.x_rotation - pi / 2 + 0.1f;
            right.y_rotation = head.y_rotation - 0.3f;
            left.x_rotation = head.x_rotation - 1.5f;
            left.y_rotation = head.y_rotation + 0.6f;
        } else {
            left.x_rotation = head.x_rotation - pi / 2 + 0.1f;
            left.y_rotation = head.y_rotation + 0.3f;
            right.x_rotation = head.x_rotation - 1.5f;
            right.y_rotation = head.y_rotation - 0.6f;
        }
    };
    const auto apply = [&](std::uint8_t pose, bool on_left) {
        PlayerPart& a = on_left ? left : right;
        if (pose == arm_item) a.x_rotation = a.x_rotation * 0.5f - pi / 10;
        if (pose == arm_crossbow) crossbow(on_left);
    };
    // The crossbow hold writes both arms, so it must be the last hold applied. An off-hand
    // crossbow therefore wins outright, and a main-hand one skips the off hand, whose item pose
    // would otherwise bend the supporting arm.
    if (off_pose == arm_crossbow) {
        apply(off_pose, !main_left);
    } else {
        apply(main_pose, main_left);
        if (main_pose != arm_crossbow) apply(off_pose, !main_left);
    }

    if (in.attack > 0) {
        const float f = in.attack;
        // The body twists one way and back within one swing: the square root puts the first peak
        // of 0.2 radians at f = 1/16, the zero crossing at 1/4 and the opposite peak at 9/16.
        body.y_rotation = std::sin(std::sqrt(f) * 2 * pi) * 0.2f;
        if (in.left_handed) body.y_rotation = -body.y_rotation;
        // The shoulders ride a circle of radius 5 round the body's axis so that they stay attached
        // to the twisted body; a twist of zero gives the rest pivots at x -5 and 5.
        right.pivot.z = std::sin(body.y_rotation) * 5;
        right.pivot.x = -std::cos(body.y_rotation) * 5;
        left.pivot.z = -std::sin(body.y_rotation) * 5;
        left.pivot.x = std::cos(body.y_rotation) * 5;
        right.y_rotation += body.y_rotation;
        left.y_rotation += body.y_rotation;
        left.x_rotation += body.y_rotation;
        // The strike peaks early, at f of about 0.16, while h peaks at the middle of the swing.
        const float g = std::sin((1 - std::pow(1 - f, 4.0f)) * pi);
        const float h = std::sin(f * pi);
        PlayerPart& main = main_left ? left : right;
        main.x_rotation -= g * 1.2f - h * (head.x_rotation - 0.7f) * 0.75f;
        main.y_rotation += body.y_rotation * 2;
        main.z_rotation -= h * 0.4f;
    }
    // Model y points down until the root flips it, so adding to a pivot's y lowers the part.
    if (in.crouching) {
        body.x_rotation = 0.5f;
        right.x_rotation += 0.4f;
        left.x_rotation += 0.4f;
        parts[4].pivot.z += 4;
        parts[5].pivot.z += 4;
        head.pivot.y += 4.2f;
        body.pivot.y += 3.2f;
        right.pivot.y += 3.2f;
        left.pivot.y += 3.2f;
    }
    // Between 0 and 0.1, so the sway opens the arms outwards and never pushes them into the body.
    const float a = std::cos(in.age * 0.09f) * 0.05f + 0.05f;
    const float b = std::sin(in.age * 0.067f) * 0.05f;
    right.z_rotation += a;
    left.z_rotation -= a;
    right.x_rotation += b;
    left.x_rotation -= b;
    parts[4].y_rotation = parts[4].z_rotation = 0.005f;
    parts[5].y_rotation = parts[5].z_rotation = -0.005f;
    return parts;
}

PlayerBones pose_player_model(const PlayerPoseInput& in, Float3 position) {
    return pose_player_bones(posed_player_parts(in), in, position);
}

PlayerBones pose_player_bones(const PlayerParts& parts, const PlayerPoseInput& in,
                              Float3 position) {
    // Applied right to left. A sole lies 12 + 12 pixels, or 1.5 blocks, below the model's origin;
    // the shift by 1.501 and the flip leave it about 0.001 above the given position.
    const Mat4 root =
        Mat4::translation(position.x, position.y - (in.crouching ? 0.125f : 0.0f), position.z) *
        Mat4::rotation_y((180 - in.body_yaw) * degrees) *
        Mat4::scaling(-0.9375f, -0.9375f, 0.9375f) * Mat4::translation(0, -1.501f, 0);
    PlayerBones bones;
    for (std::size_t i = 0; i < 6; ++i) {
        const PlayerPart& p = parts[i];
        const Quaternion q =
            axis_turn_z(p.z_rotation) * axis_turn_y(p.y_rotation) * axis_turn_x(p.x_rotation);
        bones[i] = root * Mat4::translation(p.pivot.x / 16, p.pivot.y / 16, p.pivot.z / 16) *
                   Mat4::rotation(q.x, q.y, q.z, q.w);
    }
    return bones;
}

std::array<std::uint8_t, 2> hand_arm_poses(std::string_view main_item, std::string_view off_item,
                                           bool swinging) {
    const auto pose = [&](std::string_view item) -> std::uint8_t {
        if (item.empty()) return arm_empty;
        if (swinging) return arm_item;
        return item == "minecraft:crossbow" ? arm_crossbow : arm_item;
    };
    const std::uint8_t main = pose(main_item);
    std::uint8_t off = pose(off_item);
    // Two crossbows give {arm_crossbow, arm_item}; without this the off hand would win in
    // posed_player_parts.
    if (main == arm_crossbow && !off_item.empty()) off = arm_item;
    return {main, off};
}

void interpolate_entity_pose(EntityPose& pose, const calyra_core::Vec3& position, float head_yaw,
                             float pitch, std::uint8_t flags, bool reset) {
    // A reset makes both ends of the blend equal, then runs the normal step, which sees no
    // movement and so leaves the walk at zero.
    if (reset) {
        pose.previous_position = pose.position = position;
        pose.previous_body_yaw = pose.body_yaw = head_yaw;
        pose.previous_head_yaw = pose.head_yaw = head_yaw;
        pose.pitch = pitch;
        pose.previous_walk_speed = pose.walk_speed = pose.walk_position = 0;
    }
    pose.previous_position = pose.position;
    pose.previous_body_yaw = pose.body_yaw;
    pose.previous_head_yaw = pose.head_yaw;
    pose.previous_pitch = pose.pitch;
    pose.previous_attack = pose.attack;
    pose.age += 1;
    pose.flags = flags;
    if (pose.swinging) {
        pose.swing_time += 1;
        // A swing started at 0 gives attack 1/6 to 5/6 and then 0 on the sixth tick; the blend
        // between ticks reads that fall as reaching 1.
        if (pose.swing_time >= 6) {
            pose.swing_time = 0;
            pose.swinging = 0;
        }
    } else {
        pose.swing_time = 0;
    }
    pose.attack = static_cast<float>(pose.swing_time) / 6.0f;

    const auto dx = static_cast<float>(position.x - pose.position.x);
    const auto dz = static_cast<float>(position.z - pose.position.z);
    const float d2 = dx * dx + dz * dz;
    float target = pose.body_yaw;
    if (d2 > 0.0025f) {
        target = std::atan2(dz, dx) * 57.29578f - 90;
        const float off = std::fabs(wrap_degrees(head_yaw) - target);
        // Walking backwards must not turn the body round. With the head at 0 and a move along -z
        // the target is -180, which becomes -360 and wraps to no turn.
        if (off > 95 && off < 265) target -= 180;
    }
    if (pose.attack > 0) target = head_yaw;
    pose.body_yaw += wrap_degrees(target - pose.body_yaw) * 0.3f;
    const float delta = wrap_degrees(head_yaw - pose.body_yaw);
    // The body is dragged along once the head is over 50 degrees away: a delta of 70 turns it by
    // 20.
    if (std::fabs(delta) > 50) pose.body_yaw += delta - std::copysign(50.0f, delta);
    pose.head_yaw = head_yaw;
    pose.pitch = pitch;
    // Full walk speed is reached at 0.25 blocks a tick.
    const float s = std::min(std::sqrt(d2) * 4, 1.0f);
    pose.previous_walk_speed = pose.walk_speed;
    pose.walk_speed += (s - pose.walk_speed) * 0.4f;
    pose.walk_position += pose.walk_speed;
    pose.position = position;
}

}  // namespace client::render
