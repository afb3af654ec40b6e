#include "client/resources/atlas.hpp"

#include "client/resources/png.hpp"
#include "client/resources/tests/fixtures.hpp"

#include <gtest/gtest.h>

namespace client::resources {
namespace {

using testing::solid_png;
using testing::TempDir;
using testing::write_file;
using testing::ZipWriter;

std::vector<std::uint8_t> solid(std::uint32_t w, std::uint32_t h, std::uint8_t a = 255) {
    return testing::to_bytes(testing::solid_rgba(w, h, 1, 2, 3, a));
}

TEST(Atlas, BuiltInSprites) {
    BlockAtlas atlas = new_block_atlas();
    ASSERT_EQ(atlas.sprites.size(), 2u);
    EXPECT_EQ(atlas.names.at("quenk:white"), white_sprite);
    EXPECT_EQ(atlas.names.at("quenk:missing"), missing_sprite);
    EXPECT_EQ(atlas.sprites[1], (AtlasSprite{16, 0, 16, 16, SpriteAlphaClass::Opaque}));
    auto px = [&](std::uint32_t x, std::uint32_t y) {
        const std::uint8_t* p = &atlas.pixels[(std::size_t{y} * atlas_width + x) * 4];
        return std::array<std::uint8_t, 4>{p[0], p[1], p[2], p[3]};
    };
    EXPECT_EQ(px(0, 0), (std::array<std::uint8_t, 4>{255, 255, 255, 255}));
    EXPECT_EQ(px(16, 0), (std::array<std::uint8_t, 4>{0, 0, 0, 255}));
    EXPECT_EQ(px(24, 0), (std::array<std::uint8_t, 4>{248, 0, 248, 255}));
    EXPECT_EQ(px(16, 8), (std::array<std::uint8_t, 4>{248, 0, 248, 255}));
    EXPECT_EQ(px(31, 15), (std::array<std::uint8_t, 4>{0, 0, 0, 255}));
}

TEST(Atlas, ShelfPacking) {
    BlockAtlas atlas = new_block_atlas();
    auto add = [&](std::uint32_t w, std::uint32_t h) {
        return add_sprite(atlas, fmt::format("{}x{}", w, h), w, h, solid(w, h));
    };
    const auto a = add(16, 16);
    ASSERT_TRUE(a);
    EXPECT_EQ(atlas.sprites[*a].x, 32u);
    EXPECT_EQ(atlas.sprites[*a].y, 0u);
    const auto tall = add(16, 32);
    EXPECT_EQ(atlas.sprites[*tall].x, 0u);
    EXPECT_EQ(atlas.sprites[*tall].y, 16u);
    const auto small = add(10, 10);  // a 16 x 16 slot on the first shelf
    EXPECT_EQ(atlas.sprites[*small].x, 48u);
    EXPECT_EQ(atlas.sprites[*add(16, 16)].x, 64u);
    const auto wide = add(1024, 16);
    EXPECT_EQ(atlas.sprites[*wide].y, 48u);
    EXPECT_EQ(atlas.used_height, 64u);
    EXPECT_EQ(atlas.pixels.size(), 64u * 4096);
    // The full-width shelf takes nothing more; the first 16-high one still has room.
    EXPECT_EQ(atlas.sprites[*add(16, 16)].x, 80u);
    EXPECT_EQ(atlas.used_height, 64u);
    EXPECT_FALSE(add(1025, 16));
    EXPECT_FALSE(add_sprite(atlas, "short", 4, 4, solid(4, 3)));
    EXPECT_FALSE(add_sprite(atlas, "zero", 0, 4, {}));
}

TEST(Atlas, AlphaClasses) {
    BlockAtlas atlas = new_block_atlas();
    std::vector<std::uint8_t> px = solid(16, 16);
    EXPECT_EQ(atlas.sprites[*add_sprite(atlas, "o", 16, 16, px)].alpha, SpriteAlphaClass::Opaque);
    px[7] = 0;
    EXPECT_EQ(atlas.sprites[*add_sprite(atlas, "c", 16, 16, px)].alpha, SpriteAlphaClass::Cutout);
    px[4 * 200 + 3] = 128;
    EXPECT_EQ(atlas.sprites[*add_sprite(atlas, "t", 16, 16, px)].alpha,
              SpriteAlphaClass::Translucent);
}

struct TextureFixture {
    TempDir dir;
    std::optional<ResourceLayers> layers;

