#include "client/items/icon_mesh.hpp"

#include "client/render/blocks/face_bake.hpp"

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
    const auto& light = lights[model.gui_light == GuiLight::Front ? 1 : 0];
    // Texture names to their index: a pack's model may have many faces.
    std::unordered_map<std::string, std::uint64_t> named;
    for (std::size_t i = 0; i < mesh.texture_names.size(); ++i)
        named.try_emplace(mesh.texture_names[i], i);

    for_each_drawn_icon_face(model, [&](const DrawnIconFace& drawn) {
        const IconElement& element = drawn.element;
        const IconFace& face = drawn.face;
        std::array<Float3, 4> corners;
        for (std::size_t k = 0; k < 4; ++k)
            corners[k] = {drawn.quad[k].x, drawn.quad[k].y, drawn.quad[k].z};

        std::uint8_t shading = static_cast<std::uint8_t>(face.direction);
        if (element.rotation) {
            const auto n = normalised(cross(corners[1] - corners[0], corners[2] - corners[0]));
            shading = n ? shading_direction(*n) : std::uint8_t{1};
        }

        std::array<Float3, 4> q;
        for (std::size_t k = 0; k < 4; ++k) {
            const Float3 p = corners[k] - Float3{0.5f, 0.5f, 0.5f};
            q[k] = r.transform_vector({s.x * p.x, s.y * p.y, s.z * p.z}) + t;
        }
        float area = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            const Float3& a = q[k];
            const Float3& b = q[(k + 1) % 4];
            area += a.x * b.y - b.x * a.y;
        }
        if (!(area > 0)) return;

        const Float3& axis = axes[shading];
        const auto n = normalised(r.transform_vector({axis.x / s.x, axis.y / s.y, axis.z / s.z}));
        if (!n) return;
        const float shade = std::min(1.0f, 0.4f + 0.6f * (std::max(0.0f, dot(*n, light[0])) +
                                                          std::max(0.0f, dot(*n, light[1]))));

        const Rgb tint = face.tint && static_cast<std::size_t>(*face.tint) < tints.size()
                             ? tints[static_cast<std::size_t>(*face.tint)]
                             : Rgb{255, 255, 255};

        const auto [at, added] =
            named.try_emplace(std::string(drawn.texture), mesh.texture_names.size());
        if (added) mesh.texture_names.emplace_back(drawn.texture);
        const std::uint64_t index = at->second;

        IconQuad quad;
        for (std::size_t k = 0; k < 4; ++k) {
            quad.uv[k] = {drawn.quad[k].u, drawn.quad[k].v};
            quad.position[k] = {q[k].x + 0.5f, 0.5f - q[k].y, q[k].z};
        }
        quad.texture = index;
        for (std::size_t c = 0; c < 3; ++c)
            quad.colour[c] = shade * static_cast<float>(tint[c]) / 255.0f;
        mesh.quads.push_back(quad);
    });
}

}  // namespace client::items
