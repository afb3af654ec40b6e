/*
 * Checks the baking of one model face into a `BakedQuad`: corner positions, texture coordinates,
 * shade and tint colour, cull direction and layer. The helpers supply a full cube and a plain
 * face, which the tests then alter one property at a time. The last test feeds baked and hand-made
 * quads to `full_face_mask`, which reports the sides of a block that are wholly covered.
 * Directions are numbered down 0, up 1, north 2, south 3, west 4, east 5.
 */
#include "client/render/blocks/face_bake.hpp"

#include "client/render/blocks/model_resolver.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace client::render {
namespace {

// A 16 x 16 sprite at the atlas origin: atlas pixels equal sixteenths, up to
// the 1/64 pull towards the face's centre.
const resources::AtlasSprite sprite16{0, 0, 16, 16, resources::SpriteAlphaClass::Opaque};

// Only `to` is set, so `from` keeps its default and the box spans 0 to 16 on each axis.
ResolvedElement cube() {
    ResolvedElement e;
    e.to = {16, 16, 16};
    return e;
}

ResolvedFace face(std::uint8_t direction) {
    ResolvedFace f;
    f.direction = direction;
    f.texture = {"minecraft:block/stone", false};
    return f;
}

// The pair before the pull towards the centre (which moves every corner of
// a 16-pixel face by exactly 1/64 on each axis).
Uv unpulled(const Uv& uv, const Uv& centre) {
    // A coordinate below the centre was pulled up and one above it pulled down, so the side tells
    // which way to undo it: 1/64 goes back to 0, and 16 - 1/64 to 16. It relies on no corner lying
    // on the centre.
    const auto back = [](float v, float c) { return v < c ? v - 1.0f / 64 : v + 1.0f / 64; };
    return {back(uv[0], centre[0]), back(uv[1], centre[1])};
}

// Corner order matters here: the same four points starting elsewhere or wound the other way fail.
void expect_corners(const BakedQuad& q, std::array<Float3, 4> want) {
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(q.corners[i].x, want[i].x, 1e-5f) << i;
        EXPECT_NEAR(q.corners[i].y, want[i].y, 1e-5f) << i;
        EXPECT_NEAR(q.corners[i].z, want[i].z, 1e-5f) << i;
    }
}

TEST(FaceBake, FullCubeNorthFace) {
    const BakedQuad q = bake_face(cube(), face(2), {}, sprite16, 0);
    // Model sixteenths become block units, so 16 ends as 1. Seen from the north, the corners run
    // top left, bottom left, bottom right, top right, which is counter-clockwise.
    expect_corners(q, {{{1, 1, 0}, {1, 0, 0}, {0, 0, 0}, {0, 1, 0}}});
    // (0, 0, 16, 16) listed as (ua, va), (ua, vb), (ub, vb), (ub, va).
    const std::array<Uv, 4> want{{{0, 0}, {0, 16}, {16, 16}, {16, 0}}};
    for (std::size_t i = 0; i < 4; ++i) {
        // The whole sprite is covered, so the face's centre in the atlas is (8, 8).
        const Uv u = unpulled(q.uv[i], {8, 8});
        EXPECT_FLOAT_EQ(u[0], want[i][0]) << i;
        EXPECT_FLOAT_EQ(u[1], want[i][1]) << i;
    }
    EXPECT_EQ(q.colour, 0xFFCCCCCCu);  // shade 0.8 of white: 204
    EXPECT_EQ(q.cull, 255);
    EXPECT_EQ(q.layer, 0);
}

