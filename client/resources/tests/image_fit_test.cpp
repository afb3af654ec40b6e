#include "client/resources/image_fit.hpp"

#include "client/resources/atlas.hpp"
#include "client/resources/image_loader.hpp"
#include "client/resources/layers.hpp"
#include "client/resources/tests/fixtures.hpp"
#include "client/resources/tests/scaled_pack.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace client::resources {
namespace {

// A pack scaled k times from a 16-texel (or 8-texel) image keeps the jar's
// texels whole under every bound: the factor divides k.
TEST(ImageFit, AScaledImageIsShrunkByAFactorOfItsMultiple) {
    struct Case {
        std::uint32_t jar, k, side;
        std::uint32_t kept;
    };
    const Case cases[] = {
        {16, 2, 32, 32},  {16, 3, 32, 16},  {16, 4, 32, 32},  {16, 5, 32, 16},  {16, 6, 32, 32},
        {16, 7, 32, 16},  {16, 8, 32, 32},  {16, 9, 32, 16},  {16, 10, 32, 32}, {16, 12, 32, 32},
        {16, 15, 32, 16}, {16, 16, 32, 32}, {16, 32, 32, 32}, {8, 5, 32, 8},    {8, 3, 32, 24},
        {8, 6, 32, 24},   {8, 10, 32, 16},  {8, 12, 32, 32},  {16, 3, 47, 16},  {16, 3, 48, 48},
    };
    for (const Case& c : cases) {
        const ImageSize read{c.jar * c.k, c.jar * c.k};
        const ImageSize kept = kept_within_side(read, c.k, c.side);
        EXPECT_EQ(kept, (ImageSize{c.kept, c.kept}))
            << c.jar << " × " << c.k << " under " << c.side;
        EXPECT_EQ((c.jar * c.k) % kept.width, 0u);
        EXPECT_EQ(c.k % ((c.jar * c.k) / kept.width), 0u);
    }
}

TEST(ImageFit, AnImageNotTheJarsScaledIsKeptAtTheLargestSizeThatFits) {
    EXPECT_EQ(kept_within_side({33, 33}, std::nullopt, 32), (ImageSize{32, 32}));
    EXPECT_EQ(kept_within_side({100, 50}, std::nullopt, 32), (ImageSize{32, 16}));
    EXPECT_EQ(kept_within_side({20, 20}, std::nullopt, 32), (ImageSize{20, 20}));
    // Not even the jar's size fits: below it, at the largest size that does.
    EXPECT_EQ(kept_within_side({320, 160}, 5, 40), (ImageSize{40, 20}));
    EXPECT_EQ(kept_within_side({1, 1}, 1, 0), (ImageSize{1, 1}));
}

TEST(ImageFit, TheSmallestSizeEnoughIsKeptWhenItFits) {
    // A 5 times button drawn at most at 3 times: kept at 5 times.
    const ImageSize button{1000, 100};
    const auto enough = [](std::uint32_t w) { return [w](ImageSize s) { return s.width >= w; }; };
    const auto any = [](ImageSize) { return true; };
    EXPECT_EQ(kept_size(button, 5, any, enough(600)), (ImageSize{1000, 100}));
    EXPECT_EQ(kept_size(button, 5, any, enough(200)), (ImageSize{200, 20}));
    // Not the jar's scaled: the smallest size of its aspect that is enough.
    EXPECT_EQ(kept_size(button, std::nullopt, any, enough(300)), (ImageSize{300, 30}));
    // Enough does not fit: the largest that does.
    EXPECT_EQ(kept_size(
                  button, 5, [](ImageSize s) { return s.width <= 500; }, enough(600)),
              (ImageSize{200, 20}));
}

TEST(ImageFit, TheMultipleIsOfBothSidesAlike) {
    EXPECT_EQ(jar_multiple({48, 48}, ImageSize{16, 16}), SizeMultiple{3});
    EXPECT_EQ(jar_multiple({320, 160}, ImageSize{64, 32}), SizeMultiple{5});
    EXPECT_EQ(jar_multiple({16, 16}, ImageSize{16, 16}), SizeMultiple{1});
    EXPECT_EQ(jar_multiple({48, 32}, ImageSize{16, 16}), std::nullopt);
    EXPECT_EQ(jar_multiple({24, 24}, ImageSize{16, 16}), std::nullopt);
    EXPECT_EQ(jar_multiple({8, 8}, ImageSize{16, 16}), std::nullopt);
    EXPECT_EQ(jar_multiple({48, 48}, std::nullopt), std::nullopt);
    EXPECT_EQ(jar_multiple({48, 48}, ImageSize{0, 0}), std::nullopt);
    // A kept copy is still the jar's scaled only where it is the read shrunk
    // by a whole factor of its multiple.
    EXPECT_EQ(kept_multiple({80, 80}, 10, {40, 40}), 5u);
    EXPECT_EQ(kept_multiple({80, 80}, 10, {80, 80}), 10u);
    EXPECT_EQ(kept_multiple({80, 80}, 10, {24, 24}), std::nullopt);
    EXPECT_EQ(kept_multiple({80, 80}, std::nullopt, {40, 40}), std::nullopt);
    EXPECT_FALSE(keeps_texels({80, 80}, 10, {24, 24}));
    EXPECT_TRUE(keeps_texels({80, 80}, 10, {16, 16}));
    // Asked of a size multiple, the same by size alone.
    EXPECT_FALSE(size_keeps_texels({80, 80}, SizeMultiple{10}, {24, 24}));
    EXPECT_TRUE(size_keeps_texels({80, 80}, SizeMultiple{10}, {16, 16}));
    EXPECT_TRUE(size_keeps_texels({80, 80}, std::nullopt, {80, 80}));
    EXPECT_FALSE(size_keeps_texels({80, 80}, std::nullopt, {40, 40}));
}

// An image is the jar's scaled by a factor only where both sides are whole
// multiples of it: otherwise the rule keeps it as any other image.
TEST(ImageFit, TheJarsSizeIsOfWholeMultiplesOnly) {
    const struct {
        ImageSize read;
        std::optional<std::uint32_t> multiple;
        std::optional<ImageSize> jar;
    } cases[] = {
        {{48, 96}, 3, ImageSize{16, 32}}, {{48, 48}, 1, ImageSize{48, 48}},
        {{48, 40}, 3, std::nullopt},      {{40, 48}, 3, std::nullopt},
        {{48, 48}, 0, std::nullopt},      {{48, 48}, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.multiple));
        const auto by_size = c.multiple ? std::optional(SizeMultiple{*c.multiple}) : std::nullopt;
        EXPECT_EQ(jar_size(c.read, by_size), c.jar);
        // The rule, and what a kept copy is, follow it, the multiple taken
        // for the texels'.
        if (!c.jar) {
            EXPECT_EQ(kept_multiple(c.read, c.multiple, {16, 16}), std::nullopt);
            EXPECT_EQ(kept_within_side(c.read, c.multiple, 24),
                      kept_within_side(c.read, std::nullopt, 24));
        }
    }
}

