// Shelf packing, sprite loading through the layers' origin, and the rule
// that a pack's metadata cannot stop start-up while the jar's can.

#include "client/gui/atlas.hpp"
#include "client/gui/tests/fixture_resources.hpp"
#include "client/gui/texts.hpp"
#include "client/resources/tests/fixtures.hpp"
#include "client/resources/tests/scaled_pack.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>

namespace client::gui {
namespace {

using resources::RgbaImage;
using resources::testing::solid_png;
using resources::testing::to_bytes;
using testing::all_sprites;
using testing::FakeResources;

std::vector<std::uint8_t> pixels(std::uint32_t w, std::uint32_t h) {
    return std::vector<std::uint8_t>(std::size_t{w} * h * 4, 7);
}

TEST(GuiAtlasPacking, ShelvesFillLeftToRightAndFailWithoutChange) {
    GuiAtlas atlas;
    auto white = pixels(2, 2);
    EXPECT_EQ(*atlas_insert(atlas, {2, 2, white}, "x"), (AtlasRect{0, 0, 2, 2}));
    // Exactly to the right edge stays on the shelf.
    auto wide = pixels(2046, 3);
    EXPECT_EQ(*atlas_insert(atlas, {2046, 3, wide}, "x"), (AtlasRect{2, 0, 2046, 3}));
    EXPECT_EQ(atlas.packer.row_height(), 3u);
    // The next one opens a new shelf below the tallest of the shelf.
    auto full = pixels(2048, 1);
    EXPECT_EQ(*atlas_insert(atlas, {2048, 1, full}, "x"), (AtlasRect{0, 3, 2048, 1}));
    auto next = pixels(1, 1);
    EXPECT_EQ(*atlas_insert(atlas, {1, 1, next}, "x"), (AtlasRect{0, 4, 1, 1}));
    // A zero-sized image takes its place but queues nothing.
    const std::size_t queued = atlas.pending.size();
    EXPECT_EQ(*atlas_insert(atlas, {0, 5, {}}, "x"), (AtlasRect{1, 4, 0, 5}));
    EXPECT_EQ(atlas.pending.size(), queued);
    EXPECT_EQ(atlas.pending[1].x, 2u);
    EXPECT_EQ(atlas.pending[1].pixels.size(), 2046u * 3 * 4);

    // A shelf ending exactly at row 1280 fits; one row more does not, and
    // leaves the packer as it was.
    GuiAtlas tall;
    auto big = pixels(10, 1279);
    ASSERT_TRUE(atlas_insert(tall, {10, 1279, big}, "x"));
    auto row = pixels(2048, 1);
    EXPECT_EQ(*atlas_insert(tall, {2048, 1, row}, "x"), (AtlasRect{0, 1279, 2048, 1}));
    const GuiAtlas before = tall;
    auto over = pixels(2048, 1);
    auto fail = atlas_insert(tall, {2048, 1, over}, "Eşya simgesi");
    ASSERT_FALSE(fail);
    EXPECT_EQ(fail.error().display(), "Eşya simgesi atlasa sığmıyor (2048 × 1).");
    EXPECT_TRUE(tall.packer == before.packer);
    EXPECT_EQ(tall.pending.size(), before.pending.size());
    auto too_wide = pixels(2049, 1);
    EXPECT_EQ(atlas_insert(tall, {2049, 1, too_wide}, "Arayüz dokusu").error().display(),
              "Arayüz dokusu atlasa sığmıyor (2049 × 1).");
}

// In the atlas built at start-up, what comes after a row that closed short
// of the atlas's width takes the room beside it: an 8x pack's font pages
// (1024 x 1024, then 1024 x 96 on a row of its own) leave the sprites at
// twice the jar's size room enough.
TEST(GuiAtlasPacking, TheBuildReusesTheRoomBesideAClosedRow) {
    auto built = start_gui_sprites();
    ASSERT_TRUE(built);
    GuiAtlas& atlas = built->atlas;
    auto page = pixels(1024, 1024);
    EXPECT_EQ(*atlas_insert(atlas, {1024, 1024, page}, "x"), (AtlasRect{2, 0, 1024, 1024}));
    auto strip = pixels(1024, 96);
    EXPECT_EQ(*atlas_insert(atlas, {1024, 96, strip}, "x"), (AtlasRect{0, 1024, 1024, 96}));
    auto beside = pixels(512, 512);
    EXPECT_EQ(*atlas_insert(atlas, {512, 512, beside}, "x"), (AtlasRect{1026, 0, 512, 512}));
    // Too wide for the room beside the page: on the open row.
    auto wide = pixels(1023, 10);
    EXPECT_EQ(*atlas_insert(atlas, {1023, 10, wide}, "x"), (AtlasRect{1024, 1024, 1023, 10}));

    FakeResources r = testing::scaled_sprites(8);
    ASSERT_TRUE(add_gui_sprites(*built, r, nullptr, 2));
    EXPECT_EQ(built->sprites[22].rect.width, 512u);

    // The icon area starts its rows over, so keeps no room of closed rows.
    GuiAtlas icons = gui_atlas_icon_area();
    auto tall = pixels(1024, 600);
    ASSERT_TRUE(atlas_insert(icons, {1024, 600, tall}, "x"));
    auto low = pixels(1100, 100);
    ASSERT_TRUE(atlas_insert(icons, {1100, 100, low}, "x"));
    auto more = pixels(1000, 100);
    EXPECT_EQ(atlas_insert(icons, {1000, 100, more}, "x").error().display(),
              "x atlasa sığmıyor (1000 × 100).");
}

using Captured = resources::testing::CapturedFile;

TEST(GuiSprites, BuildPacksTheWhitePatchThenEverySpriteInTableOrder) {
    FakeResources r = all_sprites();
    r.put("assets/minecraft/textures/gui/sprites/widget/button.png", solid_png(200, 20), true);
    r.put("assets/minecraft/textures/gui/sprites/widget/button.png.mcmeta",
          R"({"gui":{"scaling":{"type":"nine_slice","width":200,"height":20,"border":3}}})", true);
    Captured warnings;
    auto built = build_gui_sprites(r, warnings.file);
    ASSERT_TRUE(built) << built.error().display();
    EXPECT_EQ(built->atlas.pending.front().x, 0u);
    EXPECT_EQ(built->atlas.pending.front().width, 2u);
    EXPECT_EQ(built->sprites[0].rect, (AtlasRect{2, 0, 4, 3}));  // the crosshair
    EXPECT_EQ(built->sprites[2].rect.width, 200u);               // the pack's own button
    EXPECT_EQ(built->sprites[2].scaling.kind, ScalingKind::NineSlice);
    EXPECT_EQ(built->sprites[3].scaling.kind, ScalingKind::Stretch);
    EXPECT_EQ(built->atlas.pending.size(), 33u);
    EXPECT_EQ(warnings.text(), "");
}

TEST(GuiSprites, PackMetadataThatCannotBeUsedLeavesTheSpriteStretchedWithOneWarning) {
    const std::string meta = "assets/minecraft/textures/gui/sprites/hud/hotbar.png.mcmeta";
    for (const char* text :
         {R"({"gui":{"scaling":{"type":"tile"}}})",
          R"({"gui":{"scaling":{"type":"tile","width":0,"height":8}}})",
          R"({"gui":{"scaling":{"type":"nine_slice","width":8,"height":8,"border":-1}}})"}) {
        FakeResources r = all_sprites();
        r.put(meta, text, true);
        Captured warnings;
        auto built = build_gui_sprites(r, warnings.file);
        ASSERT_TRUE(built) << text;
        EXPECT_EQ(built->sprites[13].scaling, SpriteScaling{}) << text;
        const std::string out = warnings.text();
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
        EXPECT_NE(out.find(meta), std::string::npos) << out;
        EXPECT_EQ(out.rfind("Uyarı: ", 0), 0u) << out;
    }
}

// One bad pack image costs its sprite, not the GUI: it is drawn as the
// missing texture, with one warning naming the file.
TEST(GuiSprites, APacksImageThatCannotBeUsedIsTheMissingTexture) {
    const std::string hotbar = "assets/minecraft/textures/gui/sprites/hud/hotbar.png";
    // A header claiming 65535², one of a real 11585² image (512 MiB once
    // decoded) and a PNG cut in its data.
    for (const std::string& image :
         {resources::testing::png_header_only(65535, 65535),
          resources::testing::png_header_only(11585, 11585), solid_png(182, 22).substr(0, 80)}) {
        FakeResources r = all_sprites();
        r.put(hotbar, image, true);
        Captured warnings;
        auto built = build_gui_sprites(r, warnings.file);
        ASSERT_TRUE(built) << built.error().display();
        EXPECT_EQ(built->sprites[13].rect.width, 16u);
        EXPECT_EQ(built->sprites[13].rect.height, 16u);
        EXPECT_EQ(built->sprites[13].scaling, SpriteScaling{});
        const std::string out = warnings.text();
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
        EXPECT_EQ(out.rfind("Uyarı: " + hotbar + " kullanılamıyor, yerine eksik doku çiziliyor", 0),
                  0u)
            << out;
    }
}

// An image with no room at what the screens show of it, the jar's or a
// pack's, is drawn at the largest size that lets every sprite fit, said
// once, only where the screens lose texels.
TEST(GuiSprites, AnImageWithoutRoomIsDrawnSmaller) {
    const std::string hotbar = "assets/minecraft/textures/gui/sprites/hud/hotbar.png";
    struct Case {
        std::uint32_t w, h;
        bool pack;
        std::uint32_t drawn_w, drawn_h;
    };
    for (const Case c : {Case{2049, 1, true, 182, 1}, Case{2049, 1, false, 182, 1},
                         Case{4, 2000, true, 2, 1024}}) {
        FakeResources r = all_sprites();
        r.put(hotbar, solid_png(c.w, c.h, 1, 2, 3), c.pack);
        Captured warnings;
        auto built = build_gui_sprites(r, warnings.file);
        ASSERT_TRUE(built) << built.error().display();
        const AtlasRect rect = built->sprites[13].rect;
        EXPECT_EQ(rect.width, c.drawn_w) << c.w;
        EXPECT_EQ(rect.height, c.drawn_h) << c.w;
        const auto region_at = std::find_if(
            built->atlas.pending.begin(), built->atlas.pending.end(),
            [&](const AtlasRegion& region) { return region.x == rect.x && region.y == rect.y; });
        ASSERT_NE(region_at, built->atlas.pending.end());
        const AtlasRegion& region = *region_at;
        EXPECT_EQ(region.pixels.size(), std::size_t{c.drawn_w} * c.drawn_h * 4);
        EXPECT_EQ(region.pixels[0], 1);  // the image's colour, not the checkerboard's
        // Wider than the atlas but never drawn wider than its 182 GUI
        // pixels at the window's scale, the first loses nothing on screen;
        // the last, taller than the atlas's rows, is narrower than the
        // screens show it.
        const std::string out = warnings.text();
        if (c.h == 1) {
            EXPECT_EQ(out, "");
            continue;
        }
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
        EXPECT_NE(out.find(fmt::format("kenarı 1024 pikselden uzun olanlar en çok 1024 × 1024 "
                                       "boyutunda çiziliyor ({}: {} × {} yerine {} × {})",
                                       hotbar, c.w, c.h, c.drawn_w, c.drawn_h)),
                  std::string::npos)
            << out;
    }
}

// Sprites that do not all fit at what the window's largest GUI scale shows
// of them keep what a smaller scale shows: said, naming that scale, where
// they are not the jar's scaled (the screens lose texels at the largest
// scale); not where they are, whose copies keep the jar's texels whole.
TEST(GuiSprites, SpritesKeptForASmallerScaleAreWarnedOfOnlyWhereTheyLoseTexels) {
    const std::string inventory = "assets/minecraft/textures/gui/container/inventory.png";
    FakeResources drawn = all_sprites();  // a pack's own larger drawings
    drawn.put(inventory, solid_png(1280, 1280), true);
    drawn.put("assets/minecraft/textures/gui/sprites/hud/hotbar.png", solid_png(910, 110), true);
    Captured warnings;
    auto built = build_gui_sprites(drawn, warnings.file, 5);
    ASSERT_TRUE(built) << built.error().display();
    EXPECT_EQ(built->sprites[22].rect.width, 1024u);
    EXPECT_EQ(built->sprites[13].rect.width, 728u);
    EXPECT_EQ(warnings.text(),
              "Uyarı: Arayüz dokuları 5 kat arayüz ölçeğinin gösterdiği boyutlarıyla atlasa "
              "birlikte sığmıyor; 4 kat ölçeğin gösterdiği boyutta çiziliyor (" +
                  inventory + ": 1280 × 1280 yerine 1024 × 1024).\n");

    // Every sprite at 8 times the jar's, as the rule keeps them for 5 times:
    // they do not all fit, nor do the 4 times copies of scales 4 and 3 beside
    // the menu backgrounds' 128 × 128 ones (their 32 × 32 tiles show 128 and
    // 96 texels), and scale 2 keeps 2 times the jar's.
    Captured scaled_warnings;
    auto scaled = build_gui_sprites(testing::scaled_sprites(8), scaled_warnings.file, 5);
    ASSERT_TRUE(scaled) << scaled.error().display();
    EXPECT_EQ(scaled->sprites[22].rect.width, 512u);
    EXPECT_EQ(scaled->sprites[13].rect.width, 364u);
    EXPECT_EQ(scaled_warnings.text(), "");
}

// A pack of every sprite scaled from the jar's by nearest neighbour at any
// whole scale keeps, in the atlas, whole texels of the jar's: each sprite at
// the jar's scaled by the smallest factor of the pack's that the window's
// largest GUI scale (3 here) shows in full, where they all fit so, else by
// a factor of that copy's (at 5 and 7 times no copy between the pack's and
// the jar's, and at 10 and 14 times none of the 5 or 7 times kept for scale
// 3, lets them all fit; at 8, 16 and 32 times the 4 times copies do not fit
// beside the menu backgrounds' 128 × 128, of which their 32 × 32 tiles show
// 96 texels, and scale 2's 2 times copies do). So the screens draw what they
// draw without the pack, and nothing is said.
TEST(GuiSprites, AScaledPacksSpritesKeepTheJarsTexelsAtEveryScale) {
    using resources::testing::nearest_scaled, resources::testing::nearest_scaled_png,
        resources::testing::png_of;
    struct Sprite {
        std::size_t index;
        RgbaImage jar;
    };
    const std::array<Sprite, 3> patterned{{{22, resources::testing::pattern_texels(256, 256)},
                                           {13, resources::testing::pattern_texels(182, 22)},
                                           {2, resources::testing::pattern_texels(200, 20)}}};
    struct Case {
        std::uint32_t pack, kept;  // times the jar's
    };
    for (const Case c : {Case{2, 2}, Case{3, 3}, Case{4, 4}, Case{5, 1}, Case{6, 3}, Case{7, 1},
                         Case{8, 2}, Case{9, 3}, Case{10, 1}, Case{11, 1}, Case{12, 3}, Case{13, 1},
                         Case{14, 1}, Case{15, 3}, Case{16, 2}, Case{32, 2}}) {
        SCOPED_TRACE(fmt::format("{}x", c.pack));
        FakeResources r = testing::scaled_sprites(c.pack);
        // The menu background, whose jar copy is half its layout: its
        // multiple is the jar copy's, not the layout's, so it is kept in
        // whole texels of the jar copy.
        const Sprite background{1, resources::testing::pattern_texels(16, 16)};
        for (const Sprite& s : patterned) {
            const std::string path = testing::sprite_path(gui_sprite_names[s.index]);
            r.put(path, png_of(s.jar));
            r.put(path, nearest_scaled_png(s.jar, c.pack), true);
        }
        const std::string background_path =
            testing::sprite_path(gui_sprite_names[background.index]);
        r.put(background_path, png_of(background.jar));
        r.put(background_path, nearest_scaled_png(background.jar, c.pack), true);
        Captured warnings;
        auto built = build_gui_sprites(r, warnings.file, 3);
        ASSERT_TRUE(built) << built.error().display();
        EXPECT_EQ(warnings.text(), "");
        const auto pixels_of = [&](const AtlasRect& rect) -> const std::vector<std::uint8_t>* {
            const auto region =
                std::find_if(built->atlas.pending.begin(), built->atlas.pending.end(),
                             [&](const AtlasRegion& a) { return a.x == rect.x && a.y == rect.y; });
            return region == built->atlas.pending.end() ? nullptr : &region->pixels;
        };
        for (const Sprite& s : patterned) {
            const AtlasRect rect = built->sprites[s.index].rect;
            ASSERT_EQ(rect.width, s.jar.width * c.kept) << s.index;
            ASSERT_EQ(rect.height, s.jar.height * c.kept) << s.index;
            const auto* pixels = pixels_of(rect);
            ASSERT_NE(pixels, nullptr);
            EXPECT_TRUE(*pixels == nearest_scaled(s.jar, c.kept).pixels) << s.index;
        }
        const AtlasRect rect = built->sprites[background.index].rect;
        ASSERT_EQ(rect.width % background.jar.width, 0u) << rect.width;
        ASSERT_EQ(rect.height, rect.width);
        const auto* pixels = pixels_of(rect);
        ASSERT_NE(pixels, nullptr);
        EXPECT_TRUE(*pixels ==
                    nearest_scaled(background.jar, rect.width / background.jar.width).pixels)
            << rect.width;
    }
}

// The menus tile their backgrounds in tiles of 32 × 32 GUI pixels whatever
// the image's size: a pack's own drawing of more texels than the jar's
// 16 × 16 (not the jar's scaled) is kept for the density the tiles show at
// the window's largest GUI scale, and the jar's own as it is.
TEST(GuiSprites, AMenuBackgroundIsKeptForTheTileTheMenusDrawItIn) {
    using resources::testing::pattern_texels, resources::testing::png_of;
    const RgbaImage jar = pattern_texels(16, 16);
    for (const std::size_t index : {std::size_t{1}, std::size_t{10}}) {
        SCOPED_TRACE(gui_sprite_names[index].name);
        const std::string path = testing::sprite_path(gui_sprite_names[index]);
        FakeResources r = all_sprites();
        r.put(path, png_of(jar));
        struct Case {
            std::uint32_t pack, scale, kept;  // 0: the jar's alone
        };
        for (const Case c :
             {Case{0, 4, 16}, Case{256, 4, 128}, Case{256, 2, 64}, Case{100, 4, 100}}) {
            SCOPED_TRACE(fmt::format("{} at scale {}", c.pack, c.scale));
            FakeResources files = r;
            if (c.pack != 0) files.put(path, png_of(pattern_texels(c.pack, c.pack)), true);
            Captured warnings;
            auto built = build_gui_sprites(files, warnings.file, c.scale);
            ASSERT_TRUE(built) << built.error().display();
            EXPECT_EQ(warnings.text(), "");
            const AtlasRect rect = built->sprites[index].rect;
            EXPECT_EQ((std::array{rect.width, rect.height}), (std::array{c.kept, c.kept}));
            if (c.pack != 0) continue;
            const auto region =
                std::find_if(built->atlas.pending.begin(), built->atlas.pending.end(),
                             [&](const AtlasRegion& a) { return a.x == rect.x && a.y == rect.y; });
            ASSERT_NE(region, built->atlas.pending.end());
            EXPECT_TRUE(region->pixels == jar.pixels);
        }
    }
}

// The sprites kept for a scale answer what a larger one loses: a pack's own
// drawing of the menu background, kept for GUI scale 2 at the 64 texels its
// tiles show, loses texels at 4, where they show 128; every sprite of a pack
// scaled by nearest neighbour 13 times, kept smaller than scale 4 shows
// them, keeps whole texels of the jar's at every scale.
TEST(GuiSprites, TheKeptSpritesAnswerWhatALargerScaleLoses) {
    using resources::testing::pattern_texels, resources::testing::png_of;
    const std::string background = testing::sprite_path(gui_sprite_names[1]);
    FakeResources drawn = all_sprites();
    drawn.put(background, png_of(pattern_texels(256, 256)), true);
    auto built = build_gui_sprites(drawn, nullptr, 2);
    ASSERT_TRUE(built) << built.error().display();
    std::vector<TexelLoss> losses;
    add_texel_losses(built->kept, 2, losses);
    EXPECT_TRUE(losses.empty());
    add_texel_losses(built->kept, 4, losses);
    ASSERT_EQ(losses.size(), 1u);
    EXPECT_EQ(losses[0].path, background);
    EXPECT_EQ(losses[0].file, (ImageSize{256, 256}));
    EXPECT_EQ(losses[0].shown, (ImageSize{128, 128}));
    EXPECT_EQ(losses[0].kept, (ImageSize{64, 64}));

    FakeResources scaled = testing::scaled_sprites(13);
    const RgbaImage jar = pattern_texels(16, 16);
    scaled.put(background, png_of(jar));
    scaled.put(background, resources::testing::nearest_scaled_png(jar, 13), true);
    built = build_gui_sprites(scaled, nullptr, 2);
    ASSERT_TRUE(built) << built.error().display();
    ASSERT_EQ(built->kept.size(), gui_sprite_count);
    EXPECT_TRUE(std::any_of(built->kept.begin(), built->kept.end(), [](const KeptSprite& s) {
        return s.kept.width < s.file.shown(4).width;
    }));
    for (const std::uint32_t scale : {2u, 4u, 9u}) {
        std::vector<TexelLoss> scaled_losses;
        add_texel_losses(built->kept, scale, scaled_losses);
        EXPECT_TRUE(scaled_losses.empty()) << scale;
    }
}

TEST(GuiSprites, TheJarsOwnFilesStopTheBuild) {
    FakeResources r = all_sprites();
    r.put("assets/minecraft/textures/gui/sprites/hud/hotbar.png.mcmeta",
          R"({"gui":{"scaling":{"type":"tile","height":2}}})");
    auto bad_meta = build_gui_sprites(r, nullptr);
    ASSERT_FALSE(bad_meta);
    EXPECT_EQ(bad_meta.error().display(),
              "Oyunun dosyası (assets/minecraft/textures/gui/sprites/hud/hotbar.png.mcmeta) "
              "okunamadı: missing field `width` at line 1 column 44");

    FakeResources missing = all_sprites();
    missing.files.erase("assets/minecraft/textures/gui/inworld_menu_background.png");
    EXPECT_EQ(build_gui_sprites(missing, nullptr).error().display(),
              "Oyunun dosyalarında assets/minecraft/textures/gui/inworld_menu_background.png yok.");

    FakeResources jpeg = all_sprites();
    jpeg.put("assets/minecraft/textures/gui/sprites/hud/crosshair.png", "\xFF\xD8\xFF\xE0JFIF");
    EXPECT_EQ(build_gui_sprites(jpeg, nullptr).error().display(),
              "Oyunun dosyası (assets/minecraft/textures/gui/sprites/hud/crosshair.png) "
              "okunamadı: PNG imzası yok");
}

TEST(AssetImages, PathsAndDecoding) {
    EXPECT_EQ(asset_path("minecraft:default", "font", ".json"),
              "assets/minecraft/font/default.json");
    EXPECT_EQ(asset_path("default", "font", ".json"), "assets/minecraft/font/default.json");
    EXPECT_EQ(asset_path("a:item/x", "textures", ".png"), "assets/a/textures/item/x.png");
    EXPECT_EQ(asset_path("a:b:c", "models", ".json"), "assets/a/models/b:c.json");
    EXPECT_EQ(asset_path(":x", "font", ".json"), "assets//font/x.json");
    EXPECT_EQ(asset_path("Q:Big/Name", "textures", ""), "assets/Q/textures/Big/Name");

    const std::string grey =
        resources::testing::write_png(2, 1, std::string("\x10\xF0", 2), PNG_COLOR_TYPE_GRAY);
    auto image = load_asset_image("g.png", to_bytes(grey));
    ASSERT_TRUE(image) << image.error().display();
    EXPECT_EQ(image->pixels, (std::vector<std::uint8_t>{16, 16, 16, 255, 240, 240, 240, 255}));

    // The size is refused from the header alone: the file has no pixels.
    const std::string huge = resources::testing::png_header_only(4097, 4096);
    auto refused = load_asset_image("big.png", to_bytes(huge));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().display(),
              "Oyunun dosyası (big.png) okunamadı: boyutu çok büyük (4097 × 4096)");
    EXPECT_FALSE(load_asset_image("cut.png", to_bytes(solid_png(4, 4).substr(0, 60))));
}

}  // namespace
}  // namespace client::gui