TEST(FaceBake, TextureCoordinates) {
    struct Case {
        const char* what;
        ResolvedElement element;
        ResolvedFace face;
        resources::AtlasSprite sprite;
        std::array<Uv, 4> uv;  // in atlas pixels, with the pull
    };
    // Off-centre on x and z, so a missed flip of z shows: the down face reads u from 2 to 10 and v
    // from 16 - 12 = 4 to 16 - 4 = 12.
    ResolvedElement slab = cube();
    slab.from = {2, 0, 4};
    slab.to = {10, 8, 12};
    ResolvedFace rotated = face(1);
    rotated.rotation = 1;
    ResolvedFace given = face(1);
    // Explicit coordinates replace those derived from the box, which for a full cube would be 0 to
    // 16.
    given.uv = std::array<float, 4>{4, 0, 12, 8};
    // Sixteenths scale by 2 across and 1 down, then shift by the sprite's origin: u 16 becomes 32
    // + 16 * 2 = 64. The pull stays 1/64 of an atlas pixel on both axes.
    const resources::AtlasSprite wide{32, 64, 32, 16, resources::SpriteAlphaClass::Opaque};
    constexpr float p = 1.0f / 64;
    const Case cases[] = {
        // Down projects (x, 16 - z): (from.x, 16 - to.z, to.x, 16 - from.z).
        {"down of a smaller box",
         slab,
         face(0),
         sprite16,
         {{{2 + p, 4 + p}, {2 + p, 12 - p}, {10 - p, 12 - p}, {10 - p, 4 + p}}}},
        // Face rotation 1: corner 0 takes corner 1's pair.
        {"rotated up",
         cube(),
         rotated,
         sprite16,
         {{{p, 16 - p}, {16 - p, 16 - p}, {16 - p, p}, {p, p}}}},
        {"given uv",
         cube(),
         given,
         sprite16,
         {{{4 + p, p}, {4 + p, 8 - p}, {12 - p, 8 - p}, {12 - p, p}}}},
        // Scaled into a 32 x 16 sprite at (32, 64).
        {"wide sprite",
         cube(),
         face(1),
         wide,
         {{{32 + p, 64 + p}, {32 + p, 80 - p}, {64 - p, 80 - p}, {64 - p, 64 + p}}}},
    };
    for (const Case& c : cases) {
        const BakedQuad q = bake_face(c.element, c.face, {}, c.sprite, 0);
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_NEAR(q.uv[i][0], c.uv[i][0], 1e-5f) << c.what << " " << i;
            EXPECT_NEAR(q.uv[i][1], c.uv[i][1], 1e-5f) << c.what << " " << i;
        }
    }
}

TEST(FaceBake, UvLockKeepsTheTopWorldAligned) {
    // Starts at 1 because without a turn there is nothing for the lock to correct.
    for (std::uint8_t y = 1; y < 4; ++y) {
        const BakedQuad q = bake_face(cube(), face(1), {0, y, true}, sprite16, 0);
        for (std::size_t i = 0; i < 4; ++i) {
            // The up projection (x, z) of the corner's final place.
            const Uv u = unpulled(q.uv[i], {8, 8});
            EXPECT_NEAR(u[0], q.corners[i].x * 16, 1e-4f) << int{y} << " " << i;
            EXPECT_NEAR(u[1], q.corners[i].z * 16, 1e-4f) << int{y} << " " << i;
        }
    }
    // The corner that ends at the top north-west corner carries (0, 0).
    const BakedQuad q = bake_face(cube(), face(1), {0, 1, true}, sprite16, 0);
    // One y step is a quarter turn clockwise from above: corner 0 moves from north-west to
    // north-east, and corner 1 from south-west to north-west.
    expect_corners(q, {{{1, 1, 0}, {0, 1, 0}, {0, 1, 1}, {1, 1, 1}}});
    const Uv nw = unpulled(q.uv[1], {8, 8});
    EXPECT_NEAR(nw[0], 0, 1e-5f);
    EXPECT_NEAR(nw[1], 0, 1e-5f);
    // Without uv lock the texture turns with the block.
    const BakedQuad turned = bake_face(cube(), face(1), {0, 1, false}, sprite16, 0);
    // Corner 1 keeps the pair it had at the south-west, (0, 16), although it now lies at the
    // north-west.
    const Uv plain = unpulled(turned.uv[1], {8, 8});
    EXPECT_NEAR(plain[1], 16, 1e-5f);
}

