#include "client/gui/model_geometry.hpp"

namespace client::gui {

ModelQuad transform_quad_vertices(const ModelQuad& quad, const Mat4& m) {
    ModelQuad out = quad;
    for (QuadVertex& v : out) {
        const float x = v.x, y = v.y, z = v.z;
        const render::Float3 p = m.transform_point({x, y, z});
        v.x = p.x;
        v.y = p.y;
        v.z = p.z;
    }
    return out;
}

std::optional<ModelElement> generated_layer_element(
    platform::FunctionRef<bool(std::string_view)> has_texture, std::uint32_t& counter) {
    const std::uint32_t i = counter++;
    if (i >= generated_layer_names.size() || !has_texture(generated_layer_names[i]))
        return std::nullopt;
    const std::string key(generated_layer_names[i]);
    ModelElement e;
    e.from = {0, 0, 7.5f};
    e.to = {16, 16, 8.5f};
    const auto tint = static_cast<std::int32_t>(i);
    e.faces.push_back({FaceDirection::South, "#" + key, {0, 0, 16, 16}, 0, tint});
    e.faces.push_back({FaceDirection::North, "#" + key, {16, 0, 0, 16}, 0, tint});
    return e;
}

}  // namespace client::gui
