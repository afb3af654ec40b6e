// The HUD state: event sequences and their ticks (titles, the action bar,
// boss bars, hearts, the held item's name), the chat's lines, scrolling
// and fading, the status bars', boss bars' and texts' geometry, the
// frame's slots, and the translation table.

#include "client/gui/game_gui.hpp"
#include "client/gui/hud_draw.hpp"
#include "client/gui/tests/fixture_fonts.hpp"
#include "client/gui/translations.hpp"
#include "client/resources/tests/fixtures.hpp"

#include <gtest/gtest.h>

#include <limits>

#include <map>
#include <set>
#include <tuple>

namespace client::gui {
namespace {

namespace cn = client_net;
namespace proxy = cn::proxy;
namespace hud = proxy::hud;
using testing::FixtureFonts;
using ms = std::chrono::milliseconds;

struct HudFixture : ::testing::Test {
    FixtureFonts fonts;
    GuiTextState text;
    MonotonicTime t0{};
    HudState state = new_hud_state(t0);

    HudFixture() { text.fonts = &fonts; }
    void event(proxy::HudEvent e, MonotonicTime at = {}, bool chat_open = false) {
        apply_hud_event(state, std::move(e), text, at, chat_open);
    }
    void ticks(int n) {
        for (int i = 0; i < n; ++i) tick_hud(state, std::nullopt);
    }
};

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
    int done = 0;
    for (const Step& s : steps) {
        ticks(s.after_ticks);
        done += s.after_ticks;
        EXPECT_EQ(title_alpha(state, s.partial), s.alpha) << "after " << done << " ticks";
    }
    ticks(1);
    EXPECT_FALSE(state.title);
    EXPECT_FALSE(state.subtitle);  // cleared with the title
}

TEST_F(HudFixture, TitleTimesAndClearing) {
    event(hud::TitleTimes{5, -1, 5});  // no title: only the times change
    EXPECT_EQ(state.title_ticks, 0);
    EXPECT_EQ(std::tie(state.fade_in, state.stay, state.fade_out), std::tuple(5, 70, 5));
    event(hud::Title{literal_text("a")});
    EXPECT_EQ(state.title_ticks, 80);
    ticks(30);
    event(hud::TitleTimes{1, 2, 3});  // a shown title restarts at the new total
    EXPECT_EQ(state.title_ticks, 6);

    const std::uint64_t stamp = state.title_stamp;
    event(hud::Title{literal_text("a")});  // the same text keeps its stamp
    EXPECT_EQ(state.title_stamp, stamp);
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
    ticks(1);
    EXPECT_EQ(title_alpha(state, 0), 254);  // the fade-out alone spans all of it
    event(hud::TitleTimes{0, most, 10});
    EXPECT_EQ(state.title_ticks, most);
    EXPECT_EQ(title_alpha(state, 0), 255);
}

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
    const Uuid a{1, 1}, b{2, 2};
    event(hud::BossBar{a, proxy::boss_bar::Add{literal_text("A"), 0.5f, 2, 1, 0}}, t0);
    event(hud::BossBar{b, proxy::boss_bar::Add{literal_text("B"), 1.0f, 0, 0, 0}}, t0);
    std::uint64_t stamp = state.boss_stamp;
    // Progress faster than 100 ms apart slides from what is shown.
    event(hud::BossBar{a, proxy::boss_bar::Progress{1.0f}}, t0 + ms(50));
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
    stamp = state.boss_stamp;
    event(hud::BossBar{Uuid{9, 9}, proxy::boss_bar::Remove{}});
    EXPECT_EQ(state.boss_stamp, stamp);
    event(hud::BossBar{a, proxy::boss_bar::Remove{}});
    ASSERT_EQ(state.boss_bars.size(), 1u);
    EXPECT_EQ(state.boss_bars[0].uuid, b);
}

