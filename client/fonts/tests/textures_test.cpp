// The GUI texture registry (sprite pages, whole textures, the queue for the
// renderer) and player skins as GUI textures.

#include "client/fonts/gui_textures.hpp"
#include "client/fonts/player_skins.hpp"
#include "client/fonts/tests/fixture_files.hpp"
#include "client/resources/skins.hpp"
#include "client/resources/tests/fixtures.hpp"

#include <gtest/gtest.h>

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

    // 3000 texels wide: a slot of 2048 on a new shelf, and only the slot's
    // part of the image is written.
    const GuiSpriteInfo wide = load_gui_sprite(registry, files, "wide");
    EXPECT_FLOAT_EQ(wide.top, 20.0f / 2048);
    EXPECT_FLOAT_EQ(wide.right, 1.0f);
    EXPECT_EQ(registry.pending.back().image.width, 2048u);
    EXPECT_EQ(registry.pending.back().image.pixels.size(), 2048u * 4 * 4);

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
