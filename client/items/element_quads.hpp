#pragma once
// The elements of a resolved model as textured quads: element rotation
// (with its rescale), default and rotated texture rectangles, the face
// normal and tint index packed into each vertex, and each face's texture
// looked up. Faces of zero area and faces whose texture does not resolve
// are dropped: neither is drawn, so neither costs a stack anything. Face
// corners and rectangles are the block bake's (render/blocks/face_bake.hpp);
// the element rotation is the shared one (render/element_rotation.hpp),
// read under the item models' rules.

#include "client/items/model_resolution.hpp"
#include "client/render/element_rotation.hpp"
#include "client/render/stack_cost.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace client::items {

struct ModelVertex {
    float x = 0, y = 0, z = 0;  // blocks
    float u = 0, v = 0;         // sprite units
    // Bytes 0-2 the face normal (signed bytes x, y, z), byte 3 the tint
    // index (0 to 127, 0xFF for none).
    std::uint32_t packed = 0;
    bool operator==(const ModelVertex&) const = default;
};

struct ModelQuad {
    std::string texture;  // resolved texture id
    std::array<ModelVertex, 4> vertices;
};

// Face indices: 0 down, 1 up, 2 north, 3 south, 4 west, 5 east.
std::vector<ModelQuad> model_element_quads(const ModelTable& table, const ResolvedModel& model);

// Whether face `face` of the box from..to has an area: a flat box has
// none across its thin side. The icons' reading of a model drops the same.
bool face_has_area(std::uint8_t face, Float3 from, Float3 to);

// One face of the box from..to (sixteenths) with a texture rectangle in
// sixteenths, a face rotation in degrees and a tint index, turned by the
// element's rotation when it has one.
std::array<ModelVertex, 4> face_quad(
    Float3 from, Float3 to, std::uint8_t face, const std::array<float, 4>& uv,
    std::int32_t rotation, std::int32_t tint_index,
    const std::optional<render::ElementRotation>& turn = std::nullopt);

// What a quad costs a stack: one, and the area it covers in square model
// pixels (its corners are in blocks). Every road that costs the quads of a
// bake sums these, in the bake's order.
render::StackCost quad_cost(const std::array<ModelVertex, 4>& quad);
render::StackCost quads_cost(std::span<const ModelQuad> quads);

// The element's rotation under the item roads' rules, when it turns.
std::optional<render::ElementRotation> element_turn(const RawElement& element);

}  // namespace client::items
