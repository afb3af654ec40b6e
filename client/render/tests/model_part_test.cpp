/*
 * Checks the path of a part tree from merging through baking to matrices. Baking turns cubes into
 * vertices and indices and flattens the tree into a pose list, which pose_matrices then turns into
 * one matrix per entry, appended to the caller's list. Cube and pose offsets are in sixteenths of
 * a block, while baked positions and matrices are in blocks. Parents are named by their index in
 * the pose list and come before their children.
 */
#include "client/render/model_part.hpp"

#include <gtest/gtest.h>

#include <numbers>

namespace client::render {
namespace {

ModelPart named(std::string_view name, float x, int cubes, std::vector<ModelPart> children = {}) {
    ModelPart p;
    p.name = name;
    p.pose.x = x;
    p.cubes.resize(static_cast<std::size_t>(cubes));
    p.children = std::move(children);
    return p;
}

// Spans x -1 to 1, y 0 to 3 and z 2 to 6. The three sizes differ, so mixing up two axes changes
// the expected corners or texture rectangles.
ModelCube sample_cube() {
    ModelCube c;
    c.texture_u = 4;
    c.texture_v = 2;
    c.origin = {-1, 0, 2};
    c.size = {2, 3, 4};
    return c;
}

// Bakes the cube as a lone part without a parent. The texture is 32 by 16, so dividing u by the
// height or v by the width would show.
BakedPartModel bake_one(const ModelCube& c) {
    ModelPart p;
    p.name = "p";
    p.cubes.push_back(c);
    BakedPartModel baked;
    bake_model_part(baked, p, std::nullopt, 32, 16);
    return baked;
}

TEST(ModelParts, PutAppendsOrMergesByName) {
    ModelPart root = named("root", 0, 0);
    put_model_part(root, named("lid", 1, 1, {named("a1", 0, 0)}));
    put_model_part(root, named("b", 2, 1));
    // The second "lid" replaces the first one's pose and cubes but adds its child after a1, and
    // the part stays at index 0, ahead of "b".
    ModelPart& merged = put_model_part(root, named("lid", 5, 2, {named("a2", 0, 0)}));
    ASSERT_EQ(root.children.size(), 2u);
    EXPECT_EQ(&merged, &root.children[0]);
    EXPECT_EQ(merged.pose.x, 5);
    EXPECT_EQ(merged.cubes.size(), 2u);
    ASSERT_EQ(merged.children.size(), 2u);
    EXPECT_EQ(merged.children[0].name, "a1");
    EXPECT_EQ(merged.children[1].name, "a2");
}

TEST(ModelParts, CubeFacesUnwrapAndIndices) {
    // The box at texture (4, 2) sized (2, 3, 4): per face its corners' first
    // vertex and its uv rectangle (u0, v0)-(u1, v1) in texels.
    struct Face {
        std::uint8_t bit;
        Float3 normal, first;
        float u0, v0, u1, v1;
    };
    // With width 2, height 3 and depth 4, the top row starts at u = 4 + 4 = 8 and is 4 deep, v 2
    // to 6. The side row below runs from v 6 to 9, with widths 4, 2, 4, 2 from u = 4 on. The up
    // face has v0 above v1, so its texture runs the other way.
    const Face faces[] = {
        {face_down, {0, -1, 0}, {1, 0, 6}, 8, 2, 10, 6},
        {face_up, {0, 1, 0}, {1, 3, 2}, 10, 6, 12, 2},
        {face_west, {-1, 0, 0}, {-1, 0, 2}, 4, 6, 8, 9},
        {face_north, {0, 0, -1}, {1, 0, 2}, 8, 6, 10, 9},
        {face_east, {1, 0, 0}, {1, 0, 6}, 10, 6, 14, 9},
        {face_south, {0, 0, 1}, {-1, 0, 6}, 14, 6, 16, 9},
    };
    for (const Face& f : faces) {
        ModelCube c = sample_cube();
        c.faces = f.bit;
        const BakedPartModel baked = bake_one(c);
        ASSERT_EQ(baked.vertices.size(), 4u);
        EXPECT_EQ(baked.indices, (std::vector<std::uint32_t>{0, 1, 2, 2, 3, 0}));
        const auto& v = baked.vertices;
        EXPECT_EQ(v[0].normal, f.normal);
        EXPECT_EQ(v[0].position, (Float3{f.first.x / 16, f.first.y / 16, f.first.z / 16}));
        // (u1, v0), (u0, v0), (u0, v1), (u1, v1), normalised by 32 x 16.
        EXPECT_FLOAT_EQ(v[0].u, f.u1 / 32);
        EXPECT_FLOAT_EQ(v[0].v, f.v0 / 16);
        EXPECT_FLOAT_EQ(v[1].u, f.u0 / 32);
        EXPECT_FLOAT_EQ(v[2].v, f.v1 / 16);
        EXPECT_EQ(v[3].colour, 0xFFFFFFFFu);
    }
    // An empty face mask gives no vertices at all, not collapsed quads.
    ModelCube none = sample_cube();
    none.faces = 0;
    EXPECT_TRUE(bake_one(none).vertices.empty());
    const BakedPartModel all = bake_one(sample_cube());
    EXPECT_EQ(all.vertices.size(), 24u);
    EXPECT_EQ(all.indices.size(), 36u);
    // The second face's indices start at its own first vertex: 0 + 4 = 4.
    EXPECT_EQ(all.indices[6], 4u);
}

TEST(ModelParts, MirrorAndInflation) {
    ModelCube c = sample_cube();
    const BakedPartModel plain = bake_one(c);
    c.mirror = true;
    const BakedPartModel mirrored = bake_one(c);
    ASSERT_EQ(mirrored.vertices.size(), 24u);
    for (std::size_t face = 0; face < 6; ++face) {
        for (std::size_t i = 0; i < 4; ++i) {
            const PartVertex& p = plain.vertices[face * 4 + i];
            // Reversing the order within the quad pairs mirrored vertex 3 - i with plain vertex i.
            // Reflecting x alone would turn the winding inside out, and the reversal turns it
            // back.
            const PartVertex& m = mirrored.vertices[face * 4 + 3 - i];
            // Vertex order reversed, x corners swapped.
            EXPECT_FLOAT_EQ(m.position.x, -1.0f / 16 + 1.0f / 16 - p.position.x) << face << i;
            EXPECT_EQ(m.position.y, p.position.y);
            EXPECT_EQ(m.position.z, p.position.z);
            // Faces 2 and 4 are west and east, the only ones whose normal points along x and so
            // has to flip.
            EXPECT_EQ(m.normal.x, face == 2 || face == 4 ? -p.normal.x : p.normal.x);
        }
        // The uv rectangle stays: (u1, v1), (u0, v1), (u0, v0), (u1, v0).
        EXPECT_EQ(mirrored.vertices[face * 4].u, plain.vertices[face * 4].u);
        EXPECT_EQ(mirrored.vertices[face * 4].v, plain.vertices[face * 4 + 2].v);
    }
    ModelCube grown = sample_cube();
    grown.inflation = {0.5f, 0.5f, 0.5f};
    grown.faces = face_north;
    const BakedPartModel g = bake_one(grown);
    // Half a pixel outwards on each side: the high x goes from 1 to 1.5, the low y from 0 to -0.5
    // and the low z from 2 to 1.5.
    EXPECT_EQ(g.vertices[0].position, (Float3{1.5f / 16, -0.5f / 16, 1.5f / 16}));
    EXPECT_FLOAT_EQ(g.vertices[0].u, 10.0f / 32);  // the unwrap keeps the plain size
}

TEST(ModelParts, PosesInTreeOrderAndTheirMatrices) {
    ModelPart root =
        named("root", 0, 0, {named("a", 16, 0, {named("a1", 0, 0)}), named("b", 0, 0)});
    root.children[0].pose.y_rotation = std::numbers::pi_v<float> / 2;
    root.children[0].children[0].pose.z = 16;
    BakedPartModel baked;
    bake_model_part(baked, root, std::nullopt, 64, 64);
    ASSERT_EQ(baked.poses.size(), 4u);
    EXPECT_EQ(baked.poses[0].name, "root");
    EXPECT_FALSE(baked.poses[0].has_parent);
    EXPECT_EQ(baked.poses[1].name, "a");
    EXPECT_EQ(baked.poses[2].name, "a1");
    EXPECT_EQ(baked.poses[2].parent, 1u);
    EXPECT_EQ(baked.poses[3].name, "b");
    // b follows a's whole subtree in the list, yet its parent is the root at 0, not the entry
    // before it.
    EXPECT_EQ(baked.poses[3].parent, 0u);

    std::vector<Mat4> out(2);  // earlier contents stay
    const Mat4 root_matrix = Mat4::translation(10, 0, 0);
    pose_matrices(baked, root_matrix, {}, out);
    ASSERT_EQ(out.size(), 6u);
    // a1 sits one block along a's turned z axis: +Z turned a quarter about Y is +X.
    const Float3 p = out[2 + 2].transform_point({0, 0, 0});
    // 10 from the root matrix, 16 / 16 = 1 from a's offset and 1 from a1's turned offset make 12.
    EXPECT_NEAR(p.x, 12, 1e-5f);
    EXPECT_NEAR(p.z, 0, 1e-5f);

    // An override poses the first entries; a parent index not below its own
    // entry takes the root.
    baked.poses[3].parent = 3;
    // Without the clear the new matrices would follow the old ones, and the indices below would
    // read the earlier run.
    out.clear();
    const PartPose lifted{.y = 8};
    pose_matrices(baked, root_matrix, std::span(&lifted, 1), out);
    EXPECT_EQ(out[0].transform_point({}), (Float3{10, 0.5f, 0}));
    // Entry 3 names itself as parent, so it takes the matrix passed in and not that of the lifted
    // root entry, which would add 0.5 to y.
    EXPECT_EQ(out[3], root_matrix);

    EXPECT_EQ(pose_matrix({.x = 16, .y = -8, .z = 4}), Mat4::translation(1, -0.5f, 0.25f));
    const Mat4 scaled = pose_matrix({.x_scale = 2, .y_scale = 1, .z_scale = 1});
    EXPECT_EQ(scaled.transform_point({1, 1, 1}), (Float3{2, 1, 1}));
}

}  // namespace
}  // namespace client::render
