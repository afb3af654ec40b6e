#pragma once
// Baking one face of a resolved model element into a quad under a block
// state's variant: texture coordinates (default, rotated, kept to the world
// under uv lock), the element's and the variant's rotations, directional
// shade, tint, the turned cull direction and the render layer. And which of
// the six block faces a list of quads covers completely.

#include "client/render/math.hpp"
#include "client/resources/atlas.hpp"

#include <array>
#include <cstdint>
#include <span>

namespace client::render {

struct ResolvedElement;
struct ResolvedFace;

using Uv = std::array<float, 2>;

struct BakedQuad {
    std::array<Uv, 4> uv;  // atlas pixels while baking; normalised to the atlas when it is done
    std::array<Float3, 4> corners;      // blocks: a full block spans 0 to 1
    std::uint32_t colour = 0xFFFFFFFF;  // RGBA, red in the lowest byte
    std::uint8_t cull = 255;            // a direction, 255 for never culled
    std::uint8_t layer = 0;             // 0 opaque, 1 cutout, 2 translucent

    bool operator==(const BakedQuad&) const = default;
};

// The quarter turns of a block state's model reference.
struct VariantTurn {
    std::uint8_t x = 0;
    std::uint8_t y = 0;
    bool uvlock = false;
};

// Two RGB colours in one word: colour 0 in bytes 0 to 2, colour 1 in bytes
// 3 to 5, red first.
constexpr std::uint64_t tint_word(std::array<std::uint8_t, 3> colour0,
                                  std::array<std::uint8_t, 3> colour1) {
    std::uint64_t w = 0;
    for (int i = 0; i < 3; ++i) {
        w |= std::uint64_t{colour0[static_cast<std::size_t>(i)]} << (8 * i);
        w |= std::uint64_t{colour1[static_cast<std::size_t>(i)]} << (8 * (i + 3));
    }
    return w;
}

inline constexpr std::array<float, 6> face_shades{0.5f, 1.0f, 0.8f, 0.8f, 0.6f, 0.6f};

// The corners c0 to c3 of one face of the box from..to (sixteenths).
std::array<Float3, 4> face_corners(Float3 from, Float3 to, std::uint8_t direction);
// Their default texture coordinates (sixteenths), projected from the face.
std::array<Uv, 4> face_uvs(Float3 from, Float3 to, std::uint8_t direction);
// The same as a rectangle: u and v of corner 0, then of corner 2.
std::array<float, 4> face_uv_rect(Float3 from, Float3 to, std::uint8_t direction);
// The corners of a texture rectangle (u0, v0, u1, v1) in face-corner order,
// (u0, v0), (u0, v1), (u1, v1), (u1, v0), turned: corner k takes entry
// (k + quarter_turns) mod 4.
std::array<Uv, 4> rotated_corner_uvs(const std::array<float, 4>& rect, std::uint8_t quarter_turns);

BakedQuad bake_face(const ResolvedElement& element, const ResolvedFace& face, VariantTurn turn,
                    const resources::AtlasSprite& sprite, std::uint64_t tint);
// Corners and texture coordinates in sixteenths.
BakedQuad make_quad(const std::array<Float3, 4>& corners, const std::array<Uv, 4>& uvs,
                    const resources::AtlasSprite& sprite, std::uint32_t colour, std::uint8_t cull,
                    std::uint8_t layer);
// Bit d set: face d of the block is fully covered by opaque quads culled
// towards d.
std::uint8_t full_face_mask(std::span<const BakedQuad> quads);
// The direction whose normal is closest to n (an earlier one wins ties).
std::uint8_t nearest_direction(Float3 n);

}  // namespace client::render
