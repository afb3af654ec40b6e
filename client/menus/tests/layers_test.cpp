/*
 * Tests which GUI layers a frame rebuilds and which it leaves alone. Each frame passes the same
 * menu state and layer cache to the draw function, so a result depends on the frames and keys
 * before it. The returned bits name the rebuilt layers, and the layers' rectangles stay readable
 * in the state.
 */
#include "client/menus/menu_layers.hpp"

#include "client/gui/tests/fixture_menu_font.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace client::menus {
namespace {

using namespace std::chrono_literals;

// The order of the members matters: the menu state is built from the font's address and from t0,
// so both must be declared before it.
struct LayerFixture : ::testing::Test {
    gui::testing::FixtureMenuFont font{gui::MenuGlyph{0, 0, 0, 0, 5, 8, 0, 6}};
    fonts::GuiAtlasSprite sprite;
    MenuSprites sprites;
    MenuClock::time_point t0{5s};
    MenuState s = new_menu_state(&font.font, t0);
    MenuLayerCache cache;
    fonts::LegacyHudSprites hud;

    LayerFixture() {
        sprite.atlas_width = sprite.atlas_height = 1;
        sprites.crosshair = &sprite;
        sprites.legacy_hud = &hud;
    }
    LayerBits frame(MenuClock::time_point at, std::uint32_t w = 854, std::uint32_t h = 480) {
        return draw_menu_screen(s, cache, font.font, sprites, {1, 1, 1, 1},
                                {at, w, h, true, {}, {}});
    }
    const GuiLayer& layer(MenuLayer l) const { return s.layers[static_cast<std::size_t>(l)]; }
};

// The layer's number is both its bit here and its index in the state's layer array.
constexpr LayerBits bit(MenuLayer l) {
    return static_cast<LayerBits>(1u << static_cast<unsigned>(l));
}

TEST_F(LayerFixture, OnlyChangedLayersAreRebuilt) {
    // The mask leaves out other layers, which may be rebuilt in the first frame too.
    EXPECT_EQ(frame(t0) & (bit(MenuLayer::Crosshair) | bit(MenuLayer::Status)),
              bit(MenuLayer::Crosshair) | bit(MenuLayer::Status));
    EXPECT_EQ(s.metrics.gui.scale, 2u);
    EXPECT_EQ(frame(t0 + 16ms), 0);  // a still frame rebuilds nothing

    // A resize to 1920 x 1080 changes the scale and rebuilds what shows.
    EXPECT_NE(frame(t0 + 32ms, 1920, 1080) & bit(MenuLayer::Crosshair), 0);
    EXPECT_EQ(s.metrics.gui.scale, 4u);

    // Turning the HUD off clears the crosshair and chat layers.
    menu_key_input(s, GuiKey::F1, true, t0);
    menu_key_input(s, GuiKey::F1, false, t0);
    frame(t0 + 48ms, 1920, 1080);
    EXPECT_FALSE(layer(MenuLayer::Crosshair).valid);
    EXPECT_FALSE(layer(MenuLayer::Status).valid);
    EXPECT_FALSE(layer(MenuLayer::Chat).valid);
}

TEST_F(LayerFixture, TheChatLineBlinksAndShowsABarWhenFull) {
    menu_key_input(s, GuiKey::OpenChat, true, t0);
    frame(t0);
    const auto underscore_at_4 = [&] {
        // The factor 854 / 4 turns a position into GUI pixels at scale 2. One GUI pixel is about
        // 0.0047 wide in these units, so the 0.005 limit rules out the bar caret.
        for (const gui::GuiRectInstance& q : layer(MenuLayer::Menu).quads)
            if (std::lround((q.rect[0] + 1) * 854 / 4) == 4 && q.rect[2] - q.rect[0] > 0.005f)
                return true;
        return false;
    };
    EXPECT_TRUE(underscore_at_4());
    // The blink is still in its first phase, so nothing is redrawn.
    EXPECT_EQ(frame(t0 + 100ms), 0);
    EXPECT_NE(frame(t0 + 300ms) & bit(MenuLayer::Menu), 0);  // the blink's next phase
    EXPECT_FALSE(underscore_at_4());
    EXPECT_NE(frame(t0 + 600ms) & bit(MenuLayer::Menu), 0);

    // A full line shows the bar caret: a rectangle one pixel wide.
    std::vector<gui::GuiRectInstance> quads;
    gui::MenuTextBatch batch{427, 240, &quads, 2, std::nullopt, {1, 1, 1, 1}};
    ChatLineEditor full;
    chat_line_insert(full, std::string(256, 'x'));
    // This leaves the last six glyphs in view, with the caret drawn after them as the final
    // rectangle.
    full.first_visible = 250;
    draw_chat_line(batch, font.font, full, 427, 240, true);
    const gui::GuiRectInstance& caret = quads.back();
    EXPECT_NEAR((caret.rect[2] - caret.rect[0]) * 427 / 2 * 1, 1.0, 0.01);
}

}  // namespace
}  // namespace client::menus
