/*
 * Checks how a block's name and its state properties turn into a `BlockEntityModelRef`, or into
 * nothing for blocks that have none. One table drives `block_entity_model_ref` through good,
 * missing and malformed input. A second test covers the two name lookups for directions and dyes,
 * whose numbers are the ones that appear as `facing` and `colour` in the table.
 */
#include "client/render/blocks/block_entity_ref.hpp"

#include <gtest/gtest.h>

namespace client::render {
namespace {

using Tag = BlockEntityModelRef::Tag;

TEST(BlockEntityRefs, ByNameAndProperty) {
    struct Case {
        const char* name;
        StateProperties properties;
        // Fields a case leaves out keep the struct's defaults and are still compared, so a stray
        // value in an unrelated field fails the case too.
        std::optional<BlockEntityModelRef> ref;
    };
    // A missing or unknown facing falls back by block: 1 (up) for shulker boxes, 2 (north) for
    // chests and wall banners. An unknown dye leaves a shulker box without colour, but a banner
    // without a reference. Rotation accepts a leading plus, so "+7" gives 7, while "300" and "-1"
    // leave the default. Of two `facing` entries the first wins: north, then south, gives 2.
    const Case cases[] = {
        {"minecraft:red_shulker_box",
         {{"facing", "east"}},
         BlockEntityModelRef{
             .tag = Tag::ShulkerBox, .facing = 5, .has_colour = true, .colour = 14}},
        {"minecraft:teal_shulker_box",
         {},
         BlockEntityModelRef{.tag = Tag::ShulkerBox, .facing = 1}},
        {"minecraft:shulker_box",
         {{"facing", "sideways"}},
         BlockEntityModelRef{.tag = Tag::ShulkerBox, .facing = 1}},
        {"minecraft:teal_banner", {}, std::nullopt},
        {"minecraft:white_banner",
         {{"rotation", "15"}},
         BlockEntityModelRef{.tag = Tag::Banner, .colour = 0, .rotation = 15}},
        {"minecraft:blue_banner",
         {{"rotation", "+7"}},
         BlockEntityModelRef{.tag = Tag::Banner, .colour = 11, .rotation = 7}},
        {"minecraft:white_banner", {{"rotation", "300"}}, BlockEntityModelRef{.tag = Tag::Banner}},
        {"minecraft:white_banner", {{"rotation", "-1"}}, BlockEntityModelRef{.tag = Tag::Banner}},
        {"minecraft:black_wall_banner",
         {},
         BlockEntityModelRef{.tag = Tag::Banner, .facing = 2, .colour = 15, .on_wall = true}},
        {"minecraft:player_head",
         {{"rotation", "8"}},
         BlockEntityModelRef{.tag = Tag::PlayerHead, .rotation = 8}},
        {"minecraft:player_wall_head",
         {{"facing", "west"}},
         BlockEntityModelRef{.tag = Tag::PlayerHead, .facing = 4, .on_wall = true}},
        {"minecraft:decorated_pot",
         {{"facing", "south"}},
         BlockEntityModelRef{.tag = Tag::DecoratedPot, .facing = 3}},
        {"minecraft:waxed_weathered_copper_chest",
         {{"type", "right"}},
         BlockEntityModelRef{.tag = Tag::CopperChest,
                             .texture_name = "copper_weathered",
                             .chest_type = 2,
                             .facing = 2}},
        {"minecraft:copper_chest",
         {{"type", "left"}, {"facing", "east"}},
         BlockEntityModelRef{
             .tag = Tag::CopperChest, .texture_name = "copper", .chest_type = 1, .facing = 5}},
        {"minecraft:waxed_chest", {}, BlockEntityModelRef{.tag = Tag::Chest, .facing = 2}},
        {"minecraft:chest",
         {{"type", "single"}, {"facing", "up"}},
         BlockEntityModelRef{.tag = Tag::Chest, .facing = 1}},
        {"minecraft:trapped_chest",
         {{"facing", "north"}, {"facing", "south"}},
         BlockEntityModelRef{.tag = Tag::TrappedChest, .facing = 2}},
        {"minecraft:ender_chest", {}, BlockEntityModelRef{.tag = Tag::EnderChest, .facing = 2}},
        {"chest", {}, std::nullopt},
        {"quenk:chest", {}, std::nullopt},
        {"minecraft:", {}, std::nullopt},
        {"minecraft:stone", {{"facing", "north"}}, std::nullopt},
    };
    // The block name labels a failure; several cases share `minecraft:white_banner`, so the
    // printed values tell those apart.
    for (const Case& c : cases)
        EXPECT_EQ(block_entity_model_ref(c.name, c.properties), c.ref) << c.name;
}

TEST(BlockEntityRefs, DirectionsAndDyes) {
    EXPECT_EQ(direction_from_name("down"), 0);
    EXPECT_EQ(direction_from_name("east"), 5);
    // Matching is case-sensitive, and 255 stands for no direction, outside the valid 0 to 5.
    EXPECT_EQ(direction_from_name("North"), 255);
    EXPECT_EQ(dye_colour_from_name("light_blue"), 3u);
    EXPECT_EQ(dye_colour_from_name("black"), 15u);
    // Dyes report an unknown name as an empty optional, since 0 is already white.
    EXPECT_EQ(dye_colour_from_name("teal"), std::nullopt);
}

}  // namespace
}  // namespace client::render
