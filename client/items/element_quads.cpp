#include "client/items/element_quads.hpp"

#include "client/render/face_bake.hpp"

#include <algorithm>
#include <cmath>

namespace client::items {

namespace {

constexpr std::array<std::array<std::int8_t, 3>, 6> face_normals{
    {{0, -127, 0}, {0, 127, 0}, {0, 0, -127}, {0, 0, 127}, {-127, 0, 0}, {127, 0, 0}}};

std::uint32_t packed_word(std::uint8_t face, std::int32_t tint_index) {
    const auto& n = face_normals[face];
    const std::uint32_t tint =
        tint_index < 0 ? 0xFFu : static_cast<std::uint32_t>(std::min(tint_index, 127));
    return std::uint32_t{static_cast<std::uint8_t>(n[0])} |
           std::uint32_t{static_cast<std::uint8_t>(n[1])} << 8 |
           std::uint32_t{static_cast<std::uint8_t>(n[2])} << 16 | tint << 24;
}

// Whole quarter turns of a rotation in degrees, taken into 0..359 first.
std::uint8_t quarter_turns(std::int32_t degrees) {
    const std::int64_t r = ((std::int64_t{degrees} % 360) + 360) % 360;
    return static_cast<std::uint8_t>(r / 90);
}

bool face_has_area(std::uint8_t face, Float3 from, Float3 to) {
    const bool dx = to.x - from.x == 0, dy = to.y - from.y == 0, dz = to.z - from.z == 0;
    switch (face) {
        case 0:
        case 1:
            return !dx && !dz;
        case 2:
        case 3:
            return !dx && !dy;
        default:
            return !dy && !dz;
    }
}

Float3 to_float3(const F32x3& v) {
    return {v[0], v[1], v[2]};
}

}  // namespace

std::array<ModelVertex, 4> face_quad(Float3 from, Float3 to, std::uint8_t face,
                                     const std::array<float, 4>& uv, std::int32_t rotation,
                                     std::int32_t tint_index, const std::optional<Mat4>& matrix) {
    const auto corners = render::face_corners(from, to, face);
    const auto uvs = render::rotated_corner_uvs(uv, quarter_turns(rotation));
    const std::uint32_t packed = packed_word(face, tint_index);
    std::array<ModelVertex, 4> out;
    for (std::size_t k = 0; k < 4; ++k) {
        Float3 p{corners[k].x / 16, corners[k].y / 16, corners[k].z / 16};
        if (matrix) p = matrix->transform_point(p);
        out[k] = {p.x, p.y, p.z, uvs[k][0] / 16, uvs[k][1] / 16, packed};
    }
    return out;
}

std::optional<Mat4> element_matrix(const RawElement& element) {
    if (!element.rotation || !element.rotation->angle || !element.rotation->axis)
        return std::nullopt;
    const RawRotation& r = *element.rotation;
    const std::string& axis = *r.axis;
    if (axis != "x" && axis != "y" && axis != "z") return std::nullopt;
    const float a = *r.angle * 0.017453292f;
    const Mat4 turn = axis == "x"   ? Mat4::rotation_x(a)
                      : axis == "y" ? Mat4::rotation_y(a)
                                    : Mat4::rotation_z(a);
    const float c = std::fabs(std::cos(a));
    const float f = r.rescale && c > 1e-6f ? 1.0f / c - 1.0f : 0.0f;
    const Mat4 scale = Mat4::scaling(axis == "x" ? 1.0f : 1.0f + f, axis == "y" ? 1.0f : 1.0f + f,
                                     axis == "z" ? 1.0f : 1.0f + f);
    const Float3 o =
        r.origin ? Float3{(*r.origin)[0] / 16, (*r.origin)[1] / 16, (*r.origin)[2] / 16} : Float3{};
    return Mat4::translation(o.x, o.y, o.z) * scale * turn * Mat4::translation(-o.x, -o.y, -o.z);
}

std::vector<ModelQuad> model_element_quads(const ModelTable& table, const ResolvedModel& model) {
    std::vector<ModelQuad> out;
    if (!model.elements_owner) return out;
    const auto owner = table.find(*model.elements_owner);
    if (owner == table.end() || !owner->second.elements) return out;
    for (const RawElement& element : *owner->second.elements) {
        const std::optional<Mat4> matrix = element_matrix(element);
        const Float3 from = to_float3(element.from), to = to_float3(element.to);
        for (std::uint8_t face = 0; face < 6; ++face) {
            const auto& raw = element.faces.face[face];
            if (!raw || !face_has_area(face, from, to)) continue;
            const std::array<float, 4> uv = raw->uv
                                                ? std::array<float, 4>{(*raw->uv)[0], (*raw->uv)[1],
                                                                       (*raw->uv)[2], (*raw->uv)[3]}
                                                : render::face_uv_rect(from, to, face);
            std::string_view name = raw->texture;
            if (name.starts_with('#')) name.remove_prefix(1);
            const auto texture = model.textures.find(name);
            out.push_back({texture == model.textures.end() ? std::string() : texture->second,
                           face_quad(from, to, face, uv, raw->rotation, raw->tintindex, matrix)});
        }
    }
    return out;
}

}  // namespace client::items