// The loader knows the multiple from the jar's copy of the same path, and a
// road's largest side keeps the jar's texels of a 5 times pack whole.
TEST(ImageFit, TheLoaderTellsTheMultipleFromTheJarsCopy) {
    testing::TempDir dir;
    const std::string flame = "assets/minecraft/textures/particle/flame.png";
    const std::string only_pack = "assets/minecraft/textures/particle/new.png";
    const std::string stone = "assets/minecraft/textures/block/stone.png";
    const std::string drawn = "assets/minecraft/textures/particle/drawn.png";
    testing::write_file(dir / "jar.zip", testing::ZipWriter()
                                             .add(flame, testing::solid_png(8, 8), true)
                                             .add(stone, testing::solid_png(16, 16), true)
                                             .add(drawn, testing::solid_png(8, 8), true)
                                             .finish());
    testing::write_file(dir / "pack.zip",
                        testing::ZipWriter()
                            .add(flame, testing::solid_png(40, 40))
                            .add(only_pack, testing::solid_png(40, 40))
                            .add(drawn, testing::png_of(testing::distinct_texels(40, 40)))
                            .finish());
    auto layers = build_resource_layers({dir / "jar.zip", {dir / "pack.zip"}, std::nullopt});
    ASSERT_TRUE(layers) << layers.error().display();
    EXPECT_EQ(jar_image_size(*layers, flame), (ImageSize{8, 8}));
    EXPECT_EQ(jar_image_size(*layers, only_pack), std::nullopt);

    struct Case {
        std::string path;
        std::optional<std::uint32_t> multiple;
        ImageSize kept;
    };
    const Case cases[] = {
        {flame, 5, {8, 8}},                   // 40 is 5 times 8: not 32, which blurs
        {only_pack, std::nullopt, {32, 32}},  // nothing to keep whole
        {stone, 1, {16, 16}},                 // the jar's own
        {drawn, std::nullopt, {32, 32}},      // an artist's own texels, not the jar's
    };
    for (const Case& c : cases) {
        ImageRequest request;
        request.path = c.path;
        request.max_side = 32;
        std::optional<std::uint32_t> shaped_with;
        request.shape = [&](RgbaImage&, const ImageOrigin& origin) {
            shaped_with = origin.texel_multiple;
        };
        const LoadedImage answer = load_image(*layers, request);
        ASSERT_EQ(answer.outcome, ImageOutcome::Loaded) << c.path;
        EXPECT_EQ(answer.texel_multiple, c.multiple) << c.path;
        EXPECT_EQ(shaped_with, c.multiple) << c.path;
        EXPECT_EQ((ImageSize{answer.image->width, answer.image->height}), c.kept) << c.path;
    }
}

