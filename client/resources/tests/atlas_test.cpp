/*
 * Checks the block texture atlas from packing to upload, and the PNG decoding beneath it. Sprites
 * go in one at a time, through add_sprite or load_atlas_sprites, or in two steps:
 * layout_block_atlas reserves slots from known sizes within limits, then fill_block_sprite puts
 * the pixels in. Both ways lead to build_atlas_mipmaps, which is given the atlas by move and
 * yields the levels that upload_atlas hands over. A texture that cannot be loaded or placed leads
 * to the missing sprite and is listed in failed_textures.
 */
#include "client/resources/atlas.hpp"

#include "client/resources/png.hpp"
#include "client/resources/tests/fixtures.hpp"
#include "client/resources/tests/scaled_pack.hpp"

#include <fmt/format.h>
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

// The two built-in sprites take the first 32 texels of the first shelf, so the first free place in
// a new atlas is x = 32.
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
    // The missing sprite starts at x = 16 and is a checkerboard of 8-texel squares: black at its
    // top left and bottom right, magenta in the other two.
    EXPECT_EQ(px(16, 0), (std::array<std::uint8_t, 4>{0, 0, 0, 255}));
    EXPECT_EQ(px(24, 0), (std::array<std::uint8_t, 4>{248, 0, 248, 255}));
    EXPECT_EQ(px(16, 8), (std::array<std::uint8_t, 4>{248, 0, 248, 255}));
    EXPECT_EQ(px(31, 15), (std::array<std::uint8_t, 4>{0, 0, 0, 255}));
}

TEST(Atlas, ShelfPacking) {
    BlockAtlas atlas = new_block_atlas();
    // The name comes from the size, so 16x16 is added three times under one name; each of these
    // calls still gets a slot of its own.
    auto add = [&](std::uint32_t w, std::uint32_t h) {
        return add_sprite(atlas, fmt::format("{}x{}", w, h), w, h, solid(w, h));
    };
    const auto a = add(16, 16);
    ASSERT_TRUE(a);
    EXPECT_EQ(atlas.sprites[*a].x, 32u);
    EXPECT_EQ(atlas.sprites[*a].y, 0u);
    // A 32-high sprite does not fit the 16-high first shelf and opens the next one at y = 16.
    const auto tall = add(16, 32);
    EXPECT_EQ(atlas.sprites[*tall].x, 0u);
    EXPECT_EQ(atlas.sprites[*tall].y, 16u);
    const auto small = add(10, 10);  // a 16 x 16 slot on the first shelf
    EXPECT_EQ(atlas.sprites[*small].x, 48u);
    EXPECT_EQ(atlas.sprites[*add(16, 16)].x, 64u);
    // The first shelf has 1024 - 80 = 944 texels left and the second 1024 - 16 = 1008, so a
    // full-width sprite opens a third at 16 + 32 = 48.
    const auto wide = add(1024, 16);
    EXPECT_EQ(atlas.sprites[*wide].y, 48u);
    EXPECT_EQ(atlas.used_height, 64u);
    EXPECT_EQ(atlas.pixels.size(), 64u * 4096);
    // The full-width shelf takes nothing more; the first 16-high one still has room.
    EXPECT_EQ(atlas.sprites[*add(16, 16)].x, 80u);
    EXPECT_EQ(atlas.used_height, 64u);
    // The three refusals: wider than the atlas, 48 bytes given where 4 × 4 × 4 = 64 are due, and a
    // side of zero.
    EXPECT_FALSE(add(1025, 16));
    EXPECT_FALSE(add_sprite(atlas, "short", 4, 4, solid(4, 3)));
    EXPECT_FALSE(add_sprite(atlas, "zero", 0, 4, {}));
}

