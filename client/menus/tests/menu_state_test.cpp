#include "client/menus/menu_state.hpp"
#include "client/menus/pause_menu.hpp"

#include "client/gui/tests/fixture_menu_font.hpp"

#include <gtest/gtest.h>

namespace client::menus {
namespace {

using namespace std::chrono_literals;

struct MenuFixture : ::testing::Test {
    gui::testing::FixtureMenuFont fixture{gui::MenuGlyph{0, 0, 0, 0, 5, 8, 0, 6}};
    MenuClock::time_point t0{10s};
    MenuState s = new_menu_state(&fixture.font, t0);

    MenuFixture() {
        for (char32_t c = U' '; c < 0x100; ++c)
            fixture.add(c, gui::MenuGlyph{0, 0, 0, 0, 5, 8, 0, 6});
        fixture.add(U' ', gui::MenuGlyph{0, 0, 0, 0, 0, 0, 0, 4});
    }
    std::optional<MenuAction> press(GuiKey key, MenuClock::time_point at) {
        auto a = menu_key_input(s, key, true, at);
        menu_key_input(s, key, false, at);
        return a;
    }
    void gui_size(std::int32_t w, std::int32_t h) {
        set_window_metrics(
            s, {static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h), GuiMetrics{1, w, h}});
    }
};

TEST_F(MenuFixture, ChatOpensDropsTheKeysCharacterAndSends) {
    EXPECT_EQ(menu_key_input(s, GuiKey::OpenChat, true, t0), std::nullopt);
    EXPECT_EQ(s.mode, MenuMode::Chat);
    menu_text_input(s, "t", t0 + 2ms);  // the chat key's own character
    menu_key_input(s, GuiKey::OpenChat, false, t0 + 3ms);
    menu_text_input(s, "a  b", t0 + 20ms);
    EXPECT_EQ(press(GuiKey::Enter, t0 + 30ms), MenuAction(menu_action::SendChat{"a b"}));
    EXPECT_EQ(s.mode, MenuMode::Playing);

    press(GuiKey::OpenCommand, t0 + 1s);
    EXPECT_EQ(chat_line_utf8(s.chat_line), "/");
    press(GuiKey::Escape, t0 + 2s);
    EXPECT_EQ(s.mode, MenuMode::Playing);

    // A held key's repeats do nothing: the chat opened by a press is not
    // closed again by the repeating Escape.
    menu_key_input(s, GuiKey::Escape, true, t0 + 3s);
    EXPECT_EQ(s.mode, MenuMode::Pause);
    menu_key_input(s, GuiKey::Escape, true, t0 + 3s + 50ms);
    EXPECT_EQ(s.mode, MenuMode::Pause);
}

TEST_F(MenuFixture, PauseListGeometrySelectionAndEntries) {
    gui_size(854, 480);
    open_pause_menu(s);
    std::vector<PauseButton> b = pause_buttons(s);
    ASSERT_EQ(b.size(), 3u);
    EXPECT_EQ(b[0].x, 325);
    EXPECT_EQ(b[0].y, 106);
    EXPECT_EQ(b[1].y, 130);
    EXPECT_EQ(b[2].y, 154);
    EXPECT_EQ(b[2].width, 204);
    EXPECT_EQ(b[2].height, 20);
    EXPECT_EQ(pause_layout(855, 480, 3).left, 321);
    EXPECT_EQ(pause_layout(854, 480, 4).top, 100);

    // Hover by the cursor and the keyboard's selection both highlight.
    set_cursor(s, 400, 135);
    EXPECT_EQ(s.pause_hovered, 1u);
    press(GuiKey::Up, t0);  // no selection: the last entry
    EXPECT_EQ(s.pause_selected, 2u);
    b = pause_buttons(s);
    EXPECT_FALSE(b[0].highlighted);
    EXPECT_TRUE(b[1].highlighted);
    EXPECT_TRUE(b[2].highlighted);
    press(GuiKey::Tab, t0);
    EXPECT_EQ(s.pause_selected, 0u);  // wraps
    press(GuiKey::Down, t0);
    press(GuiKey::Down, t0);
    press(GuiKey::Down, t0);
    EXPECT_EQ(s.pause_selected, 2u);  // stops at the end
    set_cursor(s, 324, 135);          // left of the buttons
    EXPECT_EQ(s.pause_hovered, std::nullopt);

    EXPECT_EQ(run_pause_menu_entry(s, 3), std::nullopt);
    EXPECT_EQ(s.click_count, 0u);  // past the list: not even the click
    EXPECT_EQ(press(GuiKey::Enter, t0), MenuAction(menu_action::Quit{}));
    EXPECT_EQ(s.click_count, 1u);

    // The server's dialog adds an entry in second place.
    auto dialog = std::make_shared<client_net::Dialog>();
    set_menu_dialog(s, PauseDialog{dialog, {{"  Sunucu ", 0xFFFFAA00}}});
    EXPECT_EQ(s.pause_selected, std::nullopt);
    EXPECT_EQ(pause_entry_count(s), 4u);
    EXPECT_EQ(pause_buttons(s)[0].y, 100);
    run_pause_menu_entry(s, 1);
    EXPECT_EQ(s.pending_screen, dialog);
    run_pause_menu_entry(s, 2);
    EXPECT_EQ(s.mode, MenuMode::Settings);

    open_pause_menu(s);
    set_cursor(s, 400, 100 + 24 * 3 + 5);
    EXPECT_EQ(menu_click(s, true), MenuAction(menu_action::Quit{}));
    set_cursor(s, 400, 105);
    EXPECT_EQ(menu_click(s, true), std::nullopt);
    EXPECT_EQ(s.mode, MenuMode::Playing);
}

// The title stays at y 40 while the column leaves room for it; on a GUI
// 240 pixels high the column starts at 46 and the title rises above it.
TEST_F(MenuFixture, ThePauseTitleKeepsClearOfTheColumn) {
    struct Case {
        std::int32_t width, height;
        bool dialog_entry;
        float title_top;
    };
    for (const Case c :
         {Case{854, 480, false, 40}, Case{427, 240, false, 34}, Case{427, 240, true, 28}}) {
        gui_size(c.width, c.height);
        if (c.dialog_entry)
            set_menu_dialog(
                s, PauseDialog{std::make_shared<client_net::Dialog>(), {{"Sunucu", 0xFFFFFFFF}}});
        open_pause_menu(s);
        std::vector<gui::GuiRectInstance> quads;
        gui::MenuTextBatch batch{static_cast<float>(c.width),
                                 static_cast<float>(c.height),
                                 &quads,
                                 2,
                                 std::nullopt,
                                 {1, 1, 1, 1}};
        draw_pause_menu(s, batch, fixture.font, {});
        const std::int32_t column = pause_buttons(s)[0].y;
        // The labels sit inside their buttons: what lies above the column
        // is the title with its shadow.
        float top = 1e9f, bottom = -1e9f;
        for (const gui::GuiRectInstance& q : quads) {
            const float y0 = (1 - q.rect[1]) * static_cast<float>(c.height) / 2;
            const float y1 = (1 - q.rect[3]) * static_cast<float>(c.height) / 2;
            if (y0 >= static_cast<float>(column)) continue;
            top = std::min(top, y0);
            bottom = std::max(bottom, y1);
        }
        SCOPED_TRACE(c.height);
        EXPECT_NEAR(top, c.title_top, 0.01);
        EXPECT_LE(bottom, static_cast<float>(column) - 2);
    }
}

TEST_F(MenuFixture, PendingActionsComeOutOldestFirst) {
    queue_menu_action(s, menu_action::Respawn{});
    gui_size(854, 480);
    open_pause_menu(s);
    set_cursor(s, 400, 160);
    // The click's own action waits behind the older one.
    EXPECT_EQ(menu_click(s, true), MenuAction(menu_action::Respawn{}));
    EXPECT_EQ(take_menu_action(s), MenuAction(menu_action::Quit{}));
    EXPECT_EQ(take_menu_action(s), std::nullopt);
}

TEST_F(MenuFixture, WheelScrollsTheOpenLogBySevenLinesAStep) {
    for (int i = 0; i < 40; ++i) s.chat_log.lines.push_back({"l", 0});
    press(GuiKey::OpenChat, t0);
    menu_scroll(s, 1);
    EXPECT_EQ(s.chat_log.scroll, 7u);
    menu_scroll(s, 0.5f);
    menu_scroll(s, 0.5f);
    EXPECT_EQ(s.chat_log.scroll, 14u);  // half steps add up
    menu_scroll(s, 10);
    menu_scroll(s, 10);
    EXPECT_EQ(s.chat_log.scroll, 20u);  // 40 lines, 20 in view
    s.chat_log.new_below = true;
    menu_scroll(s, -5);
    menu_scroll(s, -5);
    menu_scroll(s, -5);
    EXPECT_EQ(s.chat_log.scroll, 0u);
    EXPECT_FALSE(s.chat_log.new_below);
    menu_scroll(s, NAN);
    EXPECT_EQ(s.chat_log.scroll, 0u);
}

TEST_F(MenuFixture, DialogLabelsAreTrimmedAcrossRuns) {
    const std::vector<MenuTextPart> parts{{" ", 1}, {" a", 2}, {"\x01", 3}, {"b ", 4}, {"  ", 5}};
    std::vector<MenuRun> runs = menu_runs_from_parts(fixture.font, parts);
    ASSERT_EQ(runs.size(), 4u);  // the part of glyphs the font lacks is gone
    trim_menu_runs(runs);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].chars, std::vector<char32_t>{U'a'});
    EXPECT_EQ(runs[0].argb, 2u);
    EXPECT_EQ(runs[1].chars, std::vector<char32_t>{U'b'});
    std::vector<MenuRun> blank =
        menu_runs_from_parts(fixture.font, std::vector<MenuTextPart>{{"  ", 1}});
    trim_menu_runs(blank);
    EXPECT_TRUE(blank.empty());
}

}  // namespace
}  // namespace client::menus
