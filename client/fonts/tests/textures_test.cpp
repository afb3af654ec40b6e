// The GUI texture registry (sprite pages, whole textures, the queue for the
// renderer) and player skins as GUI textures.

#include "client/fonts/gui_textures.hpp"
#include "client/fonts/player_skins.hpp"
#include "client/fonts/tests/fixture_files.hpp"
#include "client/gui/tests/fixture_fonts.hpp"
#include "client/resources/skins.hpp"
#include "client/resources/tests/fixtures.hpp"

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
    files.put(sprite_path("strip"), resources::testing::solid_png(32, 64));
    files.put(sprite_path("strip") + ".mcmeta", R"({"animation":{"width":0}})");
    files.put(sprite_path("plain") + ".mcmeta", "{ not json");
    files.put(sprite_path("plain"), resources::testing::solid_png(4, 4));
    GuiTextureRegistry registry;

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

    // 3000 texels wide: drawn at half its size, whole, on the same shelf,
    // said once.
    const resources::testing::CapturedFile warnings;
    registry.warnings = warnings.file;
    const GuiSpriteInfo wide = load_gui_sprite(registry, files, "wide");
    EXPECT_FLOAT_EQ(wide.top, 0);
    EXPECT_FLOAT_EQ(wide.left, 216.0f / 2048);
    EXPECT_FLOAT_EQ(wide.right, 1716.0f / 2048);
    EXPECT_FLOAT_EQ(wide.bottom, 2.0f / 2048);
    EXPECT_EQ(registry.pending.back().image.width, 1500u);
    EXPECT_EQ(registry.pending.back().image.pixels.size(), 1500u * 2 * 4);
    EXPECT_EQ(rgba_at(registry.pending.back().image, 1499, 1), 0x0A141EFFu);
    registry.warnings = nullptr;
    EXPECT_EQ(warnings.text(),
              "Uyarı: Arayüz dokusu minecraft:wide (3000 × 4) atlasa kendi boyutunda sığmıyor; "
              "1500 × 2 boyutunda çiziliyor, sığmayan sonrakiler de küçültülerek.\n");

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
    GuiTextureRegistry registry;
    EXPECT_FLOAT_EQ(load_gui_sprite(registry, files, "a").top, 0);
    EXPECT_FLOAT_EQ(load_gui_sprite(registry, files, "b").top, 100.0f / 2048);
    const GuiSpriteInfo c = load_gui_sprite(registry, files, "c");
    EXPECT_EQ(c.page, 1);
    EXPECT_FLOAT_EQ(c.top, 0);
    EXPECT_EQ(registry.pending.back().page, 1);
}

// Once the pages reach their bound, a sprite without room is drawn at the
// largest power-of-two share some page has room for, never the missing
// texture; every page is then full to the last row.
TEST(GuiTextureRegistry, PagesAtTheirBoundDrawASpriteSmaller) {
    FakeLayers files;
    files.put(sprite_path("big"), resources::testing::solid_png(1024, 1024, 1, 2, 3));
    GuiTextureRegistry registry;
    registry.warnings = nullptr;
    registry.pages.resize(max_sprite_pages);
    for (SpritePage& page : registry.pages) ASSERT_TRUE(page.packer.place(2048, 1536));
    // 512 rows are left on every page: the 1024² sprite is drawn at 512².
    const GuiSpriteInfo big = load_gui_sprite(registry, files, "big");
    EXPECT_EQ(registry.pages.size(), max_sprite_pages);
    EXPECT_EQ(big.page, 0);
    EXPECT_FLOAT_EQ(big.top, 1536.0f / 2048);
    EXPECT_FLOAT_EQ(big.right - big.left, 512.0f / 2048);
    EXPECT_EQ(registry.pending.back().image.width, 512u);
    EXPECT_EQ(rgba_at(registry.pending.back().image, 0, 0), 0x010203FFu);
    EXPECT_TRUE(registry.drawn_smaller);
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
        GuiTextures textures(files);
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
    GuiTextureRegistry registry;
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
    GuiTextures textures(files, &loader);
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
    // A 512x hotbar: 5824 x 704, drawn at a quarter of it, 8 pixels a
    // texel of the jar's.
    worker_files.put(sprite_path("hud/hotbar"),
                     testing::png_of(5824, 704, [](std::uint32_t x, std::uint32_t y) {
                         return ((x / 32) * 0x01020300u + (y / 32) * 0x00000500u) | 0xFFu;
                     }));
    worker_files.put(
        sprite_path("hud/hotbar") + ".mcmeta",
        R"({"gui":{"scaling":{"type":"nine_slice","width":182,"height":22,"border":3}}})");
    auto [to_jobs, jobs] = platform::rt::channel<resources::ImageJob>();
    resources::ImageLoader loader(std::move(to_jobs));
    GuiTextureRegistry registry;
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
    EXPECT_EQ(answer.image->width, 1456u);
    EXPECT_EQ(answer.image->height, 176u);
    ASSERT_TRUE(job->answer.send(std::move(answer)));
    const std::map<std::string, int, std::less<>> worker_reads = worker_files.reads;
    EXPECT_EQ(worker_reads.count(sprite_path("hud/hotbar") + ".mcmeta"), 1u);

    registry.pending.clear();
    ASSERT_TRUE(take_loaded_textures(registry));
    EXPECT_EQ(worker_files.reads, worker_reads);
    const GuiSpriteInfo& hotbar = registry.sprites.at("minecraft:hud/hotbar");
    EXPECT_EQ(hotbar.scaling.kind, gui::ScalingKind::NineSlice);
    EXPECT_EQ(hotbar.scaling.width, 182);
    EXPECT_FLOAT_EQ((hotbar.right - hotbar.left) * sprite_page_size, 1456);
    ASSERT_EQ(registry.pending.size(), 1u);
    const RgbaImage& queued = registry.pending.back().image;
    EXPECT_EQ(queued.pixels.data(), worker_pixels);
    EXPECT_EQ(rgba_at(queued, 8 * 3, 8 * 2), 0x030613FFu);
}

// Whole textures are fitted to the longest side the registry is told (the
// device's) on the worker.
TEST(GuiTextureRegistry, AWholeTextureIsFittedToTheDevicesSide) {
    FakeLayers files;
    files.put("assets/minecraft/textures/gui/wide.png", resources::testing::solid_png(256, 16));
    GuiTextureRegistry registry;
    registry.max_texture_side = 64;
    EXPECT_EQ(register_texture(registry, files, "minecraft:textures/gui/wide.png"),
              (TextureSize{64, 4}));
    ASSERT_EQ(registry.pending.size(), 1u);
    EXPECT_EQ(registry.pending.back().image.width, 64u);
}

TEST(PlayerSkins, TheTextureOfAPlayer) {
    GuiTextureRegistry registry;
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
    GuiTextures textures(files);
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
