#pragma once
// The geometry of model elements for item icons and items in the world:
// quads moved by a matrix, and the flat elements of a generated item model,
// one per layer texture. Element rotations are the renderer's shared ones
// (render/element_rotation.hpp).

#include "client/render/element_rotation.hpp"
#include "platform/base/function_ref.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

enum class FaceDirection : std::uint8_t { Down, Up, North, South, West, East };

struct ElementFace {
    FaceDirection direction = FaceDirection::North;
    std::string texture;        // "#" and the texture variable
    std::array<float, 4> uv{};  // u0, v0, u1, v1 in model units
    std::int32_t rotation = 0;
    std::optional<std::int32_t> tint;
};

struct ModelElement {
    Float3 from, to;
    std::optional<render::ElementRotation> rotation;
    std::vector<ElementFace> faces;
};

// The texture variables of a generated item model's layers, bottom first,
// on every item road: the game reads these five, whatever else a pack names.
inline constexpr std::array<std::string_view, 5> generated_layer_names{"layer0", "layer1", "layer2",
                                                                       "layer3", "layer4"};

// The element of layer `counter` (which then moves on), a one-pixel-thick
// card seen from the south and, mirrored, from the north; nothing past the
// last of generated_layer_names or when the model has no texture of that name.
std::optional<ModelElement> generated_layer_element(
    platform::FunctionRef<bool(std::string_view)> has_texture, std::uint32_t& counter);

}  // namespace client::gui
