/*
 * Checks how block entity part trees are merged and built, how model keys map to ranks, and how a
 * lid moves tick by tick. The model tests walk the children of the built root in order, so the
 * order of the parts counts as well as their names. Expected values sit in tables, with keys
 * outside the known kinds and variants next to the ordinary ones to pin down the fallbacks. No
 * state passes from one test to another.
 */
#include "client/render/block_entity_model.hpp"
#include "client/render/lid_state.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace client::render {
namespace {

// Builds a part whose cubes are default ones: the merge test only counts them and reads the x
// offset, so those two numbers tell the old part from the new one.
ModelPart named(std::string name, float offset_x, int cubes, std::vector<ModelPart> children = {}) {
    ModelPart p;
    p.name = std::move(name);
    p.pose.offset.x = offset_x;
    p.cubes.resize(static_cast<std::size_t>(cubes));
    p.children = std::move(children);
    return p;
}

TEST(PutModelPart, AppendsOrMergesByName) {
    ModelPart root = named("root", 0, 0);
    put_model_part(root, named("a", 1, 1, {named("a1", 0, 0)}));
    put_model_part(root, named("b", 2, 1));
    // This second "a" differs from the first in offset, cube count and child, so the checks below
    // show for each of them whether the old or the new value survives.
    ModelPart& merged = put_model_part(root, named("a", 5, 2, {named("a2", 0, 0)}));

    ASSERT_EQ(root.children.size(), 2u);
    // The returned reference must be the part inside the tree, still at its old index, and not a
    // copy or a new child after "b".
    EXPECT_EQ(&merged, &root.children[0]);
    EXPECT_EQ(merged.pose.offset.x, 5);
    // Cubes are replaced, not added up: 2 and not 1 + 2 = 3. Children are kept instead, with the
    // new ones following the old.
    EXPECT_EQ(merged.cubes.size(), 2u);
    ASSERT_EQ(merged.children.size(), 2u);
    EXPECT_EQ(merged.children[0].name, "a1");
    EXPECT_EQ(merged.children[1].name, "a2");
    EXPECT_EQ(root.children[1].name, "b");
}

TEST(ChestModel, BoxesPerType) {
    struct Box {
        Float3 min, max;
    };
    struct Case {
        std::uint8_t type;
        Box bottom, lid, lock;  // in model space, moved by the part's pose
        // One bit per drawn face: 0x3F has all six, 0x3B lacks 0x04 for type 1, whose boxes reach
        // x = 0, and 0x2F lacks 0x10 for type 2, whose boxes reach x = 16.
        std::uint8_t faces;
    };
    const Case cases[] = {
        {0, {{1, 0, 1}, {15, 10, 15}}, {{1, 9, 1}, {15, 14, 15}}, {{7, 7, 15}, {9, 11, 16}}, 0x3F},
        {1, {{0, 0, 1}, {15, 10, 15}}, {{0, 9, 1}, {15, 14, 15}}, {{0, 7, 15}, {1, 11, 16}}, 0x3B},
        {2,
         {{1, 0, 1}, {16, 10, 15}},
         {{1, 9, 1}, {16, 14, 15}},
         {{15, 7, 15}, {16, 11, 16}},
         0x2F},
        // Values outside the three types build the single chest.
        {7, {{1, 0, 1}, {15, 10, 15}}, {{1, 9, 1}, {15, 14, 15}}, {{7, 7, 15}, {9, 11, 16}}, 0x3F},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int{c.type});
        const auto m = build_chest_model(c.type);
        EXPECT_EQ(m.root.name, "root");
        EXPECT_EQ(m.texture_width, 64);
        EXPECT_EQ(m.texture_height, 64);
        EXPECT_TRUE(m.root.cubes.empty());
        ASSERT_EQ(m.root.children.size(), 3u);
        const std::pair<const char*, Box> expected[] = {
            {"bottom", c.bottom}, {"lid", c.lid}, {"lock", c.lock}};
        for (std::size_t i = 0; i < 3; ++i) {
            const auto& p = m.root.children[i];
            EXPECT_EQ(p.name, expected[i].first);
            EXPECT_TRUE(p.children.empty());
            EXPECT_EQ(p.pose.rotation, Float3{});
            EXPECT_EQ(p.pose.scale, (Float3{1, 1, 1}));
            ASSERT_EQ(p.cubes.size(), 1u);
            const auto& cube = p.cubes[0];
            // Cube origins are relative to the part's offset, so the two are added to get model
            // space. Plain addition is enough because the rotation is zero and the scale one, as
            // checked above.
            const Float3 min{cube.origin.x + p.pose.offset.x, cube.origin.y + p.pose.offset.y,
                             cube.origin.z + p.pose.offset.z};
            const Float3 max{min.x + cube.size.x, min.y + cube.size.y, min.z + cube.size.z};
            EXPECT_EQ(min, expected[i].second.min) << p.name;
            EXPECT_EQ(max, expected[i].second.max) << p.name;
            EXPECT_EQ(cube.visible_faces, c.faces) << p.name;
            EXPECT_EQ(cube.grow, Float3{});
            EXPECT_FALSE(cube.mirror);
            EXPECT_EQ(cube.texture_u, 0);
            // The bottom's texture starts at row 19, while the lid and the lock both start at row
            // 0.
            EXPECT_EQ(cube.texture_v, i == 0 ? 19 : 0);
        }
    }
}

