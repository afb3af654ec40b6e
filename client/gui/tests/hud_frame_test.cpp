// A whole HUD through the frame builder: the slots each game mode shows,
// a second frame with the same inputs reusing every slot, and the chat's
// rows drawn once while it is open.

#include "client/gui/tests/hud_fixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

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
    // The alphas of the chat rows' backgrounds in the frame's geometry: the
    // black quads from the left edge to 332 pixels right of it.
    std::vector<int> chat_backgrounds() const {
        const GuiGeometry& g = frame.geometry();
        const auto x_at = [&](std::uint64_t byte) {
            float x = 0;
            std::memcpy(&x, &g.vertex_bytes[byte], 4);
            return x;
        };
        constexpr std::uint64_t quad = 4 * vertex_size(GuiPipeline::Plain);
        std::vector<int> out;
        for (const GuiBatch& b : g.batches) {
            if (b.pipeline != GuiPipeline::Plain) continue;
            for (std::uint64_t q = b.first_byte; q + quad <= b.end_byte; q += quad) {
                const float a = x_at(q), c = x_at(q + quad / 2);
                if (std::min(a, c) == 0 && std::max(a, c) == 332 && g.vertex_bytes[q + 12] == 0)
                    out.push_back(g.vertex_bytes[q + 15]);
            }
        }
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

// While the chat is open its rows are drawn once, by the open chat; closed
// again, the closed chat is back in the same frame, its rows faded by their
// age.
TEST_F(HudFrameFixture, TheOpenChatDrawsItsRowsOnce) {
    game->apply_event(hud::ChatLine{literal_text("Merhaba"), {}}, false, t0);
    game->apply_event(hud::ChatLine{literal_text("Hoş geldin"), {}}, false, t0);
    HudInput input;
    present(input);
    EXPECT_EQ(chat_backgrounds(), (std::vector<int>{127, 127}));
    const std::uint64_t builds = frame.layers().counters.slot_builds;
    input.chat_open = true;
    EXPECT_EQ(present(input), (std::vector<int>{0, 1, 8}));
    EXPECT_EQ(chat_backgrounds(), (std::vector<int>{127, 127}));
    // Closed with nothing changed, the closed chat's slot is shown as it was.
    input.chat_open = false;
    EXPECT_EQ(present(input), (std::vector<int>{0, 1, 6}));
    EXPECT_EQ(frame.layers().counters.slot_builds, builds + 1);
    EXPECT_EQ(chat_backgrounds(), (std::vector<int>{127, 127}));

    input.chat_open = true;
    present(input);
    game->apply_event(hud::ChatLine{literal_text("Raunt 1"), {}}, true, t0);
    present(input);
    EXPECT_EQ(chat_backgrounds(), (std::vector<int>{127, 127, 127}));

    // Closed at once, the rows are as fresh as when the chat opened.
    input.chat_open = false;
    EXPECT_EQ(present(input), (std::vector<int>{0, 1, 6}));
    EXPECT_EQ(chat_backgrounds(), (std::vector<int>{127, 127, 127}));
    // Open for 190 ticks (at most 100 run a frame), then closed: a quarter
    // opaque, a background of 31.
    input.chat_open = true;
    present(input);
    frame.tick(t0 + ms(5000), std::nullopt);
    frame.tick(t0 + ms(9500), std::nullopt);
    present(input);
    EXPECT_EQ(chat_backgrounds(), (std::vector<int>{127, 127, 127}));
    input.chat_open = false;
    present(input);
    EXPECT_EQ(chat_backgrounds(), (std::vector<int>{31, 31, 31}));
}

}  // namespace
}  // namespace client::gui