TEST_F(HudFixture, TheResetKeepsChatAndActionBar) {
    event(hud::ActionBar{literal_text("x")});
    event(hud::ChatLine{literal_text("merhaba"), {}});
    event(hud::Title{literal_text("t")});
    event(hud::BossBar{Uuid{1, 1}, proxy::boss_bar::Add{literal_text("A"), 0.5f, 0, 0, 0}});
    event(hud::TeamUpdate{"red", proxy::team::AddPlayers{{"ali"}}});
    event(hud::TitleTimes{1, 1, 1});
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
    for (int t = 0; t < 21; ++t) {
        blinking.push_back(status_snapshot(state, input, t0 + ms(10)).blinking);
        ticks(1);
    }
    // ((20 - t) / 3) odd: on for ticks 3-5, 9-11 and 15-17.
    const std::vector<bool> expected{false, false, false, true, true,  true,  false,
                                     false, false, true,  true, true,  false, false,
                                     false, true,  true,  true, false, false, false};
    EXPECT_EQ(blinking, expected);
    EXPECT_EQ(status_snapshot(state, input, t0 + ms(1000)).display_health, 20);
    EXPECT_EQ(status_snapshot(state, input, t0 + ms(1011)).display_health, 14);
    input.status.health = 18;  // rising does not blink
    const std::uint64_t until = state.blink_until;
    status_snapshot(state, input, t0 + ms(1100));
    EXPECT_EQ(state.blink_until, until);
    input.status.health = 4;
    EXPECT_EQ(status_snapshot(state, input, t0 + ms(1200)).kind, StatusKind::Shaking);
    state.game_mode = 1;
    EXPECT_EQ(status_snapshot(state, input, t0).kind, StatusKind::Hidden);
    EXPECT_TRUE(status_snapshot(state, input, t0).show_hotbar);
    state.game_mode = 3;
    EXPECT_FALSE(status_snapshot(state, input, t0).show_hotbar);
}

TEST_F(HudFixture, TheHeldItemsNameShowsForTwoSeconds) {
    HudInput input;
    input.held_item_name = "Kılıç";
    tick_hud(state, input.held_item_name);
    EXPECT_EQ(state.held_name_ticks, 40);
    std::vector<std::int32_t> alphas;
    for (int t = 0; t < 40; ++t) {
        const StatusSnapshot s = status_snapshot(state, input, t0);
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
    tick_hud(state, std::nullopt);
    EXPECT_EQ(state.held_name_ticks, 0);
}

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

using Placed = std::tuple<std::string, std::int32_t, std::int32_t>;

struct HudDrawFixture : HudFixture {
    std::uint32_t random = 0;
    SpriteNames sprites;
    DrawListState store;
    GuiDrawList list{store, {&fonts, &random}, &sprites, 427, 240};

    // Every sprite drawn, by id and top-left corner.
    std::multiset<Placed> placed() const {
        std::multiset<Placed> out;
        for (const DrawLayer& layer : store.layers)
            for (const DrawItem& item : layer.items)
                if (item.pipeline == GuiPipeline::Textured)
                    out.insert({sprites.ids[static_cast<std::size_t>(item.vertices[0].u)],
                                item.bounds->x, item.bounds->y});
        return out;
    }
    std::size_t count(std::string_view id) const {
        std::size_t n = 0;
        for (const auto& s : sprites.ids) n += s == id;
        return n;
    }
};

TEST_F(HudDrawFixture, HeartsFoodAndTheHotbar) {
    StatusSnapshot s;
    s.health = s.display_health = 20;
    s.food = 19;
    s.selected_slot = 12;  // beyond the hotbar: the ninth slot
    s.show_hotbar = true;
    draw_status_bars(list, text, s, 427, 240);
    const auto p = placed();
    const std::int32_t cx = 213;
    EXPECT_EQ(p.count({"hud/hotbar", cx - 91, 218}), 1u);
    EXPECT_EQ(p.count({"hud/hotbar_selection", cx - 92 + 160, 217}), 1u);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(p.count({"hud/heart/container", cx - 91 + 8 * i, 201}), 1u);
        EXPECT_EQ(p.count({"hud/heart/full", cx - 91 + 8 * i, 201}), 1u);
    }
    // Drawn from the tenth heart to the first.
    EXPECT_EQ(sprites.ids[2], "hud/heart/container");
    EXPECT_EQ(p.count({"hud/food_half", cx + 10, 201}), 1u);
    EXPECT_EQ(count("hud/food_full"), 9u);
    EXPECT_EQ(p.count({"hud/experience_bar_background", 122, 211}), 1u);
    EXPECT_EQ(count("hud/hotbar_offhand_left"), 0u);
}