TEST(BlockEntityModelForKind, NamedParts) {
    using Names = std::vector<std::string>;
    const Names shulker{"lid", "base"};
    const Names chest{"bottom", "lid", "lock"};
    const Names chicken{"head",      "beak",     "red_thing",  "body",
                        "right_leg", "left_leg", "right_wing", "left_wing"};
    struct Case {
        std::uint8_t kind, variant;
        Names parts;
    };
    // The variant changes the parts only for kind 2 here, where variant 1 adds the pole before the
    // bar. Kind 6 still gives its side for variant 9, and kinds 10 and 255 give the same parts as
    // kind 0.
    const Case cases[] = {
        {0, 0, shulker},
        {1, 0, chest},
        {1, 2, chest},
        {2, 1, {"pole", "bar"}},
        {2, 0, {"bar"}},
        {3, 0, {"flag"}},
        {3, 1, {"flag"}},
        {4, 0, {"head", "hat"}},
        {5, 0, {"neck", "top", "bottom"}},
        {6, 0, {"side"}},
        {6, 3, {"side"}},
        {6, 9, {"side"}},
        {7,
         0,
         {"head", "body", "right_arm", "left_arm", "right_leg", "left_leg", "right_body_stick",
          "left_body_stick", "shoulder_stick", "base_plate"}},
        {8, 0, chicken},
        {8, 1, chicken},
        {9, 0, {"body", "right_leg", "left_leg", "right_wing", "left_wing"}},
        {10, 0, shulker},
        {255, 7, shulker},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int{c.kind} << "/" << int{c.variant});
        const auto m = block_entity_model_for_kind(c.kind, c.variant);
        EXPECT_EQ(m.root.name, "root");
        EXPECT_GT(m.texture_width, 0);
        EXPECT_GT(m.texture_height, 0);
        Names got;
        for (const auto& p : m.root.children) {
            got.push_back(p.name);
            // Every named part draws something.
            ASSERT_FALSE(p.cubes.empty()) << p.name;
            for (const auto& cube : p.cubes) EXPECT_NE(cube.visible_faces, 0) << p.name;
        }
        // Compares whole lists, so a missing, extra or reordered part fails.
        EXPECT_EQ(got, c.parts);
    }
}

TEST(BlockEntityModelRank, FixedListAndFallbacks) {
    // Each listed key must rank at its own index, which also means that no key may appear twice in
    // the list.
    for (std::uint32_t i = 0; i < block_entity_model_keys.size(); ++i)
        EXPECT_EQ(block_entity_model_rank(block_entity_model_keys[i]), i);
    struct Case {
        BlockEntityModelKey key;
        std::uint32_t rank;
    };
    // Kind 0 keeps its rank with variant 9, and kind 4 has a rank even with variant 200. Variants
    // 3 of kind 1, 7 of kind 6 and 2 of kind 8 fall back to rank 0, while the unknown kind 200
    // shares rank 17 with kind 9.
    const Case cases[] = {
        {{0, 9}, 0},  {{1, 2}, 3}, {{1, 3}, 0},   {{2, 1}, 4},    {{2, 0}, 5},
        {{3, 1}, 6},  {{3, 0}, 7}, {{4, 200}, 8}, {{5, 1}, 9},    {{6, 7}, 0},
        {{7, 3}, 14}, {{8, 2}, 0}, {{9, 5}, 17},  {{200, 0}, 17},
    };
    for (const auto& c : cases)
        EXPECT_EQ(block_entity_model_rank(c.key), c.rank)
            << int{c.key.kind} << "/" << int{c.key.variant};
}

TEST(LidState, OpensAndClosesInTenTicks) {
    LidState lid;
    lid.open = true;
    for (int i = 1; i <= 10; ++i) {
        const float before = lid.current;
        tick_lid(lid);
        EXPECT_EQ(lid.previous, before);
        // The comparison is exact: the lid must land on 1.0f itself at the tenth tick, whatever
        // rounding the steps gather, and must not reach it a tick early.
        EXPECT_EQ(lid.current == 1.0f, i == 10) << i;
    }
    // One more tick while open must not carry the lid past 1.
    tick_lid(lid);
    EXPECT_EQ(lid.current, 1.0f);
    lid.open = false;
    for (int i = 1; i <= 10; ++i) {
        tick_lid(lid);
        EXPECT_EQ(lid.current == 0.0f, i == 10) << i;
    }
    // After the tenth closing tick previous still holds the last value above 0. This extra tick
    // lets it catch up, so the state compares equal to a closed lid at rest, and shows that
    // current does not go below 0.
    tick_lid(lid);
    EXPECT_EQ(lid, (LidState{0, 0, false}));
}

}  // namespace
}  // namespace client::render