TEST(Atlas, AlphaClasses) {
    BlockAtlas atlas = new_block_atlas();
    std::vector<std::uint8_t> px = solid(16, 16);
    EXPECT_EQ(atlas.sprites[*add_sprite(atlas, "o", 16, 16, px)].alpha, SpriteAlphaClass::Opaque);
    // Byte 7 is the alpha of the second texel. The alphas are now 0 and 255 with nothing between,
    // which makes a cutout.
    px[7] = 0;
    EXPECT_EQ(atlas.sprites[*add_sprite(atlas, "c", 16, 16, px)].alpha, SpriteAlphaClass::Cutout);
    // Texel 200 gets an alpha between the two, and that outweighs the clear texel still there from
    // before.
    px[4 * 200 + 3] = 128;
    EXPECT_EQ(atlas.sprites[*add_sprite(atlas, "t", 16, 16, px)].alpha,
              SpriteAlphaClass::Translucent);
}

// layers is optional because it can be built only once the jar has been written into dir. Declared
// after dir, it is destroyed before the folder.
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
    // The ids loaded below leave out this prefix up to textures/ and the .png. Metadata beside an
    // image decides its first frame: without a height the frame is as high as it is wide, 16 × 16
    // out of 16 × 64; with height 32 it is 16 × 32. With no metadata, or broken metadata, the
    // image is taken whole.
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
    // Already square: the height of 8 does not cut it, and it is loaded whole.
    zip.add(tex + "square.png", solid_png(32, 32));
    zip.add(tex + "square.png.mcmeta", R"({"animation":{"height":8}})");
    zip.add(tex + "garbage.png", "not a png");
    // One texel wider than the atlas, so there is no place for it.
    zip.add(tex + "huge.png", solid_png(1025, 1));
    TextureFixture f(std::move(zip));
    BlockAtlas atlas = new_block_atlas();

    // Returns the numbers, not the sprite, since a later load may grow the vector and move what s
    // refers to.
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
    // The first load adds a sprite and the second finds it by its id. The id is matched as
    // written, so the form with minecraft: does not lead to the same sprite.
    const auto stone = load_atlas_sprites(atlas, *f.layers, "block/stone");
    EXPECT_EQ(load_atlas_sprites(atlas, *f.layers, "block/stone"), stone);
    EXPECT_EQ(atlas.sprites.size(), before + 1);
    EXPECT_NE(load_atlas_sprites(atlas, *f.layers, "minecraft:block/stone"), stone);

    for (const char* id : {"block/garbage", "block/huge", "block/absent"})
        EXPECT_EQ(load_atlas_sprites(atlas, *f.layers, id), missing_sprite) << id;
    EXPECT_EQ(atlas.failed_textures,
              (std::set<std::string>{"block/absent", "block/garbage", "block/huge"}));
    // A texture that failed once answers with the missing sprite again and adds nothing.
    const std::size_t count = atlas.sprites.size();
    EXPECT_EQ(load_atlas_sprites(atlas, *f.layers, "block/absent"), missing_sprite);
    EXPECT_EQ(atlas.sprites.size(), count);
}

// An absent file is success with no value, while a bad value or a repeated key is an error.
// Callers can thus tell having no metadata from having bad metadata.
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
    // Raises the used height by hand; pixels has to grow with it to 17 rows of 1024 × 4 bytes,
    // since the two describe the same rows.
    atlas.used_height = 17;
    atlas.pixels.resize(17 * 4096);
    const AtlasImage image = build_atlas_mipmaps(std::move(atlas));
    // 17 rows round up to the next power of two, 32, so that the levels halve evenly.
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
    // One opaque texel in four gives alpha 255 / 4 = 63.75, so 64, while red stays 255 because
    // clear texels weigh nothing. Four clear texels give zero, not their hidden 9. Half black and
    // half white average 0.5 in linear light, which comes back as 186, in line with 255 ×
    // 0.5^(1/2.2), and not as the plain average of 128.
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
        // Copied out first because the atlas is moved from on the next line.
        const AtlasSprite s = atlas.sprites[*index];
        const AtlasImage image = build_atlas_mipmaps(std::move(atlas));
        // The slot starts at even coordinates, so the 2 × 2 sprite falls on exactly one texel of
        // level 1, which is 512 wide: x = 32 becomes texel 16.
        const std::uint8_t* m = &image.levels[1][(std::size_t{s.y / 2} * 512 + s.x / 2) * 4];
        EXPECT_EQ((std::array<std::uint8_t, 4>{m[0], m[1], m[2], m[3]}), c.mip) << c.label;
    }
}

