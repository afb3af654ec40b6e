/*
 * Bakes one face of a model element into a quad, and works out which sides of a block a set of
 * quads covers completely. Positions and texture coordinates run from 0 to 16 until `make_quad`
 * turns them into block units and atlas texels. A face goes through corner layout, texture
 * coordinates, element rotation, variant turn and shading, in that order. Directions are numbers
 * from 0 to 5, and the tables, switches and masks here must all agree on them.
 */
#include "client/render/blocks/face_bake.hpp"

#include "client/render/blocks/model_resolver.hpp"

#include <algorithm>
#include <cmath>

namespace client::render {

namespace {

// Indexed by direction: down, up, -Z, +Z, -X, +X. Odd directions face the positive end of their
// axis, which `full_face_mask` relies on to find a side's plane.
constexpr std::array<Float3, 6> normals{
    {{0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}, {-1, 0, 0}, {1, 0, 0}}};

// A face's texture coordinates of a point of the block, in sixteenths.
Uv project(std::uint8_t direction, Float3 p) {
    switch (direction) {
        case 0:
            return {p.x, 16 - p.z};
        case 1:
            return {p.x, p.z};
        case 2:
            return {16 - p.x, 16 - p.y};
        case 3:
            return {p.x, 16 - p.y};
        case 4:
            return {p.z, 16 - p.y};
        default:
            return {16 - p.z, 16 - p.y};
    }
}

// The point on the face's side of the block that `project` maps to (u, v).
Float3 unproject(std::uint8_t direction, float u, float v) {
    // The inverse of `project` on that side: for direction 5, (4, 6) gives the point (16, 10, 12),
    // which projects back to (4, 6). The two switches have to change together.
    switch (direction) {
        case 0:
            return {u, 0, 16 - v};
        case 1:
            return {u, 16, v};
        case 2:
            return {16 - u, 16 - v, 0};
        case 3:
            return {u, 16 - v, 16};
        case 4:
            return {0, 16 - v, u};
        default:
            return {16, 16 - v, 16 - u};
    }
}

// x quarter turns about X, each (y, z) -> (z, -y), then y quarter turns about
// Y, each (x, z) -> (-z, x).
Float3 turn_vector(Float3 v, VariantTurn turn) {
    // The mask reduces the count to 0 to 3, as four quarter turns are none. X comes before Y, and
    // the order matters because the turns do not commute.
    for (int i = 0; i < (turn.x & 3); ++i) v = {v.x, v.z, -v.y};
    for (int i = 0; i < (turn.y & 3); ++i) v = {-v.z, v.y, v.x};
    return v;
}

// Variant turns are about the block's centre, (8, 8, 8), while `turn_vector` alone serves
// directions, which have no position.
Float3 turn_point(Float3 p, VariantTurn turn) {
    const Float3 v = turn_vector({p.x - 8, p.y - 8, p.z - 8}, turn);
    return {v.x + 8, v.y + 8, v.z + 8};
}

std::uint8_t shaded_channel(std::uint8_t channel, float shade) {
    const float v = std::round(static_cast<float>(channel) * shade);
    return v >= 255 ? 255 : v <= 0 ? 0 : static_cast<std::uint8_t>(v);
}

// Scales sixteenths to the sprite's texels, adds its place in the atlas and pulls each corner up
// to 1/64 texel towards the face's middle, so that sampling at an edge does not reach the
// neighbouring sprite. On a sprite 16 wide, u 0 and 16 become 1/64 and 15 63/64. The clamp stops a
// very thin face at its middle instead of turning it inside out.
std::array<Uv, 4> map_into_sprite(const std::array<Uv, 4>& uvs,
                                  const resources::AtlasSprite& sprite) {
    float cu = 0, cv = 0;
    for (const Uv& uv : uvs) {
        cu += uv[0];
        cv += uv[1];
    }
    cu /= 4;
    cv /= 4;
    const float kx = static_cast<float>(sprite.width) / 16;
    const float ky = static_cast<float>(sprite.height) / 16;
    constexpr float pull = 1.0f / 64;
    std::array<Uv, 4> out;
    for (std::size_t i = 0; i < 4; ++i) {
        const float u = uvs[i][0] * kx, v = uvs[i][1] * ky;
        out[i] = {static_cast<float>(sprite.x) + u + std::clamp(cu * kx - u, -pull, pull),
                  static_cast<float>(sprite.y) + v + std::clamp(cv * ky - v, -pull, pull)};
    }
    return out;
}

}  // namespace

std::uint8_t nearest_direction(Float3 n) {
    std::uint8_t best = 0;
    float best_dot = dot(n, normals[0]);
    for (std::uint8_t d = 1; d < 6; ++d) {
        const float p = dot(n, normals[d]);
        // The margin settles near ties for the lower direction whatever the rounding: a normal
        // halfway between up and +Z gives up. A zero or NaN vector never passes the test and gives
        // 0.
        if (p > best_dot + 0.00001f) {
            best = d;
            best_dot = p;
        }
    }
    return best;
}

// With `from` below `to`, the corners wind so that the cross product of the diagonals, 2 minus 0
// and 3 minus 1, points out of the block; `bake_face` shades by it. Corner 0 is where u and v are
// smallest, and corner 2 is opposite, which `face_uv_rect` needs.
std::array<Float3, 4> face_corners(Float3 f, Float3 t, std::uint8_t direction) {
    switch (direction) {
        case 0:
            return {{{f.x, f.y, t.z}, {f.x, f.y, f.z}, {t.x, f.y, f.z}, {t.x, f.y, t.z}}};
        case 1:
            return {{{f.x, t.y, f.z}, {f.x, t.y, t.z}, {t.x, t.y, t.z}, {t.x, t.y, f.z}}};
        case 2:
            return {{{t.x, t.y, f.z}, {t.x, f.y, f.z}, {f.x, f.y, f.z}, {f.x, t.y, f.z}}};
        case 3:
            return {{{f.x, t.y, t.z}, {f.x, f.y, t.z}, {t.x, f.y, t.z}, {t.x, t.y, t.z}}};
        case 4:
            return {{{f.x, t.y, f.z}, {f.x, f.y, f.z}, {f.x, f.y, t.z}, {f.x, t.y, t.z}}};
        default:
            return {{{t.x, t.y, t.z}, {t.x, f.y, t.z}, {t.x, f.y, f.z}, {t.x, t.y, f.z}}};
    }
}

std::array<Uv, 4> rotated_corner_uvs(const std::array<float, 4>& rect, std::uint8_t quarter_turns) {
    const std::array<Uv, 4> listed{
        {{rect[0], rect[1]}, {rect[0], rect[3]}, {rect[2], rect[3]}, {rect[2], rect[1]}}};
    std::array<Uv, 4> out;
    // One quarter turn gives corner 0 the coordinates listed for corner 1, and the remainder wraps
    // larger counts.
    for (std::size_t i = 0; i < 4; ++i) out[i] = listed[(i + quarter_turns) % 4];
    return out;
}

// The coordinates a face takes when its model gives none, read from its position in the block. For
// direction 2 of a box from (0, 0, 0) to (16, 8, 16), the corners (16, 8, 0) and (0, 0, 0) give
// the rectangle 0, 8, 16, 16.
std::array<float, 4> face_uv_rect(Float3 from, Float3 to, std::uint8_t direction) {
    const auto corners = face_corners(from, to, direction);
    const Uv a = project(direction, corners[0]), b = project(direction, corners[2]);
    return {a[0], a[1], b[0], b[1]};
}

std::array<Uv, 4> face_uvs(Float3 from, Float3 to, std::uint8_t direction) {
    return rotated_corner_uvs(face_uv_rect(from, to, direction), 0);
}

BakedQuad bake_face(const ResolvedElement& element, const ResolvedFace& face, VariantTurn turn,
                    const resources::AtlasSprite& sprite, std::uint64_t tint) {
    // A direction out of range is baked as down, which keeps the table lookups in bounds.
    const std::uint8_t d = face.direction < 6 ? face.direction : 0;
    std::array<Float3, 4> corners = face_corners(element.from, element.to, d);

    std::array<Uv, 4> uvs = rotated_corner_uvs(
        face.uv ? *face.uv : face_uv_rect(element.from, element.to, d), face.rotation);

    // With uvlock the texture stays fixed to the world while the block turns. Three reference
    // points of the side are turned and projected onto the side they land on, and every coordinate
    // is then carried along by the same mapping. For the up face and one Y turn, the references
    // become (16, 0), (16, 16) and (0, 0), so (4, 0) maps to (16, 4).
    if (turn.uvlock && (turn.x != 0 || turn.y != 0)) {
        const std::uint8_t target = nearest_direction(turn_vector(normals[d], turn));
        const auto reference = [&](float u, float v) {
            return project(target, turn_point(unproject(d, u, v), turn));
        };
        const Uv q0 = reference(0, 0), q1 = reference(16, 0), q2 = reference(0, 16);
        for (Uv& uv : uvs) {
            const float s = uv[0] / 16, t = uv[1] / 16;
            uv = {q0[0] + s * (q1[0] - q0[0]) + t * (q2[0] - q0[0]),
                  q0[1] + s * (q1[1] - q0[1]) + t * (q2[1] - q0[1])};
        }
    }

    for (Float3& p : corners) {
        // The element's own rotation comes first, because its origin is given in the unturned
        // model.
        if (const auto& r = element.rotation) p = r->apply(p);
        p = turn_point(p, turn);
    }

    float shade = 1.0f;
    if (element.shade)
        shade =
            face_shades[nearest_direction(cross(corners[2] - corners[0], corners[3] - corners[1]))];
    std::array<std::uint8_t, 3> rgb{255, 255, 255};
    if (face.tinted) {
        // The tint packs two colours of 24 bits, the lower for index 0 and the upper for any other
        // index, each with red in its lowest byte.
        const int shift = face.tintindex != 0 ? 24 : 0;
        for (int i = 0; i < 3; ++i)
            rgb[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(tint >> (shift + 8 * i));
    }
    const std::uint32_t colour = std::uint32_t{shaded_channel(rgb[0], shade)} |
                                 std::uint32_t{shaded_channel(rgb[1], shade)} << 8 |
                                 std::uint32_t{shaded_channel(rgb[2], shade)} << 16 | 0xFF000000u;
    // The cull side follows the variant turn but not the element's rotation; 255 stands for no
    // side.
    const std::uint8_t cull = face.cull < 6
                                  ? nearest_direction(turn_vector(normals[face.cull], turn))
                                  : std::uint8_t{255};
    // The sprite's alpha class is used directly as the layer number, so that enum's values must
    // stay in step with the layers.
    const std::uint8_t layer =
        face.texture.force_translucent ? std::uint8_t{2} : static_cast<std::uint8_t>(sprite.alpha);
    return make_quad(corners, uvs, sprite, colour, cull, layer);
}

BakedQuad make_quad(const std::array<Float3, 4>& corners, const std::array<Uv, 4>& uvs,
                    const resources::AtlasSprite& sprite, std::uint32_t colour, std::uint8_t cull,
                    std::uint8_t layer) {
    BakedQuad q;
    for (std::size_t i = 0; i < 4; ++i)
        q.corners[i] = {corners[i].x / 16, corners[i].y / 16, corners[i].z / 16};
    q.uv = map_into_sprite(uvs, sprite);
    q.colour = colour;
    q.cull = cull;
    q.layer = layer;
    return q;
}

// Sets bit d when the layer 0 quads culled by side d together cover all 16 by 16 cells of that
// side. Two half-height quads therefore count as a full face, while translucent or cutout quads
// add nothing.
std::uint8_t full_face_mask(std::span<const BakedQuad> quads) {
    constexpr float eps = 0.001f;
    std::uint8_t mask = 0;
    for (std::uint8_t d = 0; d < 6; ++d) {
        // The plane's axis and the two axes that span it.
        const int axis = d < 2 ? 1 : d < 4 ? 2 : 0;
        const int a_axis = axis == 0 ? 1 : 0;
        const int b_axis = axis == 2 ? 1 : 2;
        const float plane = (d & 1) != 0 ? 1.0f : 0.0f;
        const auto coord = [](const Float3& p, int i) { return i == 0 ? p.x : i == 1 ? p.y : p.z; };
        std::array<std::uint16_t, 16> rows{};  // bit a of rows[b]: cell (a, b) covered
        for (const BakedQuad& q : quads) {
            if (q.cull != d || q.layer != 0) continue;
            bool in_plane = true;
            float a_min = coord(q.corners[0], a_axis), a_max = a_min;
            float b_min = coord(q.corners[0], b_axis), b_max = b_min;
            for (const Float3& p : q.corners) {
                in_plane = in_plane && std::abs(coord(p, axis) - plane) < eps;
                a_min = std::min(a_min, coord(p, a_axis));
                a_max = std::max(a_max, coord(p, a_axis));
                b_min = std::min(b_min, coord(p, b_axis));
                b_max = std::max(b_max, coord(p, b_axis));
            }
            if (!in_plane) continue;
            // Each corner must lie at a corner of the bounds. A square turned by 45 degrees within
            // the plane would otherwise count for its whole bounding box, though it fills only
            // half.
            bool rectangle = true;
            for (const Float3& p : q.corners) {
                const float a = coord(p, a_axis), b = coord(p, b_axis);
                rectangle = rectangle && (std::abs(a - a_min) < eps || std::abs(a - a_max) < eps) &&
                            (std::abs(b - b_min) < eps || std::abs(b - b_max) < eps);
            }
            if (!rectangle) continue;
            // NaN (from an element out of all range) counts as 0.
            const auto cell = [](float v) { return v >= 16 ? 16.0f : v > 0 ? v : 0.0f; };
            // Bounds round inwards, so a partly covered cell counts as open: a start at 0.5 gives
            // cell 8, one at 0.53125 gives cell 9. The tolerance absorbs rounding errors from the
            // turns.
            const int a0 = static_cast<int>(cell(std::ceil(a_min * 16 - eps)));
            const int a1 = static_cast<int>(cell(std::floor(a_max * 16 + eps)));
            const int b0 = static_cast<int>(cell(std::ceil(b_min * 16 - eps)));
            const int b1 = static_cast<int>(cell(std::floor(b_max * 16 + eps)));
            // An empty span has to leave here, since a negative width would be an invalid shift
            // below.
            if (a1 <= a0) continue;
            // Cells 4 up to 8 give 0xF shifted by 4, or 0xF0. The full width of 16 is computed in
            // 32 bits and gives 0xFFFF.
            const auto bits = static_cast<std::uint16_t>(((1u << (a1 - a0)) - 1) << a0);
            for (int b = b0; b < b1; ++b) rows[static_cast<std::size_t>(b)] |= bits;
        }
        if (std::all_of(rows.begin(), rows.end(), [](std::uint16_t r) { return r == 0xFFFF; }))
            mask = static_cast<std::uint8_t>(mask | (1u << d));
    }
    return mask;
}

}  // namespace client::render