// A pack's animation is the jar's scaled frame for frame, whatever the
// frame count of each, and where the jar keeps the texture still: the
// loader (within 32 texels) and the block atlas (64 texels a side, below
// the built-in sprites' row) keep the first frame at whole texels of the
// jar's where it must shrink, and only an artist's own frames are fitted as
// a drawing.
TEST(ImageFit, AnAnimationIsFittedByItsFrame) {
    struct Case {
        std::uint32_t jar_frames, pack_frames, k;
        bool drawn;  // the pack's own frames, not the jar's scaled
        // Times the jar's frame each road keeps, where it keeps whole texels.
        std::uint32_t loaded, in_atlas;
    };
    const Case cases[] = {
        {4, 2, 5, false, 1, 1}, {4, 1, 5, false, 1, 1}, {1, 4, 5, false, 1, 1},
        {4, 4, 5, false, 1, 1}, {2, 3, 6, false, 2, 3}, {1, 2, 5, true, 0, 0},
    };
    const std::string animated = R"({"animation":{"frametime":2}})";
    for (const Case& c : cases) {
        SCOPED_TRACE(fmt::format("jar {} frames, pack {} at {} times{}", c.jar_frames,
                                 c.pack_frames, c.k, c.drawn ? ", drawn" : ""));
        const std::string path = "assets/minecraft/textures/block/flow.png";
        testing::TempDir dir;
        testing::ZipWriter jar_zip, pack_zip;
        jar_zip.add(path, testing::png_of(testing::distinct_frames(16, c.jar_frames)));
        if (c.jar_frames > 1) jar_zip.add(path + ".mcmeta", R"({"animation":{}})");
        pack_zip.add(
            path,
            c.drawn
                ? testing::png_of(testing::distinct_texels(16 * c.k, 16 * c.k * c.pack_frames))
                : testing::nearest_scaled_png(testing::distinct_frames(16, c.pack_frames), c.k));
        if (c.pack_frames > 1) pack_zip.add(path + ".mcmeta", animated);
        testing::write_file(dir / "jar.zip", jar_zip.finish());
        testing::write_file(dir / "pack.zip", pack_zip.finish());
        auto layers = build_resource_layers({dir / "jar.zip", {dir / "pack.zip"}, std::nullopt});
        ASSERT_TRUE(layers) << layers.error().display();
        const RgbaImage frame = testing::distinct_frames(16, 1);
        const std::uint32_t side = 16 * c.k;

        ImageRequest request;
        request.path = path;
        request.first_frame = true;
        request.max_side = 32;
        LoadedImage loaded = load_image(*layers, request);
        ASSERT_EQ(loaded.outcome, ImageOutcome::Loaded);
        EXPECT_EQ(loaded.decoded_size, (ImageSize{side, side}));
        EXPECT_EQ(loaded.texel_multiple, c.drawn ? std::nullopt : std::optional(c.k));
        const RgbaImage kept = loaded.take_image();
        if (c.drawn)
            EXPECT_EQ((ImageSize{kept.width, kept.height}), (ImageSize{32, 32}));
        else
            EXPECT_EQ(testing::texels_off(kept, frame, c.loaded), 0u);

        const auto size = load_sprite_size(*layers, "block/flow");
        ASSERT_TRUE(size);
        EXPECT_EQ(size->frame, (ImageSize{side, side}));
        EXPECT_EQ(size->size_multiple, SizeMultiple{c.k});
        const std::vector<std::string> ids{"block/flow"};
        const std::vector<std::optional<SpriteSize>> sizes{size};
        std::vector<std::optional<std::uint32_t>> sprite_of;
        BlockAtlas atlas = layout_block_atlas(ids, sizes, AtlasLimits{64, 1u << 30}, sprite_of);
        ASSERT_TRUE(sprite_of[0]);
        const auto image = load_sprite_image(*layers, "block/flow");
        ASSERT_TRUE(image);
        RgbaImage scratch;
        ASSERT_TRUE(fill_block_sprite(atlas, *sprite_of[0], *image, *size, scratch));
        const AtlasSprite s = atlas.sprites[*sprite_of[0]];
        // The sizes say nothing is lost; the texels of an artist's frame do.
        EXPECT_FALSE(atlas.texels_lost);
        EXPECT_EQ(image_keeps_texels(*image, {s.width, s.height}), !c.drawn);
        if (c.drawn) continue;
        EXPECT_EQ(testing::texels_off(testing::slot_texels(atlas, s), frame, c.in_atlas), 0u);
    }
}

