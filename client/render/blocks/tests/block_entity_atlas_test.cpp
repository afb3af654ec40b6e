#include "client/render/blocks/block_entity_atlas.hpp"

#include "client/render/blocks/tests/layers_fixture.hpp"

#include <gtest/gtest.h>

namespace client::render {
namespace {

using resources::testing::solid_png;

TEST(BlockEntityAtlas, NamesInListOrder) {
    const auto& names = block_entity_texture_names();
    EXPECT_EQ(names.size(), 1u + 16 + 21 + 1 + 1 + 43 + 2 + 23 + 1 + 6);
    EXPECT_EQ(names.front(), "entity/shulker/shulker");
    EXPECT_EQ(names[1], "entity/shulker/shulker_white");
    EXPECT_EQ(names[17], "entity/chest/normal");
    EXPECT_EQ(names[19], "entity/chest/normal_right");
    EXPECT_EQ(names[38], "entity/chest/ender");
    EXPECT_EQ(names.back(), "entity/chicken/chicken_cold_baby");
}

TEST(BlockEntityAtlas, WithoutLayersEveryTextureIsThePlaceholder) {
    const BlockEntityAtlas atlas = build_block_entity_atlas(nullptr);
    const auto& names = block_entity_texture_names();
    EXPECT_EQ(atlas.failed_names, names);
    // 16 placeholders of 64 x 64 to a row.
    const std::uint32_t rows = static_cast<std::uint32_t>((names.size() + 15) / 16);
    std::uint32_t height = 1;
    while (height < rows * 64) height *= 2;
    EXPECT_EQ(atlas.height, height);
    EXPECT_EQ(atlas.width, 1024u);
    EXPECT_EQ(atlas.pixels.size(), std::size_t{1024} * height * 4);
    // Placed by name: the first name in byte order at the origin.
    const auto first = std::min_element(names.begin(), names.end());
    EXPECT_EQ(atlas.rects.at(*first),
              (AtlasRect{0, 0, 64.0f / 1024, 64.0f / static_cast<float>(height)}));
    // Magenta at (0, 0), black at (8, 0).
    EXPECT_EQ(atlas.pixels[0], 248);
    EXPECT_EQ(atlas.pixels[3], 255);
    EXPECT_EQ(atlas.pixels[8 * 4], 0);
    EXPECT_EQ(atlas.pixels[8 * 4 + 3], 255);
}

TEST(BlockEntityAtlas, TallestFirstAndWideTexturesCut) {
    testing::LayersFixture f({
        {"assets/minecraft/textures/entity/chest/normal.png", solid_png(64, 600, 1, 2, 3)},
        {"assets/minecraft/textures/entity/banner/flow.png", solid_png(2000, 70, 4, 5, 6)},
        {"assets/minecraft/textures/entity/shulker/shulker.png", "not a png"},
    });
    const auto layers = f.layers();
    const BlockEntityAtlas atlas = build_block_entity_atlas(&layers);
    EXPECT_EQ(atlas.failed_names.size(), block_entity_texture_names().size() - 2);
    EXPECT_EQ(atlas.failed_names.front(), "entity/shulker/shulker");
    // The tallest goes first; the one wider than the atlas starts its own
    // row and is cut at 1024 columns; then the placeholders.
    EXPECT_EQ(atlas.rects.at("entity/chest/normal").u, 0);
    EXPECT_EQ(atlas.rects.at("entity/chest/normal").v, 0);
    const float h = static_cast<float>(atlas.height);
    EXPECT_EQ(atlas.rects.at("entity/banner/flow").v, 600 / h);
    EXPECT_EQ(atlas.rects.at("entity/banner/flow").u, 0);
    std::uint32_t expected = 1;
    while (expected < 600 + 70 + 64 * 7) expected *= 2;
    EXPECT_EQ(atlas.height, expected);
    const std::size_t row_670 = std::size_t{600} * 1024 * 4;
    EXPECT_EQ(atlas.pixels[row_670 + 1023 * 4], 4);
}

TEST(BlockEntityAtlas, DyeColours) {
    EXPECT_EQ(dye_colour("light_blue"), 0x3AB3DAu);
    EXPECT_EQ(dye_colour("black"), 0x1D1D21u);
    EXPECT_EQ(dye_colour("Red"), 0xF9FFFEu);
    EXPECT_EQ(dye_colour(""), 0xF9FFFEu);
}

}  // namespace
}  // namespace client::render
