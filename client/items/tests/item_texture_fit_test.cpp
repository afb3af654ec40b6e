// A large item texture at its bounded size in the entity road's item atlas,
// as the item road keeps it (item_texture(): the first frame, within
// item_texture_side): the sizes it takes, texels that average what they
// cover, and whole texels of the jar's where a pack is it scaled.

#include "client/items/item_textures.hpp"
#include "client/items/missing_model.hpp"
#include "client/items/model_budget.hpp"
#include "client/render/entities/entity_renderer.hpp"
#include "client/render/entities/item_source.hpp"
#include "client/resources/layers.hpp"
#include "client/resources/tests/fixtures.hpp"
#include "client/resources/tests/scaled_pack.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace client::render {
namespace {

using Texel = std::array<std::uint8_t, 4>;

resources::RgbaImage image_of(std::uint32_t w, std::uint32_t h,
                              std::initializer_list<Texel> texels) {
    resources::RgbaImage out{w, h, {}};
    for (const Texel& t : texels) out.pixels.insert(out.pixels.end(), t.begin(), t.end());
    out.pixels.resize(std::size_t{w} * h * 4, 255);
    return out;
}

// `pattern` repeated across an image of w x h.
resources::RgbaImage tiled(const resources::RgbaImage& pattern, std::uint32_t w, std::uint32_t h) {
    resources::RgbaImage out{w, h, std::vector<std::uint8_t>(std::size_t{w} * h * 4)};
    for (std::uint32_t y = 0; y < h; ++y)
        for (std::uint32_t x = 0; x < w; ++x)
            std::memcpy(
                &out.pixels[(std::size_t{y} * w + x) * 4],
                &pattern
                     .pixels[(std::size_t{y % pattern.height} * pattern.width + x % pattern.width) *
                             4],
                4);
    return out;
}

const std::string item = "assets/minecraft/textures/item/large.png";

// What the item road keeps of `png`, the pack's copy of the item texture
// over `jar`'s (none: the jar's own), loaded as every item road loads it:
// its work's loader has no workers, so the load runs here.
resources::RgbaImage kept_item(const std::string& png,
                               const std::optional<std::string>& jar = std::nullopt) {
    resources::testing::TempDir dir;
    resources::LayerInputs inputs{dir / "jar.zip", {}, std::nullopt};
    resources::testing::write_file(
        inputs.client_jar, resources::testing::ZipWriter().add(item, jar.value_or(png)).finish());
    if (jar) {
        inputs.packs.push_back(dir / "pack.zip");
        resources::testing::write_file(inputs.packs.back(),
                                       resources::testing::ZipWriter().add(item, png).finish());
    }
    auto layers = resources::build_resource_layers(inputs);
    if (!layers) {
        ADD_FAILURE() << layers.error().display();
        return {};
    }
    items::ItemWork work{
        {}, items::ModelRefusals([](std::string_view line) { ADD_FAILURE() << line; })};
    bool decoding = false;
    const auto image = items::item_texture(work, *layers, "item/large", &decoding);
    EXPECT_FALSE(decoding);
    if (!image || image == items::missing_texture()) {
        ADD_FAILURE() << "not loaded";
        return {};
    }
    return *image;
}

TEST(ItemTextureFit, TheLongerSideBecomesTheBoundAndTheAspectStays) {
    const struct {
        std::uint32_t w, h, fitted_w, fitted_h;
    } cases[] = {{2048, 2048, 256, 256}, {4096, 64, 256, 4},   {300, 20, 256, 17},
                 {1, 5000, 1, 256},      {257, 256, 256, 255}, {64, 8192, 2, 256}};
    for (const auto& c : cases) {
        const resources::RgbaImage out =
            kept_item(resources::testing::solid_png_fast(c.w, c.h, {255, 255, 255, 255}));
        EXPECT_EQ(out.width, c.fitted_w) << c.w << " × " << c.h;
        EXPECT_EQ(out.height, c.fitted_h) << c.w << " × " << c.h;
        EXPECT_EQ(out.pixels.size(), std::size_t{c.fitted_w} * c.fitted_h * 4);
        // Every texel of a white image stays white.
        EXPECT_EQ(std::count(out.pixels.begin(), out.pixels.end(), 255),
                  static_cast<std::ptrdiff_t>(out.pixels.size()));
    }
}

TEST(ItemTextureFit, ATexelIsTheMeanOfWhatItCoversWeightedByAlpha) {
    constexpr Texel red{255, 0, 0, 255}, blue{0, 0, 255, 255}, white{255, 255, 255, 255},
        clear{0, 0, 0, 0}, dim{10, 20, 30, 40}, purple{128, 0, 128, 255},
        half_white{255, 255, 255, 128};
    // Four blocks of two by two, repeated to twice the bound: red and blue;
    // white half clear; all clear; one colour.
    const resources::RgbaImage pattern = image_of(4, 4,
                                                  {red, blue, white, clear,  //
                                                   red, blue, clear, white,  //
                                                   clear, clear, dim, dim,   //
                                                   clear, clear, dim, dim});
    constexpr std::uint32_t side = 2 * item_texture_side;
    resources::RgbaImage out = kept_item(resources::testing::png_of(tiled(pattern, side, side)));
    ASSERT_EQ(out.width, item_texture_side);
    ASSERT_EQ(out.height, item_texture_side);
    EXPECT_EQ(out.pixels, tiled(image_of(2, 2, {purple, half_white, clear, dim}), item_texture_side,
                                item_texture_side)
                              .pixels);

    // Past a whole ratio each source texel still counts once: three across
    // become one and the mean of two.
    out = kept_item(resources::testing::png_of(
        tiled(image_of(3, 1, {red, blue, red}), 3 * item_texture_side / 2, 1)));
    ASSERT_EQ(out.width, item_texture_side);
    ASSERT_EQ(out.height, 1u);
    EXPECT_EQ(out.pixels, tiled(image_of(2, 1, {red, purple}), item_texture_side, 1).pixels);
}

// A pack's item texture scaled 20 times from the jar's 16 by nearest
// neighbour is kept at 160 (ten times the jar's) rather than at the bound's
// 256, where the jar's texels would blur.
TEST(ItemTextureFit, APackScaledFromTheJarKeepsWholeTexelsOfIt) {
    const resources::RgbaImage jar = resources::testing::distinct_texels(16, 16);
    const resources::RgbaImage out =
        kept_item(resources::testing::nearest_scaled_png(jar, 20), resources::testing::png_of(jar));
    EXPECT_EQ((std::array{out.width, out.height}), (std::array{160u, 160u}));
    EXPECT_EQ(resources::testing::texels_off(out, jar, 10), 0u);
}

// The border repeats the edge texels, the corners included.
TEST(ItemTexturePad, TheBorderRepeatsTheEdges) {
    const Texel a{1, 0, 0, 255}, b{2, 0, 0, 255}, c{3, 0, 0, 255}, d{4, 0, 0, 255};
    resources::RgbaImage out;
    pad_item_texture(image_of(2, 2, {a, b, c, d}), out);
    ASSERT_EQ(out.width, 4u);
    ASSERT_EQ(out.height, 4u);
    const std::vector<Texel> rows[] = {{a, a, b, b}, {a, a, b, b}, {c, c, d, d}, {c, c, d, d}};
    for (std::uint32_t y = 0; y < 4; ++y)
        for (std::uint32_t x = 0; x < 4; ++x)
            EXPECT_EQ(0, std::memcmp(&out.pixels[(y * 4 + x) * 4], rows[y][x].data(), 4))
                << x << ", " << y;
    pad_item_texture(image_of(1, 3, {a, b, c}), out);
    EXPECT_EQ(out.width, 3u);
    EXPECT_EQ(out.height, 5u);
    EXPECT_EQ(out.pixels.size(), std::size_t{3} * 5 * 4);
    EXPECT_EQ(out.pixels[(4 * 3 + 2) * 4], 3);  // the far corner is the last texel
}

}  // namespace
}  // namespace client::render
