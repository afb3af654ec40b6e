#pragma once
// The world's camera: the one view projection every world pipeline draws
// with, the camera's axes, the third-person camera pulled in from walls,
// and the first-person arm's matrix.
//
// World geometry is drawn relative to the draw origin, the floor of the
// camera position on each axis: far from the world's centre the f32
// differences stay exact.

#include "calyra-core/position.hpp"
#include "client/render/math.hpp"

#include <cstdint>

namespace client::render {

struct SectionStore;

// The frame's camera: angles in degrees (yaw 0 looks towards +z, a positive
// pitch looks down), the vertical field of view in degrees.
struct FrameCamera {
    Mat4 adjust;  // the view-bobbing matrix, placed between projection and view
    calyra_core::Vec3 position;
    float yaw = 0, pitch = 0;
    float fov = 70, aspect = 1;
};

struct CameraAxes {
    Float3 forward, right, up;
};
CameraAxes camera_axes(float yaw, float pitch);

// The minimum corner of the block that holds the point.
calyra_core::Vec3 draw_origin(const calyra_core::Vec3& position);

// P · adjust · V: an infinite perspective with reversed depth (1 at the
// near plane 0.05 blocks away, 0 at infinity), from coordinates relative to
// the draw origin.
Mat4 frame_view_projection(const FrameCamera& camera);

struct ThirdPersonCamera {
    calyra_core::Vec3 position;
    float yaw = 0, pitch = 0;
};
// The camera pulled back from the eye by at most `distance`, stopped short
// of the first fully covered block face that any of eight rays around the
// eye meets; from the front it looks back at the player.
ThirdPersonCamera third_person_camera(const calyra_core::Vec3& eye, float yaw, float pitch,
                                      bool front, float distance, const SectionStore& world);

// The bare right arm in the arm camera's space: swing from 0 to 1, lowered
// from 0 (raised) to 1.
Mat4 first_person_arm_matrix(float swing, float lowered);

// The whole arm's model matrix for the frame: the walk bob and the look sway
// around the hand matrix, then the arm's own offset. `equip` runs from 0
// (lowered) to 1 (raised); bob and bob phase are 0 with bobbing off.
Mat4 first_person_arm_model(float swing, float equip, float bob_phase, float bob, float sway_pitch,
                            float sway_yaw);
// The arm camera: a fixed 70 degree field of view with reversed depth
// between 0.05 and 100 blocks, whatever the field-of-view setting.
Mat4 first_person_arm_projection(float aspect);
// The rotation part of the camera's view, for lighting the arm like the world.
Mat4 camera_view_rotation(float yaw, float pitch);

}  // namespace client::render
