// A whole HUD through the frame builder: the slots each game mode shows,
// and a second frame with the same inputs reusing every slot.

#include "client/gui/tests/hud_fixture.hpp"

#include <gtest/gtest.h>

namespace client::gui {
namespace {

namespace cn = client_net;
namespace proxy = cn::proxy;
namespace hud = proxy::hud;
using testing::FixtureFonts;
using testing::SpriteNames;
using ms = std::chrono::milliseconds;

// A whole HUD through the frame builder: which slots each mode shows, and
// a second frame with the same inputs reusing every slot.
struct HudFrameFixture : ::testing::Test {
    FixtureFonts fonts;
    SpriteNames sprites;
    GuiClock::time_point t0 = GuiClock::now();
    GuiFrameBuilder frame{t0};
    GameHud* hud = nullptr;
    std::unique_ptr<GameGui> game;

    HudFrameFixture() {
        frame.set_fonts(&fonts);
        frame.set_sprites(&sprites);
        auto owned = std::make_unique<GameHud>(frame.text_state(), nullptr, t0);
        hud = owned.get();
        game = std::make_unique<GameGui>(frame, *hud);
        frame.set_hud(std::move(owned));
    }
    std::vector<int> present(const HudInput& input) {
        frame.build_frame({854, 480, 2, 427, 240}, input, 0, std::nullopt, 0);
        std::vector<int> out;
        for (std::size_t i = 0; i < gui_slot_count; ++i)
            if (frame.layers().slots[i].present) out.push_back(static_cast<int>(i));
        return out;
    }
};

TEST_F(HudFrameFixture, ScriptedHudFrameIsBuiltOnceThenReused) {
    std::vector<proxy::PlayerInfoEntry> players(1);
    players[0].id = Uuid::from_halves(0, 1);
    players[0].profile = proxy::PlayerProfile{Uuid::from_halves(0, 1), "ayse", std::nullopt};
    players[0].listed = true;
    game->apply_event(hud::PlayerInfoUpdate{std::move(players)}, false, t0);
    game->apply_event(hud::TeamUpdate{"red", proxy::team::AddPlayers{{"ayse"}}}, false, t0);
    game->apply_event(
        hud::Scoreboard{proxy::scoreboard::Objective{"kills", literal_text("Leş"), false, {}}},
        false, t0);
    game->apply_event(hud::Scoreboard{proxy::scoreboard::DisplaySlot{1, "kills"}}, false, t0);
    game->apply_event(hud::Scoreboard{proxy::scoreboard::SetScore{"ayse", "kills", 3, {}, {}}},
                      false, t0);
    game->apply_event(hud::ChatLine{literal_text("Merhaba"), {}}, false, t0);
    game->apply_event(hud::ChatLine{literal_text("Hoş geldin"), {}}, false, t0);
    game->apply_event(hud::Title{literal_text("Raunt 1")}, false, t0);
    game->apply_event(hud::BossBar{Uuid::from_halves(5, 5),
                                   proxy::boss_bar::Add{literal_text("Bomba"), 0.5f, 2, 0, 0}},
                      false, t0);
    frame.tick(t0 + ms(600), std::nullopt);  // past the title's fade in

    HudInput input;
    input.tab_list = true;
    input.time = t0 + ms(600);
    EXPECT_EQ(present(input), (std::vector<int>{0, 1, 2, 3, 5, 6, 7}));
    const GuiBuildCounters first = frame.layers().counters;
    EXPECT_EQ(first.slot_builds, 7u);
    EXPECT_TRUE(frame.take_dirty());
    EXPECT_EQ(present(input), (std::vector<int>{0, 1, 2, 3, 5, 6, 7}));
    EXPECT_EQ(frame.layers().counters.slot_builds, first.slot_builds);
    EXPECT_EQ(frame.layers().counters.geometry_joins, first.geometry_joins);
    EXPECT_FALSE(frame.take_dirty());

    // A score change rebuilds the sidebar and the tab list only.
    game->apply_event(hud::Scoreboard{proxy::scoreboard::SetScore{"ayse", "kills", 4, {}, {}}},
                      false, t0);
    present(input);
    EXPECT_EQ(frame.layers().counters.slot_builds, first.slot_builds + 2);
}

TEST_F(HudFrameFixture, GameModesAndTheSwitchedOffHud) {
    HudInput input;
    EXPECT_EQ(present(input), (std::vector<int>{0, 1, 6}));
    hud->state().game_mode = 3;  // spectator: no crosshair or hotbar
    EXPECT_EQ(present(input), (std::vector<int>{1, 6}));
    hud->state().game_mode = 1;
    present(input);
    EXPECT_EQ(sprites.ids.back(), "hud/hotbar_selection");  // creative: no hearts
    input.status.hide_hud = true;
    EXPECT_TRUE(present(input).empty());
    EXPECT_TRUE(frame.geometry().batches.empty());
}

}  // namespace
}  // namespace client::gui