TEST(FaceBake, VariantRotationCullAndShade) {
    struct Case {
        std::uint8_t direction;
        VariantTurn turn;
        std::uint8_t cull;     // the face's own cullface, turned
        std::uint32_t colour;  // by the turned face's direction
    };
    // The x turn comes before the y turn. In the last case, down under x 3 faces north, and y 1
    // then takes it east, giving 5; in the other order it would end north. Shades are 0.8 for
    // north and south (204, CC) and 0.6 for east and west (153, 99).
    const Case cases[] = {
        {2, {0, 1, false}, 5, 0xFF999999},  // north under y 1 faces east
        {2, {0, 2, false}, 3, 0xFFCCCCCC}, {2, {0, 3, false}, 4, 0xFF999999},
        {1, {1, 0, false}, 2, 0xFFCCCCCC},  // up under x 1 faces north
        {1, {2, 0, false}, 0, 0xFF808080},  // down: 0.5 of 255 rounds up to 128
        {0, {3, 1, false}, 5, 0xFF999999},
    };
    for (const Case& c : cases) {
        ResolvedFace f = face(c.direction);
        // With the cullface equal to the face's own direction, the baked `cull` also tells where
        // the face ended up.
        f.cull = c.direction;
        const BakedQuad q = bake_face(cube(), f, c.turn, sprite16, 0);
        EXPECT_EQ(q.cull, c.cull) << int{c.direction} << " " << int{c.turn.x} << int{c.turn.y};
        EXPECT_EQ(q.colour, c.colour) << int{c.direction} << " " << int{c.turn.x} << int{c.turn.y};
    }
    ResolvedElement unshaded = cube();
    unshaded.shade = false;
    // The down face is the darkest, so white here shows that no shade was applied.
    EXPECT_EQ(bake_face(unshaded, face(0), {}, sprite16, 0).colour, 0xFFFFFFFFu);
}

TEST(FaceBake, ElementRotationTurnsAboutItsOrigin) {
    ResolvedElement e;
    // A box without depth: both z values are 8, so the face lies in the plane the rotation turns
    // about.
    e.from = {0, 0, 8};
    e.to = {16, 16, 8};
    ElementRotation r;
    r.origin = {8, 8, 8};
    r.matrix = Mat4::rotation_y(std::numbers::pi_v<float> / 2);  // +X to -Z
    e.rotation = r;
    const BakedQuad q = bake_face(e, face(3), {}, sprite16, 0);
    // The plane z = 8 turned to x = 8, facing +X (east's shade 0.6).
    for (const Float3& c : q.corners) EXPECT_NEAR(c.x, 0.5f, 1e-5f);
    // The shade follows the direction after the rotation; south's 0.8 would have given CC.
    EXPECT_EQ(q.colour, 0xFF999999u);
}

TEST(FaceBake, TintAndLayer) {
    // Two colours share the word: index 0 picks the first, and 1 as well as 7 the second. Red sits
    // in the lowest byte of the result, so (10, 20, 30) reads 0xFF1E140A.
    const std::uint64_t tint = tint_word({10, 20, 30}, {40, 50, 60});
    struct Case {
        bool tinted;
        std::int32_t tintindex;
        std::uint32_t colour;  // up face: shade 1
    };
    const Case cases[] = {
        {true, 0, 0xFF1E140Au},
        {true, 1, 0xFF3C3228u},
        {true, 7, 0xFF3C3228u},
        {false, -1, 0xFFFFFFFFu},
    };
    for (const Case& c : cases) {
        ResolvedFace f = face(1);
        f.tinted = c.tinted;
        f.tintindex = c.tintindex;
        EXPECT_EQ(bake_face(cube(), f, {}, sprite16, tint).colour, c.colour) << c.tintindex;
    }
    // Opaque sprites bake to layer 0, cutout to 1 and translucent to 2.
    resources::AtlasSprite cutout = sprite16;
    cutout.alpha = resources::SpriteAlphaClass::Cutout;
    EXPECT_EQ(bake_face(cube(), face(1), {}, cutout, 0).layer, 1);
    ResolvedFace forced = face(1);
    // The flag on the texture outranks the sprite's own class, which would give layer 1.
    forced.texture.force_translucent = true;
    EXPECT_EQ(bake_face(cube(), forced, {}, cutout, 0).layer, 2);
}

