#include "client/render/blocks/block_entity_atlas.hpp"

#include "client/render/blocks/bake_workers.hpp"

#include "client/render/blocks/tests/layers_fixture.hpp"
#include "client/resources/tests/scaled_pack.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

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

TEST(BlockEntityAtlas, TallestFirstAndWideTexturesWhole) {
    testing::LayersFixture f({
        {"assets/minecraft/textures/entity/chest/normal.png", solid_png(64, 600, 1, 2, 3)},
        {"assets/minecraft/textures/entity/banner/flow.png", solid_png(2000, 70, 4, 5, 6)},
        {"assets/minecraft/textures/entity/shulker/shulker.png", "not a png"},
    });
    const auto layers = f.layers();
    const BlockEntityAtlas atlas = build_block_entity_atlas(&layers);
    EXPECT_EQ(atlas.failed_names.size(), block_entity_texture_names().size() - 2);
    EXPECT_EQ(atlas.failed_names.front(), "entity/shulker/shulker");
    // The tallest goes first; the one wider than 1024 makes the atlas as
    // wide as the next power of two and starts its own row, whole; then the
    // placeholders, 32 to a row.
    EXPECT_EQ(atlas.width, 2048u);
    EXPECT_EQ(atlas.rects.at("entity/chest/normal").u, 0);
    EXPECT_EQ(atlas.rects.at("entity/chest/normal").v, 0);
    const float h = static_cast<float>(atlas.height);
    EXPECT_EQ(atlas.rects.at("entity/banner/flow").v, 600 / h);
    EXPECT_EQ(atlas.rects.at("entity/banner/flow").u, 0);
    EXPECT_EQ(atlas.rects.at("entity/banner/flow").width, 2000.0f / 2048);
    std::uint32_t expected = 1;
    while (expected < 600 + 70 + 64 * 4) expected *= 2;
    EXPECT_EQ(atlas.height, expected);
    const std::size_t row_600 = std::size_t{600} * 2048 * 4;
    EXPECT_EQ(atlas.pixels[row_600 + 1999 * 4], 4);
    EXPECT_EQ(atlas.drawn_smaller, "");
}

// A pack of 64 to 512 texels, none of them the jar's scaled: the atlas
// widens before it passes the side limit, and past its bytes every texture
// is drawn at the largest power-of-two share that fits, said in one line
// naming the first texture of the list; none is the placeholder.
TEST(BlockEntityAtlas, ALargePackWidensThenDrawsSmaller) {
    const auto& names = block_entity_texture_names();
    struct Case {
        std::uint32_t side;  // of every texture
        AtlasBounds bounds;
        std::uint32_t width, height, drawn;
    };
    // 115 textures: at 512 texels, 8 to a row of 4096 take 8192 rows
    // (128 MiB); at 256, 4 to a row of 1024 take 8192 rows, 32 MiB.
    for (const Case& c :
         {Case{64, {}, 1024, 512, 64}, Case{256, {}, 1024, 8192, 256},
          Case{512, {}, 1024, 8192, 256}, Case{512, {8192, 256 << 20}, 4096, 8192, 512}}) {
        SCOPED_TRACE(c.side);
        std::vector<std::optional<resources::RgbaImage>> images;
        for (std::size_t i = 0; i < names.size(); ++i)
            images.push_back(resources::RgbaImage{
                c.side, c.side, std::vector<std::uint8_t>(std::size_t{c.side} * c.side * 4, 9)});
        const BlockEntityAtlas atlas = pack_block_entity_atlas(std::move(images), c.bounds);
        EXPECT_TRUE(atlas.failed_names.empty());
        EXPECT_EQ(atlas.width, c.width);
        EXPECT_EQ(atlas.height, c.height);
        EXPECT_LE(std::uint64_t{atlas.width} * atlas.height * 4, c.bounds.max_bytes);
        const AtlasRect chest = atlas.rects.at("entity/chest/normal");
        EXPECT_EQ(chest.width * static_cast<float>(atlas.width), static_cast<float>(c.drawn));
        const std::size_t x = static_cast<std::size_t>(chest.u * static_cast<float>(atlas.width));
        const std::size_t y = static_cast<std::size_t>(chest.v * static_cast<float>(atlas.height));
        EXPECT_EQ(atlas.pixels[(y * atlas.width + x) * 4], 9);
        if (c.drawn == c.side) {
            EXPECT_EQ(atlas.drawn_smaller, "");
        } else {
            EXPECT_EQ(atlas.drawn_smaller,
                      fmt::format("Uyarı: blok varlıklarının dokuları atlasa kendi boyutlarında "
                                  "sığmıyor; küçültülerek çiziliyor (entity/shulker/shulker: "
                                  "{0} × {0} yerine {1} × {1}; atlas {2} × {3}).",
                                  c.side, c.drawn, c.width, c.height));
        }
    }
}