TEST_F(HudDrawFixture, HeartRowsHalvesAndShaking) {
    struct Case {
        std::int32_t health;
        std::size_t containers, full, half;
    };
    for (const Case& c : std::vector<Case>{{21, 11, 10, 1}, {7, 10, 3, 1}, {0, 10, 0, 0}}) {
        SCOPED_TRACE(c.health);
        store = DrawListState();
        sprites.ids.clear();
        StatusSnapshot s;
        s.health = s.display_health = c.health;
        draw_status_bars(list, text, s, 427, 240);
        EXPECT_EQ(count("hud/heart/container"), c.containers);
        EXPECT_EQ(count("hud/heart/full"), c.full);
        EXPECT_EQ(count("hud/heart/half"), c.half);
        if (c.health == 21) {
            EXPECT_EQ(placed().count({"hud/heart/half", 213 - 91, 191}), 1u);
        }
    }
    // Shaking moves some hearts down by one pixel, the same way each time
    // for one seed.
    auto rows_of = [&](std::uint64_t seed) {
        store = DrawListState();
        sprites.ids.clear();
        StatusSnapshot s;
        s.health = s.display_health = 4;
        s.kind = StatusKind::Shaking;
        s.heart_seed = seed;
        draw_status_bars(list, text, s, 427, 240);
        std::set<std::int32_t> ys;
        for (const auto& [id, x, y] : placed())
            if (id == "hud/heart/container") ys.insert(y);
        return ys;
    };
    const auto shaken = rows_of(7);
    EXPECT_EQ(shaken, rows_of(7));
    for (std::int32_t y : shaken) EXPECT_TRUE(y == 201 || y == 202);
}

TEST_F(HudDrawFixture, HugeHealthDrawsOnlyTheRowsOnScreen) {
    auto hearts = [&](std::int32_t health, std::int32_t gui_height) {
        store = DrawListState();
        sprites.ids.clear();
        StatusSnapshot s;
        s.health = s.display_health = health;
        s.kind = StatusKind::Shaking;
        s.heart_seed = 5;
        draw_status_bars(list, text, s, 427, gui_height);
        std::multiset<Placed> out;
        for (const Placed& p : placed())
            if (std::get<0>(p).starts_with("hud/heart/")) out.insert(p);
        return out;
    };
    // 200 hearts in rows 3 pixels apart: on a screen 60 high the rows above
    // its top are left out, and the rest shake as on a tall screen.
    std::multiset<Placed> expected;
    for (const auto& [id, x, y] : hearts(400, 240))
        if (y - 180 >= -9) expected.insert({id, x, y - 180});
    const auto shown = hearts(400, 60);
    EXPECT_EQ(shown, expected);
    EXPECT_LT(shown.size(), 2 * 200u);
    // A server's largest health draws a screenful, not a billion hearts.
    EXPECT_LE(hearts(std::numeric_limits<std::int32_t>::max(), 240).size(), 2 * 710u);
}

TEST_F(HudDrawFixture, BossBarsStopAtAThirdOfTheScreen) {
    for (std::uint8_t i = 0; i < 6; ++i)
        state.boss_bars.push_back({Uuid{i, i}, literal_text("Boss"), std::uint8_t(i == 1 ? 9 : i),
                                   std::uint8_t(i == 0 ? 2 : 0), 0, 0, t0});
    const std::vector<std::int32_t> widths{0, 182, 5, 5, 5, 5};
    draw_boss_bar_list(state, list, text, widths, 427, 240);
    // Bars at y 12, 31, 50, 69; the next would start at 88 > 80.
    EXPECT_EQ(count("boss_bar/pink_background"), 1u);
    EXPECT_EQ(count("boss_bar/pink_progress"), 0u);  // width 0: background only
    EXPECT_EQ(count("boss_bar/notched_10_background"), 1u);
    EXPECT_EQ(count("boss_bar/white_progress"), 1u);  // unknown colour
    EXPECT_EQ(placed().count({"boss_bar/white_progress", 213 - 91, 31}), 1u);
    EXPECT_EQ(count("boss_bar/green_background"), 1u);
    EXPECT_EQ(count("boss_bar/yellow_background"), 0u);
    EXPECT_EQ(boss_bar_overlay_name(5), std::nullopt);
}

