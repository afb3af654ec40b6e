/*
 * Builds the view, projection and arm matrices and places the third-person camera. camera_axes
 * turns the angles into directions, camera_view_rotation makes them the rows of a rotation, and
 * frame_view_projection adds the camera's offset and the perspective. The third-person camera
 * shortens its distance with rays through the section store. Matrices are stored by column, with
 * the translation in m[12] to m[14], and the rightmost factor of a product acts first.
 */
#include "client/render/entities/camera.hpp"

#include "client/render/blocks/world_queries.hpp"

#include <algorithm>
#include <cmath>

namespace client::render {

using calyra_core::Vec3;

namespace {
constexpr float degrees = 0.017453292f;
constexpr float pi = 3.1415927f;

// A turn about one axis given by its cosine and sine, right-handed.
Mat4 turn_y(float c, float s) {
    Mat4 r;
    r.m[0] = c;
    r.m[2] = -s;
    r.m[8] = s;
    r.m[10] = c;
    return r;
}
Mat4 turn_x(float c, float s) {
    Mat4 r;
    r.m[5] = c;
    r.m[6] = s;
    r.m[9] = -s;
    r.m[10] = c;
    return r;
}
Mat4 turn_z(float c, float s) {
    Mat4 r;
    r.m[0] = c;
    r.m[1] = s;
    r.m[4] = -s;
    r.m[5] = c;
    return r;
}
}  // namespace

// At yaw 0 and pitch 0 this gives forward (0, 0, 1), right (-1, 0, 0) and up (0, 1, 0). There is
// no roll, so right stays horizontal.
CameraAxes camera_axes(float yaw, float pitch) {
    const float a = yaw * degrees, b = pitch * degrees;
    const float sa = std::sin(a), ca = std::cos(a), sb = std::sin(b), cb = std::cos(b);
    return {{-sa * cb, -sb, ca * cb}, {-ca, 0, -sa}, {-sa * sb, cb, ca * sb}};
}

Vec3 draw_origin(const Vec3& p) {
    return {std::floor(p.x), std::floor(p.y), std::floor(p.z)};
}

Mat4 frame_view_projection(const FrameCamera& camera) {
    const Vec3 origin = draw_origin(camera.position);
    // Subtract in double and narrow only the remainder: near 1,000,000 a float moves in steps of
    // 0.0625, while a remainder of 0.25 survives exactly.
    const Float3 frac{static_cast<float>(camera.position.x - origin.x),
                      static_cast<float>(camera.position.y - origin.y),
                      static_cast<float>(camera.position.z - origin.z)};
    Mat4 view = camera_view_rotation(camera.yaw, camera.pitch);
    // The translation is minus the rotated remainder, so the camera's own position lands on zero.
    for (std::size_t r = 0; r < 3; ++r)
        view.m[12 + r] = -(view.m[r] * frac.x + view.m[4 + r] * frac.y + view.m[8 + r] * frac.z);
    // The clamp keeps the tangent positive and finite. A field of view of 70 gives g = 1 /
    // tan(35°), about 1.428.
    const float g = 1.0f / std::tan(std::clamp(camera.fov, 1.0f, 179.0f) * degrees * 0.5f);
    const float aspect = std::max(camera.aspect, 0.001f);
    Mat4 projection;
    // Clip z is the constant 0.05 and w is the distance ahead, so depth is 0.05 / distance: 0.005
    // at 10 blocks.
    projection.m = {g / aspect, 0, 0, 0, 0, g, 0, 0, 0, 0, 0, -1, 0, 0, 0.05f, 0};
    return projection * camera.adjust * view;
}

ThirdPersonCamera third_person_camera(const Vec3& eye, float yaw, float pitch, bool front,
                                      float distance, const SectionStore& world) {
    // Adding 180 to the yaw and negating the pitch reverses the view direction, so stepping back
    // along it ends in front of the player.
    if (front) {
        yaw += 180;
        pitch = -pitch;
    }
    const float a = yaw * degrees, b = pitch * degrees;
    const Vec3 d{double{-std::sin(a) * std::cos(b)}, double{-std::sin(b)},
                 double{std::cos(a) * std::cos(b)}};
    double r = distance;
    constexpr double offset = double{0.1f};
    for (int i = 0; i < 8; ++i) {
        // Bits 0, 1 and 2 of i pick the sign on x, y and z, giving the corners of a cube 0.2 wide
        // around the eye. r only shrinks, so later rays are cast no longer than the distance still
        // allowed.
        const Vec3 o{(i & 1) ? offset : -offset, (i & 2) ? offset : -offset,
                     (i & 4) ? offset : -offset};
        const Vec3 start = eye + o;
        const Vec3 end{start.x - d.x * r, start.y - d.y * r, start.z - d.z * r};
        if (const auto hit = render_world_clip(world, start, end)) {
            // Measured from the eye, not from the ray's start. A corner already inside a matching
            // block therefore leaves about 0.173, the corner's own distance.
            const Vec3 to = *hit - eye;
            r = std::min(r, std::sqrt(to.x * to.x + to.y * to.y + to.z * to.z));
        }
    }
    return {{eye.x - d.x * r, eye.y - d.y * r, eye.z - d.z * r}, yaw, pitch};
}

// swing must not be negative, because of the square root. At 0 each sine is 0 and the rest pose
// remains; the terms in r * pi peak at swing 0.25, while the forward push c peaks at 0.5.
Mat4 first_person_arm_matrix(float swing, float lowered) {
    const float r = std::sqrt(swing);
    const float a = -0.3f * std::sin(r * pi);
    const float b = 0.4f * std::sin(2 * r * pi);
    const float c = std::sin(swing * pi);
    const float half = 0.70710677f;
    // The constant turns are cosine and sine pairs: 45 degrees about y, and further right 120
    // about z, 200 about x and 225 about y.
    return Mat4::translation(a + 0.64000005f, b - 0.6f - 0.6f * lowered, -0.71999997f - 0.4f * c) *
           turn_y(half, half) * Mat4::rotation_y(70 * degrees * std::sin(r * pi)) *
           Mat4::rotation_z(-20 * degrees * std::sin(swing * swing * pi)) *
           Mat4::translation(-1, 3.6f, 3.5f) * turn_z(-0.50000006f, 0.8660254f) *
           turn_x(-0.9396926f, -0.34202015f) * turn_y(-half, -half) * Mat4::translation(5.6f, 0, 0);
}

Mat4 first_person_arm_model(float swing, float equip, float bob_phase, float bob, float sway_pitch,
                            float sway_yaw) {
    // The sideways sway repeats every 2 units of bob phase and the dip every 1. With bob at 0 only
    // the look sway is left.
    const float w = bob_phase * pi;
    const Mat4 sway = Mat4::translation(0.5f * std::sin(w) * bob, -std::abs(std::cos(w) * bob), 0) *
                      Mat4::rotation_z(3 * std::sin(w) * bob * degrees) *
                      Mat4::rotation_x(5 * std::abs(std::cos(w - 0.2f) * bob) * degrees) *
                      Mat4::rotation_x(sway_pitch * degrees) * Mat4::rotation_y(sway_yaw * degrees);
    // A non-finite equip counts as fully raised; the test is needed because a clamp lets NaN
    // through.
    const float lowered = 1 - std::clamp(std::isfinite(equip) ? equip : 1.0f, 0.0f, 1.0f);
    return sway * first_person_arm_matrix(swing, lowered) * Mat4::translation(-0.3125f, 0.125f, 0) *
           turn_z(0.9950042f, 0.099833414f);
}

Mat4 first_person_arm_projection(float aspect) {
    constexpr float k = 1.428148f;
    const float a = std::isfinite(aspect) ? std::max(aspect, 0.001f) : 1.0f;
    Mat4 m;
    // Depth is (0.050025 - 0.00050025 * d) / d at distance d, which gives 1 at 0.05 and 0 at 100.
    m.m = {k / a, 0, 0, 0, 0, k, 0, 0, 0, 0, 0.00050025f, -1, 0, 0, 0.050025f, 0};
    return m;
}

// With the axes as rows, a vector becomes its parts along right, up and backward, so the camera
// looks down -z.
Mat4 camera_view_rotation(float yaw, float pitch) {
    const CameraAxes axes = camera_axes(yaw, pitch);
    const Float3 rows[3] = {
        axes.right, axes.up, {-axes.forward.x, -axes.forward.y, -axes.forward.z}};
    Mat4 view;
    for (int r = 0; r < 3; ++r) {
        view.m[static_cast<std::size_t>(0 + r)] = rows[r].x;
        view.m[static_cast<std::size_t>(4 + r)] = rows[r].y;
        view.m[static_cast<std::size_t>(8 + r)] = rows[r].z;
    }
    return view;
}

}  // namespace client::render
