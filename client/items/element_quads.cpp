/*
 * Builds the quads of a model's box elements and works out what quads cost a stack.
 * model_element_quads walks each element's six faces, drops those that would not draw, settles a
 * texture rectangle and a texture id, and has face_quad lay out the four vertices. Boxes are in
 * sixteenths until face_quad divides by 16, and quad_cost multiplies back to measure area in
 * pixels. Nothing is kept between calls.
 */
#include "client/items/element_quads.hpp"

#include "client/items/item_model_set.hpp"
#include "client/render/blocks/face_bake.hpp"
#include "client/resources/blockstate.hpp"

#include <algorithm>
#include <cmath>

namespace client::items {

namespace {

// Indexed by face number, so the rows must stay in the order of the face indices; 127 is a length
// of one in a signed byte.
constexpr std::array<std::array<std::int8_t, 3>, 6> face_normals{
    {{0, -127, 0}, {0, 127, 0}, {0, 0, -127}, {0, 0, 127}, {-127, 0, 0}, {127, 0, 0}}};

// Each normal byte goes through uint8_t so that a negative one does not spread its sign over the
// higher bytes. Face 0 without a tint gives 0xFF008100 (-127 is 0x81), face 5 with tint 2 gives
// 0x0200007F.
std::uint32_t packed_word(std::uint8_t face, std::int32_t tint_index) {
    const auto& n = face_normals[face];
    // Capped at 127, so a large index cannot turn into the 0xFF that means no tint.
    const std::uint32_t tint =
        tint_index < 0 ? 0xFFu : static_cast<std::uint32_t>(std::min(tint_index, 127));
    return std::uint32_t{static_cast<std::uint8_t>(n[0])} |
           std::uint32_t{static_cast<std::uint8_t>(n[1])} << 8 |
           std::uint32_t{static_cast<std::uint8_t>(n[2])} << 16 | tint << 24;
}

Float3 to_float3(const std::array<float, 3>& v) {
    return {v[0], v[1], v[2]};
}

}  // namespace

bool face_has_area(std::uint8_t face, Float3 from, Float3 to) {
    // True here means the box is flat along that axis. A box from (0, 0, 8) to (16, 16, 8) has
    // only dz true, so just faces 2 and 3 remain.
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

std::array<ModelVertex, 4> face_quad(Float3 from, Float3 to, std::uint8_t face,
                                     const std::array<float, 4>& uv, std::int32_t rotation,
                                     std::int32_t tint_index,
                                     const std::optional<render::ElementRotation>& turn) {
    const auto corners = render::face_corners(from, to, face);
    const auto uvs = render::rotated_corner_uvs(uv, resources::quarter_turns_down(rotation));
    const std::uint32_t packed = packed_word(face, tint_index);
    std::array<ModelVertex, 4> out;
    for (std::size_t k = 0; k < 4; ++k) {
        // The turn comes before the division by 16, while the corner is still in the element's own
        // sixteenths. It moves the corners only; the packed normal depends on the face number
        // alone.
        const Float3 p = turn ? turn->apply(corners[k]) : corners[k];
        out[k] = {p.x / 16, p.y / 16, p.z / 16, uvs[k][0] / 16, uvs[k][1] / 16, packed};
    }
    return out;
}

// A full 16 by 16 face costs one quad and an area of 256.
render::StackCost quad_cost(const std::array<ModelVertex, 4>& quad) {
    std::array<render::Float3, 4> pixels;
    for (std::size_t k = 0; k < 4; ++k)
        pixels[k] = {quad[k].x * 16, quad[k].y * 16, quad[k].z * 16};
    return {1, render::quad_area(pixels)};
}

render::StackCost quads_cost(std::span<const ModelQuad> quads) {
    render::StackCost cost;
    for (const ModelQuad& quad : quads) cost += quad_cost(quad.vertices);
    return cost;
}

std::optional<render::ElementRotation> element_turn(const RawElement& element) {
    if (!element.rotation) return std::nullopt;
    const RawRotation& r = *element.rotation;
    render::ElementRotationSpec spec;
    // An origin or axis the model leaves out keeps the spec's default.
    if (r.origin) spec.origin = to_float3(*r.origin);
    if (r.axis) spec.axis = *r.axis;
    spec.angle = r.angle;
    spec.angles = {r.x, r.y, r.z};
    spec.rescale = r.rescale;
    return render::element_rotation(spec, render::item_rotation_rules);
}

// The boxes come from the model named by elements_owner, the texture names from `model` itself, so
// a model can retexture boxes it takes from another. Without an owner, or with one that is not in
// the table or has no elements, the result is empty.
std::vector<ModelQuad> model_element_quads(const ModelTable& table, const ResolvedModel& model) {
    std::vector<ModelQuad> out;
    if (!model.elements_owner) return out;
    const auto owner = table.find(*model.elements_owner);
    if (owner == table.end() || !owner->second.elements) return out;
    for (const RawElement& element : *owner->second.elements) {
        const std::optional<render::ElementRotation> turn = element_turn(element);
        const Float3 from = to_float3(element.from), to = to_float3(element.to);
        for (std::uint8_t face = 0; face < 6; ++face) {
            const auto& raw = element.faces.face[face];
            if (!raw || !face_has_area(face, from, to)) continue;
            // A face without its own rectangle gets one from the box as it stands before the
            // element's turn.
            const std::array<float, 4> uv = raw->uv
                                                ? std::array<float, 4>{(*raw->uv)[0], (*raw->uv)[1],
                                                                       (*raw->uv)[2], (*raw->uv)[3]}
                                                : render::face_uv_rect(from, to, face);
            const auto texture = face_texture(
                raw->texture, [&](std::string_view name) -> std::optional<std::string_view> {
                    const auto found = model.textures.find(name);
                    if (found == model.textures.end()) return std::nullopt;
                    return found->second;
                });
            if (!texture || texture->empty()) continue;
            out.push_back({normalize_model_id(*texture),
                           face_quad(from, to, face, uv, raw->rotation, raw->tintindex, turn)});
        }
    }
    return out;
}

}  // namespace client::items
