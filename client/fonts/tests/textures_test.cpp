// The GUI texture registry (sprite pages, whole textures, the queue for the
// renderer) and player skins as GUI textures.

#include "client/fonts/gui_textures.hpp"
#include "client/fonts/player_skins.hpp"
#include "client/fonts/tests/fixture_files.hpp"
#include "client/gui/tests/fixture_fonts.hpp"
#include "client/gui/tests/fixture_resources.hpp"
#include "client/resources/skins.hpp"
#include "client/resources/tests/fixtures.hpp"
#include "client/resources/tests/scaled_pack.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <map>

namespace client::fonts {
namespace {

using testing::FakeLayers;

std::string sprite_path(std::string_view name) {
    return "assets/minecraft/textures/gui/sprites/" + std::string(name) + ".png";
}

std::uint32_t rgba_at(const RgbaImage& image, std::uint32_t x, std::uint32_t y) {
    const std::uint8_t* p = &image.pixels[(std::size_t{y} * image.width + x) * 4];
    return (std::uint32_t{p[0]} << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
}

TEST(GuiTextureRegistry, SpritesLoadOnceIntoShelvesOfPages) {
    FakeLayers files;
    files.put(sprite_path("widget/button"), resources::testing::solid_png(200, 20));
    files.put(sprite_path("widget/button") + ".mcmeta",
              R"({"gui":{"scaling":{"type":"nine_slice","width":200,"height":20,"border":3}}})");
    files.put(sprite_path("wide"), resources::testing::solid_png(3000, 4));
    files.put(sprite_path("wide2"), resources::testing::solid_png(4000, 4));
    files.put(sprite_path("strip"), resources::testing::solid_png(32, 64));
    files.put(sprite_path("strip") + ".mcmeta", R"({"animation":{"width":0}})");
    files.put(sprite_path("plain") + ".mcmeta", "{ not json");
    files.put(sprite_path("plain"), resources::testing::solid_png(4, 4));
    GuiTextureRegistry registry(testing::device_side);

    const GuiSpriteInfo& button = load_gui_sprite(registry, files, "widget/button");
    EXPECT_EQ(button.scaling.kind, gui::ScalingKind::NineSlice);
    EXPECT_EQ(button.scaling.border_right, 3);
    EXPECT_EQ(&load_gui_sprite(registry, files, "minecraft:widget/button"), &button);
    EXPECT_EQ(files.reads[sprite_path("widget/button")], 1);

    const GuiSpriteInfo missing = load_gui_sprite(registry, files, "hud/none");
    EXPECT_EQ(missing.scaling.kind, gui::ScalingKind::Stretch);
    EXPECT_FLOAT_EQ(missing.left, 200.0f / 2048);
    EXPECT_FLOAT_EQ(missing.right, 216.0f / 2048);
    EXPECT_FLOAT_EQ(missing.bottom, 16.0f / 2048);
    const RgbaImage& checker = registry.pending.back().image;
    EXPECT_EQ(rgba_at(checker, 0, 0), 0xF800F8FFu);
    EXPECT_EQ(rgba_at(checker, 8, 0), 0x000000FFu);
    EXPECT_EQ(rgba_at(checker, 15, 15), 0xF800F8FFu);

    // 3000 texels wide: drawn at a page's width, whole, on the next shelf,
    // said once.
    const resources::testing::CapturedFile warnings;
    registry.warnings = warnings.file;
    const GuiSpriteInfo wide = load_gui_sprite(registry, files, "wide");
    EXPECT_FLOAT_EQ(wide.top, 20.0f / 2048);
    EXPECT_FLOAT_EQ(wide.left, 0);
    EXPECT_FLOAT_EQ(wide.right, 1);
    EXPECT_FLOAT_EQ(wide.bottom, 23.0f / 2048);
    EXPECT_EQ(registry.pending.back().image.width, 2048u);
    EXPECT_EQ(registry.pending.back().image.pixels.size(), 2048u * 3 * 4);
    EXPECT_EQ(rgba_at(registry.pending.back().image, 2047, 2), 0x0A141EFFu);
    load_gui_sprite(registry, files, "wide2");
    registry.warnings = nullptr;
    EXPECT_EQ(warnings.text(),
              "Uyarı: Arayüz dokusu minecraft:wide (3000 × 4) ekranda 3000 × 4 ayrıntıyla "
              "gösterilebilecekken 2048 × 2048 boyutundaki doku sayfasına ancak 2048 × 3 "
              "boyutunda sığıyor; o boyutta çiziliyor.\n");

    // An animation's frame width 0 becomes 1; its height defaults to 32.
    load_gui_sprite(registry, files, "strip");
    EXPECT_EQ(registry.pending.back().image.width, 1u);
    EXPECT_EQ(registry.pending.back().image.height, 32u);
    EXPECT_EQ(load_gui_sprite(registry, files, "plain").scaling.kind, gui::ScalingKind::Stretch);
    for (const PendingUpload& u : registry.pending) EXPECT_EQ(u.kind, PendingUpload::Kind::Sprite);
}

TEST(GuiTextureRegistry, APageThatIsFullOpensTheNext) {
    FakeLayers files;
    files.put(sprite_path("a"), resources::testing::solid_png(2000, 100));
    files.put(sprite_path("b"), resources::testing::solid_png(2000, 100));
    files.put(sprite_path("c"), resources::testing::solid_png(100, 1960));
    GuiTextureRegistry registry(testing::device_side);
    EXPECT_FLOAT_EQ(load_gui_sprite(registry, files, "a").top, 0);
    EXPECT_FLOAT_EQ(load_gui_sprite(registry, files, "b").top, 100.0f / 2048);
    const GuiSpriteInfo c = load_gui_sprite(registry, files, "c");
    EXPECT_EQ(c.page, 1);
    EXPECT_FLOAT_EQ(c.top, 0);
    EXPECT_EQ(registry.pending.back().page, 1);
}

// Once the pages reach their bound, a sprite without room is drawn smaller,
// never as the missing texture. The jar's own image, which no factor shrinks
// into whole texels, is drawn at the largest size of its aspect that some
// page has room for (not half its size), filling that page to the last row.
TEST(GuiTextureRegistry, PagesAtTheirBoundDrawASpriteSmaller) {
    FakeLayers files;
    files.put(sprite_path("big"), resources::testing::solid_png(1024, 1024, 1, 2, 3));
    GuiTextureRegistry registry(testing::device_side);
    registry.warnings = nullptr;
    registry.pages.resize(max_sprite_pages);
    for (SpritePage& page : registry.pages) ASSERT_TRUE(page.packer.place(2048, 1448));
    // 600 rows are left on every page: the 1024² sprite is drawn at 600².
    const GuiSpriteInfo big = load_gui_sprite(registry, files, "big");
    EXPECT_EQ(registry.pages.size(), max_sprite_pages);
    EXPECT_EQ(big.page, 0);
    EXPECT_FLOAT_EQ(big.top, 1448.0f / 2048);
    EXPECT_FLOAT_EQ(big.right - big.left, 600.0f / 2048);
    EXPECT_EQ(registry.pending.back().image.width, 600u);
    EXPECT_EQ(rgba_at(registry.pending.back().image, 0, 0), 0x010203FFu);
    EXPECT_TRUE(registry.pages_full_said);
}

// Each cause of a sprite drawn smaller is said once, whichever comes first:
// one past a page's side does not keep the pages full from being said, nor
// the other way round.
TEST(GuiTextureRegistry, EachCauseOfASpriteDrawnSmallerIsSaidOnce) {
    FakeLayers files;
    files.put(sprite_path("wide"), resources::testing::solid_png(3000, 4));
    files.put(sprite_path("wider"), resources::testing::solid_png(4000, 4));
    files.put(sprite_path("big"), resources::testing::solid_png(1024, 1024));
    files.put(sprite_path("bigger"), resources::testing::solid_png(1100, 1100));
    const resources::testing::CapturedFile warnings;
    GuiTextureRegistry registry(testing::device_side);
    registry.warnings = warnings.file;
    load_gui_sprite(registry, files, "wide");
    // 600 rows left on every page but the first, which the wide sprite took
    // three more of.
    registry.pages.resize(max_sprite_pages);
    for (SpritePage& page : registry.pages) ASSERT_TRUE(page.packer.place(2048, 1448));
    load_gui_sprite(registry, files, "big");
    EXPECT_EQ(registry.pending.back().image.width, 600u);
    load_gui_sprite(registry, files, "wider");
    EXPECT_EQ(registry.pending.back().image.width, 2048u);
    load_gui_sprite(registry, files, "bigger");
    EXPECT_EQ(registry.pending.back().image.width, 600u);
    registry.warnings = nullptr;
    EXPECT_EQ(warnings.text(),
              "Uyarı: Arayüz dokusu minecraft:wide (3000 × 4) ekranda 3000 × 4 ayrıntıyla "
              "gösterilebilecekken 2048 × 2048 boyutundaki doku sayfasına ancak 2048 × 3 "
              "boyutunda sığıyor; o boyutta çiziliyor.\n"
              "Uyarı: Arayüz dokularının 8 sayfası (2048 × 2048) dolu; minecraft:big "
              "(1024 × 1024) ekranda gösterilebilecek 1024 × 1024 yerine 600 × 600 boyutunda "
              "çiziliyor, yer bulamayan sonrakiler de küçültülerek.\n");
}

// The jar's hotbar.
const RgbaImage& jar_hotbar() {
    static const RgbaImage image = resources::testing::pattern_texels(182, 22);
    return image;
}

const std::string hotbar_png = sprite_path("hud/hotbar");

// The jar's hotbar with a pack's of it scaled `scale` times over it.
gui::testing::FakeResources scaled_hotbar(std::uint32_t scale) {
    gui::testing::FakeResources files;
    files.put(hotbar_png, resources::testing::png_of(jar_hotbar()));
    files.put(hotbar_png, resources::testing::nearest_scaled_png(jar_hotbar(), scale), true);
    return files;
}

// A pack scaled from the jar's hotbar by nearest neighbour at any whole
// scale is kept, for the window's largest GUI scale, at the jar's scaled by
// the smallest factor of the pack's that the screen shows in full (a page a
// side at most, else the largest that fits): every texel is a whole texel
// of the jar's, so a nearest-neighbour draw at any scale shows the jar's
// pixels, and nothing is said.
TEST(GuiTextureRegistry, AScaledPacksSpriteKeepsTheJarsTexelsAtEveryScale) {
    struct Case {
        std::uint32_t pack;
        std::uint32_t kept_at_3, kept_at_4;  // times the jar's, at GUI scale 3 and 4
    };
    // At 13 times the smallest copy the screen shows whole (2366 wide) has
    // no room on a page, and no factor of 13 between: the jar's size.
    for (const Case c :
         {Case{2, 2, 2}, Case{3, 3, 3}, Case{4, 4, 4}, Case{5, 5, 5}, Case{6, 3, 6}, Case{7, 7, 7},
          Case{8, 4, 4}, Case{9, 3, 9}, Case{10, 5, 5}, Case{11, 11, 11}, Case{12, 3, 4},
          Case{13, 1, 1}, Case{14, 7, 7}, Case{15, 3, 5}, Case{16, 4, 4}, Case{32, 4, 4}}) {
        const gui::testing::FakeResources files = scaled_hotbar(c.pack);
        for (const auto& [gui_scale, kept] :
             {std::pair{3u, c.kept_at_3}, std::pair{4u, c.kept_at_4}}) {
            SCOPED_TRACE(fmt::format("{}x at GUI scale {}", c.pack, gui_scale));
            const resources::testing::CapturedFile warnings;
            GuiTextureRegistry registry(testing::device_side, gui_scale);
            registry.warnings = warnings.file;
            const GuiSpriteInfo& hotbar = load_gui_sprite(registry, files, "hud/hotbar");
            ASSERT_EQ(registry.pending.size(), 1u);
            const RgbaImage& queued = registry.pending.back().image;
            ASSERT_EQ(queued.width, 182 * kept);
            ASSERT_EQ(queued.height, 22 * kept);
            EXPECT_FLOAT_EQ((hotbar.right - hotbar.left) * sprite_page_size,
                            static_cast<float>(182 * kept));
            EXPECT_TRUE(queued.pixels ==
                        resources::testing::nearest_scaled(jar_hotbar(), kept).pixels);
            registry.warnings = nullptr;
            EXPECT_EQ(warnings.text(), "");
            // Nor does a larger scale lose any of the jar's texels.
            std::vector<gui::TexelLoss> larger;
            gui::add_texel_losses(registry.kept, 9, larger);
            EXPECT_TRUE(larger.empty());
        }
    }
}

// A sprite arrived answers what a scale larger than the one it was kept for
// loses: an artist's hotbar at ten times the jar's, kept for GUI scale 2 at
// 364 × 44, loses texels at 4, where the screens show 728 × 88 of it.
TEST(GuiTextureRegistry, ASpriteAnswersWhatALargerScaleLoses) {
    gui::testing::FakeResources files = scaled_hotbar(1);
    files.put(hotbar_png, resources::testing::png_of(resources::testing::pattern_texels(1820, 220)),
              true);
    GuiTextureRegistry registry(testing::device_side, 2);
    registry.warnings = nullptr;
    (void)load_gui_sprite(registry, files, "hud/hotbar");
    std::vector<gui::TexelLoss> losses;
    gui::add_texel_losses(registry.kept, 2, losses);
    EXPECT_TRUE(losses.empty());
    gui::add_texel_losses(registry.kept, 4, losses);
    ASSERT_EQ(losses.size(), 1u);
    EXPECT_EQ(losses[0].path, hotbar_png);
    EXPECT_EQ(losses[0].file, (resources::ImageSize{1820, 220}));
    EXPECT_EQ(losses[0].shown, (resources::ImageSize{728, 88}));
    EXPECT_EQ(losses[0].kept, (resources::ImageSize{364, 44}));
}

// The console warns of a sprite only where the screens of the window's
// largest GUI scale lose texels of it, naming the cause; a copy smaller than
// the file that still shows what they show, or whole texels of the jar's
// image, is not worth a word.
TEST(GuiTextureRegistry, ASpriteIsWarnedOfOnlyWhereTheScreenLosesTexels) {
    struct Case {
        std::string_view what;
        gui::testing::FakeResources files;
        std::string_view id;
        std::uint32_t free_rows;  // left on every page, at their bound; 0: none full
        std::uint32_t kept_w, kept_h;
        std::string warning;
    };
    gui::testing::FakeResources own_large;  // the jar's own, 32 times its layout size
    own_large.put(hotbar_png, resources::testing::nearest_scaled_png(jar_hotbar(), 32));
    gui::testing::FakeResources other_shape = scaled_hotbar(1);  // not the jar's scaled
    other_shape.put(hotbar_png, resources::testing::solid_png(1000, 100), true);
    gui::testing::FakeResources wide;  // no layout, its own size shown
    wide.put(sprite_path("wide"), resources::testing::solid_png(3000, 4));
    // No layout either: an artist's own drawing at 8 times the jar's 16 is
    // laid out at the jar's size, so scale 4 shows 64 texels of it.
    gui::testing::FakeResources drawn;
    drawn.put(sprite_path("drawn"), resources::testing::solid_png(16, 16));
    drawn.put(sprite_path("drawn"),
              resources::testing::png_of(resources::testing::distinct_texels(128, 128)), true);
    const std::vector<Case> cases = {
        {"a 32x pack", scaled_hotbar(32), "hud/hotbar", 0, 728, 88, ""},
        {"the jar's own large image", own_large, "hud/hotbar", 0, 728, 88, ""},
        {"a pack not scaled from the jar's", other_shape, "hud/hotbar", 0, 875, 88, ""},
        {"an 8x pack with room for twice the jar's", scaled_hotbar(8), "hud/hotbar", 50, 364, 44,
         ""},
        {"an 8x pack with no room for the jar's", scaled_hotbar(8), "hud/hotbar", 20, 169, 20,
         "Uyarı: Arayüz dokularının 8 sayfası (2048 × 2048) dolu; minecraft:hud/hotbar "
         "(1456 × 176) ekranda gösterilebilecek 728 × 88 yerine 169 × 20 boyutunda çiziliyor, "
         "yer bulamayan sonrakiler de küçültülerek.\n"},
        {"an artist's own drawing at 8 times", drawn, "drawn", 0, 64, 64, ""},
        {"a sprite wider than a page", wide, "wide", 0, 2048, 3,
         "Uyarı: Arayüz dokusu minecraft:wide (3000 × 4) ekranda 3000 × 4 ayrıntıyla "
         "gösterilebilecekken 2048 × 2048 boyutundaki doku sayfasına ancak 2048 × 3 boyutunda "
         "sığıyor; o boyutta çiziliyor.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const resources::testing::CapturedFile warnings;
        GuiTextureRegistry registry(testing::device_side, 4);
        registry.warnings = warnings.file;
        if (c.free_rows != 0) {
            registry.pages.resize(max_sprite_pages);
            for (SpritePage& page : registry.pages)
                ASSERT_TRUE(page.packer.place(sprite_page_size, sprite_page_size - c.free_rows));
        }
        load_gui_sprite(registry, c.files, c.id);
        ASSERT_FALSE(registry.pending.empty());
        EXPECT_EQ(registry.pending.back().image.width, c.kept_w);
        EXPECT_EQ(registry.pending.back().image.height, c.kept_h);
        EXPECT_EQ(registry.beyond_page_said || registry.pages_full_said, !c.warning.empty());
        registry.warnings = nullptr;
        EXPECT_EQ(warnings.text(), c.warning);
    }
}

// A pack's sprites at 4 or 8 times the jar's size keep the jar's metadata,
// whose sizes and borders are the sprite's own on screen: stretched, tiled
// and nine-sliced they cover the same GUI pixels with the same shares of
// their texture as the jar's.
TEST(GuiTextureRegistry, LargerTexturesDrawTheSameRectangles) {
    struct Drawn {
        std::vector<std::array<float, 2>> corners;
        std::vector<std::array<float, 2>> shares;  // of the sprite's rectangle in its page
    };
    const auto draw = [](std::uint32_t scale) {
        FakeLayers files;
        const std::map<std::string, std::array<std::uint32_t, 2>> sizes{
            {"widget/button", {200, 20}}, {"hud/tile", {16, 16}}, {"hud/hotbar", {182, 22}}};
        for (const auto& [name, size] : sizes)
            files.put(sprite_path(name),
                      resources::testing::solid_png(size[0] * scale, size[1] * scale));
        files.put(
            sprite_path("widget/button") + ".mcmeta",
            R"({"gui":{"scaling":{"type":"nine_slice","width":200,"height":20,"border":3}}})");
        files.put(sprite_path("hud/tile") + ".mcmeta",
                  R"({"gui":{"scaling":{"type":"tile","width":16,"height":16}}})");
        GuiTextures textures(files, testing::device_side);
        gui::testing::FixtureFonts fonts;
        std::uint32_t random = 0;
        struct Draw {
            std::string_view id;
            std::int32_t x, y, w, h;
        };
        Drawn out;
        for (const Draw d :
             {Draw{"widget/button", 10, 10, 150, 30}, Draw{"hud/tile", 0, 50, 40, 20},
              Draw{"hud/hotbar", 100, 100, 182, 22}}) {
            gui::DrawListState store;
            gui::GuiDrawList list{store, {&fonts, &random}, &textures, 427, 240};
            list.sprite(gui::GuiPipeline::Textured, d.id, d.x, d.y, d.w, d.h, 0xFFFFFFFF);
            const gui::DrawSprite s = textures.sprite(d.id);
            for (const auto& layer : store.layers)
                for (const auto& item : layer.items)
                    for (const gui::GuiVertex& v : item.vertices) {
                        out.corners.push_back({v.x, v.y});
                        out.shares.push_back(
                            {(v.u - s.u0) / (s.u1 - s.u0), (v.v - s.v0) / (s.v1 - s.v0)});
                    }
        }
        return out;
    };
    const Drawn jar = draw(1);
    ASSERT_FALSE(jar.corners.empty());
    for (const std::uint32_t scale : {4u, 8u}) {
        const Drawn pack = draw(scale);
        EXPECT_EQ(pack.corners, jar.corners) << scale;
        ASSERT_EQ(pack.shares.size(), jar.shares.size());
        for (std::size_t i = 0; i < jar.shares.size(); ++i)
            for (std::size_t a = 0; a < 2; ++a)
                EXPECT_NEAR(pack.shares[i][a], jar.shares[i][a], 1e-4) << scale << " " << i;
    }
}

TEST(GuiTextureRegistry, TexturesByIdAndSpriteTextureIds) {
    FakeLayers files;
    files.put("assets/minecraft/textures/gui/inworld_menu_background.png",
              resources::testing::solid_png(32, 16));
    GuiTextureRegistry registry(testing::device_side);
    const std::string id = "minecraft:textures/gui/inworld_menu_background.png";
    EXPECT_EQ(register_texture(registry, files, id), (TextureSize{32, 16}));
    EXPECT_EQ(register_texture(registry, files, id), (TextureSize{32, 16}));
    EXPECT_EQ(files.reads["assets/minecraft/textures/gui/inworld_menu_background.png"], 1);
    EXPECT_EQ(register_texture(registry, files, "x:textures/none.png"), (TextureSize{16, 16}));
    ASSERT_EQ(registry.pending.size(), 2u);
    EXPECT_EQ(*registry.pending[1].id, "x:textures/none.png");
    EXPECT_EQ(registry.pending[1].kind, PendingUpload::Kind::Texture);

    const std::vector<std::array<std::string, 3>> ids = {
        {"gui", "hud/heart/full", "minecraft:textures/gui/sprites/hud/heart/full.png"},
        {"minecraft:gui", "a:b", "a:textures/gui/sprites/b.png"},
        {"custom:gui", "b", "minecraft:textures/gui/sprites/b.png"},
        {"xgui", "b", "minecraft:textures/b.png"},
        {"minecraft:items", "item/apple", "minecraft:textures/item/apple.png"},
    };
    for (const auto& [atlas, sprite, texture] : ids)
        EXPECT_EQ(texture_id_for_sprite(atlas, sprite), texture) << atlas << " " << sprite;
}

TEST(GuiTextureRegistry, ATextureLoadedLaterArrivesWithItsPixelsOrAsTheMissingTexture) {
    FakeLayers files;
    auto [to_jobs, jobs] = platform::rt::channel<resources::ImageJob>();
    resources::ImageLoader loader(std::move(to_jobs));
    GuiTextures textures(files, testing::device_side, &loader);
    GuiTextureRegistry& registry = textures.registry();
    const std::string id = "minecraft:textures/font/sprite.png";
    // Handed over, not read: the frame goes on without it, and a second
    // text naming it asks nothing more.
    EXPECT_EQ(register_texture(registry, files, id), std::nullopt);
    EXPECT_EQ(register_texture(registry, files, id), std::nullopt);
    EXPECT_EQ(register_texture(registry, files, "x:textures/none.png"), std::nullopt);
    EXPECT_TRUE(files.reads.empty());
    std::vector<gui::GuiTextureUpload> out;
    EXPECT_FALSE(textures.take_uploads(out));
    EXPECT_TRUE(out.empty());

    auto sprite = jobs.try_take();
    auto none = jobs.try_take();
    ASSERT_TRUE(sprite && none);
    EXPECT_FALSE(jobs.try_take());
    EXPECT_EQ(sprite->request.path, "assets/minecraft/textures/font/sprite.png");
    resources::LoadedImage loaded;
    loaded.tag = sprite->request.tag;
    loaded.outcome = resources::ImageOutcome::Loaded;
    loaded.image = std::make_shared<const RgbaImage>(
        RgbaImage{32, 16, std::vector<std::uint8_t>(32 * 16 * 4, 7)});
    ASSERT_TRUE(sprite->answer.send(std::move(loaded)));
    resources::LoadedImage missing;
    missing.tag = none->request.tag;
    missing.outcome = resources::ImageOutcome::Missing;
    ASSERT_TRUE(none->answer.send(std::move(missing)));

    EXPECT_TRUE(textures.take_uploads(out));
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].name, id);
    EXPECT_EQ(out[0].width, 32u);
    EXPECT_EQ(out[0].pixels.front(), 7);
    EXPECT_EQ(out[1].name, "x:textures/none.png");
    EXPECT_EQ(out[1].width, 16u);  // the missing texture
    EXPECT_EQ(register_texture(registry, files, id), (TextureSize{32, 16}));
    EXPECT_FALSE(jobs.try_take());
    EXPECT_FALSE(textures.take_uploads(out));
}

// A sprite is read, cut, fitted to a page and its metadata read on the
// worker, through the worker's reader: the frame reads nothing, keeps no
// reader of the lookup's (it may be gone when the sprite arrives), and takes
// the worker's pixels over without a copy.
TEST(GuiTextureRegistry, ASpriteArrivesShapedOnTheWorker) {
    FakeLayers worker_files;
    // A 512x hotbar: 5824 x 704, kept at what GUI scale 4 shows of it,
    // 728 x 88: 4 pixels a texel of the jar's.
    worker_files.put(sprite_path("hud/hotbar"),
                     resources::testing::nearest_scaled_png(jar_hotbar(), 32));
    worker_files.put(
        sprite_path("hud/hotbar") + ".mcmeta",
        R"({"gui":{"scaling":{"type":"nine_slice","width":182,"height":22,"border":3}}})");
    auto [to_jobs, jobs] = platform::rt::channel<resources::ImageJob>();
    resources::ImageLoader loader(std::move(to_jobs));
    GuiTextureRegistry registry(testing::device_side, 4);
    registry.loader = &loader;
    {
        const FakeLayers lookup;
        load_gui_sprite(registry, lookup, "hud/hotbar");
        EXPECT_TRUE(lookup.reads.empty());
    }
    std::optional<resources::ImageJob> job = jobs.try_take();
    ASSERT_TRUE(job);
    resources::LoadedImage answer = resources::load_image(worker_files, job->request);
    ASSERT_TRUE(answer.image);
    const std::uint8_t* const worker_pixels = answer.image->pixels.data();
    EXPECT_EQ(answer.image->width, 728u);
    EXPECT_EQ(answer.image->height, 88u);
    ASSERT_TRUE(job->answer.send(std::move(answer)));
    const std::map<std::string, int, std::less<>> worker_reads = worker_files.reads;
    EXPECT_EQ(worker_reads.count(sprite_path("hud/hotbar") + ".mcmeta"), 1u);

    registry.pending.clear();
    ASSERT_TRUE(take_loaded_textures(registry));
    EXPECT_EQ(worker_files.reads, worker_reads);
    const GuiSpriteInfo& hotbar = registry.sprites.at("minecraft:hud/hotbar");
    EXPECT_EQ(hotbar.scaling.kind, gui::ScalingKind::NineSlice);
    EXPECT_EQ(hotbar.scaling.width, 182);
    EXPECT_FLOAT_EQ((hotbar.right - hotbar.left) * sprite_page_size, 728);
    ASSERT_EQ(registry.pending.size(), 1u);
    const RgbaImage& queued = registry.pending.back().image;
    EXPECT_EQ(queued.pixels.data(), worker_pixels);
    EXPECT_EQ(rgba_at(queued, 4 * 3, 4 * 2), rgba_at(jar_hotbar(), 3, 2));
}

// Whole textures are fitted to the longest side the registry is told (the
// device's) on the worker; there is no registry without one.
static_assert(!std::is_default_constructible_v<GuiTextureRegistry>);
TEST(GuiTextureRegistry, AWholeTextureIsFittedToTheDevicesSide) {
    FakeLayers files;
    files.put("assets/minecraft/textures/gui/wide.png", resources::testing::solid_png(256, 16));
    GuiTextureRegistry registry(64);
    EXPECT_EQ(register_texture(registry, files, "minecraft:textures/gui/wide.png"),
              (TextureSize{64, 4}));
    ASSERT_EQ(registry.pending.size(), 1u);
    EXPECT_EQ(registry.pending.back().image.width, 64u);
}

TEST(PlayerSkins, TheTextureOfAPlayer) {
    GuiTextureRegistry registry(testing::device_side);
    const auto skin = resources::decode_skin_image(
        resources::testing::to_bytes(resources::testing::solid_png(64, 32)));
    ASSERT_TRUE(skin);
    // Pixels of any other size than a decoded skin's are refused.
    EXPECT_FALSE(set_player_skin_texture(registry, "k", resources::testing::to_bytes("bad")));
    EXPECT_FALSE(set_player_skin_texture(registry, "k",
                                         std::span(skin->pixels).first(skin->pixels.size() / 2)));
    EXPECT_TRUE(registry.pending.empty());
    ASSERT_TRUE(set_player_skin_texture(registry, "k", skin->pixels));
    ASSERT_TRUE(set_player_skin_texture(registry, "k", skin->pixels));
    EXPECT_EQ(registry.pending.size(), 2u);  // a new skin under the key replaces the old
    EXPECT_EQ(registry.pending[1].image.height, 64u);
    EXPECT_EQ(registry.textures.at("skin:k"), (TextureSize{64, 64}));

    struct Case {
        SkinSource source;
        std::string texture;
    };
    const std::vector<Case> cases = {
        {{}, "minecraft:textures/entity/player/slim/steve.png"},
        {{calyra_buf::Uuid::from_halves(7, 7), {}, {}},
         "minecraft:textures/entity/player/slim/alex.png"},
        {{calyra_buf::Uuid::from_halves(0xFFFFFFFF, 0), {}, {}},
         "minecraft:textures/entity/player/wide/zuri.png"},
        {{calyra_buf::Uuid::from_halves(0xFFFFFFFF, 0), "k", "a:b"}, "skin:k"},
        {{std::nullopt, "other", "entity/x"}, "minecraft:textures/entity/x.png"},
        {{std::nullopt, std::nullopt, "a:skins/y"}, "a:textures/skins/y.png"},
    };
    for (const Case& c : cases) EXPECT_EQ(player_skin_texture(registry, c.source), c.texture);

    FakeLayers files;
    files.put("assets/minecraft/textures/entity/player/slim/steve.png",
              resources::testing::solid_png(64, 64));
    const auto steve = register_player_skin(registry, files, {});
    EXPECT_EQ(registry.textures.at(*steve), (TextureSize{64, 64}));
    const std::size_t queued = registry.pending.size();
    register_player_skin(registry, files, {std::nullopt, "k", std::nullopt});
    EXPECT_EQ(registry.pending.size(), queued);  // a downloaded skin is not loaded again
}

TEST(GuiTextures, TheRegistryServesTheDrawListAndTheRenderer) {
    FakeLayers files;
    files.put(sprite_path("hud/hotbar"), resources::testing::solid_png(182, 22));
    GuiTextures textures(files, testing::device_side);
    const gui::DrawSprite hotbar = textures.sprite("hud/hotbar");
    EXPECT_FLOAT_EQ(hotbar.u1, 182.0f / 2048);
    EXPECT_FLOAT_EQ(hotbar.v1, 22.0f / 2048);
    client_net::TextPlayerProfile profile;
    profile.id = calyra_buf::Uuid::from_halves(5, 5);
    textures.register_player_skin(profile);
    std::vector<gui::GuiTextureUpload> out;
    textures.take_uploads(out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].number, std::optional<std::uint16_t>(0));
    EXPECT_EQ(out[0].width, 182u);
    EXPECT_EQ(out[1].number, std::nullopt);
    EXPECT_EQ(out[1].name, "minecraft:textures/entity/player/slim/alex.png");
    EXPECT_TRUE(textures.registry().pending.empty());
}

}  // namespace
}  // namespace client::fonts
