#pragma once
// The geometry of model elements for item icons and items in the world:
// quads moved by a matrix, and the layer names of a generated item model.

#include "client/render/math.hpp"

#include <array>
#include <string_view>

namespace client::gui {

using render::Float3;
using render::Mat4;

struct QuadVertex {
    float x = 0, y = 0, z = 0, u = 0, v = 0;
    bool operator==(const QuadVertex&) const = default;
};
using ModelQuad = std::array<QuadVertex, 4>;
// Each position becomes the x, y, z of M · (x, y, z, 1); u and v stay.
ModelQuad transform_quad_vertices(const ModelQuad& quad, const Mat4& m);

// The texture variables of a generated item model's layers, bottom first,
// on every item road: the game reads these five, whatever else a pack names.
inline constexpr std::array<std::string_view, 5> generated_layer_names{"layer0", "layer1", "layer2",
                                                                       "layer3", "layer4"};

}  // namespace client::gui
