#pragma once
// The six-bone player model: its two meshes (wide and slim arms) with an
// inner box for the skin's base layer and an inflated one for its overlay,
// the bone matrices of one player in one frame (walk, attack swing,
// crouching, what the arms hold, idle sway), and the per-tick step of the
// drawing pose that players and entities keep between 50 ms ticks.

#include "client/render/entities/frame_view.hpp"
#include "client/render/math.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace client::render {

// The player pipeline's vertex, 36 bytes.
struct PlayerVertex {
    Float3 position;  // blocks, relative to the bone's pivot
    Float3 normal;
    float u = 0, v = 0;  // skin texels / 64
    std::uint32_t bone = 0;
};
static_assert(sizeof(PlayerVertex) == 36);

struct PlayerMesh {
    std::vector<PlayerVertex> vertices;
    std::vector<std::uint16_t> indices;
    std::array<std::array<std::uint32_t, 2>, 6> bone_ranges{};  // first and end index
};

PlayerMesh build_player_mesh(bool slim);

enum PlayerArmPose : std::uint8_t { arm_empty = 0, arm_item = 1, arm_crossbow = 2 };

struct PlayerPoseInput {
    float body_yaw = 0;    // degrees
    float head_yaw = 0;    // relative to the body, wrapped
    float head_pitch = 0;  // degrees
    float walk_position = 0;
    float walk_speed = 0;
    float attack = 0;  // 0 no swing .. 1
    float age = 0;     // ticks with the partial tick
    std::uint8_t right_arm_pose = arm_empty;
    std::uint8_t left_arm_pose = arm_empty;
    bool crouching = false;
    bool left_handed = false;
};

struct PlayerPart {
    Float3 pivot;  // model pixels
    float x_rotation = 0, y_rotation = 0, z_rotation = 0;
};
// Head, body, right arm, left arm, right leg, left leg.
using PlayerParts = std::array<PlayerPart, 6>;
PlayerParts default_player_parts();
// The parts posed for the input, before the root transform.
PlayerParts posed_player_parts(const PlayerPoseInput& input);

using PlayerBones = std::array<Mat4, 6>;
// `position` is the feet relative to the draw origin.
PlayerBones pose_player_model(const PlayerPoseInput& input, Float3 position);
// Parts posed elsewhere (another kind's arms) under the input's root.
PlayerBones pose_player_bones(const PlayerParts& parts, const PlayerPoseInput& input,
                              Float3 position);

// Arm poses of the two hands from what they hold (item ids, empty for
// none), before the left-handed swap: {main hand, off hand}.
std::array<std::uint8_t, 2> hand_arm_poses(std::string_view main_item, std::string_view off_item,
                                           bool swinging);

// One 50 ms tick of a moving player or entity.
void interpolate_entity_pose(EntityPose& pose, const calyra_core::Vec3& position, float head_yaw,
                             float pitch, std::uint8_t flags, bool reset);

}  // namespace client::render