TEST(Atlas, UploadHandsOverEveryLevel) {
    // Checks that each level's buffer matches its stated size, notes the sizes in the order they
    // arrive and reports success.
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
    // A height of 16 halves four times down to 1, so the fifth level is the last that can still
    // have a row.
    EXPECT_EQ(recorder.sizes, (std::vector<std::pair<std::uint32_t, std::uint32_t>>{
                                  {1024, 16}, {512, 8}, {256, 4}, {128, 2}, {64, 1}}));
}

// A pack laid out within the limits: `count` square textures of `side`.
struct Laid {
    std::vector<std::string> ids;
    // Holds one element for each texture: an index into atlas.sprites, or nothing where the
    // texture got no place.
    std::vector<std::optional<std::uint32_t>> sprite_of;
    BlockAtlas atlas;
};
Laid lay_out(std::size_t count, std::uint32_t side, const AtlasLimits& limits) {
    Laid out;
    std::vector<std::optional<SpriteSize>> sizes;
    for (std::size_t i = 0; i < count; ++i) {
        out.ids.push_back(fmt::format("block/t{}", i));
        // The last field is left empty: these textures do not claim to be a smaller one scaled up,
        // as those of the scaled pack below do.
        sizes.push_back(SpriteSize{{side, side}, std::uint64_t{side} * side * 4, {}});
    }
    out.atlas = layout_block_atlas(out.ids, sizes, limits, out.sprite_of);
    return out;
}

// Bytes of all levels together, the measure the memory bound is compared with. For 1024 × 2048
// that is 8 MiB plus a quarter, a sixteenth and so on, 11173888 in all. The 64-bit casts keep
// large sides from overflowing.
std::uint64_t chain_bytes(std::uint32_t w, std::uint32_t h) {
    std::uint64_t bytes = 0;
    for (std::uint32_t n = 0; n < atlas_levels; ++n) bytes += std::uint64_t{w >> n} * (h >> n) * 4;
    return bytes;
}