std::vector<std::int32_t> fill_colours(const DrawListState& store) {
    std::vector<std::int32_t> out;
    for (const DrawLayer& layer : store.layers)
        for (const DrawItem& item : layer.items)
            if (item.pipeline == GuiPipeline::Plain)
                out.push_back(static_cast<std::int32_t>(item.vertices[0].colour));
    return out;
}

TEST_F(HudFixture, ChatLinesScrollWithTheOpenChat) {
    for (int i = 0; i < 30; ++i) event(hud::ChatLine{literal_text("m" + std::to_string(i)), {}});
    EXPECT_EQ(state.chat.lines.size(), 30u);
    state.chat.scroll.offset = 5;
    // 150 characters of 6 pixels: lines of 53, 53 and 44.
    event(hud::ChatLine{literal_text(std::string(150, 'x')), {}}, {}, true);
    EXPECT_EQ(state.chat.lines.size(), 33u);
    EXPECT_EQ(state.chat.scroll.offset, 8);
    EXPECT_EQ(state.chat.scroll.second, 1);
    EXPECT_EQ(state.chat.lines[0].chars.size(), 45u);  // the last line, indented
    EXPECT_EQ(state.chat.lines[0].chars[0].ch, U' ');
    EXPECT_EQ(state.chat.lines[2].chars.size(), 53u);

    std::uint32_t random = 0;
    DrawListState store;
    GuiDrawList list(store, {&fonts, &random}, nullptr, 427, 240);
    select_chat_lines(state.chat, true, state.tick_count);
    EXPECT_EQ(state.chat.visible.size(), 20u);
    draw_chat_lines(state.chat, list, 240, true, 1.0f);
    const auto colours = fill_colours(store);
    EXPECT_NE(std::find(colours.begin(), colours.end(), std::int32_t(0x60CC3333u)), colours.end());

    // Scrolled to the bottom a new message neither scrolls nor marks.
    state.chat.scroll = {0, 0, state.chat.scroll.limit};
    event(hud::ChatLine{literal_text("son"), {}}, {}, true);
    EXPECT_EQ(state.chat.scroll.offset, 0);
    EXPECT_EQ(state.chat.scroll.second, 0);
}

TEST_F(HudFixture, ChatKeepsAHundredMessagesAndLines) {
    for (int i = 0; i < 101; ++i)
        event(hud::ChatLine{literal_text(i == 0 ? std::string(150, 'y') : "m"), {}});
    EXPECT_EQ(state.chat.messages.size(), 100u);
    EXPECT_EQ(state.chat.lines.size(), 100u);
    // The rewrap rebuilds from the 100 messages kept: the long one is gone.
    state.chat.needs_rewrap = true;
    std::uint64_t stamp = state.chat_stamp;
    HudLayers layers;
    layers.gui_height = 240;
    draw_chat_element(state.chat, stamp, text, layers, false, 1.0f, state.tick_count);
    EXPECT_GT(stamp, state.chat_stamp);
    EXPECT_FALSE(state.chat.needs_rewrap);
    EXPECT_EQ(state.chat.lines.size(), 100u);
    for (const ChatLine& l : state.chat.lines) EXPECT_EQ(l.chars.size(), 1u);
}

TEST_F(HudFixture, ClosedChatLinesFadeAfterNineSeconds) {
    event(hud::ChatLine{literal_text("a"), {}});
    const auto alpha_at = [&](int age) {
        HudState copy = state;
        for (int i = 0; i < age; ++i) tick_hud(copy, std::nullopt);
        select_chat_lines(copy.chat, false, copy.tick_count);
        return copy.chat.visible.empty() ? 0.0f : copy.chat.visible[0].opacity;
    };
    EXPECT_EQ(alpha_at(0), 1.0f);
    EXPECT_EQ(alpha_at(180), 1.0f);
    EXPECT_FLOAT_EQ(alpha_at(190), 0.25f);
    EXPECT_EQ(alpha_at(200), 0.0f);
    // Open, with at most 20 lines and no scroll: every line, no bar.
    for (int i = 0; i < 19; ++i) event(hud::ChatLine{literal_text("b"), {}});
    select_chat_lines(state.chat, true, state.tick_count + 500);
    EXPECT_EQ(state.chat.visible.size(), 20u);
    std::uint32_t random = 0;
    DrawListState store;
    GuiDrawList list(store, {&fonts, &random}, nullptr, 427, 240);
    draw_chat_lines(state.chat, list, 240, true, 1.0f);
    for (std::int32_t c : fill_colours(store)) {
        EXPECT_NE(static_cast<std::uint32_t>(c) & 0xFFFFFF, 0x3333AAu);
        EXPECT_NE(static_cast<std::uint32_t>(c) & 0xFFFFFF, 0xCCCCCCu);
    }
}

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
        game = std::make_unique<GameGui>(frame, *hud, nullptr);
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
    players[0].id = Uuid{0, 1};
    players[0].profile = proxy::PlayerProfile{Uuid{0, 1}, "ayse", std::nullopt};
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
    game->apply_event(
        hud::BossBar{Uuid{5, 5}, proxy::boss_bar::Add{literal_text("Bomba"), 0.5f, 2, 0, 0}}, false,
        t0);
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

