#include "client/render/baked_model.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <numbers>

namespace client::render {
namespace {

constexpr float pi = std::numbers::pi_v<float>;

Float3 sub(Float3 a, Float3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
Float3 cross(Float3 a, Float3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

void expect_near(Float3 got, Float3 want) {
    EXPECT_NEAR(got.x, want.x, 1e-5f);
    EXPECT_NEAR(got.y, want.y, 1e-5f);
    EXPECT_NEAR(got.z, want.z, 1e-5f);
}

ModelPart one_cube(PartCube cube) {
    ModelPart p;
    p.name = "p";
    p.cubes.push_back(cube);
    return p;
}

PartCube sample_cube() {
    PartCube c;
    c.texture_u = 4;
    c.texture_v = 2;
    c.origin = {-1, 0, 2};
    c.size = {2, 3, 4};
    return c;
}

struct FaceCase {
    std::uint8_t bit;
    Float3 normal;
    // texture region in texels: u, v, width, height
    float u, v, w, h;
};
// The box at texture (4, 2) with size (2, 3, 4): the -Y and +Y faces side by
// side above the -X, -Z, +X, +Z row.
const FaceCase face_cases[] = {
    {face_neg_y, {0, -1, 0}, 8, 2, 2, 4}, {face_pos_y, {0, 1, 0}, 10, 2, 2, 4},
    {face_neg_x, {-1, 0, 0}, 4, 6, 4, 3}, {face_neg_z, {0, 0, -1}, 8, 6, 2, 3},
    {face_pos_x, {1, 0, 0}, 10, 6, 4, 3}, {face_pos_z, {0, 0, 1}, 14, 6, 2, 3},
};

TEST(BakeModelPart, EachFaceLiesOnItsSideWithItsTextureRegion) {
    for (const auto& f : face_cases) {
        SCOPED_TRACE(int{f.bit});
        PartCube cube = sample_cube();
        cube.visible_faces = f.bit;
        BakedBlockEntityModel baked;
        bake_model_part(baked, one_cube(cube), std::nullopt, 32, 16);
        ASSERT_EQ(baked.vertices.size(), 4u);
        ASSERT_EQ(baked.indices, (std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3}));

        const auto& v = baked.vertices;
        // Counter-clockwise from outside: the winding's normal points out.
        const Float3 n =
            cross(sub(v[1].position, v[0].position), sub(v[2].position, v[0].position));
        EXPECT_GT(n.x * f.normal.x + n.y * f.normal.y + n.z * f.normal.z, 0);
        // All four corners on the face's side of the box (in blocks).
        const Float3 lo{-1.0f / 16, 0, 2.0f / 16}, hi{1.0f / 16, 3.0f / 16, 6.0f / 16};
        for (const auto& vertex : v) {
            if (f.normal.x != 0) {
                EXPECT_FLOAT_EQ(vertex.position.x, f.normal.x < 0 ? lo.x : hi.x);
            }
            if (f.normal.y != 0) {
                EXPECT_FLOAT_EQ(vertex.position.y, f.normal.y < 0 ? lo.y : hi.y);
            }
            if (f.normal.z != 0) {
                EXPECT_FLOAT_EQ(vertex.position.z, f.normal.z < 0 ? lo.z : hi.z);
            }
            EXPECT_EQ(vertex.part, 0u);
        }
        const auto [umin, umax] = std::minmax({v[0].u, v[1].u, v[2].u, v[3].u});
        const auto [vmin, vmax] = std::minmax({v[0].v, v[1].v, v[2].v, v[3].v});
        EXPECT_FLOAT_EQ(umin, f.u / 32);
        EXPECT_FLOAT_EQ(umax, (f.u + f.w) / 32);
        EXPECT_FLOAT_EQ(vmin, f.v / 16);
        EXPECT_FLOAT_EQ(vmax, (f.v + f.h) / 16);
    }
}

TEST(BakeModelPart, TextureRunsAlongTheFace) {
    // On the -Z face u grows with x and v with y; on +Z u runs against x.
    PartCube cube = sample_cube();
    cube.visible_faces = face_neg_z | face_pos_z;
    BakedBlockEntityModel baked;
    bake_model_part(baked, one_cube(cube), std::nullopt, 32, 16);
    ASSERT_EQ(baked.vertices.size(), 8u);
    for (std::size_t i = 0; i < 8; ++i) {
        const auto& v = baked.vertices[i];
        const bool max_x = v.position.x > 0, max_y = v.position.y > 0;
        const bool high_u = i < 4 ? max_x : !max_x;
        EXPECT_FLOAT_EQ(v.u, (high_u ? (i < 4 ? 10 : 16) : (i < 4 ? 8 : 14)) / 32.0f) << i;
        EXPECT_FLOAT_EQ(v.v, (max_y ? 9 : 6) / 16.0f) << i;
    }
}

TEST(BakeModelPart, MirrorSwapsSideRegionsAndFlipsU) {
    PartCube plain = sample_cube();
    PartCube mirror = plain;
    mirror.mirror = true;
    BakedBlockEntityModel a, b;
    bake_model_part(a, one_cube(plain), std::nullopt, 32, 16);
    bake_model_part(b, one_cube(mirror), std::nullopt, 32, 16);
    ASSERT_EQ(a.vertices.size(), 24u);
    ASSERT_EQ(b.vertices.size(), 24u);
    for (std::size_t i = 0; i < 24; ++i) EXPECT_EQ(a.vertices[i].position, b.vertices[i].position);
    // Mirrored -X face (vertices 8..11) shows the +X region, laid as the
    // plain +X face (vertices 16..19) lays it by z and y.
    for (std::size_t i = 8; i < 12; ++i) {
        const auto& m = b.vertices[i];
        const auto twin = std::find_if(
            a.vertices.begin() + 16, a.vertices.begin() + 20, [&](const BakedVertex& p) {
                return p.position.y == m.position.y && p.position.z == m.position.z;
            });
        ASSERT_NE(twin, a.vertices.begin() + 20);
        EXPECT_EQ(m.u, twin->u);
        EXPECT_EQ(m.v, twin->v);
    }
    // Every other face keeps its region with u reversed.
    for (std::size_t i = 12; i < 16; ++i) {
        EXPECT_FLOAT_EQ(a.vertices[i].u + b.vertices[i].u, (8 + 10) / 32.0f);
        EXPECT_EQ(a.vertices[i].v, b.vertices[i].v);
    }
}

TEST(BakeModelPart, GrowMovesCornersNotTexture) {
    PartCube plain = sample_cube();
    plain.visible_faces = face_pos_x;
    PartCube big = plain;
    big.grow = {0.5f, 1, 2};
    BakedBlockEntityModel a, b;
    bake_model_part(a, one_cube(plain), std::nullopt, 32, 16);
    bake_model_part(b, one_cube(big), std::nullopt, 32, 16);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(b.vertices[i].position.x, 1.5f / 16);
        EXPECT_FLOAT_EQ(b.vertices[i].position.y,
                        a.vertices[i].position.y > 0 ? 4.0f / 16 : -1.0f / 16);
        EXPECT_FLOAT_EQ(b.vertices[i].position.z,
                        a.vertices[i].position.z > 2.0f / 16 ? 8.0f / 16 : 0);
        EXPECT_EQ(b.vertices[i].u, a.vertices[i].u);
        EXPECT_EQ(b.vertices[i].v, a.vertices[i].v);
    }
}

TEST(BakeModelPart, FlattensTreeDepthFirst) {
    ModelPart root;
    root.name = "root";
    ModelPart a = one_cube(sample_cube());
    a.name = "a";
    a.pose.offset = {1, 2, 3};
    ModelPart a1 = one_cube(sample_cube());
    a1.name = "a1";
    a1.cubes[0].visible_faces = face_pos_y;
    a1.cubes[0].texture_scale_u = 2;  // doubles the texture width it divides by
    a.children.push_back(a1);
    ModelPart b;
    b.name = "b";
    root.children = {a, b};

    BakedBlockEntityModel baked;
    bake_model_part(baked, root, std::nullopt, 32, 16);
    ASSERT_EQ(baked.parts.size(), 4u);
    const char* names[] = {"root", "a", "a1", "b"};
    const std::optional<std::uint32_t> parents[] = {std::nullopt, 0u, 1u, 0u};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(baked.parts[i].name, names[i]);
        EXPECT_EQ(baked.parts[i].parent, parents[i]);
    }
    EXPECT_EQ(baked.parts[1].pose.offset, (Float3{1, 2, 3}));
    ASSERT_EQ(baked.vertices.size(), 28u);
    EXPECT_EQ(baked.indices.size(), 42u);
    EXPECT_EQ(baked.vertices[0].part, 1u);
    EXPECT_EQ(baked.vertices[24].part, 2u);
    EXPECT_EQ(baked.indices[36], 24u);
    EXPECT_FLOAT_EQ(std::max({baked.vertices[24].u, baked.vertices[25].u, baked.vertices[26].u}),
                    12.0f / 64);
}

BakedBlockEntityModel chain() {
    BakedBlockEntityModel m;
    m.parts.push_back({"root", std::nullopt, {{16, 0, 0}, {}, {1, 1, 1}}});
    m.parts.push_back({"child", 0u, {{0, 16, 0}, {0, pi / 2, 0}, {1, 1, 1}}});
    m.parts.push_back({"grandchild", 1u, {{}, {}, {2, 1, 1}}});
    m.parts.push_back({"sibling", 0u, {{}, {pi / 2, pi / 2, 0}, {1, 1, 1}}});
    return m;
}

TEST(PosePartMatrices, ParentTimesTranslateRotateScale) {
    const auto m = chain();
    std::vector<Mat4> out(1);  // matrices already in the list stay and do not shift parents
    pose_part_matrices(m, Mat4::translation(0, 0, 5), {}, out);
    ASSERT_EQ(out.size(), 5u);
    EXPECT_EQ(out[0], Mat4{});
    expect_near(out[1].transform_point({}), {1, 0, 5});
    // Scale first, then the turn of +X to -Z, then the offsets up the chain.
    expect_near(out[3].transform_point({1, 0, 0}), {1, 1, 3});
    // Rotation about X before Y: +Y goes to +Z, then to +X.
    expect_near(out[4].transform_point({0, 1, 0}), {2, 0, 5});
}

TEST(PosePartMatrices, GivenPosesReplaceDefaultsInPartOrder) {
    const auto m = chain();
    const PartPose moved[] = {{{0, 0, 32}, {}, {1, 1, 1}}, {{}, {}, {0, 0, 0}}};
    std::vector<Mat4> out;
    pose_part_matrices(m, Mat4{}, moved, out);
    ASSERT_EQ(out.size(), 4u);
    expect_near(out[0].transform_point({}), {0, 0, 2});
    // The hidden child collapses its subtree onto its pivot; the grandchild,
    // beyond the given poses, keeps its default.
    expect_near(out[2].transform_point({7, 7, 7}), {0, 0, 2});
    expect_near(out[3].transform_point({0, 1, 0}), {1, 0, 2});
}

}  // namespace
}  // namespace client::render
