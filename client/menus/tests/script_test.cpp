// The menus driven as a player would, without a window: the menu font built
// from a fixture pack, the menu state at 854 x 480, the chat line and log, a
// server dialog with a text input and a template button, and the pause menu.

#include "client/fonts/menu_font.hpp"
#include "client/fonts/tests/fixture_files.hpp"
#include "client/gui/tests/fixture_fonts.hpp"
#include "client/gui/tests/fixture_resources.hpp"
#include "client/menus/pause_menu.hpp"
#include "client/menus/screen_input.hpp"

#include <gtest/gtest.h>

#include <fmt/format.h>

namespace client::menus {
namespace {

using namespace std::chrono_literals;
namespace cn = client_net;

// ASCII from U+0020 on, 16 a row in 8 x 8 cells; every glyph 5 pixels wide
// and a space of 4.
gui::testing::FakeResources fixture_pack() {
    std::string rows;
    for (int r = 0; r < 6; ++r) {
        std::string row;
        for (int c = 0; c < 16; ++c) {
            const char ch = static_cast<char>(0x20 + r * 16 + c);
            if (ch == '"' || ch == '\\') row += '\\';
            row += ch == 0x7F ? ' ' : ch;
        }
        rows += (r ? "," : "") + fmt::format("\"{}\"", row);
    }
    gui::testing::FakeResources files;
    files.put("assets/minecraft/font/default.json",
              fmt::format(R"({{"providers":[{{"type":"space","advances":{{" ":4}}}},
                  {{"type":"bitmap","file":"font/ascii.png","height":8,"ascent":7,"chars":[{}]}}]}})",
                          rows));
    files.put("assets/minecraft/textures/font/ascii.png",
              fonts::testing::png_of(128, 48, [](std::uint32_t x, std::uint32_t) {
                  return x % 8 < 5 ? 0xFFFFFFFFu : 0u;
              }));
    return files;
}

struct Script : ::testing::Test {
    gui::GuiAtlas atlas;
    gui::MenuFont font;
    MenuClock::time_point t0{100s};
    MenuState menu;
    gui::testing::FixtureFonts gui_fonts;
    gui::GuiTextState text;

    Script() {
        const auto files = fixture_pack();
        auto built = fonts::create_menu_font(files, atlas);
        EXPECT_TRUE(built.has_value()) << (built ? "" : built.error().display());
        if (built) font = std::move(*built);
        menu = new_menu_state(&font, t0);
        set_window_metrics(menu, {854, 480, gui_scale_for(854, 480, 1)});
        text.fonts = &gui_fonts;
    }
};