// The atlas widens where its height would pass the side limit, and past the
// memory bound every texture is drawn within the largest power of two side
// that lets all fit; no slot leaves the limits or overlaps another.
TEST(AtlasLayout, WidensPastTheSideLimitThenShrinksPastTheMemoryBound) {
    // 28 textures of 256 take seven rows, 16 + 7 × 256 = 1808, within 2048; a 29th needs an eighth
    // row and 2064, so the width doubles. Where the bound forbids 2048 × 2048, sides of 128 go
    // eight to a row and fit. 100 textures need 13 rows even at 2048 wide, 3344 high, so they
    // shrink too. A 64 × 64 atlas has 16 slots of 16 with two taken, hence 14 placed.
    const struct Case {
        const char* label;
        std::size_t count;
        std::uint32_t side;
        AtlasLimits limits;
        std::uint32_t width, shrunk_to;
        std::size_t failed;
    } cases[] = {
        // Below the built-ins' row seven rows of four 256-texel slots fit.
        {"fits at the start width", 28, 256, {2048, 1u << 30}, 1024, 0, 0},
        {"one more widens", 29, 256, {2048, 1u << 30}, 2048, 0, 0},
        {"a texture wider than the start", 1, 2048, {4096, 1u << 30}, 2048, 0, 0},
        // Twice as wide is half as tall within the bound: the same 28 fit.
        {"the memory bound", 29, 256, {2048, chain_bytes(1024, 2048)}, 1024, 128, 0},
        {"the side limit on both sides", 100, 256, {2048, 1u << 30}, 1024, 128, 0},
        {"not even at 16", 300, 64, {64, 1u << 30}, 64, 16, 300 - 14},
        // The built-in sprites stay whatever the limits.
        {"no room at all", 5, 64, {1024, 1}, 1024, 0, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const Laid laid = lay_out(c.count, c.side, c.limits);
        const BlockAtlas& atlas = laid.atlas;
        EXPECT_EQ(atlas.width, c.width);
        EXPECT_EQ(atlas.shrunk_to, c.shrunk_to);
        EXPECT_EQ(atlas.failed_textures.size(), c.failed);
        EXPECT_LE(atlas.used_height, c.limits.max_side);
        EXPECT_EQ(atlas.pixels.size(), std::size_t{atlas.used_height} * atlas.width * 4);
        // The finished image is a power of two high, so the bound has to hold for the rounded
        // height, not for used_height.
        std::uint32_t height = 16;
        while (height < atlas.used_height) height *= 2;
        // When all textures are refused the built-in sprites remain, and they may pass the bound
        // by themselves, as they do with max_bytes 1.
        if (c.failed < c.count) {
            EXPECT_LE(chain_bytes(atlas.width, height), c.limits.max_bytes);
        }
        EXPECT_EQ(atlas.names.at("quenk:missing"), missing_sprite);
        const std::uint32_t drawn = c.shrunk_to ? c.shrunk_to : c.side;
        std::vector<AtlasSprite> placed;
        for (std::size_t i = 0; i < c.count; ++i) {
            // A texture without a slot still has its name entered, and that leads to the missing
            // sprite.
            if (!laid.sprite_of[i]) {
                EXPECT_EQ(atlas.names.at(laid.ids[i]), missing_sprite);
                continue;
            }
            const AtlasSprite& s = atlas.sprites[*laid.sprite_of[i]];
            EXPECT_EQ(s.width, drawn);
            EXPECT_EQ(s.height, drawn);
            EXPECT_LE(s.x + s.width, atlas.width);
            EXPECT_LE(s.y + s.height, atlas.used_height);
            // Two slots are apart if one ends before or just where the other begins, on either
            // axis; touching is allowed.
            for (const AtlasSprite& o : placed)
                EXPECT_TRUE(s.x + s.width <= o.x || o.x + o.width <= s.x || s.y + s.height <= o.y ||
                            o.y + o.height <= s.y);
            placed.push_back(s);
        }
    }
}

// Green is 255 - r, so r = 255 is pure red and r = 0 pure green, two colours that show it when
// sprites mix or are swapped.
RgbaImage solid_image(std::uint32_t w, std::uint32_t h, std::uint8_t r) {
    return RgbaImage{w, h, testing::to_bytes(testing::solid_rgba(w, h, r, 255 - r, 0, 255))};
}

// Takes level 0 coordinates and shifts them down: x = 1024 is texel 64 at level 4.
std::array<std::uint8_t, 4> texel(const AtlasImage& mips, std::uint32_t level, std::uint32_t x,
                                  std::uint32_t y) {
    const ImageView v = mips.level(level);
    const std::uint8_t* p = &v.pixels[(std::size_t{y >> level} * v.width + (x >> level)) * 4];
    return {p[0], p[1], p[2], p[3]};
}

// Past the start width the sprites keep their texels in every mip level,
// which are as wide as the atlas.
TEST(AtlasLayout, AWiderAtlasKeepsItsSpritesInEveryLevel) {
    // At 1024 wide the two would stack to 16 + 2 × 1024 = 2064, past the limit of 2048, so the
    // atlas becomes 2048 wide and they stand side by side. The used height of 1040 then rounds up
    // to 2048.
    const std::vector<std::string> ids{"block/a", "block/b"};
    const std::vector<std::optional<SpriteSize>> sizes{SpriteSize{{1024, 1024}, 0, {}},
                                                       SpriteSize{{1024, 1024}, 0, {}}};
    std::vector<std::optional<std::uint32_t>> sprite_of;
    BlockAtlas atlas = layout_block_atlas(ids, sizes, {2048, 1u << 30}, sprite_of);
    ASSERT_EQ(atlas.width, 2048u);
    ASSERT_EQ(atlas.shrunk_to, 0u);
    RgbaImage scratch;
    ASSERT_TRUE(
        fill_block_sprite(atlas, *sprite_of[0], solid_image(1024, 1024, 255), *sizes[0], scratch));
    ASSERT_TRUE(
        fill_block_sprite(atlas, *sprite_of[1], solid_image(1024, 1024, 0), *sizes[1], scratch));
    const AtlasSprite b = atlas.sprites[*sprite_of[1]];
    EXPECT_EQ(b.x, 1024u);
    const AtlasImage mips = build_atlas_mipmaps(std::move(atlas));
    EXPECT_EQ(mips.width, 2048u);
    EXPECT_EQ(mips.height, 2048u);
    for (std::uint32_t n = 0; n < atlas_levels; ++n)
        EXPECT_EQ(mips.levels[n].size(), std::size_t{2048u >> n} * (2048u >> n) * 4);
    // Level 0 and the last level, where one texel covers 16 × 16. The second point lies in the
    // bottom right 16 × 16 block of the red sprite, next to the green one, so colour mixed across
    // the border would show.
    for (const std::uint32_t level : {0u, 4u}) {
        EXPECT_EQ(texel(mips, level, b.x, b.y), (std::array<std::uint8_t, 4>{0, 255, 0, 255}));
        EXPECT_EQ(texel(mips, level, b.x - 16, b.y + 1008),
                  (std::array<std::uint8_t, 4>{255, 0, 0, 255}));
    }
}

// A texture drawn smaller keeps its colour and its aspect; an image that is
// not the size it was laid out for is refused.
TEST(AtlasLayout, ShrunkTexturesKeepTheirColourAndAspect) {
    const std::vector<std::string> ids{"block/a", "block/b", "block/c", "block/d"};
    // block/c comes without a size; it gets no slot and is counted as failed, while the others are
    // still laid out.
    const std::vector<std::optional<SpriteSize>> sizes{SpriteSize{{512, 512}, 0, {}},
                                                       SpriteSize{{512, 128}, 0, {}}, std::nullopt,
                                                       SpriteSize{{512, 512}, 0, {}}};
    // Two 512-texel slots side by side pass the side limit of 512 in height
    // but not 1024 wide; the bound keeps one 1024 × 512 atlas.
    const AtlasLimits limits{1024, chain_bytes(1024, 512)};
    std::vector<std::optional<std::uint32_t>> sprite_of;
    BlockAtlas atlas = layout_block_atlas(ids, sizes, limits, sprite_of);
    ASSERT_EQ(atlas.width, 1024u);
    // Drawn within 256, the two large textures need 16 + 256 rows and the 512 × 128 one becomes
    // 256 × 64, which leaves the whole within 512 rows.
    ASSERT_EQ(atlas.shrunk_to, 256u);
    EXPECT_FALSE(sprite_of[2]);
    EXPECT_TRUE(atlas.failed_textures.contains("block/c"));
    const AtlasSprite wide = atlas.sprites[*sprite_of[1]];
    EXPECT_EQ(wide.width, 256u);
    EXPECT_EQ(wide.height, 64u);

    RgbaImage scratch;
    const auto image = solid_image;
    ASSERT_TRUE(fill_block_sprite(atlas, *sprite_of[0], image(512, 512, 255), *sizes[0], scratch));
    ASSERT_TRUE(fill_block_sprite(atlas, *sprite_of[1], image(512, 128, 0), *sizes[1], scratch));
    // The image is 256 × 512 where the slot was laid out for one of 512 × 512.
    EXPECT_FALSE(fill_block_sprite(atlas, *sprite_of[3], image(256, 512, 255), *sizes[3], scratch));
    const AtlasSprite a = atlas.sprites[*sprite_of[0]];
    AtlasImage mips = build_atlas_mipmaps(std::move(atlas));
    ASSERT_EQ(mips.width, 1024u);
    for (std::uint32_t n = 0; n < atlas_levels; ++n)
        EXPECT_EQ(mips.levels[n].size(), std::size_t{1024u >> n} * (mips.height >> n) * 4);
    const auto at = [&](std::uint32_t level, std::uint32_t x, std::uint32_t y) {
        return texel(mips, level, x, y);
    };
    // Looks at the first and last texel of both sprites, at full size and where one texel covers 4
    // × 4, so that scaling or mipmapping that pulls in a neighbour is seen at the corners.
    for (const std::uint32_t level : {0u, 2u})
        for (const AtlasSprite& s : {a, wide}) {
            // The 64-high sprite is the one filled with green.
            const std::uint8_t r = s.height == 64 ? 0 : 255;
            const std::array<std::uint8_t, 4> colour{r, static_cast<std::uint8_t>(255 - r), 0, 255};
            EXPECT_EQ(at(level, s.x, s.y), colour);
            EXPECT_EQ(at(level, s.x + s.width - 1, s.y + s.height - 1), colour);
        }
}

// A pack's four block textures, the jar's 16-texel ones scaled k times by
// nearest neighbour, in an atlas 128 texels a side: below the built-in
// sprites' row it has room for four of 48 texels but not of 64. Each is kept
// at the largest copy of whole texels of the jar's that has room (the 12
// times pack's 192 at 48, three times the jar's), so that the atlas draws
// the jar's own texels at any scale, and none is said to lose texels; a
// texture of the same size that is not the jar's scaled is.
TEST(AtlasLayout, APackScaledFromTheJarKeepsItsTexelsWhole) {
    // Pairs of the pack's scale and the scale kept, which is the largest divisor of the first up
    // to 3: 12 gives 3 and so 48 texels, 32 gives 2, a prime such as 13 gives 1. Three is the
    // ceiling because two rows of 48 need 16 + 96 = 112 of the 128 texels, and two of 64 would
    // need 144.
    const std::uint32_t kept[][2] = {{2, 2},  {3, 3},  {4, 2},  {5, 1},  {6, 3},  {7, 1},
                                     {8, 2},  {9, 3},  {10, 2}, {11, 1}, {12, 3}, {13, 1},
                                     {14, 2}, {15, 3}, {16, 2}, {32, 2}};
    // The table must have as many rows as the shared list of scales, so a scale added there needs
    // a row here.
    ASSERT_EQ(std::size(kept), testing::pack_scales.size());
    const AtlasLimits limits{128, 1u << 30};
    for (const auto [k, times] : kept) {
        SCOPED_TRACE(k);
        std::vector<std::string> ids;
        std::vector<RgbaImage> jar;
        std::vector<std::optional<SpriteSize>> sizes;
        for (std::uint8_t i = 0; i < 4; ++i) {
            ids.push_back(fmt::format("block/t{}", i));
            jar.push_back(testing::distinct_texels(16, 16, static_cast<std::uint8_t>(i * 50)));
            sizes.push_back(
                SpriteSize{{16 * k, 16 * k}, std::uint64_t{16 * k} * 16 * k * 4, SizeMultiple{k}});
        }
        std::vector<std::optional<std::uint32_t>> sprite_of;
        BlockAtlas atlas = layout_block_atlas(ids, sizes, limits, sprite_of);
        EXPECT_TRUE(atlas.failed_textures.empty());
        EXPECT_FALSE(atlas.texels_lost);
        // Nothing is shrunk just where the pack already has the size that is kept, at 2 and 3
        // times.
        EXPECT_EQ(atlas.shrunk_to == 0, times == k);
        RgbaImage scratch;
        for (std::size_t i = 0; i < ids.size(); ++i) {
            ASSERT_TRUE(sprite_of[i]);
            ASSERT_TRUE(fill_block_sprite(atlas, *sprite_of[i], testing::nearest_scaled(jar[i], k),
                                          *sizes[i], scratch));
            const AtlasSprite s = atlas.sprites[*sprite_of[i]];
            ASSERT_EQ((std::array{s.width, s.height}), (std::array{16 * times, 16 * times}));
            // Every texel of the slot is the jar's texel it covers.
            EXPECT_EQ(testing::texels_off(testing::slot_texels(atlas, s), jar[i], times), 0u)
                << ids[i];
        }
    }
    // The same 64-texel side as the 4 times pack, and the same 32 as a result, but with no
    // multiple given. This time texels count as lost, because nothing says that the ones dropped
    // are mere repeats.
    std::vector<std::optional<SpriteSize>> sizes(4, SpriteSize{{64, 64}, 64 * 64 * 4, {}});
    const std::vector<std::string> ids{"block/a", "block/b", "block/c", "block/d"};
    std::vector<std::optional<std::uint32_t>> sprite_of;
    const BlockAtlas atlas = layout_block_atlas(ids, sizes, limits, sprite_of);
    EXPECT_TRUE(atlas.texels_lost);
    EXPECT_EQ(atlas.shrunk_to, 32u);
}

// A texture's size comes from its header and its first frame's ".mcmeta";
// the bytes it takes decoded are the whole image's.
TEST(AtlasLayout, SizesAreReadWithoutDecoding) {
    TempDir dir;
    ZipWriter jar;
    jar.add("assets/minecraft/textures/block/flow.png", solid_png(32, 128));
    jar.add("assets/minecraft/textures/block/flow.png.mcmeta", R"({"animation":{}})");
    jar.add("assets/minecraft/textures/block/tall.png", solid_png(16, 48));
    jar.add("assets/minecraft/textures/block/bad.png", "not a png");
    write_file(dir / "client.jar", jar.finish());
    auto layers = build_resource_layers({dir / "client.jar", {}, std::nullopt});
    ASSERT_TRUE(layers) << layers.error().display();
    // The frame is 32 × 32, but decoding yields the whole strip: 32 × 128 × 4 = 16384 bytes.
    const auto flow = load_sprite_size(*layers, "block/flow");
    ASSERT_TRUE(flow);
    EXPECT_EQ(flow->frame.width, 32u);
    EXPECT_EQ(flow->frame.height, 32u);
    EXPECT_EQ(flow->decoded_bytes, 32u * 128 * 4);
    // There is no metadata here, so the frame is the whole image although it is taller than it is
    // wide.
    const auto tall = load_sprite_size(*layers, "block/tall");
    ASSERT_TRUE(tall);
    EXPECT_EQ(tall->frame.height, 48u);
    EXPECT_FALSE(load_sprite_size(*layers, "block/bad"));
    EXPECT_FALSE(load_sprite_size(*layers, "block/none"));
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
    // Grey is copied into three channels, and a layout without alpha gets 255. The 16-bit sample
    // holds zero bytes and needs its explicit length, or the string would end at the first of
    // them. The 9 × 9 image reaches past the 8 × 8 tile in which PNG interlacing works.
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
    // The closing IEND chunk is 12 bytes long, so cutting 20 also takes the last 8 of the chunk
    // before it.
    EXPECT_FALSE(decode_png_rgba8(testing::to_bytes(good.substr(0, good.size() - 20))));
    // 8 × 8 × 4 = 256 bytes are needed, one more than allowed.
    EXPECT_FALSE(decode_png_rgba8(testing::to_bytes(good), /*memory_limit=*/255));
}

TEST(Png, RefusalsSayWhy) {
    const std::string good = testing::solid_png(8, 8);
    // Both the error value and its wording are compared. The size refusal carries the image's
    // sides, which its text repeats.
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
    // A stream that breaks off is reported as the decoder's failure. Its wording is left open
    // here, as long as there is some.
    const auto cut =
        decode_png_rgba8_described(testing::to_bytes(good.substr(0, good.size() - 20)));
    ASSERT_FALSE(cut);
    EXPECT_EQ(cut.error().kind, PngError::Kind::Decoder);
    EXPECT_FALSE(cut.error().display().empty());
}

}  // namespace
}  // namespace client::resources