// Only blocks of one colour lose nothing when shrunk: a pack scaled by
// nearest neighbour, not an artist's own drawing at the same size.
TEST(ImageFit, AShrunkImageShowsEveryTexelOnlyWhereItIsMadeOfBlocks) {
    const RgbaImage jar = testing::distinct_texels(8, 4);
    const auto scaled = [&](std::uint32_t k) {
        const std::string png = testing::nearest_scaled_png(jar, k);
        return *decode_png_rgba8({reinterpret_cast<const std::uint8_t*>(png.data()), png.size()});
    };
    for (const std::uint32_t k : testing::pack_scales) {
        SCOPED_TRACE(k);
        const RgbaImage image = scaled(k);
        EXPECT_TRUE(made_of_blocks(image, k));
        EXPECT_TRUE(image_keeps_texels(image, {8, 4}));
        EXPECT_TRUE(image_keeps_texels(image, {image.width, image.height}));
        // Past the jar's own texels something is lost.
        EXPECT_FALSE(image_keeps_texels(image, {4, 2}));
        if (k % 2 == 0) {
            EXPECT_TRUE(image_keeps_texels(image, {8 * k / 2, 4 * k / 2}));
        }
    }
    // One texel of a block changed is a drawing of its own.
    RgbaImage touched = scaled(3);
    touched.pixels[(1 * touched.width + 4) * 4] ^= 0x40;
    EXPECT_FALSE(made_of_blocks(touched, 3));
    EXPECT_FALSE(image_keeps_texels(touched, {8, 4}));
    // Clear texels are alike whatever colour they keep.
    RgbaImage clear = scaled(2);
    for (std::size_t i = 0; i < clear.pixels.size(); i += 4) clear.pixels[i + 3] = 0;
    clear.pixels[0] = 77;
    EXPECT_TRUE(made_of_blocks(clear, 2));
    // Blocks of another size than the scale's, and shrinks by no whole
    // factor or not of both sides alike.
    EXPECT_FALSE(made_of_blocks(scaled(3), 2));
    EXPECT_FALSE(image_keeps_texels(scaled(4), {16, 4}));
    EXPECT_FALSE(image_keeps_texels(scaled(4), {0, 0}));
    // Sides that are not whole multiples of the factor, or a factor of zero:
    // no blocks to ask of, however alike its texels.
    const RgbaImage solid{24, 12, std::vector<std::uint8_t>(24 * 12 * 4, 9)};
    EXPECT_TRUE(made_of_blocks(solid, 4));
    EXPECT_FALSE(made_of_blocks(solid, 5));
    EXPECT_FALSE(made_of_blocks(solid, 24));
    EXPECT_FALSE(made_of_blocks(solid, 0));
}

}  // namespace
}  // namespace client::resources