// The texels the atlas holds at `rect`.
resources::RgbaImage texels_at(const BlockEntityAtlas& atlas, AtlasRect rect) {
    const auto texels = [](float share, std::uint32_t side) {
        return static_cast<std::uint32_t>(std::lround(share * static_cast<float>(side)));
    };
    const std::size_t x0 = texels(rect.u, atlas.width), y0 = texels(rect.v, atlas.height);
    const std::uint32_t w = texels(rect.width, atlas.width), h = texels(rect.height, atlas.height);
    resources::RgbaImage out{w, h, {}};
    for (std::size_t y = y0; y < y0 + h; ++y) {
        const auto row =
            atlas.pixels.begin() + static_cast<std::ptrdiff_t>((y * atlas.width + x0) * 4);
        out.pixels.insert(out.pixels.end(), row, row + std::ptrdiff_t{w} * 4);
    }
    return out;
}

// A pack of every texture the jar's 64-texel ones scaled k times, in bounds
// that hold them at twice the jar's size but not three times: each is kept
// at the largest copy of whole texels of the jar's that has room (a half of
// the 4 times pack's, a third of the 6 times pack's, the jar's own at an odd
// scale), never at a share that blurs them, and nothing is said.
TEST(BlockEntityAtlas, APackScaledFromTheJarKeepsItsTexelsWhole) {
    const auto& names = block_entity_texture_names();
    const resources::RgbaImage jar = resources::testing::distinct_texels(64, 64);
    for (const std::uint32_t k : resources::testing::pack_scales) {
        SCOPED_TRACE(k);
        const std::uint32_t times = k % 2 == 0 ? 2 : 1;
        std::vector<std::optional<resources::SpriteSize>> sizes(
            names.size(), resources::SpriteSize{{64 * k, 64 * k}, 0, resources::SizeMultiple{k}});
        BlockEntityAtlas atlas = layout_block_entity_atlas(sizes, {4096, 8 << 20});
        EXPECT_LE(std::uint64_t{atlas.width} * atlas.height * 4, std::uint64_t{8} << 20);
        EXPECT_TRUE(atlas.failed_names.empty());
        for (const std::string& name : names)
            ASSERT_EQ(atlas.rects.at(name).width * static_cast<float>(atlas.width),
                      static_cast<float>(64 * times))
                << name;
        resources::RgbaImage scratch;
        ASSERT_TRUE(fill_block_entity_texture(atlas, 17, resources::testing::nearest_scaled(jar, k),
                                              scratch));
        EXPECT_EQ(
            resources::testing::texels_off(texels_at(atlas, atlas.rects.at(names[17])), jar, times),
            0u);
        EXPECT_EQ(atlas.drawn_smaller, "");
    }
}

// Read through a pack over the jar, a texture knows how many times the
// jar's it is: the 5 times chest is drawn at the jar's texels and the 6
// times one at three times them where the bounds have no room for either
// at its own size.
TEST(BlockEntityAtlas, ThePackReadKnowsItsMultipleOfTheJar) {
    const std::string path = "assets/minecraft/textures/entity/chest/normal.png";
    const resources::RgbaImage jar = resources::testing::distinct_texels(64, 64, 9);
    for (const auto& [k, times] : {std::pair{5u, 1u}, std::pair{6u, 3u}}) {
        SCOPED_TRACE(k);
        testing::LayersFixture f({{path, resources::testing::png_of(jar)}},
                                 {{path, resources::testing::nearest_scaled_png(jar, k)}});
        const auto layers = f.layers();
        const auto size = load_block_entity_texture_size(layers, "entity/chest/normal");
        ASSERT_TRUE(size);
        EXPECT_EQ(size->size_multiple, resources::SizeMultiple{k});
        std::vector<resources::ResourceLayers> each;
        each.push_back(f.layers());
        const BakeWorkers workers(std::move(each));
        DecodeGate gate(std::uint64_t{1} << 30);
        const BlockEntityAtlas atlas = load_block_entity_atlas(workers, gate, {1024, 2 << 20});
        EXPECT_EQ(resources::testing::texels_off(
                      texels_at(atlas, atlas.rects.at("entity/chest/normal")), jar, times),
                  0u);
        EXPECT_EQ(atlas.drawn_smaller, "");
    }
}

