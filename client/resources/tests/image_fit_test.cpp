#include "client/resources/image_fit.hpp"

#include "client/resources/image_loader.hpp"
#include "client/resources/layers.hpp"
#include "client/resources/tests/fixtures.hpp"
#include "client/resources/tests/scaled_pack.hpp"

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
    EXPECT_EQ(jar_multiple({48, 48}, ImageSize{16, 16}), 3u);
    EXPECT_EQ(jar_multiple({320, 160}, ImageSize{64, 32}), 5u);
    EXPECT_EQ(jar_multiple({16, 16}, ImageSize{16, 16}), 1u);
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
    testing::write_file(dir / "pack.zip", testing::ZipWriter()
                                              .add(flame, testing::solid_png(40, 40))
                                              .add(only_pack, testing::solid_png(40, 40))
                                              .add(drawn, testing::nearest_scaled_png(
                                                              testing::distinct_texels(40, 40), 1))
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
            shaped_with = origin.jar_multiple;
        };
        const LoadedImage answer = load_image(*layers, request);
        ASSERT_EQ(answer.outcome, ImageOutcome::Loaded) << c.path;
        EXPECT_EQ(answer.jar_multiple, c.multiple) << c.path;
        EXPECT_EQ(shaped_with, c.multiple) << c.path;
        EXPECT_EQ((ImageSize{answer.image->width, answer.image->height}), c.kept) << c.path;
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
        EXPECT_TRUE(shows_every_texel(image, {8, 4}));
        EXPECT_TRUE(shows_every_texel(image, {image.width, image.height}));
        // Past the jar's own texels something is lost.
        EXPECT_FALSE(shows_every_texel(image, {4, 2}));
        if (k % 2 == 0) {
            EXPECT_TRUE(shows_every_texel(image, {8 * k / 2, 4 * k / 2}));
        }
    }
    // One texel of a block changed is a drawing of its own.
    RgbaImage touched = scaled(3);
    touched.pixels[(1 * touched.width + 4) * 4] ^= 0x40;
    EXPECT_FALSE(made_of_blocks(touched, 3));
    EXPECT_FALSE(shows_every_texel(touched, {8, 4}));
    // Clear texels are alike whatever colour they keep.
    RgbaImage clear = scaled(2);
    for (std::size_t i = 0; i < clear.pixels.size(); i += 4) clear.pixels[i + 3] = 0;
    clear.pixels[0] = 77;
    EXPECT_TRUE(made_of_blocks(clear, 2));
    // Sides that are not whole multiples, or an aspect not kept.
    EXPECT_FALSE(made_of_blocks(scaled(3), 2));
    EXPECT_FALSE(shows_every_texel(scaled(4), {16, 4}));
    EXPECT_FALSE(shows_every_texel(scaled(4), {0, 0}));
}

}  // namespace
}  // namespace client::resources
