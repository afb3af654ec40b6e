// The HUD state: event sequences and their ticks (titles, the action bar,
// boss bars, hearts, the held item's name).

#include "client/gui/tests/hud_fixture.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <tuple>

namespace client::gui {
namespace {

namespace cn = client_net;
namespace proxy = cn::proxy;
namespace hud = proxy::hud;
using testing::HudFixture;
using ms = std::chrono::milliseconds;

// The times are left at their defaults, 10 + 70 + 20 = 100 ticks, and the alpha comes from the
// ticks left minus the partial tick. Rising, 5 ticks in with partial 0.5 gives 5.5 / 10 × 255 =
// 140.25, cut to 140. Falling, one tick left gives 255 / 20 = 12, and half a tick less gives 6. An
// alpha of zero is reported as no value, which is why the first step expects none.
TEST_F(HudFixture, TheTitleAlphaTimeline) {
    event(hud::Subtitle{literal_text("alt")});
    event(hud::Title{literal_text("Kazandın")});
    EXPECT_EQ(state.title_ticks, 100);
    struct Step {
        int after_ticks;
        float partial;
        std::optional<std::int32_t> alpha;
    };
    // Rising over 10 ticks, 255 for 70, falling over the last 20.
    const std::vector<Step> steps{{0, 0, std::nullopt}, {1, 0, 25},  {4, 0, 127},
                                  {0, 0.5f, 140},       {5, 0, 255}, {70, 0, 255},
                                  {10, 0, 127},         {9, 0, 12},  {0, 0.5f, 6}};
    // Each step's ticks add to those of the steps before, so the order of the list matters; the
    // last entry stands at 99 ticks.
    int done = 0;
    for (const Step& s : steps) {
        ticks(s.after_ticks);
        done += s.after_ticks;
        EXPECT_EQ(title_alpha(state, s.partial), s.alpha) << "after " << done << " ticks";
    }
    // The hundredth tick takes the count to zero, and that is what drops both texts.
    ticks(1);
    EXPECT_FALSE(state.title);
    EXPECT_FALSE(state.subtitle);  // cleared with the title
}

TEST_F(HudFixture, TitleTimesAndClearing) {
    // A negative time leaves that field alone: the stay remains 70 while the two fades become 5,
    // so the next title lasts 5 + 70 + 5 = 80 ticks.
    event(hud::TitleTimes{5, -1, 5});  // no title: only the times change
    EXPECT_EQ(state.title_ticks, 0);
    EXPECT_EQ(std::tie(state.fade_in, state.stay, state.fade_out), std::tuple(5, 70, 5));
    event(hud::Title{literal_text("a")});
    EXPECT_EQ(state.title_ticks, 80);
    // These leave 50 of the 80 ticks, so the 6 below can only come from a restart at 1 + 2 + 3.
    ticks(30);
    event(hud::TitleTimes{1, 2, 3});  // a shown title restarts at the new total
    EXPECT_EQ(state.title_ticks, 6);

    const std::uint64_t stamp = state.title_stamp;
    event(hud::Title{literal_text("a")});  // the same text keeps its stamp
    EXPECT_EQ(state.title_stamp, stamp);
    // Clearing without the reset flag removes the title but keeps the times last set, hence a stay
    // of 2; with the flag the times return to 10, 70 and 20.
    event(hud::ClearTitles{false});
    EXPECT_FALSE(state.title);
    EXPECT_GT(state.title_stamp, stamp);
    EXPECT_EQ(state.stay, 2);
    event(hud::ClearTitles{true});
    EXPECT_EQ(std::tie(state.fade_in, state.stay, state.fade_out), std::tuple(10, 70, 20));

    // Times at the 32-bit limit saturate instead of wrapping negative.
    constexpr std::int32_t most = std::numeric_limits<std::int32_t>::max();
    event(hud::TitleTimes{most, most, most});
    event(hud::Title{literal_text("b")});
    EXPECT_EQ(state.title_ticks, most);
    // One tick below the maximum the title is already in its fade-out, just short of full, so the
    // alpha is cut to 254.
    ticks(1);
    EXPECT_EQ(title_alpha(state, 0), 254);  // the fade-out alone spans all of it
    // The title is still shown, so new times restart its count at the saturated total. That is far
    // above the fade-out of 10, and with no fade-in the alpha is full at once.
    event(hud::TitleTimes{0, most, 10});
    EXPECT_EQ(state.title_ticks, most);
    EXPECT_EQ(title_alpha(state, 0), 255);
}

// The bar lasts 60 ticks and fades over the last 20. After 50 ticks 10 are left, 10 / 20 × 255 =
// 127; half a tick later 9.5 / 20 × 255 = 121.
TEST_F(HudFixture, TheActionBarFadesOverItsLastSecond) {
    event(hud::ActionBar{literal_text("Hazır")});
    EXPECT_EQ(action_bar_alpha(state, 0), 255);
    ticks(50);
    EXPECT_EQ(action_bar_alpha(state, 0), 127);
    EXPECT_EQ(action_bar_alpha(state, 0.5f), 121);
    ticks(10);
    EXPECT_EQ(action_bar_alpha(state, 0), std::nullopt);
    EXPECT_TRUE(state.action_bar);  // kept, only not shown
}

TEST_F(HudFixture, BossBarsByUuid) {
    const Uuid a = Uuid::from_halves(1, 1), b = Uuid::from_halves(2, 2);
    event(hud::BossBar{a, proxy::boss_bar::Add{literal_text("A"), 0.5f, 2, 1, 0}}, t0);
    event(hud::BossBar{b, proxy::boss_bar::Add{literal_text("B"), 1.0f, 0, 0, 0}}, t0);
    std::uint64_t stamp = state.boss_stamp;
    // Progress faster than 100 ms apart slides from what is shown.
    event(hud::BossBar{a, proxy::boss_bar::Progress{1.0f}}, t0 + ms(50));
    // 50 ms into the slide from 0.5 to 1 the bar shows 0.75, and the new slide starts there
    // instead of jumping. Progress leaves the stamp alone, as do a name or style equal to the
    // current one.
    event(hud::BossBar{a, proxy::boss_bar::Progress{0.0f}}, t0 + ms(100));
    EXPECT_FLOAT_EQ(state.boss_bars[0].progress_from, 0.75f);
    EXPECT_EQ(state.boss_stamp, stamp);
    event(hud::BossBar{a, proxy::boss_bar::Name{literal_text("A")}});
    event(hud::BossBar{a, proxy::boss_bar::Style{2, 1}});
    EXPECT_EQ(state.boss_stamp, stamp);
    event(hud::BossBar{a, proxy::boss_bar::Style{3, 1}});
    EXPECT_GT(state.boss_stamp, stamp);
    // An add for a known bar replaces it in place.
    event(hud::BossBar{a, proxy::boss_bar::Add{literal_text("A2"), 0.1f, 0, 0, 0}}, t0);
    ASSERT_EQ(state.boss_bars.size(), 2u);
    EXPECT_TRUE(same_text(state.boss_bars[0].name, literal_text("A2")));
    // Taken again after the replacing add, so the next check concerns only the removal of a bar
    // that is not there.
    stamp = state.boss_stamp;
    event(hud::BossBar{Uuid::from_halves(9, 9), proxy::boss_bar::Remove{}});
    EXPECT_EQ(state.boss_stamp, stamp);
    event(hud::BossBar{a, proxy::boss_bar::Remove{}});
    ASSERT_EQ(state.boss_bars.size(), 1u);
    EXPECT_EQ(state.boss_bars[0].uuid, b);
}

TEST_F(HudFixture, TheResetKeepsChatAndActionBar) {
    event(hud::ActionBar{literal_text("x")});
    event(hud::ChatLine{literal_text("merhaba"), {}});
    event(hud::Title{literal_text("t")});
    event(hud::BossBar{Uuid::from_halves(1, 1),
                       proxy::boss_bar::Add{literal_text("A"), 0.5f, 0, 0, 0}});
    event(hud::TeamUpdate{"red", proxy::team::AddPlayers{{"ali"}}});
    event(hud::TitleTimes{1, 1, 1});
    // Read after the team was added, so a higher stamp below is the reset's own doing.
    const std::uint64_t board = state.scoreboard.stamp;
    event(hud::ConfigurationEntered{});
    EXPECT_TRUE(state.boss_bars.empty());
    EXPECT_FALSE(state.title);
    EXPECT_TRUE(state.scoreboard.teams.empty());
    EXPECT_GT(state.scoreboard.stamp, board);
    EXPECT_EQ(state.stay, 70);
    EXPECT_TRUE(state.action_bar);
    EXPECT_EQ(state.chat.messages.size(), 1u);
}

// Taking a snapshot also updates the state: it compares the health with the last one seen, and a
// drop sets the tick until which the hearts blink. The calls therefore have to run in this order.
TEST_F(HudFixture, HeartsBlinkWhenHealthDrops) {
    HudInput input;
    input.status.health = 20;
    StatusSnapshot s = status_snapshot(state, input, t0);
    EXPECT_FALSE(s.blinking);
    input.status.health = 13.5f;  // shown as 14
    s = status_snapshot(state, input, t0 + ms(10));
    EXPECT_EQ(s.health, 14);
    EXPECT_EQ(s.display_health, 20);
    EXPECT_EQ(state.blink_until, 20u);
    std::vector<bool> blinking;
    // The health no longer changes here, so repeated snapshots do not extend the blink; only the
    // tick count moves.
    for (int t = 0; t < 21; ++t) {
        blinking.push_back(status_snapshot(state, input, t0 + ms(10)).blinking);
        ticks(1);
    }
    // ((20 - t) / 3) odd: on for ticks 3-5, 9-11 and 15-17.
    const std::vector<bool> expected{false, false, false, true, true,  true,  false,
                                     false, false, true,  true, true,  false, false,
                                     false, true,  true,  true, false, false, false};
    EXPECT_EQ(blinking, expected);
    // The old health stays on display until more than a second after the drop at 10 ms: 990 ms is
    // too early, 1001 ms is enough.
    EXPECT_EQ(status_snapshot(state, input, t0 + ms(1000)).display_health, 20);
    EXPECT_EQ(status_snapshot(state, input, t0 + ms(1011)).display_health, 14);
    input.status.health = 18;  // rising does not blink
    const std::uint64_t until = state.blink_until;
    status_snapshot(state, input, t0 + ms(1100));
    EXPECT_EQ(state.blink_until, until);
    input.status.health = 4;
    EXPECT_EQ(status_snapshot(state, input, t0 + ms(1200)).kind, StatusKind::Shaking);
    // Mode 1 hides the hearts but keeps the hotbar; mode 3 loses the hotbar too.
    state.game_mode = 1;
    EXPECT_EQ(status_snapshot(state, input, t0).kind, StatusKind::Hidden);
    EXPECT_TRUE(status_snapshot(state, input, t0).show_hotbar);
    state.game_mode = 3;
    EXPECT_FALSE(status_snapshot(state, input, t0).show_hotbar);
}

TEST_F(HudFixture, TheHeldItemsNameShowsForTwoSeconds) {
    HudInput input;
    input.held_item_name = "Kılıç";
    // The first tick that sees a new name starts the count at 40; later ticks with the same name
    // count down.
    tick_hud(state, input.held_item_name);
    EXPECT_EQ(state.held_name_ticks, 40);
    std::vector<std::int32_t> alphas;
    for (int t = 0; t < 40; ++t) {
        const StatusSnapshot s = status_snapshot(state, input, t0);
        // Read before the tick, so entry t is the alpha with 40 - t ticks left: ticks left × 256 /
        // 10, capped at 255.
        alphas.push_back(s.held_name ? s.name_alpha : 0);
        tick_hud(state, input.held_item_name);
    }
    EXPECT_EQ(alphas[0], 255);
    EXPECT_EQ(alphas[30], 255);  // 10 ticks left: 256, capped
    EXPECT_EQ(alphas[31], 230);  // 9 ticks left
    EXPECT_EQ(alphas[39], 25);   // 1 tick left
    EXPECT_EQ(state.held_name_ticks, 0);
    tick_hud(state, std::string("Yay"));  // another item
    EXPECT_EQ(state.held_name_ticks, 40);
    // An empty hand ends the name at once, without a fade.
    tick_hud(state, std::nullopt);
    EXPECT_EQ(state.held_name_ticks, 0);
}

}  // namespace
}  // namespace client::gui
