/*
 * Checks how a lock texture's pixels become a text region, the pixels cut out for it and the four
 * floats that place it on the screen. lock_image packs a region and a scale into the first row of
 * a blank image, lock_text_region reads them back, and its result feeds both lock_text_pixels and
 * lock_screen_params. Unusable metadata must end in the default region or in no region at all.
 */
#include "client/render/world/lock_screen.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace client::render {
namespace {

// An image of w x h whose first row carries the lock metadata: pixel 3 the
// region's corner, pixel 4 its size and pixel 7 the scale (green and blue).
resources::RgbaImage lock_image(std::uint32_t w, std::uint32_t h,
                                std::array<std::uint32_t, 4> region, std::uint8_t g7,
                                std::uint8_t b7) {
    resources::RgbaImage image{w, h, std::vector<std::uint8_t>(std::size_t{w} * h * 4, 0)};
    // Two 12-bit numbers share the red, green and blue bytes: 640 and 160 (0x280 and 0x0A0) become
    // 0x28, 0x00, 0xA0. Alpha stays zero.
    const auto put = [&](std::size_t pixel, std::uint32_t first, std::uint32_t second) {
        image.pixels[4 * pixel] = static_cast<std::uint8_t>(first >> 4);
        image.pixels[4 * pixel + 1] = static_cast<std::uint8_t>((first & 15) << 4 | second >> 8);
        image.pixels[4 * pixel + 2] = static_cast<std::uint8_t>(second);
    };
    put(3, region[0], region[1]);
    put(4, region[2], region[3]);
    // These bytes belong to pixel 7, so the image needs at least eight pixels. Together 0x03 and
    // 0x33 make 0x0333, a scale of 819 / 4096.
    image.pixels[29] = g7;
    image.pixels[30] = b7;
    return image;
}

TEST(LockScreen, RegionAndScaleFromTheTexturesPixels) {
    struct Case {
        const char* what;
        resources::RgbaImage image;
        std::optional<std::array<std::uint32_t, 4>> region;
        float scale;
    };
    // The default region reaches column 640 and row 176, so it fits only images at least that
    // large. In the fallback case 100 + 160 passes row 200, but the default still fits.
    const Case cases[] = {
        {"no size: the default region", lock_image(640, 176, {0, 0, 0, 0}, 0x03, 0x33),
         std::array<std::uint32_t, 4>{0, 16, 640, 160}, 819.0f / 4096},
        {"a region that fits", lock_image(64, 40, {8, 4, 32, 16}, 0x04, 0x00),
         std::array<std::uint32_t, 4>{8, 4, 32, 16}, 0.25f},
        {"scale zero", lock_image(64, 40, {8, 4, 32, 16}, 0, 0),
         std::array<std::uint32_t, 4>{8, 4, 32, 16}, 0.0f},
        {"a region past the edge falls back to the default",
         lock_image(640, 200, {0, 100, 640, 160}, 0x04, 0),
         std::array<std::uint32_t, 4>{0, 16, 640, 160}, 0.25f},
        {"small and without a region: no text", lock_image(64, 64, {0, 0, 0, 0}, 0x04, 0),
         std::nullopt, 0},
        {"a width of zero: the default, which does not fit",
         lock_image(64, 64, {0, 0, 0, 8}, 0x04, 0), std::nullopt, 0},
    };
    for (const Case& c : cases) {
        const auto got = lock_text_region(c.image);
        ASSERT_EQ(got.has_value(), c.region.has_value()) << c.what;
        if (!got) continue;
        // The extra parentheses keep the macro from splitting its argument at the commas inside
        // the braces.
        EXPECT_EQ((std::array{got->x, got->y, got->width, got->height}), *c.region) << c.what;
        EXPECT_FLOAT_EQ(got->scale, c.scale) << c.what;
    }
    // Fewer bytes than the size says, or fewer than the metadata needs.
    resources::RgbaImage short_image = lock_image(64, 40, {8, 4, 32, 16}, 4, 0);
    short_image.pixels.resize(short_image.pixels.size() - 4);
    EXPECT_FALSE(lock_text_region(short_image));
    // Here 16 bytes do match 4 x 1, but pixel 7 would start at byte 28.
    EXPECT_FALSE(lock_text_region({4, 1, std::vector<std::uint8_t>(16, 0)}));
}

TEST(LockScreen, PixelsAndTheTextRectangle) {
    resources::RgbaImage image = lock_image(8, 4, {2, 1, 3, 2}, 0x04, 0);
    // Row 0 is left alone because it holds the metadata. Each red byte names its place: 12 is row
    // 1, column 2.
    for (std::uint32_t y = 1; y < 4; ++y)
        for (std::uint32_t x = 0; x < 8; ++x)
            image.pixels[(y * 8 + x) * 4] = static_cast<std::uint8_t>(y * 10 + x);
    const auto region = lock_text_region(image);
    ASSERT_TRUE(region);
    EXPECT_EQ(lock_text_pixels(image, *region),
              (std::vector<std::uint8_t>{12, 0, 0, 0, 13, 0, 0, 0, 14, 0, 0, 0,  //
                                         22, 0, 0, 0, 23, 0, 0, 0, 24, 0, 0, 0}));

    // 640 x 160 at scale 819 / 4096 on a 16:9 window: about +-0.45 by +-0.2.
    const LockTextRegion text{0, 16, 640, 160, 819.0f / 4096};
    const auto params = lock_screen_params(text, 16.0f / 9, true);
    // The height is the scale, 819 / 4096 = 0.19995; the width is that times 640 / 160, divided by
    // 16 / 9.
    EXPECT_NEAR(params[0], 0.4499, 1e-3);
    EXPECT_NEAR(params[1], 0.19995, 1e-4);
    EXPECT_EQ(params[2], 1.0f);
    EXPECT_EQ(lock_screen_params(std::nullopt, 1, false), (std::array<float, 4>{0, 0, 0, 0}));
    // A window of no width keeps the rectangle finite.
    EXPECT_TRUE(std::isfinite(lock_screen_params(text, 0, false)[0]));
    EXPECT_TRUE(std::isfinite(lock_screen_params(text, std::nanf(""), false)[0]));
}

}  // namespace
}  // namespace client::render
