/*
 * Keeps an index list of the uploaded sections sorted by distance and walks it each frame to pick
 * those to draw. order_sections has to run before cull_sections, which follows the stored order
 * and so leaves the visible list nearest first. Both work on the caller's SectionOrder, whose
 * vectors are refilled in place.
 */
#include "client/render/world/section_culling.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace client::render {

namespace {

// Widened before subtracting, as the difference of two 32-bit coordinates may not fit in 32 bits.
std::int64_t squared_distance(SectionPos a, SectionPos b) {
    const std::int64_t dx = std::int64_t{a.x} - b.x, dy = std::int64_t{a.y} - b.y,
                       dz = std::int64_t{a.z} - b.z;
    return dx * dx + dy * dy + dz * dz;
}

// A direct neighbour counts as 0, like the section itself: 5 and 6 give 0, 5 and 8 give 2.
std::int64_t outside(std::int32_t a, std::int32_t b) {
    return std::max<std::int64_t>(std::abs(std::int64_t{a} - b) - 1, 0);
}

Float3 plus(Float3 a, Float3 b, float k) {
    return {a.x * k + b.x, a.y * k + b.y, a.z * k + b.z};
}

}  // namespace

std::uint8_t facing_buckets(SectionPos pos, const calyra_core::Vec3& eye) {
    std::uint8_t mask = 1u << any_facing;
    // Section bounds are whole numbers, exact in a double: the test is
    // exact on the boundary, where both sides are drawn. (A NaN eye draws
    // everything.)
    const std::array<std::pair<double, std::int32_t>, 3> axes{
        {{eye.y, pos.y}, {eye.z, pos.z}, {eye.x, pos.x}}};
    // Axis a owns bits 2a and 2a + 1. A section at y 4 spans 64 to 80: an eye at 90 sets only bit
    // 1, one at 50 only bit 0, and one at 70 both.
    for (std::size_t a = 0; a < 3; ++a) {
        const double low = 16.0 * axes[a].second, high = low + 16.0;
        if (!(axes[a].first > high)) mask |= static_cast<std::uint8_t>(1u << (2 * a));
        if (!(axes[a].first < low)) mask |= static_cast<std::uint8_t>(1u << (2 * a + 1));
    }
    return mask;
}

void order_sections(SectionOrder& o, SectionMeshes& meshes, SectionPos camera) {
    if (meshes.order_valid && o.sorted_for && *o.sorted_for == camera) return;
    const auto& entries = meshes.entries();
    o.order.resize(entries.size());
    std::iota(o.order.begin(), o.order.end(), 0u);
    // Ties keep the entries' order; an in-place sort, as a stable one would
    // take a buffer from the heap on every section the camera enters.
    std::sort(o.order.begin(), o.order.end(), [&](std::uint32_t a, std::uint32_t b) {
        const std::int64_t da = squared_distance(entries[a].position, camera),
                           db = squared_distance(entries[b].position, camera);
        return da != db ? da < db : a < b;
    });
    o.sorted_for = camera;
    meshes.order_valid = true;
}

void cull_sections(SectionOrder& o, std::span<const SectionMeshEntry> entries,
                   const FrameCamera& camera, std::uint32_t view_distance,
                   const SectionVisibility* visibility) {
    o.visible.clear();
    o.origins.clear();
    const SectionPos centre =
        camera_section(camera.position.x, camera.position.y, camera.position.z);
    const calyra_core::Vec3 origin = draw_origin(camera.position);
    const calyra_core::Vec3 frac = camera.position - origin;

    const CameraAxes axes = camera_axes(camera.yaw, camera.pitch);
    constexpr float degrees = 0.017453292f;
    // Half the field of view plus 0.03 radians of margin, capped at 1.55 because the tangent runs
    // off to infinity at a quarter turn. A fov of 70 gives about 0.641 radians and a tangent near
    // 0.75.
    const float t_v =
        std::tan(std::min(std::clamp(camera.fov, 1.0f, 179.0f) * degrees * 0.5f + 0.03f, 1.55f));
    const float t_h = std::max(camera.aspect, 0.001f) * t_v;
    const Float3 minus_right{-axes.right.x, -axes.right.y, -axes.right.z};
    const Float3 minus_up{-axes.up.x, -axes.up.y, -axes.up.z};
    // The factor scales forward, not the side axis, so each normal points into the view: a point f
    // ahead and r to the right passes the first plane when f * t_h + r >= 0.
    const std::array<Float3, 4> planes{
        plus(axes.forward, axes.right, t_h), plus(axes.forward, minus_right, t_h),
        plus(axes.forward, axes.up, t_v), plus(axes.forward, minus_up, t_v)};
    const std::int64_t d = view_distance;

    for (const std::uint32_t index : o.order) {
        if (index >= entries.size()) continue;
        const SectionMeshEntry& e = entries[index];
        const std::int64_t dx = outside(e.position.x, centre.x),
                           dz = outside(e.position.z, centre.z);
        // A circle whose rim is left out: at view distance 8, a section 9 away along x counts 8
        // and is dropped, one 8 away counts 7 and stays. Height is limited separately, with the
        // rim included.
        if (dx * dx + dz * dz >= d * d) continue;
        if (std::abs(std::int64_t{e.position.y} - centre.y) > d) continue;
        if (visibility != nullptr && !visibility->reached(e.position)) continue;

        const double corner[3] = {16.0 * e.position.x - origin.x, 16.0 * e.position.y - origin.y,
                                  16.0 * e.position.z - origin.z};
        // The section's low corner relative to the eye, one block further out. Adding 18 below
        // reaches one block past the far side, so the tested box has a margin all round.
        const float lo[3] = {static_cast<float>(corner[0] - frac.x - 1),
                             static_cast<float>(corner[1] - frac.y - 1),
                             static_cast<float>(corner[2] - frac.z - 1)};
        bool inside = true;
        for (const Float3& n : planes) {
            // Takes the box corner farthest along the normal; when even that one is behind the
            // plane, the whole box is.
            const float x = n.x >= 0 ? lo[0] + 18 : lo[0];
            const float y = n.y >= 0 ? lo[1] + 18 : lo[1];
            const float z = n.z >= 0 ? lo[2] + 18 : lo[2];
            if (n.x * x + n.y * y + n.z * z < 0) {
                inside = false;
                break;
            }
        }
        if (!inside) continue;
        // The origin's index is read before the origin is pushed, so these two steps must keep
        // their order.
        o.visible.push_back({e.slab, e.start, e.quads, static_cast<std::uint32_t>(o.origins.size()),
                             index, e.buckets, facing_buckets(e.position, camera.position)});
        o.origins.push_back({static_cast<float>(corner[0]), static_cast<float>(corner[1]),
                             static_cast<float>(corner[2])});
    }
}

}  // namespace client::render