TEST_F(Script, ChatLineLogDialogAndPauseMenu) {
    ASSERT_EQ(menu_gui_metrics(menu).width, 854);
    ASSERT_EQ(gui::menu_glyph(font, U'x').advance, 6);
    ASSERT_EQ(gui::menu_glyph(font, U' ').advance, 4);

    // The chat key's own character, 2 ms after it, is dropped.
    menu_key_input(menu, GuiKey::OpenChat, true, t0);
    menu_text_input(menu, "t", t0 + 2ms);
    menu_key_input(menu, GuiKey::OpenChat, false, t0 + 40ms);
    menu_text_input(menu, "a  b", t0 + 50ms);
    EXPECT_EQ(menu_key_input(menu, GuiKey::Enter, true, t0 + 60ms),
              MenuAction(menu_action::SendChat{"a b"}));
    menu_key_input(menu, GuiKey::Enter, false, t0 + 70ms);

    // A text with codes, and a 400-pixel word cut before the glyph that
    // passes 320 pixels.
    push_chat_text(menu.chat_log, font, "\u00A7aSelam \u00A7lherkese", chat_tick(menu, t0 + 1s),
                   false);
    push_chat_text(menu.chat_log, font, std::string(67, 'x'), chat_tick(menu, t0 + 1s), false);
    ASSERT_EQ(menu.chat_log.lines.size(), 3u);
    EXPECT_EQ(menu.chat_log.lines[2].text, "Selam herkese");
    EXPECT_EQ(menu.chat_log.lines[1].text, std::string(53, 'x'));
    EXPECT_EQ(menu.chat_log.lines[0].text, " " + std::string(14, 'x'));
    EXPECT_EQ(menu.chat_log.lines[0].time, 20u);

    // A server dialog: one text input and a button whose custom action
    // carries the input's value.
    auto dialog = std::make_shared<cn::Dialog>();
    dialog->title = cn::RichText{cn::content::Literal{"Komut"}, {}, {}};
    dialog->inputs.push_back({"komut", 200, cn::RichText{cn::content::Literal{"Yaz"}, {}, {}},
                              cn::dialog_input::Text{}});
    cn::dialog_kind::MultiAction actions;
    actions.actions.push_back({cn::RichText{cn::content::Literal{"Gönder"}, {}, {}}, std::nullopt,
                               150,
                               cn::dialog_action::DynamicCustom{"drovstrike:komut", std::nullopt}});
    dialog->kind.emplace<cn::dialog_kind::MultiAction>(std::move(actions));
    WidgetScreen screen = new_widget_screen(screen_source::Dialog{dialog, std::nullopt});
    build_screen_layout(screen, text, 854, 480);

    screen_key_action(screen, text, GuiKey::Tab, false, false, 1.0);  // the warning button first
    ASSERT_TRUE(screen.focus.has_value());
    EXPECT_TRUE(
        std::holds_alternative<widget::WarningButton>(screen.widgets[*screen.focus].payload));
    screen_key_action(screen, text, GuiKey::Tab, false, false, 1.0);
    EXPECT_TRUE(std::holds_alternative<widget::TextInput>(screen.widgets[*screen.focus].payload));
    EXPECT_TRUE(screen_text_input(screen, text, "say \"hi\"", false));
    screen_key_action(screen, text, GuiKey::Tab, false, false, 1.0);
    EXPECT_TRUE(std::holds_alternative<widget::Button>(screen.widgets[*screen.focus].payload));
    const ScreenResponse r = screen_key_action(screen, text, GuiKey::Enter, false, false, 1.0);
    EXPECT_EQ(r.code, ScreenCode::Back);  // the dialog closes after its action
    queue_screen_requests(menu, r.requests, t0 + 2s);
    EXPECT_EQ(menu.click_count, 1u);
    const std::vector<std::uint8_t> payload{
        10,                                             // a compound
        8,  0, 5,   'k', 'o', 'm', 'u', 't',            // a string named "komut"
        0,  8, 's', 'a', 'y', ' ', '"', 'h', 'i', '"',  // its value, unescaped
        0};                                             // the compound's end
    EXPECT_EQ(take_menu_action(menu),
              MenuAction(menu_action::DialogCustomAction{"drovstrike:komut", payload}));

    // The pause menu's buttons.
    menu_key_input(menu, GuiKey::Escape, true, t0 + 3s);
    ASSERT_EQ(menu.mode, MenuMode::Pause);
    const std::vector<PauseButton> buttons = pause_buttons(menu);
    ASSERT_EQ(buttons.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(buttons[i].x, 325);
        EXPECT_EQ(buttons[i].y, 106 + 24 * static_cast<std::int32_t>(i));
        EXPECT_EQ(buttons[i].width, 204);
        EXPECT_EQ(buttons[i].height, 20);
    }
    std::vector<gui::GuiRectInstance> quads;
    gui::MenuTextBatch batch{854, 480, &quads, 2, std::nullopt, {1, 1, 1, 1}};
    draw_pause_menu(menu, batch, font, {});
    EXPECT_FALSE(quads.empty());  // the title and the labels' glyphs
}

}  // namespace
}  // namespace client::menus
