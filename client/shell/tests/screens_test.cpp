// The widget screens inside the client: the death screen and the server's
// dialogs opened from the network's messages, input routed to them before
// the menus, and the chat and carried stack the menus show.

#include "client/gui/gui_renderer.hpp"
#include "client/gui/tests/fixture_menu_font.hpp"
#include "client/menus/screen_input.hpp"
#include "client/shell/tests/screens_fixture.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <limits>

namespace client::shell {
namespace {

using namespace testing;
namespace ev = client_net::net_event;
namespace hud = client_net::proxy::hud;
namespace ss = menus::screen_source;
using namespace std::chrono_literals;

const Clock::time_point t0 = Clock::time_point{} + 1000s;

void press(GameState& g, GuiKey key, Clock::time_point now = t0) {
    gui_key_input(g.gui, key, true, now);
    gui_key_input(g.gui, key, false, now);
}

std::unique_ptr<client_net::Dialog> notice_dialog(std::string title) {
    auto d = std::make_unique<client_net::Dialog>();
    d->title = client_net::RichText{client_net::content::Literal{std::move(title)}, {}, {}};
    return d;
}

// A 1280 x 720 window (GUI 427 x 240 at scale 3) with the screen laid out.
void lay_out(GameState& g) {
    menus::set_window_metrics(g.gui.menu, {1280, 720, menus::gui_scale_for(1280, 720, 0)});
    ASSERT_TRUE(g.gui.screen);
    menus::build_screen_layout(*g.gui.screen, g.gui.text_state(), 427, 240);
}

std::optional<menus::MenuAction> click_at(GameState& g, float gui_x, float gui_y,
                                          Clock::time_point now) {
    gui_cursor_moved(g.gui, gui_x * 3, gui_y * 3);
    auto action = gui_mouse_button(g.gui, true, now);
    gui_mouse_button(g.gui, false, now);
    return action;
}

TEST(ShellScreens, DeathScreenTakesTheInputAndItsRespawnButtonWakesAfterASecond) {
    GameState g(GameOptions{}, t0);
    FakeGame game;
    g.gui.game = &game;
    menus::set_window_metrics(g.gui.menu, {1280, 720, menus::gui_scale_for(1280, 720, 0)});
    // Dying with the inventory open closes it on the server too.
    g.gui.menu.mode = menus::MenuMode::Inventory;
    deliver(g, ev::Died{"Vuruldun"}, t0);
    ASSERT_TRUE(g.gui.screen);
    EXPECT_TRUE(std::holds_alternative<ss::DeathScreen>(g.gui.screen->source));
    EXPECT_EQ(g.gui.menu.mode, menus::MenuMode::Playing);
    EXPECT_TRUE(g.screen_open());
    const auto closed = menus::take_menu_action(g.gui.menu);
    ASSERT_TRUE(closed);
    EXPECT_TRUE(std::holds_alternative<menus::menu_action::CloseContainer>(*closed));
    EXPECT_FALSE(menus::take_menu_action(g.gui.menu));
    lay_out(g);

    // Escape neither closes the death screen nor opens the pause menu.
    gui_key_input(g.gui, GuiKey::Escape, true, t0);
    gui_key_input(g.gui, GuiKey::Escape, false, t0);
    EXPECT_TRUE(g.gui.screen);
    EXPECT_EQ(g.gui.menu.mode, menus::MenuMode::Playing);

    // The respawn button at (113, 132), 200 x 20: asleep for 20 ticks.
    EXPECT_FALSE(click_at(g, 213, 142, t0 + 1s));
    for (int i = 0; i < 20; ++i) menus::screen_gui_tick(*g.gui.screen);
    const auto action = click_at(g, 213, 142, t0 + 2s);
    ASSERT_TRUE(action);
    EXPECT_TRUE(std::holds_alternative<menus::menu_action::Respawn>(*action));
    EXPECT_TRUE(g.gui.screen) << "the screen waits for the server's respawn";

    deliver(g, ev::Respawned{}, t0 + 3s);
    EXPECT_FALSE(g.gui.screen);
    EXPECT_FALSE(g.screen_open());

    // Without the game GUI no screen could be seen: the client respawns.
    g.gui.game = nullptr;
    deliver(g, ev::Died{"Vuruldun"}, t0 + 4s);
    EXPECT_FALSE(g.gui.screen);
    const auto respawn = menus::take_menu_action(g.gui.menu);
    ASSERT_TRUE(respawn);
    EXPECT_TRUE(std::holds_alternative<menus::menu_action::Respawn>(*respawn));
}

// Every character one glyph of six pixels, or, while its page loads, of
// none; `pages` counts the pages that arrived.
struct LoadingFonts final : gui::GlyphSource {
    bool loading = true;
    std::uint64_t pages = 0;
    gui::GlyphInfo glyph(std::string_view, char32_t) override {
        if (loading) return {};
        return {true, 0, 0.1f, 0, 0.1f, 0, 5, 0, 8, 0, 6};
    }
    gui::GlyphInfo glyph_with_advance(std::string_view f, std::int32_t, std::uint32_t) override {
        return glyph(f, U'a');
    }
    gui::WhiteTexel white_texel() const override { return {}; }
    std::uint64_t glyphs_added() const override { return 0; }
    std::uint64_t pages_arrived() const override { return pages; }
};

// A dialog laid out while the font's page loads (its characters measure
// nothing) is laid out again once the page arrives, as it is laid out
// with the page there from the start.
TEST(ShellScreens, ADialogLaidOutWhileItsPageLoadsIsLaidOutAgainWhenItArrives) {
    auto shown = [](LoadingFonts& fonts, bool arrives) {
        GameState g(GameOptions{}, t0);
        FakeGame game;
        g.gui.game = &game;
        gui::GuiFrameBuilder frame(gui::GuiClock::now());
        frame.set_fonts(&fonts);
        auto dialog = notice_dialog("Duyuru");
        dialog->body.push_back(client_net::dialog_body::PlainMessage{
            client_net::RichText{
                client_net::content::Literal{"Sunucu yarın sabah bakım için iki saat kapalı "
                                             "kalacak, anlayışınız için teşekkürler."},
                {},
                {}},
            200});
        deliver(g, hud::ShowDialog{std::move(dialog)}, t0);
        // What the frame does: attach, then lay out when the size it was
        // laid out for is not the GUI's.
        auto frame_once = [&] {
            attach_widget_screen(g.gui, frame);
            menus::build_screen_layout(*g.gui.screen, frame.text_state(), 427, 240);
        };
        frame_once();
        if (arrives) {
            fonts.loading = false;
            ++fonts.pages;
            frame_once();
        }
        std::vector<std::array<std::int32_t, 4>> boxes;
        for (const menus::Widget& w : g.gui.screen->widgets)
            boxes.push_back({w.x, w.y, w.width, w.height});
        return boxes;
    };
    LoadingFonts late, early;
    early.loading = false;
    LoadingFonts never;
    const auto waiting = shown(never, false);
    const auto arrived = shown(late, true);
    EXPECT_EQ(arrived, shown(early, false));
    EXPECT_NE(arrived, waiting) << "the text's lines do not change the layout";
}

TEST(ShellScreens, AHeldEnterActivatesTheFocusedButtonOnce) {
    GameState g(GameOptions{}, t0);
    FakeGame game;
    g.gui.game = &game;
    // A notice whose button leaves the dialog open.
    auto dialog = notice_dialog("Duyuru");
    dialog->after_action = client_net::AfterAction::None;
    deliver(g, hud::ShowDialog{std::move(dialog)}, t0);
    lay_out(g);
    menus::WidgetScreen& screen = *g.gui.screen;
    std::optional<std::uint64_t> button;
    for (std::uint64_t i = 0; i < screen.widgets.size(); ++i)
        if (std::holds_alternative<menus::widget::Button>(screen.widgets[i].payload)) button = i;
    ASSERT_TRUE(button);
    menus::focus_widget(screen, button, 0);

    // The key's auto-repeat while it is held does nothing more; a new
    // press acts again.
    gui_key_input(g.gui, GuiKey::Enter, true, t0);
    gui_key_input(g.gui, GuiKey::Enter, true, t0 + 30ms);
    gui_key_input(g.gui, GuiKey::Enter, true, t0 + 60ms);
    EXPECT_EQ(g.gui.menu.click_count, 1u);
    gui_key_input(g.gui, GuiKey::Enter, false, t0 + 90ms);
    gui_key_input(g.gui, GuiKey::Enter, true, t0 + 120ms);
    EXPECT_EQ(g.gui.menu.click_count, 2u);
    EXPECT_TRUE(g.gui.screen);
    // F3 still reaches the menus over a screen.
    press(g, GuiKey::F3);
    EXPECT_TRUE(g.gui.menu.debug_visible);
}

TEST(ShellScreens, DialogsOpenOverTheDeathScreenAndGoBackToIt) {
    GameState g(GameOptions{}, t0);
    FakeGame game;
    g.gui.game = &game;
    g.gui.menu.mode = menus::MenuMode::Chat;
    g.gui.menu.chat_log.scroll = 4;
    deliver(g, ev::Died{""}, t0);
    EXPECT_EQ(g.gui.menu.mode, menus::MenuMode::Playing);
    EXPECT_EQ(g.gui.menu.chat_log.scroll, 0u);

    deliver(g, hud::ShowDialog{notice_dialog("Kurallar")}, t0);
    ASSERT_TRUE(g.gui.screen);
    ASSERT_TRUE(std::holds_alternative<ss::Dialog>(g.gui.screen->source));
    // A second dialog replaces the first and keeps its way back.
    deliver(g, hud::ShowDialog{notice_dialog("Duyuru")}, t0);
    const auto* dialog = std::get_if<ss::Dialog>(&g.gui.screen->source);
    ASSERT_TRUE(dialog && dialog->parent);
    EXPECT_TRUE(std::holds_alternative<ss::DeathScreen>((*dialog->parent)->source));

    deliver(g, hud::ClearDialog{}, t0);
    ASSERT_TRUE(g.gui.screen);
    EXPECT_TRUE(std::holds_alternative<ss::DeathScreen>(g.gui.screen->source));

    // Entering a level closes whatever is open.
    deliver(g, hud::LevelEntered{}, t0);
    EXPECT_FALSE(g.gui.screen);

    // Without the game GUI a dialog is dropped rather than opened unseen.
    g.gui.game = nullptr;
    deliver(g, hud::ShowDialog{notice_dialog("Kurallar")}, t0);
    EXPECT_FALSE(g.gui.screen);
}

// A respawn ends the death: a dialog open over the death screen stays, and
// closing it leads back to the game, not to the old death screen.
TEST(ShellScreens, ARespawnUnderADialogDropsTheDeathScreenBehindIt) {
    GameState g(GameOptions{}, t0);
    FakeGame game;
    g.gui.game = &game;
    deliver(g, ev::Died{"Vuruldun"}, t0);
    deliver(g, hud::ShowDialog{notice_dialog("Kurallar")}, t0);
    deliver(g, ev::Respawned{}, t0 + 1s);
    ASSERT_TRUE(g.gui.screen);
    const auto* dialog = std::get_if<ss::Dialog>(&g.gui.screen->source);
    ASSERT_TRUE(dialog);
    EXPECT_FALSE(dialog->parent);
    deliver(g, hud::ClearDialog{}, t0 + 2s);
    EXPECT_FALSE(g.gui.screen);
    EXPECT_FALSE(g.screen_open());
}

TEST(ShellScreens, ThePauseDialogBecomesAnEntryThatOpensTheDialog) {
    GameState g(GameOptions{}, t0);
    FakeGame game;
    g.gui.game = &game;
    menus::set_window_metrics(g.gui.menu, {1280, 720, menus::gui_scale_for(1280, 720, 0)});
    // The entry shows the dialog's external title in its colour.
    auto dialog = notice_dialog("Sunucu");
    client_net::RichText external{client_net::content::Literal{"Duyuru"}, {}, {}};
    external.style.colour = 0x00FF00;
    dialog->external_title = external;
    deliver(g, hud::PauseDialogs{std::move(dialog)}, t0);
    ASSERT_TRUE(g.gui.menu.pause_dialog);
    EXPECT_EQ(g.gui.menu.pause_dialog->label,
              (std::vector<menus::MenuTextPart>{{"Duyuru", 0xFF00FF00}}));

    gui_key_input(g.gui, GuiKey::Escape, true, t0);
    gui_key_input(g.gui, GuiKey::Escape, false, t0);
    ASSERT_EQ(g.gui.menu.mode, menus::MenuMode::Pause);
    ASSERT_EQ(menus::pause_entry_count(g.gui.menu), 4u);
    gui_key_input(g.gui, GuiKey::Down, true, t0);  // the first entry
    gui_key_input(g.gui, GuiKey::Down, false, t0);
    gui_key_input(g.gui, GuiKey::Down, true, t0);  // the dialog's
    gui_key_input(g.gui, GuiKey::Down, false, t0);
    gui_key_input(g.gui, GuiKey::Enter, true, t0);
    ASSERT_TRUE(g.gui.screen);
    EXPECT_TRUE(std::holds_alternative<ss::Dialog>(g.gui.screen->source));
    EXPECT_EQ(g.gui.menu.mode, menus::MenuMode::Playing);

    deliver(g, hud::PauseDialogs{}, t0);
    EXPECT_FALSE(g.gui.menu.pause_dialog);
}

TEST(ShellScreens, TheGameGuisChatScrollsAndRunsTheClickedTextsEvents) {
    GameState g(GameOptions{}, t0);
    FakeGame game;
    g.gui.game = &game;
    menus::set_window_metrics(g.gui.menu, {1280, 720, menus::gui_scale_for(1280, 720, 0)});
    press(g, GuiKey::OpenChat);
    ASSERT_EQ(g.gui.menu.mode, menus::MenuMode::Chat);

    // Pages of 20 lines and wheel steps of 7, within the chat's lines.
    gui_key_input(g.gui, GuiKey::PageUp, true, t0);
    EXPECT_EQ(game.chat.offset, 20);
    game.chat.offset = 10;
    gui_key_input(g.gui, GuiKey::PageDown, true, t0);
    EXPECT_EQ(game.chat.offset, 0);
    EXPECT_EQ(game.chat.second, 0);
    gui_scroll(g.gui, 0.5f);
    EXPECT_EQ(game.chat.offset, 3);
    gui_scroll(g.gui, 5);
    EXPECT_EQ(game.chat.offset, 10);
    gui_scroll(g.gui, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(game.chat.offset, 10);
    game.chat.limit = 25;
    gui_key_input(g.gui, GuiKey::PageUp, true, t0);
    EXPECT_EQ(game.chat.offset, 5);

    gui_cursor_moved(g.gui, 30, 600);
    const auto click_with = [&](client_net::SpanClickEvent event,
                                std::optional<std::string> insertion = {}) {
        return click_chat_text(g, game, std::move(event), std::move(insertion), t0);
    };
    for (const char* command : {"say hi", "/say hi"}) {
        const auto sent = click_with(client_net::click::RunCommand{command});
        ASSERT_TRUE(sent);
        EXPECT_EQ(*sent, menus::MenuAction(menus::menu_action::SendChat{"/say hi"}));
    }
    EXPECT_EQ(click_with(client_net::click::OpenUrl{"https://a"}),
              menus::MenuAction(menus::menu_action::OpenUrl{"https://a"}));
    EXPECT_EQ(click_with(client_net::click::Custom{"drovstrike:buy", std::nullopt}),
              menus::MenuAction(menus::menu_action::DialogCustomAction{"drovstrike:buy", {0}}));
    EXPECT_FALSE(click_with(client_net::click::ChangePage{2}));
    // Shift-click types the insertion text and runs no event.
    g.gui.menu.shift_held = true;
    EXPECT_FALSE(click_with(client_net::click::RunCommand{"kill"}, std::string("Ali")));
    EXPECT_EQ(g.gui.menu.chat_line.text, (std::vector<char32_t>{U'A', U'l', U'i'}));
    g.gui.menu.shift_held = false;

    // Closing the chat line brings the chat back to its newest line.
    press(g, GuiKey::Escape);
    EXPECT_EQ(g.gui.menu.mode, menus::MenuMode::Playing);
    EXPECT_EQ(game.chat.offset, 0);
}

TEST(ShellScreens, WithoutTheGameGuiChatLinesEnterTheMenusLog) {
    GameState g(GameOptions{}, t0);
    gui::testing::FixtureMenuFont font({0, 0, 0, 0, 5, 8, 0, 6});
    g.gui.menu.font = &font.font;
    deliver(g, ev::ChatLine{"\u00a7aSelam \u00a7ldunya"}, t0 + 1s);
    ASSERT_EQ(g.gui.menu.chat_log.lines.size(), 1u);
    EXPECT_EQ(g.gui.menu.chat_log.lines.front().text, "Selam dunya");
    EXPECT_EQ(g.gui.menu.chat_log.lines.front().time, menus::chat_tick(g.gui.menu, t0 + 1s));
}

// With the game GUI, the relay's copy of a line is shown only when no HUD
// event carries it (the proxy cannot read an encrypted stream).
TEST(ShellScreens, TheRelaysChatLineReachesTheGameGuiOnlyWhenNoHudEventCarriesIt) {
    GameState g(GameOptions{}, t0);
    gui::testing::FixtureMenuFont font({0, 0, 0, 0, 5, 8, 0, 6});
    g.gui.menu.font = &font.font;
    FakeGame game;
    g.gui.game = &game;
    deliver(g, ev::ChatLine{"ikinci kopya", false}, t0);
    deliver(g, ev::ChatLine{"Hoş geldin", true}, t0);
    EXPECT_EQ(game.chat_lines, std::vector<std::string>{"Hoş geldin"});
    EXPECT_TRUE(g.gui.menu.chat_log.lines.empty());
}

TEST(ShellScreens, ACarriedStackReachesTheMenusWithTheNextFrame) {
    GameState g(GameOptions{}, t0);
    auto [net, ends] = client_net::make_net_game_channels();
    update_frame(g, t0, ends);
    EXPECT_FALSE(g.gui.menu.carried);
    deliver(g, ev::CarriedItem{client_net::ItemView{"minecraft:stone", 3}}, t0);
    update_frame(g, t0 + 16ms, ends);
    ASSERT_TRUE(g.gui.menu.carried);
    EXPECT_EQ(g.gui.menu.carried->count, 3u);
    deliver(g, ev::CarriedItem{}, t0 + 20ms);
    update_frame(g, t0 + 32ms, ends);
    EXPECT_FALSE(g.gui.menu.carried);
}

}  // namespace
}  // namespace client::shell
