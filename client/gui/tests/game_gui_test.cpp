// The game GUI as the client routes to it: HUD events reach the HUD, and
// the chat text under the pointer is found for a click.

#include "client/gui/game_gui.hpp"
#include "client/gui/tests/fixture_fonts.hpp"

#include <gtest/gtest.h>

namespace client::gui {
namespace {

namespace hud = client_net::proxy::hud;

TEST(GameGuiRouting, EventsReachTheHudAndChatClicksFindTheirText) {
    testing::FixtureFonts fonts;
    const auto t0 = GuiClock::now();
    GuiFrameBuilder frame(t0);
    frame.set_fonts(&fonts);
    auto owned = std::make_unique<GameHud>(frame.text_state(), nullptr, t0);
    GameHud& hud_elements = *owned;
    frame.set_hud(std::move(owned));
    GameGui game(frame, hud_elements);
    game.apply_event(hud::ChatLine{literal_text("selam"), {}}, false, t0);
    EXPECT_EQ(hud_elements.state().chat.lines.size(), 1u);
    EXPECT_EQ(game.chat_scroll().limit, 1);

    // The style of the chat text under the pointer: line 0 at y 240 - 48.
    frame.build_frame({854, 480, 2, 427, 240}, {}, 0, std::nullopt, 0);
    const SpanStyle* style = game.chat_style_at({6, 193});
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(game.chat_style_at({200, 193}), nullptr);
    EXPECT_EQ(game.chat_style_at({6, 150}), nullptr);
}

}  // namespace
}  // namespace client::gui
