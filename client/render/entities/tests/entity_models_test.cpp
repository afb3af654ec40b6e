/*
 * Tests for block entity models, from part tree to baked mesh to lookup table, and for the lid
 * animation. Model definitions are built by kind and variant and checked for part names, cube
 * boxes, face masks and texture size. The same keys are then baked, and the vertices are counted
 * to show that masked faces are really left out. The table test looks up every listed key, and the
 * lid test steps a state tick by tick.
 */
#include "client/render/entity_models.hpp"
#include "client/render/entities/entity_draw.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace client::render {
namespace {

struct Box {
    Float3 min, max;
    // Comparison is exact on floats, which works here because the expected corners are whole
    // pixels.
    bool operator==(const Box&) const = default;
};

// A part's one cube, moved by the part's offset, in model pixels.
Box placed_box(const ModelPart& p) {
    const ModelCube& c = p.cubes.at(0);
    const Float3 min{c.origin.x + p.pose.x, c.origin.y + p.pose.y, c.origin.z + p.pose.z};
    return {min, {min.x + c.size.x, min.y + c.size.y, min.z + c.size.z}};
}

// Names come back in child order, direct children only, so comparing two lists also checks the
// order. The views copy no characters: whatever owns the names must outlive the result.
std::vector<std::string_view> part_names(const ModelPart& p) {
    std::vector<std::string_view> out;
    for (const ModelPart& c : p.children) out.push_back(c.name);
    return out;
}

TEST(ChestModel, BoxesAndFacesPerType) {
    struct Case {
        std::uint8_t type;
        Box bottom, lid, lock;
        std::uint8_t faces;
    };
    // Type 0 spans x 1 to 15. Types 1 and 2 extend to x 0 and x 16, and their lock is one pixel
    // wide instead of two. Each of the two also drops one face bit: 0x3B is 0x3F less 0x04, the
    // face towards -x, and 0x2F is 0x3F less 0x10, the face towards +x.
    const Case cases[] = {
        {0, {{1, 0, 1}, {15, 10, 15}}, {{1, 9, 1}, {15, 14, 15}}, {{7, 7, 15}, {9, 11, 16}}, 0x3F},
        {1, {{0, 0, 1}, {15, 10, 15}}, {{0, 9, 1}, {15, 14, 15}}, {{0, 7, 15}, {1, 11, 16}}, 0x3B},
        {2,
         {{1, 0, 1}, {16, 10, 15}},
         {{1, 9, 1}, {16, 14, 15}},
         {{15, 7, 15}, {16, 11, 16}},
         0x2F},
    };
    for (const Case& c : cases) {
        // The type is widened to int because a uint8_t would be printed as a character.
        SCOPED_TRACE(int{c.type});
        const ModelDefinition m = block_entity_model_for_kind(1, c.type);
        EXPECT_EQ(m.root.name, "root");
        EXPECT_EQ(m.texture_width, 64);
        EXPECT_EQ(m.texture_height, 64);
        EXPECT_TRUE(m.root.cubes.empty());
        // This must be an ASSERT: the loop below indexes three children and would read out of
        // bounds if there were fewer.
        ASSERT_EQ(part_names(m.root), (std::vector<std::string_view>{"bottom", "lid", "lock"}));
        const Box want[] = {c.bottom, c.lid, c.lock};
        for (std::size_t i = 0; i < 3; ++i) {
            const ModelPart& p = m.root.children[i];
            EXPECT_EQ(placed_box(p), want[i]) << p.name;
            EXPECT_EQ(p.cubes.size(), 1u);
            EXPECT_TRUE(p.children.empty());
            EXPECT_EQ(p.cubes[0].faces, c.faces) << p.name;
            EXPECT_EQ(p.cubes[0].texture_v, i == 0 ? 19 : 0);
            EXPECT_EQ(p.pose.x_scale, 1);
        }
        // Baked: six faces less the one where the halves meet, per cube.
        const BakedPartModel baked = bake_block_entity_model({1, c.type});
        // Three cubes with four vertices a face: 6 * 3 * 4 = 72 for type 0, and 5 * 3 * 4 = 60 for
        // types 1 and 2.
        EXPECT_EQ(baked.vertices.size(), (c.type == 0 ? 6u : 5u) * 3 * 4);
        // Counts faces, not vertices: the four vertices of a face share its normal, hence the
        // division by 4.
        const auto pointing = [&](float nx) {
            return std::count_if(baked.vertices.begin(), baked.vertices.end(),
                                 [&](const PartVertex& v) { return v.normal.x == nx; }) /
                   4;
        };
        EXPECT_EQ(pointing(-1), c.type == 1 ? 0 : 3);
        EXPECT_EQ(pointing(1), c.type == 2 ? 0 : 3);
    }
}

TEST(EntityModels, KindsVariantsAndParts) {
    struct Case {
        std::uint8_t kind, variant;
        std::vector<std::string_view> parts;
        float texture_width, texture_height;
    };
    // The order of the part names is part of what is expected, since the lists are compared
    // element by element.
    const Case cases[] = {
        {0, 0, {"lid", "base"}, 64, 64},
        {42, 3, {"lid", "base"}, 64, 64},  // any other kind: the shulker box
        {2, 0, {"bar"}, 64, 64},
        {2, 5, {"pole", "bar"}, 64, 64},
        {3, 0, {"flag"}, 64, 64},
        {4, 0, {"head"}, 64, 64},
        {5, 0, {"neck", "top", "bottom"}, 32, 32},
        {6, 2, {"side"}, 16, 16},
        {7,
         0,
         {"head", "body", "right_arm", "left_arm", "right_leg", "left_leg", "right_body_stick",
          "left_body_stick", "shoulder_stick", "base_plate"},
         64,
         64},
        {8, 0, {"head", "body", "right_leg", "left_leg", "right_wing", "left_wing"}, 64, 32},
        {9, 0, {"body", "left_leg", "right_leg", "right_wing", "left_wing"}, 16, 16},
    };
    for (const Case& c : cases) {
        const ModelDefinition m = block_entity_model_for_kind(c.kind, c.variant);
        EXPECT_EQ(part_names(m.root), c.parts) << int{c.kind};
        EXPECT_EQ(m.texture_width, c.texture_width) << int{c.kind};
        EXPECT_EQ(m.texture_height, c.texture_height) << int{c.kind};
    }
    // The model is a temporary, but it lives until the whole comparison has finished, so the names
    // stay readable.
    EXPECT_EQ(part_names(build_player_head_model().root.children[0]),
              std::vector<std::string_view>{"hat"});
    EXPECT_EQ(part_names(build_chicken_model(0).root.children[0]),
              (std::vector<std::string_view>{"beak", "red_thing"}));

    // The banner flag's pose follows bit 0 of its variant alone.
    for (std::uint8_t v = 0; v < 4; ++v)
        EXPECT_EQ(build_banner_flag_model(v).root.children[0].pose.y, v & 1 ? -44.0f : -20.5f);
    // A chicken of any other variant has one more cube in head and body.
    const ModelDefinition plain = build_chicken_model(0), other = build_chicken_model(1);
    EXPECT_EQ(plain.root.children[0].cubes.size(), 1u);
    EXPECT_EQ(other.root.children[0].cubes.size(), 2u);
    EXPECT_EQ(other.root.children[1].cubes.size(), 2u);
    EXPECT_EQ(other.root.children[0].cubes[1].origin.z, -2.015f);

    // Flat cubes bake every face the mask allows, two coincident and four of
    // no area.
    const BakedPartModel pot = bake_block_entity_model({5, 0});
    // Four cubes, six faces each, four vertices a face: 96.
    EXPECT_EQ(pot.vertices.size(), 4u * 6 * 4);
    const BakedPartModel side = bake_block_entity_model({6, 3});
    // One face survives the mask for this variant. The ASSERT keeps the next line from indexing an
    // empty list.
    ASSERT_EQ(side.vertices.size(), 4u);
    EXPECT_EQ(side.vertices[0].normal, (Float3{0, 0, -1}));
}

TEST(EntityModels, TableKeys) {
    const BlockEntityModelTable table = bake_block_entity_models();
    EXPECT_EQ(table.size(), block_entity_model_keys.size());
    for (const BlockEntityModelKey key : block_entity_model_keys) {
        const BakedPartModel* m = find_block_entity_model(table, key.kind, key.variant);
        // Stops the test on a missing key, before the pointer is dereferenced below.
        ASSERT_NE(m, nullptr) << int{key.kind} << "/" << int{key.variant};
        EXPECT_EQ(m->poses.at(0).name, "root");
        // Each quad has four vertices and six indices, so the two products agree: 96 vertices go
        // with 144 indices, and both sides give 576.
        EXPECT_EQ(m->indices.size() * 4, m->vertices.size() * 6);
    }
    // Kinds without variants are found whatever variant is asked for; the
    // others only under their own.
    EXPECT_EQ(find_block_entity_model(table, 7, 200), find_block_entity_model(table, 7, 0));
    EXPECT_EQ(find_block_entity_model(table, 1, 3), nullptr);
    EXPECT_NE(find_block_entity_model(table, 1, 2), find_block_entity_model(table, 1, 1));
    EXPECT_EQ(block_entity_model_rank({2, 1}), 4u);
    EXPECT_EQ(block_entity_model_rank({6, 7}), 0u);
    EXPECT_EQ(block_entity_model_rank({12, 9}), 17u);
}

TEST(LidState, OpensAndClosesInTenTicks) {
    LidState lid;
    lid.open = true;
    for (int tick = 1; tick <= 10; ++tick) {
        // Taken before the tick, which overwrites both fields: previous must then hold exactly
        // this value.
        const float before = lid.current;
        tick_lid(lid);
        EXPECT_EQ(lid.previous, before);
        // Adding 0.1f repeatedly gathers rounding error, so the steps are compared with a
        // tolerance.
        EXPECT_NEAR(lid.current, 0.1f * static_cast<float>(tick), 1e-5f);
    }
    // One tick past the tenth must land on exactly 1, which shows that the value is clamped and
    // the rounding error doesn't remain. The same is checked at 0 after closing.
    tick_lid(lid);
    EXPECT_EQ(lid.current, 1.0f);
    lid.open = false;
    for (int tick = 0; tick < 10; ++tick) tick_lid(lid);
    EXPECT_NEAR(lid.current, 0.0f, 1e-5f);
    tick_lid(lid);
    EXPECT_EQ(lid.current, 0.0f);
}

}  // namespace
}  // namespace client::render
