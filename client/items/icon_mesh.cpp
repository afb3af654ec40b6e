#include "client/items/icon_mesh.hpp"

#include "client/render/blocks/face_bake.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <unordered_map>

namespace client::items {

namespace {

using gui::Vec3;
using Mat3 = std::array<float, 9>;  // column by column

constexpr std::array<Vec3, 6> axes{
    {{0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}, {-1, 0, 0}, {1, 0, 0}}};
constexpr std::array<std::array<Vec3, 2>, 2> lights{{
    {{{-0.10357136f, 0.97660685f, 0.18844642f}, {-0.93343925f, 0.26269472f, -0.24430017f}}},
    {{{-0.21501213f, 0.9718253f, 0.09656778f}, {-0.222519f, 0.17149857f, 0.95972574f}}},
}};
constexpr std::size_t max_texture_lookups = 64;

float dot(const Vec3& a, const Vec3& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
Vec3 sub(const Vec3& a, const Vec3& b) {
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}
Vec3 cross(const Vec3& a, const Vec3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
Vec3 apply(const Mat3& m, const Vec3& v) {
    return {m[0] * v[0] + m[3] * v[1] + m[6] * v[2], m[1] * v[0] + m[4] * v[1] + m[7] * v[2],
            m[2] * v[0] + m[5] * v[1] + m[8] * v[2]};
}
std::optional<Vec3> normalised(const Vec3& v) {
    const float length = std::sqrt(dot(v, v));
    if (!std::isfinite(length) || !(length > 1e-12f)) return std::nullopt;
    return Vec3{v[0] / length, v[1] / length, v[2] / length};
}

// The face's texture id, its '#' references followed; none drops the face.
const std::string* resolve_texture(const IconModel& model, const std::string& written) {
    const std::string* t = &written;
    for (std::size_t lookups = 1; t->starts_with('#'); ++lookups) {
        if (lookups >= max_texture_lookups) return nullptr;
        const auto found = model.textures.find(t->substr(1));
        if (found == model.textures.end()) return nullptr;
        t = &found->second;
    }
    return t;
}

// The direction whose axis lies closest to n; the earlier wins a tie.
std::uint8_t shading_direction(const Vec3& n) {
    std::uint8_t best = 0;
    for (std::uint8_t d = 1; d < 6; ++d)
        if (dot(n, axes[d]) > dot(n, axes[best])) best = d;
    return best;
}

}  // namespace

void bake_gui_item_mesh(IconMesh& mesh, const IconModel& model, std::span<const Rgb> tints) {
    Mat3 r{1, 0, 0, 0, 1, 0, 0, 0, 1};
    Vec3 s{1, 1, 1}, t{0, 0, 0};
    if (model.display.present) {
        const Vec3& a = model.display.rotation;
        r = render::matrix_product(
            render::axis_rotation(0, a[0]),
            render::matrix_product(render::axis_rotation(1, a[1]), render::axis_rotation(2, a[2])));
        s = model.display.scale;
        t = model.display.translation;
    }
    const auto& light = lights[model.gui_light == GuiLight::Front ? 1 : 0];
    // Texture names to their index: a pack's model may have many faces.
    std::unordered_map<std::string, std::uint64_t> named;
    for (std::size_t i = 0; i < mesh.texture_names.size(); ++i)
        named.try_emplace(mesh.texture_names[i], i);

    for (const IconElement& element : model.elements) {
        for (const IconFace& face : element.faces) {
            const std::string* texture = resolve_texture(model, face.texture);
            if (texture == nullptr) continue;
            const auto direction = static_cast<std::uint8_t>(face.direction);
            const auto box =
                render::face_corners({element.from[0], element.from[1], element.from[2]},
                                     {element.to[0], element.to[1], element.to[2]}, direction);
            std::array<Vec3, 4> corners;
            for (std::size_t k = 0; k < 4; ++k) {
                const render::Float3 p =
                    element.rotation ? element.rotation->apply(box[k]) : box[k];
                corners[k] = {p.x / 16, p.y / 16, p.z / 16};
            }

            std::uint8_t shading = direction;
            if (element.rotation) {
                const auto n =
                    normalised(cross(sub(corners[1], corners[0]), sub(corners[2], corners[0])));
                shading = n ? shading_direction(*n) : std::uint8_t{1};
            }

            std::array<Vec3, 4> q;
            for (std::size_t k = 0; k < 4; ++k) {
                const Vec3 p = sub(corners[k], {0.5f, 0.5f, 0.5f});
                const Vec3 turned = apply(r, {s[0] * p[0], s[1] * p[1], s[2] * p[2]});
                q[k] = {turned[0] + t[0], turned[1] + t[1], turned[2] + t[2]};
            }
            float area = 0;
            for (std::size_t k = 0; k < 4; ++k) {
                const Vec3& a = q[k];
                const Vec3& b = q[(k + 1) % 4];
                area += a[0] * b[1] - b[0] * a[1];
            }
            if (!(area > 0)) continue;

            const Vec3& axis = axes[shading];
            const auto n = normalised(apply(r, {axis[0] / s[0], axis[1] / s[1], axis[2] / s[2]}));
            if (!n) continue;
            const float shade = std::min(1.0f, 0.4f + 0.6f * (std::max(0.0f, dot(*n, light[0])) +
                                                              std::max(0.0f, dot(*n, light[1]))));

            const Rgb tint = face.tint && static_cast<std::size_t>(*face.tint) < tints.size()
                                 ? tints[static_cast<std::size_t>(*face.tint)]
                                 : Rgb{255, 255, 255};

            const auto [at, added] = named.try_emplace(*texture, mesh.texture_names.size());
            if (added) mesh.texture_names.push_back(*texture);
            const std::uint64_t index = at->second;

            IconQuad quad;
            const auto uvs =
                render::rotated_corner_uvs(face.uv, static_cast<std::uint8_t>(face.rotation & 3));
            for (std::size_t k = 0; k < 4; ++k) {
                quad.uv[k] = {uvs[k][0] / 16, uvs[k][1] / 16};
                quad.position[k] = {q[k][0] + 0.5f, 0.5f - q[k][1], q[k][2]};
            }
            quad.texture = index;
            for (std::size_t c = 0; c < 3; ++c)
                quad.colour[c] = shade * static_cast<float>(tint[c]) / 255.0f;
            mesh.quads.push_back(quad);
        }
    }
}

}  // namespace client::items