TEST(FaceBake, FullFaceMask) {
    std::vector<BakedQuad> cube_faces;
    for (std::uint8_t d = 0; d < 6; ++d) {
        ResolvedFace f = face(d);
        f.cull = d;
        cube_faces.push_back(bake_face(cube(), f, {}, sprite16, 0));
    }
    // One bit per direction, bit 0 for down to bit 5 for east, so six full sides give 0x3F.
    EXPECT_EQ(full_face_mask(cube_faces), 0x3F);

    // The box's top becomes the quad. Cull and layer are passed in freely, so a case can break one
    // condition of a full side while the rest hold.
    const auto up_face = [](Float3 from, Float3 to, std::uint8_t cull, std::uint8_t layer = 0) {
        return make_quad(face_corners(from, to, 1), face_uvs(from, to, 1), sprite16, 0xFFFFFFFF,
                         cull, layer);
    };
    struct Case {
        const char* what;
        std::vector<BakedQuad> quads;
        std::uint8_t mask;
    };
    // Only the two halves meeting at x = 8 pass, with bit 1 for up. The slab's top is culled
    // upwards but lies at height 8, short of the block's border. In the sliver case the three
    // quads leave no gap, yet the middle one is 0.48 wide and does not count as cover.
    const Case cases[] = {
        {"half slab top culled up", {up_face({0, 0, 0}, {16, 8, 16}, 1)}, 0},
        {"two halves",
         {up_face({0, 0, 0}, {8, 16, 16}, 1), up_face({8, 0, 0}, {16, 16, 16}, 1)},
         2},
        {"cutout", {up_face({0, 0, 0}, {16, 16, 16}, 1, 1)}, 0},
        {"translucent", {up_face({0, 0, 0}, {16, 16, 16}, 1, 2)}, 0},
        {"no cull direction", {up_face({0, 0, 0}, {16, 16, 16}, 255)}, 0},
        {"culled the wrong way", {up_face({0, 0, 0}, {16, 16, 16}, 0)}, 0},
        {"a gap of 0.48 sixteenths",
         {up_face({0, 0, 0}, {7.76f, 16, 16}, 1), up_face({8.24f, 0, 0}, {16, 16, 16}, 1)},
         0},
        {"a sliver covers no column",
         {up_face({0, 0, 0}, {8, 16, 16}, 1), up_face({8, 0, 0}, {8.48f, 16, 16}, 1),
          up_face({8.48f, 0, 0}, {16, 16, 16}, 1)},
         0},
    };
    for (const Case& c : cases) EXPECT_EQ(full_face_mask(c.quads), c.mask) << c.what;

    // A turned face is no rectangle in its plane.
    ResolvedElement turned = cube();
    ElementRotation r;
    r.origin = {8, 8, 8};
    // An eighth of a turn about the vertical keeps the top at y = 1, opaque and culled upwards, so
    // its slanted edges are what clears the bit.
    r.matrix = Mat4::rotation_y(std::numbers::pi_v<float> / 4);
    turned.rotation = r;
    ResolvedFace top = face(1);
    top.cull = 1;
    const BakedQuad q = bake_face(turned, top, {}, sprite16, 0);
    EXPECT_EQ(full_face_mask(std::span(&q, 1)), 0);
}

}  // namespace
}  // namespace client::render