TEST(Translations, EnglishUnderTurkishAndPlaceholders) {
    EXPECT_EQ(rewrite_placeholders("%d, %1$.2f ve %%"), "%s, %1$s ve %%");
    for (const auto& [in, out] :
         std::vector<std::pair<std::string, std::string>>{{"%5d", "%s"},
                                                          {"%.2f", "%s"},
                                                          {"%s", "%s"},
                                                          {"%1$s", "%1$s"},
                                                          {"%x", "%x"},
                                                          {"%", "%"},
                                                          {"100%", "100%"},
                                                          {"%D", "%D"},
                                                          {"%12$d", "%12$s"},
                                                          {"ş%dğ", "ş%sğ"}})
        EXPECT_EQ(rewrite_placeholders(in), out) << in;

    TranslationTable t;
    EXPECT_TRUE(read_language_file(R"({"a": true, "b": 2, "c": 1.5, "d": null, "e": [1],
                                       "f": -3, "g": 2.0})",
                                   t));
    EXPECT_EQ(
        t, (TranslationTable{{"a", "true"}, {"b", "2"}, {"c", "1.5"}, {"f", "-3"}, {"g", "2.0"}}));
    EXPECT_TRUE(read_language_file("\xEF\xBB\xBF{\"k\": \"v\"} \r\n", t));
    EXPECT_EQ(t.at("k"), "v");
    EXPECT_FALSE(read_language_file(R"({"k": "w"} x)", t));
    EXPECT_FALSE(read_language_file(R"(["k"])", t));
    EXPECT_EQ(t.at("k"), "v");

    struct Layers final : resources::ResourceSource {
        std::map<std::string, std::vector<std::string>> copies;
        tl::expected<std::optional<resources::Bytes>, ClientError> read(
            std::string_view) const override {
            return std::optional<resources::Bytes>{};
        }
        tl::expected<std::vector<resources::Bytes>, ClientError> read_every_layer(
            std::string_view path) const override {
            std::vector<resources::Bytes> out;
            if (auto it = copies.find(std::string(path)); it != copies.end())
                for (const auto& c : it->second) out.push_back(resources::testing::to_bytes(c));
            return out;
        }
        std::vector<std::string> namespaces() const override { return {"minecraft", "pack"}; }
    } layers;
    layers.copies["assets/minecraft/lang/en_us.json"] = {R"({"jar": "Jar", "only": "Only"})",
                                                         R"({"packonly": "Pack"})"};
    layers.copies["assets/minecraft/lang/tr_tr.json"] = {R"({"jar": "Kavanoz"})", "{bozuk"};
    layers.copies["assets/pack/lang/tr_tr.json"] = {R"({"x": "%d adet"})"};
    const TranslationTable table = load_translation_table(layers);
    EXPECT_EQ(table.at("jar"), "Kavanoz");
    EXPECT_EQ(table.at("only"), "Only");
    EXPECT_EQ(table.at("packonly"), "Pack");
    EXPECT_EQ(table.at("x"), "%s adet");
    const LanguageLookup lookup = language_lookup(std::make_shared<const TranslationTable>(table));
    EXPECT_EQ(*lookup("jar"), "Kavanoz");
    EXPECT_EQ(lookup("none"), nullptr);
}

}  // namespace
}  // namespace client::gui