    explicit TextureFixture(ZipWriter zip) {
        write_file(dir / "client.jar", zip.finish());
        auto built = build_resource_layers({dir / "client.jar", {}, {}});
        EXPECT_TRUE(built) << built.error().display();
        layers.emplace(std::move(*built));
    }
};

TEST(Atlas, LoadingTexturesAndAnimationFrames) {
    const std::string tex = "assets/minecraft/textures/block/";
    ZipWriter zip;
    zip.add(tex + "stone.png", solid_png(16, 16));
    zip.add(tex + "anim.png", solid_png(16, 64));
    zip.add(tex + "anim.png.mcmeta", R"({"animation":{}})");
    zip.add(tex + "anim32.png", solid_png(16, 64));
    zip.add(tex + "anim32.png.mcmeta", R"({"animation":{"height":32,"frametime":3}})");
    zip.add(tex + "strip.png", solid_png(16, 64));
    zip.add(tex + "broken-meta.png", solid_png(16, 64));
    zip.add(tex + "broken-meta.png.mcmeta", "{");
    zip.add(tex + "square.png", solid_png(32, 32));
    zip.add(tex + "square.png.mcmeta", R"({"animation":{"height":8}})");
    zip.add(tex + "garbage.png", "not a png");
    zip.add(tex + "huge.png", solid_png(1025, 1));
    TextureFixture f(std::move(zip));
    BlockAtlas atlas = new_block_atlas();

    auto size_of = [&](std::string_view id) {
        const AtlasSprite& s = atlas.sprites[load_atlas_sprites(atlas, *f.layers, id)];
        return std::pair{s.width, s.height};
    };
    EXPECT_EQ(size_of("block/anim"), (std::pair{16u, 16u}));
    EXPECT_EQ(size_of("block/anim32"), (std::pair{16u, 32u}));
    EXPECT_EQ(size_of("block/strip"), (std::pair{16u, 64u}));
    EXPECT_EQ(size_of("block/broken-meta"), (std::pair{16u, 64u}));
    EXPECT_EQ(size_of("block/square"), (std::pair{32u, 32u}));

    const std::size_t before = atlas.sprites.size();
    const auto stone = load_atlas_sprites(atlas, *f.layers, "block/stone");
    EXPECT_EQ(load_atlas_sprites(atlas, *f.layers, "block/stone"), stone);
    EXPECT_EQ(atlas.sprites.size(), before + 1);
    EXPECT_NE(load_atlas_sprites(atlas, *f.layers, "minecraft:block/stone"), stone);

    for (const char* id : {"block/garbage", "block/huge", "block/absent"})
        EXPECT_EQ(load_atlas_sprites(atlas, *f.layers, id), missing_sprite) << id;
    EXPECT_EQ(atlas.failed_textures,
              (std::set<std::string>{"block/absent", "block/garbage", "block/huge"}));
    const std::size_t count = atlas.sprites.size();
    EXPECT_EQ(load_atlas_sprites(atlas, *f.layers, "block/absent"), missing_sprite);
    EXPECT_EQ(atlas.sprites.size(), count);
}

TEST(Atlas, JsonResourceErrorsNameTheGameFile) {
    ZipWriter zip;
    zip.add("assets/minecraft/textures/a.png.mcmeta", "{\n\"animation\": {\"height\": -1}}");
    zip.add("assets/minecraft/textures/b.png.mcmeta", R"({"animation":{},"animation":{}})");
    TextureFixture f(std::move(zip));
    auto absent =
        read_json_resource<TextureMeta>(*f.layers, "assets/minecraft/textures/c.png.mcmeta");
    ASSERT_TRUE(absent);
    EXPECT_FALSE(*absent);
    auto bad = read_json_resource<TextureMeta>(*f.layers, "assets/minecraft/textures/a.png.mcmeta");
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error().display(),
              "Oyun dosyası assets/minecraft/textures/a.png.mcmeta okunamadı: invalid value: "
              "integer `-1`, expected u32 at line 2 column 26");
    auto twice =
        read_json_resource<TextureMeta>(*f.layers, "assets/minecraft/textures/b.png.mcmeta");
    EXPECT_FALSE(twice);
}

TEST(Atlas, FinishedHeight) {
    EXPECT_EQ(build_atlas_mipmaps(new_block_atlas()).height, 16u);
    BlockAtlas atlas = new_block_atlas();
    atlas.used_height = 17;
    atlas.pixels.resize(17 * 4096);
    const AtlasImage image = build_atlas_mipmaps(std::move(atlas));
    EXPECT_EQ(image.height, 32u);
    for (std::uint32_t n = 0; n < atlas_levels; ++n)
        EXPECT_EQ(image.levels[n].size(), std::size_t{1024u >> n} * (32u >> n) * 4);
}

TEST(Atlas, MipsAverageInLinearLightWeightedByAlpha) {
    struct Case {
        const char* label;
        std::array<std::array<std::uint8_t, 4>, 4>
            block;  // top-left, top-right, bottom-left, bottom-right
        std::array<std::uint8_t, 4> mip;
    };
    const std::vector<Case> cases = {
        {"one opaque red, three clear",
         {{{255, 0, 0, 255}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}},
         {255, 0, 0, 64}},
        {"four clear", {{{9, 9, 9, 0}, {9, 9, 9, 0}, {9, 9, 9, 0}, {9, 9, 9, 0}}}, {0, 0, 0, 0}},
        {"four (255,0,0,64)",
         {{{255, 0, 0, 64}, {255, 0, 0, 64}, {255, 0, 0, 64}, {255, 0, 0, 64}}},
         {255, 0, 0, 64}},
        {"black and white in linear light",
         {{{0, 0, 0, 255}, {255, 255, 255, 255}, {0, 0, 0, 255}, {255, 255, 255, 255}}},
         {186, 186, 186, 255}},
    };
    for (const Case& c : cases) {
        BlockAtlas atlas = new_block_atlas();
        std::vector<std::uint8_t> px;
        for (int i : {0, 1, 2, 3}) px.insert(px.end(), c.block[i].begin(), c.block[i].end());
        // add_sprite copies rows: the first two pixels are the top row.
        const auto index = add_sprite(atlas, "t", 2, 2, px);
        ASSERT_TRUE(index);
        const AtlasSprite s = atlas.sprites[*index];
        const AtlasImage image = build_atlas_mipmaps(std::move(atlas));
        const std::uint8_t* m = &image.levels[1][(std::size_t{s.y / 2} * 512 + s.x / 2) * 4];
        EXPECT_EQ((std::array<std::uint8_t, 4>{m[0], m[1], m[2], m[3]}), c.mip) << c.label;
    }
}

TEST(Atlas, UploadHandsOverEveryLevel) {
    struct Recorder : AtlasUploader {
        std::vector<std::pair<std::uint32_t, std::uint32_t>> sizes;
        tl::expected<void, ResourceError> upload_rgba8(std::uint32_t, std::uint32_t,
                                                       std::span<const ImageView> levels) override {
            for (const ImageView& v : levels) {
                EXPECT_EQ(v.pixels.size(), std::size_t{v.width} * v.height * 4);
                sizes.emplace_back(v.width, v.height);
            }
            return {};
        }
    } recorder;
    ASSERT_TRUE(upload_atlas(build_atlas_mipmaps(new_block_atlas()), recorder));
    EXPECT_EQ(recorder.sizes, (std::vector<std::pair<std::uint32_t, std::uint32_t>>{
                                  {1024, 16}, {512, 8}, {256, 4}, {128, 2}, {64, 1}}));
}

}  // namespace
}  // namespace client::resources

