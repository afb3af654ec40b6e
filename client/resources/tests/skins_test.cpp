#include "client/resources/skins.hpp"

#include "client/resources/png.hpp"
#include "client/resources/tests/fixtures.hpp"
#include "client/resources/tests/scaled_pack.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace client::resources {
namespace {

using testing::TempDir;
using testing::write_file;
using testing::ZipWriter;

using Pixel = std::array<std::uint8_t, 4>;

Pixel at(const std::vector<std::uint8_t>& img, std::uint32_t x, std::uint32_t y,
         std::uint32_t w = 64) {
    const std::uint8_t* p = &img[(std::size_t{y} * w + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

// Every pixel distinct: (x, y, 7, alpha).
std::string patterned(std::uint32_t w, std::uint32_t h, std::uint8_t alpha) {
    std::string px;
    for (std::uint32_t y = 0; y < h; ++y)
        for (std::uint32_t x = 0; x < w; ++x) {
            px.push_back(static_cast<char>(x));
            px.push_back(static_cast<char>(y));
            px.push_back(7);
            px.push_back(static_cast<char>(alpha));
        }
    return px;
}

std::optional<std::vector<std::uint8_t>> decode(const std::string& png) {
    auto image = decode_skin_image(testing::to_bytes(png));
    if (!image) return std::nullopt;
    EXPECT_EQ(image->width, 64u);
    EXPECT_EQ(image->height, 64u);
    return std::move(image->pixels);
}

TEST(Skins, LegacyLayoutGetsMirroredLeftLimbs) {
    auto skin = decode(testing::write_png(64, 32, patterned(64, 32, 255)));
    ASSERT_TRUE(skin);
    // A limb's box is 4 x 12 x 4 texels, its faces unfolded from (u, v): top
    // and bottom above, then the outer side, front, inner side and back. The
    // left limb is the right one seen in a mirror: every face flipped left
    // to right, and the outer and inner sides trading places.
    struct Face {
        std::uint32_t x, y, w, h;
    };
    const Face faces[] = {{4, 0, 4, 4},  {8, 0, 4, 4},  {0, 4, 4, 12},
                          {4, 4, 4, 12}, {8, 4, 4, 12}, {12, 4, 4, 12}};
    const std::uint32_t mirrored_x[] = {4, 8, 8, 4, 0, 12};
    struct Limb {
        std::uint32_t right_u, right_v, left_u, left_v;
    };
    for (const Limb& limb : {Limb{0, 16, 16, 48}, Limb{40, 16, 32, 48}})  // leg, arm
        for (std::size_t f = 0; f < std::size(faces); ++f)
            for (std::uint32_t y = 0; y < faces[f].h; ++y)
                for (std::uint32_t x = 0; x < faces[f].w; ++x) {
                    const std::uint32_t sx = limb.right_u + faces[f].x + x;
                    const std::uint32_t sy = limb.right_v + faces[f].y + y;
                    const std::uint32_t dx = limb.left_u + mirrored_x[f] + faces[f].w - 1 - x;
                    const std::uint32_t dy = limb.left_v + faces[f].y + y;
                    ASSERT_EQ(at(*skin, dx, dy), (Pixel{static_cast<std::uint8_t>(sx),
                                                        static_cast<std::uint8_t>(sy), 7, 255}))
                        << "limb at " << limb.right_u << " face " << f << " texel " << x << ","
                        << y;
                }
    // The fully opaque hat quarter of an old skin is cleared.
    EXPECT_EQ(at(*skin, 40, 4)[3], 0);
    EXPECT_EQ(at(*skin, 63, 15)[3], 0);
    EXPECT_EQ(at(*skin, 63, 16)[3], 255);  // body row, forced opaque afterwards
    EXPECT_EQ(at(*skin, 31, 15)[3], 255);
    // Outside the copies and forced regions the lower half stays clear; the
    // corners of the left limbs that no copy reaches are opaque black.
    EXPECT_EQ(at(*skin, 0, 50), (Pixel{0, 0, 0, 0}));
    EXPECT_EQ(at(*skin, 20, 40), (Pixel{0, 0, 0, 0}));
    EXPECT_EQ(at(*skin, 16, 48), (Pixel{0, 0, 0, 255}));
    EXPECT_EQ(at(*skin, 47, 51), (Pixel{0, 0, 0, 255}));
}

TEST(Skins, LegacyHatWithAnyTranslucentPixelStays) {
    std::string px = patterned(64, 32, 255);
    px[(5 * 64 + 40) * 4 + 3] = 127;
    auto skin = decode(testing::write_png(64, 32, px));
    ASSERT_TRUE(skin);
    EXPECT_EQ(at(*skin, 40, 5)[3], 127);
    EXPECT_EQ(at(*skin, 41, 5)[3], 255);
}

TEST(Skins, ModernSkinKeepsTranslucencyOutsideForcedRegions) {
    auto skin = decode(testing::write_png(64, 64, patterned(64, 64, 100)));
    ASSERT_TRUE(skin);
    EXPECT_EQ(at(*skin, 0, 0)[3], 255);    // head
    EXPECT_EQ(at(*skin, 40, 4)[3], 100);   // hat
    EXPECT_EQ(at(*skin, 63, 20)[3], 255);  // body and right limbs
    EXPECT_EQ(at(*skin, 20, 50)[3], 255);  // left leg and arm
    EXPECT_EQ(at(*skin, 0, 40)[3], 100);   // second layer
    EXPECT_EQ(at(*skin, 50, 60), (Pixel{50, 60, 7, 100}));
}

TEST(Skins, OnlyTheTwoLayoutsAreAccepted) {
    EXPECT_FALSE(decode(testing::solid_png(128, 128)));
    EXPECT_FALSE(decode(testing::solid_png(64, 48)));
    EXPECT_FALSE(decode(testing::solid_png(32, 64)));
    EXPECT_FALSE(decode("garbage"));
    // A header that claims a vast image is refused from its size alone.
    EXPECT_FALSE(decode(testing::png_header_only(900000, 900000)));
    EXPECT_FALSE(decode_png_rgba8(testing::to_bytes(testing::png_header_only(900000, 900000))));
}

RgbaImage decoded(const std::string& png) {
    auto image = decode_png_rgba8(testing::to_bytes(png));
    EXPECT_TRUE(image);
    return image ? std::move(*image) : RgbaImage{};
}

// A pack's skin texture of either layout at any whole scale, drawn by
// nearest neighbour from the jar's, is fitted to the very layer its 64-wide
// form gives (the old layout converted as a downloaded skin's is, its clear
// texels' colours kept where it is made opaque); any other size gives none.
TEST(Skins, APacksSkinTextureOfAnyScaleGivesTheLayerOfItsSmallForm) {
    for (const std::uint32_t h : {64u, 32u}) {
        const RgbaImage own = testing::distinct_texels(64, h);
        const auto layer = h == 64 ? std::optional(own.pixels) : decode(testing::png_of(own));
        ASSERT_TRUE(layer);
        std::vector<std::uint32_t> scales{1};
        scales.insert(scales.end(), testing::pack_scales.begin(), testing::pack_scales.end());
        for (const std::uint32_t k : scales) {
            const auto fitted = fit_skin_image(decoded(testing::nearest_scaled_png(own, k)));
            ASSERT_TRUE(fitted) << k << " times 64 × " << h;
            EXPECT_EQ((std::array{fitted->width, fitted->height}), (std::array{64u, 64u}));
            EXPECT_TRUE(fitted->pixels == *layer) << k << " times 64 × " << h;
        }
    }
    // A texture not drawn by nearest neighbour: each texel the mean of its block.
    std::string halves;
    for (std::uint32_t y = 0; y < 128; ++y)
        for (std::uint32_t x = 0; x < 128; ++x)
            halves += x % 2 == 0 ? std::string{"\x64\x00\x00\xff", 4}
                                 : std::string{"\xc8\x00\x00\xff", 4};
    const auto mean = fit_skin_image(decoded(testing::write_png(128, 128, halves)));
    ASSERT_TRUE(mean);
    EXPECT_EQ(at(mean->pixels, 10, 20), (Pixel{150, 0, 0, 255}));

    const struct {
        std::uint32_t w, h;
        bool taken;
    } sizes[] = {{64, 64, true},     {64, 32, true},     {192, 192, true},   {192, 96, true},
                 {320, 320, true},   {384, 384, true},   {640, 640, true},   {640, 320, true},
                 {4096, 4096, true}, {4096, 2048, true}, {4160, 4160, true}, {32, 32, false},
                 {32, 16, false},    {96, 96, false},    {100, 100, false},  {128, 96, false},
                 {64, 128, false},   {128, 32, false},   {192, 64, false},   {0, 0, false}};
    for (const auto& size : sizes)
        EXPECT_EQ(skin_size_taken(size.w, size.h), size.taken) << size.w << " × " << size.h;
    EXPECT_FALSE(fit_skin_image(testing::distinct_texels(96, 96)));
    EXPECT_FALSE(fit_skin_image(RgbaImage{128, 128, {}})) << "short of its pixels";
}

// The players' default skins of a pack at any whole scale give the layers
// the jar's own give, by the same rule as the zombie's texture.
TEST(Skins, DefaultSkinsOfAPackAtAnyScaleGiveTheJarsLayers) {
    TempDir dir;
    // The first skin in the 64 x 64 layout, the last in the old one.
    const std::size_t last = default_skins.size() - 1;
    const RgbaImage modern = testing::distinct_texels(64, 64, 1);
    const RgbaImage legacy = testing::distinct_texels(64, 32, 2);
    const auto path = [](std::size_t i) {
        return fmt::format("assets/minecraft/textures/{}.png", default_skins[i].texture_id);
    };
    const auto write = [&](const std::filesystem::path& to, std::uint32_t k) {
        ZipWriter zip;
        zip.add("pack.mcmeta", R"({"pack":{"pack_format":46,"description":"büyük"}})");
        zip.add(path(0), testing::nearest_scaled_png(modern, k));
        zip.add(path(last), testing::nearest_scaled_png(legacy, k));
        write_file(to, zip.finish());
    };
    write(dir / "client.jar", 1);
    const auto array_of = [&](std::vector<std::filesystem::path> packs) {
        auto layers = build_resource_layers({dir / "client.jar", std::move(packs), {}});
        EXPECT_TRUE(layers);
        std::vector<std::string> warnings;
        auto array =
            layers ? load_fixed_texture_array(*layers, warnings) : std::vector<std::uint8_t>{};
        EXPECT_EQ(warnings.size(), default_skins.size() - 2);
        return array;
    };
    const auto own = array_of({});
    ASSERT_EQ(own.size(), skin_layer_bytes * default_skin_count);
    EXPECT_TRUE(std::equal(modern.pixels.begin(), modern.pixels.end(), own.begin()));
    const auto converted = decode(testing::png_of(legacy));
    ASSERT_TRUE(converted);
    EXPECT_TRUE(
        std::equal(converted->begin(), converted->end(), own.begin() + last * skin_layer_bytes));
    for (const std::uint32_t k : testing::pack_scales) {
        write(dir / "pack.zip", k);
        EXPECT_TRUE(array_of({dir / "pack.zip"}) == own) << k << " times";
    }
}

TEST(Skins, DefaultSkinOfAUuid) {
    struct Case {
        std::uint64_t most, least;
        std::uint32_t layer;
    };
    for (const Case& c : std::vector<Case>{{0, 0, 0},
                                           {1ull << 32, 0, 1},
                                           {0xFFFFFFFFull, 0, 17},           // h = -1
                                           {5ull << 32, 5, 0},               // the halves cancel
                                           {0, 0x8000000000000000ull, 16}})  // h = -2^31
        EXPECT_EQ(default_skin_index(calyra_buf::Uuid::from_halves(c.most, c.least)), c.layer)
            << c.most << " " << c.least;
    EXPECT_EQ(default_skin_index(std::nullopt), 6u);
    EXPECT_EQ(default_skins[6].texture_id, "entity/player/slim/steve");
    EXPECT_EQ(default_skins[17].texture_id, "entity/player/wide/zuri");
    EXPECT_FALSE(default_skins[17].slim);
}

TEST(Skins, DownloadedSkinLayers) {
    SkinLayerMap map;
    for (int i = 0; i < 63; ++i) ASSERT_TRUE(allocate_skin_layer(map, fmt::format("k{}", i)));
    EXPECT_EQ(allocate_skin_layer(map, "k0"), std::nullopt);
    EXPECT_EQ(allocate_skin_layer(map, "k63"), 81u);
    EXPECT_EQ(allocate_skin_layer(map, "k64"), std::nullopt);
    EXPECT_EQ(map.at("k0"), 18u);

    PlayerSkin p;
    p.skin_key = "k5";
    p.slim = 1;
    EXPECT_EQ(player_skin_layer(map, p, false), (SkinChoice{0, true}));  // not shown: default
    EXPECT_EQ(player_skin_layer(map, p, true), (SkinChoice{23, true}));
    p.show_skin = true;
    p.slim = 0;
    EXPECT_EQ(player_skin_layer(map, p, false), (SkinChoice{23, false}));
    p.skin_key = "unknown";
    p.uuid = calyra_buf::Uuid::from_halves(0xFFFFFFFF, 0);
    EXPECT_EQ(player_skin_layer(map, p, true), (SkinChoice{17, false}));
}

TEST(Skins, DefaultSkinArray) {
    TempDir dir;
    ZipWriter zip;
    for (std::size_t i = 0; i < default_skins.size(); ++i) {
        if (i == 2) continue;  // missing
        // A high-resolution pack's skin is drawn smaller, in either layout;
        // one of a size no multiple of 64 is not drawn.
        const std::uint32_t w = i == 5   ? 512
                                : i == 6 ? 100
                                : i == 7 ? 192
                                         : 64,
                            h = i == 4 || i == 7 ? w / 2 : w;
        zip.add(fmt::format("assets/minecraft/textures/{}.png", default_skins[i].texture_id),
                testing::solid_png(w, h, static_cast<std::uint8_t>(i), 0, 0, 255));
    }
    // One past the bound of an entity texture is not read.
    zip.add(fmt::format("assets/minecraft/textures/{}.png", default_skins[8].texture_id),
            testing::png_header_only(8192, 8192));
    write_file(dir / "client.jar", zip.finish());
    auto layers = build_resource_layers({dir / "client.jar", {}, {}});
    ASSERT_TRUE(layers);
    std::vector<std::string> warnings;
    const auto array = load_fixed_texture_array(*layers, warnings);
    ASSERT_EQ(array.size(), 294912u);
    EXPECT_EQ(warnings, (std::vector<std::string>{"entity/player/slim/efe",
                                                  std::string(default_skins[6].texture_id),
                                                  std::string(default_skins[8].texture_id)}));
    EXPECT_EQ(at(array, 63, 5 * 64 + 63), (Pixel{5, 0, 0, 255}));
    EXPECT_EQ(array[2 * skin_layer_bytes + 3], 0);
    EXPECT_EQ(array[3 * skin_layer_bytes], 3);
    EXPECT_EQ(array[17 * skin_layer_bytes], 17);
    // The old layout's lower half: the left leg copied from the right one,
    // the rest clear.
    for (const std::uint32_t i : {4u, 7u}) {
        EXPECT_EQ(at(array, 20, i * 64 + 52), (Pixel{static_cast<std::uint8_t>(i), 0, 0, 255}));
        EXPECT_EQ(at(array, 0, i * 64 + 50), (Pixel{0, 0, 0, 0}));
    }

    const auto placeholder = placeholder_texture_array();
    ASSERT_EQ(placeholder.size(), 294912u);
    EXPECT_EQ(at(placeholder, 5, 70), (Pixel{198, 134, 66, 255}));
}

}  // namespace
}  // namespace client::resources
