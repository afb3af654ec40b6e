#include "client/gui/model_geometry.hpp"

#include <cmath>
#include <limits>

namespace client::gui {

Mat3 compose_affine3(const Mat3& a, const Mat3& b) {
    Mat3 c{};
    for (std::size_t k = 0; k < 3; ++k)
        for (std::size_t j = 0; j < 3; ++j)
            for (std::size_t i = 0; i < 3; ++i) c[k][j] += a[k][i] * b[j][i];
    return c;
}

Vec3 axis_scale_reciprocals(const Mat3& m) {
    Vec3 out{};
    for (std::size_t k = 0; k < 3; ++k) {
        float most = std::numeric_limits<float>::quiet_NaN();
        for (float v : m[k]) {
            const float a = std::fabs(v);
            if (std::isnan(a)) continue;
            if (std::isnan(most) || a > most) most = a;
        }
        out[k] = 1.0f / most;
    }
    return out;
}

std::array<Vec3, 4> element_box_transform(const std::array<Vec3, 4>& corners,
                                          const ElementRotation& rotation) {
    std::array<Vec3, 4> out{};
    for (std::size_t c = 0; c < 4; ++c) {
        Vec3 p{corners[c][0] * 0.0625f, corners[c][1] * 0.0625f, corners[c][2] * 0.0625f};
        if (rotation.present) {
            const Vec3 d{p[0] - rotation.origin[0], p[1] - rotation.origin[1],
                         p[2] - rotation.origin[2]};
            for (std::size_t i = 0; i < 3; ++i) {
                const auto& row = rotation.matrix[i];
                p[i] = row[0] * d[0] + row[1] * d[1] + row[2] * d[2] + rotation.origin[i];
            }
        }
        out[c] = p;
    }
    return out;
}

ModelQuad transform_quad_vertices(const ModelQuad& quad, const Mat4& m) {
    ModelQuad out = quad;
    for (QuadVertex& v : out) {
        const float x = v.x, y = v.y, z = v.z;
        v.x = m[0] * x + m[4] * y + m[8] * z + m[12];
        v.y = m[1] * x + m[5] * y + m[9] * z + m[13];
        v.z = m[2] * x + m[6] * y + m[10] * z + m[14];
    }
    return out;
}

std::optional<ModelElement> generated_layer_element(FunctionRef<bool(std::string_view)> has_texture,
                                                    std::uint32_t& counter) {
    const std::uint32_t i = counter++;
    const std::string key = "layer" + std::to_string(i);
    if (!has_texture(key)) return std::nullopt;
    ModelElement e;
    e.from = {0, 0, 7.5f};
    e.to = {16, 16, 8.5f};
    const auto tint = static_cast<std::int32_t>(i);
    e.faces.push_back({FaceDirection::South, "#" + key, {0, 0, 16, 16}, 0, tint});
    e.faces.push_back({FaceDirection::North, "#" + key, {16, 0, 0, 16}, 0, tint});
    return e;
}

}  // namespace client::gui