namespace client::resources {
namespace {

TEST(Png, EveryLayoutBecomesRgba8) {
    struct Case {
        const char* label;
        std::string png;
        std::array<std::uint8_t, 4> first;
    };
    const std::vector<Case> cases = {
        {"rgba8",
         testing::write_png(2, 1, std::string("\x01\x02\x03\x04\x05\x06\x07\x08", 8)),
         {1, 2, 3, 4}},
        {"rgb8", testing::write_png(1, 1, "\x10\x20\x30", PNG_COLOR_TYPE_RGB), {16, 32, 48, 255}},
        {"grey8", testing::write_png(1, 1, "\x42", PNG_COLOR_TYPE_GRAY), {66, 66, 66, 255}},
        {"grey and alpha",
         testing::write_png(1, 1, std::string("\x42\x80", 2), PNG_COLOR_TYPE_GRAY_ALPHA),
         {66, 66, 66, 128}},
        // 16-bit samples round to the nearest 8-bit value: 0x1280 / 257 = 18.4, 0xFF7E / 257 =
        // 254.498.
        {"rgba16",
         testing::write_png(1, 1, std::string("\x12\x80\xFF\x7E\x00\x00\xFF\xFF", 8),
                            PNG_COLOR_TYPE_RGB_ALPHA, 16),
         {18, 254, 0, 255}},
        {"interlaced",
         testing::write_png(9, 9, testing::solid_rgba(9, 9, 7, 8, 9, 10), PNG_COLOR_TYPE_RGB_ALPHA,
                            8, true),
         {7, 8, 9, 10}},
    };
    for (const Case& c : cases) {
        auto image = decode_png_rgba8(testing::to_bytes(c.png));
        ASSERT_TRUE(image) << c.label;
        ASSERT_GE(image->pixels.size(), 4u) << c.label;
        EXPECT_EQ((std::array<std::uint8_t, 4>{image->pixels[0], image->pixels[1], image->pixels[2],
                                               image->pixels[3]}),
                  c.first)
            << c.label;
        EXPECT_EQ(image->pixels.size(), std::size_t{image->width} * image->height * 4) << c.label;
    }
    const std::string good = testing::solid_png(8, 8);
    EXPECT_FALSE(decode_png_rgba8(testing::to_bytes(good.substr(0, good.size() - 20))));
    EXPECT_FALSE(decode_png_rgba8(testing::to_bytes(good), /*memory_limit=*/255));
}

TEST(Png, RefusalsSayWhy) {
    const std::string good = testing::solid_png(8, 8);
    const struct {
        std::string png;
        std::uint64_t limit;
        PngError want;
        std::string_view display;
    } cases[] = {
        {"not a png", png_memory_limit, PngError::of(PngError::Kind::NoSignature),
         "PNG imzası yok"},
        {good, 255, PngError::of(PngError::Kind::TooLarge, 8, 8), "boyutu çok büyük (8 × 8)"},
    };
    for (const auto& c : cases) {
        auto image = decode_png_rgba8_described(testing::to_bytes(c.png), c.limit);
        ASSERT_FALSE(image) << c.display;
        EXPECT_EQ(image.error(), c.want);
        EXPECT_EQ(image.error().display(), c.display);
    }
    const auto cut =
        decode_png_rgba8_described(testing::to_bytes(good.substr(0, good.size() - 20)));
    ASSERT_FALSE(cut);
    EXPECT_EQ(cut.error().kind, PngError::Kind::Decoder);
    EXPECT_FALSE(cut.error().display().empty());
}

}  // namespace
}  // namespace client::resources
