/*
 * Appends a model's visible faces to a mesh as shaded, tinted quads in icon space. For each quad
 * it picks a shading axis from the untransformed corners, applies the display transform, drops the
 * face if it is turned away, lights the axis and records the texture's index. The mesh may already
 * hold quads and names, which are kept. Quads keep the model's order, which the rasteriser relies
 * on for faces at equal depth.
 */
#include "client/items/icon_mesh.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <unordered_map>

namespace client::items {

namespace {

using render::Float3;
using render::Mat4;

constexpr std::array<Float3, 6> axes{
    {{0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}, {-1, 0, 0}, {1, 0, 0}}};
constexpr std::array<std::array<Float3, 2>, 2> lights{{
    {{{-0.10357136f, 0.97660685f, 0.18844642f}, {-0.93343925f, 0.26269472f, -0.24430017f}}},
    {{{-0.21501213f, 0.9718253f, 0.09656778f}, {-0.222519f, 0.17149857f, 0.95972574f}}},
}};

std::optional<Float3> normalised(Float3 v) {
    const float length = std::sqrt(dot(v, v));
    // Refuses NaN, infinite and nearly zero lengths, so callers get a unit vector or nothing.
    if (!std::isfinite(length) || !(length > 1e-12f)) return std::nullopt;
    return Float3{v.x / length, v.y / length, v.z / length};
}

// The direction whose axis lies closest to n; the earlier wins a tie.
std::uint8_t shading_direction(Float3 n) {
    std::uint8_t best = 0;
    for (std::uint8_t d = 1; d < 6; ++d)
        if (dot(n, axes[d]) > dot(n, axes[best])) best = d;
    return best;
}

}  // namespace

void bake_gui_item_mesh(IconMesh& mesh, const IconModel& model, std::span<const Rgb> tints) {
    Mat4 r;
    Float3 s{1, 1, 1}, t{0, 0, 0};
    if (model.display.present) {
        const Float3& a = model.display.rotation;
        constexpr float k = render::radians_per_degree;
        r = Mat4::rotation_x(a.x * k) * (Mat4::rotation_y(a.y * k) * Mat4::rotation_z(a.z * k));
        s = model.display.scale;
        t = model.display.translation;
    }
    // The first pair lights from the side; a model that names no light uses it too.
    const auto& light = lights[model.gui_light == GuiLight::Front ? 1 : 0];
    // Texture names to their index: a pack's model may have many faces.
    std::unordered_map<std::string, std::uint64_t> named;
    // Names already in the mesh keep their indices, and of a repeated name the first index holds.
    for (std::size_t i = 0; i < mesh.texture_names.size(); ++i)
        named.try_emplace(mesh.texture_names[i], i);

    for (const ModelQuad& drawn : model.quads) {
        const std::array<ModelVertex, 4>& v = drawn.vertices;
        std::array<Float3, 4> corners;
        for (std::size_t k = 0; k < 4; ++k) corners[k] = {v[k].x, v[k].y, v[k].z};

        // The direction closest to the face's normal as its element turned
        // it, which for a face not turned is its own; a face too small for a
        // normal keeps its own.
        const std::uint32_t packed = v[0].packed;
        // The low three bytes of packed are a signed normal, x lowest: a byte 0x81 reads as -127.
        // The top byte is the tint index used further down.
        const auto own = [&](unsigned shift) {
            return static_cast<float>(static_cast<std::int8_t>(packed >> shift & 0xFFu));
        };
        const auto n = normalised(cross(corners[1] - corners[0], corners[2] - corners[0]));
        const std::uint8_t shading = shading_direction(n ? *n : Float3{own(0), own(8), own(16)});

        std::array<Float3, 4> q;
        for (std::size_t k = 0; k < 4; ++k) {
            // Scale and rotation turn about the block's centre, so the corners are moved there
            // first; the half is added back when the position is stored.
            const Float3 p = corners[k] - Float3{0.5f, 0.5f, 0.5f};
            q[k] = r.transform_vector({s.x * p.x, s.y * p.y, s.z * p.z}) + t;
        }
        // Twice the signed area on screen, with y still pointing up. The corners (0,0), (1,0),
        // (1,1), (0,1) give 2, and the reverse order gives -2. The test drops back faces, edge-on
        // faces and NaN alike.
        float area = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            const Float3& a = q[k];
            const Float3& b = q[(k + 1) % 4];
            area += a.x * b.y - b.x * a.y;
        }
        if (!(area > 0)) continue;

        const Float3& axis = axes[shading];
        // A normal goes through the inverse of the scale to stay perpendicular to a face stretched
        // unevenly. A zero scale makes the division infinite or NaN, which normalised refuses, and
        // the face is skipped.
        const auto lit = normalised(r.transform_vector({axis.x / s.x, axis.y / s.y, axis.z / s.z}));
        if (!lit) continue;
        // An ambient 0.4 plus 0.6 of both lights, capped at 1. An unturned face towards +z under
        // the side pair gets 0.4 + 0.6 x 0.188, about 0.513, as the second light is behind it.
        const float shade = std::min(1.0f, 0.4f + 0.6f * (std::max(0.0f, dot(*lit, light[0])) +
                                                          std::max(0.0f, dot(*lit, light[1]))));

        const std::uint32_t tint_index = packed >> 24;
        // Index 255 means untinted; an index with no entry in tints also falls back to white.
        const Rgb tint = tint_index != 0xFFu && tint_index < tints.size() ? tints[tint_index]
                                                                          : Rgb{255, 255, 255};

        // The size is read before the push, so a new name's index is the slot it is about to take.
        const auto [at, added] = named.try_emplace(drawn.texture, mesh.texture_names.size());
        if (added) mesh.texture_names.push_back(drawn.texture);

        IconQuad quad;
        for (std::size_t k = 0; k < 4; ++k) {
            quad.uv[k] = {v[k].u, v[k].v};
            // Here y flips to point down: a centred corner at y 0.5 lands on 0, the icon's top.
            quad.position[k] = {q[k].x + 0.5f, 0.5f - q[k].y, q[k].z};
        }
        quad.texture = at->second;
        for (std::size_t c = 0; c < 3; ++c)
            quad.colour[c] = shade * static_cast<float>(tint[c]) / 255.0f;
        mesh.quads.push_back(quad);
    }
}

}  // namespace client::items