// Every texture of a large pack is read on the workers a few at a time:
// the decoded images never pass the gate's bound together, and each is
// drawn in its own colour, smaller where the atlas's bytes make it.
TEST(BlockEntityAtlas, TheWorkersDecodeAFewLargeTexturesAtOnce) {
    const auto& names = block_entity_texture_names();
    constexpr std::uint32_t side = 512;  // 1 MiB decoded
    testing::Files jar;
    for (std::size_t i = 0; i < names.size(); ++i)
        jar.emplace(fmt::format("assets/minecraft/textures/{}.png", names[i]),
                    solid_png(side, side, static_cast<std::uint8_t>(i), 7, 9));
    jar["assets/minecraft/textures/entity/chest/ender.png"] = "not a png";
    testing::LayersFixture f(jar);
    std::vector<resources::ResourceLayers> layers;
    for (int i = 0; i < 4; ++i) layers.push_back(f.layers());
    const BakeWorkers workers(std::move(layers));
    constexpr std::uint64_t bound = std::uint64_t{3} << 20;
    DecodeGate gate(bound);
    const BlockEntityAtlas atlas = load_block_entity_atlas(workers, gate);
    EXPECT_GT(gate.peak(), 0u);
    EXPECT_LE(gate.peak(), bound);
    EXPECT_EQ(atlas.failed_names, std::vector<std::string>{"entity/chest/ender"});
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == "entity/chest/ender") continue;
        const AtlasRect r = atlas.rects.at(names[i]);
        const auto x = static_cast<std::size_t>(r.u * static_cast<float>(atlas.width));
        const auto y = static_cast<std::size_t>(r.v * static_cast<float>(atlas.height));
        const std::size_t at = (y * atlas.width + x) * 4;
        EXPECT_EQ(atlas.pixels[at], static_cast<std::uint8_t>(i)) << names[i];
        EXPECT_EQ(atlas.pixels[at + 1], 7) << names[i];
    }
    // The same pack through images held at once lays out alike.
    std::vector<std::optional<resources::RgbaImage>> images;
    for (std::size_t i = 0; i < names.size(); ++i)
        images.push_back(load_block_entity_texture(workers.layers(0), names[i]));
    EXPECT_EQ(pack_block_entity_atlas(std::move(images)).pixels, atlas.pixels);
}

// A decode that throws while it holds its bytes gives them back: the room
// is there for the next image, the largest one included.
TEST(BlockEntityAtlas, ADecodeThatThrowsLeavesTheGate) {
    DecodeGate gate(8);
    const auto decode = [&](std::uint64_t bytes) {
        const DecodeGate::Pass pass(gate, bytes);
        EXPECT_EQ(gate.held(), bytes);
        throw std::runtime_error("decode");
    };
    EXPECT_THROW(decode(5), std::runtime_error);
    ASSERT_EQ(gate.held(), 0u);
    EXPECT_THROW(decode(8), std::runtime_error);
    EXPECT_EQ(gate.held(), 0u);
    EXPECT_EQ(gate.peak(), 8u);
}

TEST(BlockEntityAtlas, DyeColours) {
    EXPECT_EQ(dye_colour("light_blue"), 0x3AB3DAu);
    EXPECT_EQ(dye_colour("black"), 0x1D1D21u);
    EXPECT_EQ(dye_colour("Red"), 0xF9FFFEu);
    EXPECT_EQ(dye_colour(""), 0xF9FFFEu);
}

}  // namespace
}  // namespace client::render
