#pragma once
// The HUD state over the fixture fonts, for the tests of its events, chat
// and drawing, and a sprite source that records its lookups.

#include "client/gui/game_gui.hpp"
#include "client/gui/tests/fixture_fonts.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace client::gui::testing {

struct HudFixture : ::testing::Test {
    FixtureFonts fonts;
    GuiTextState text;
    MonotonicTime t0{};
    HudState state = new_hud_state(t0);

    HudFixture() { text.fonts = &fonts; }
    void event(client_net::proxy::HudEvent e, MonotonicTime at = {}, bool chat_open = false) {
        apply_hud_event(state, std::move(e), text, at, chat_open);
    }
    void ticks(int n) {
        for (int i = 0; i < n; ++i) tick_hud(state, std::nullopt);
    }
};

// Records each sprite by the order of its lookup; its draw item carries
// that number as u0.
struct SpriteNames final : SpriteSource {
    std::vector<std::string> ids;
    DrawSprite sprite(std::string_view id) override {
        ids.emplace_back(id);
        DrawSprite s;
        s.u0 = static_cast<float>(ids.size() - 1);
        return s;
    }
};

}  // namespace client::gui::testing
