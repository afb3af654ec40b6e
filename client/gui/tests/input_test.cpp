// Input routing between the game GUI's screen and the client's menus, and
// the game GUI's answers as client actions.

#include "client/gui/input.hpp"

#include <gtest/gtest.h>

namespace client::gui {
namespace {

namespace cn = client_net;
using std::chrono::milliseconds;

// Stands in for the game GUI: it records what the router passes on and gives fixed answers, a
// click sound for a key and the command "kit" for a click, so that the tests can follow an answer
// back to the menus.
struct FakeGame final : GameGuiInput {
    bool open = false;
    int changes = 0;
    std::vector<GuiKey> keys;
    std::vector<std::pair<GuiPoint, bool>> clicks;
    std::vector<std::string> typed;
    // Offset 0 with a limit of 100; the 5 is there so that a test can see it fall back to 0.
    ChatScroll chat{0, 5, 100};
    std::optional<ScrollList> list;
    std::optional<SpanStyle> chat_style;
    std::vector<std::size_t> events;
    // The answer of apply_event: true tells the router that the event opened a screen.
    bool opens_screen = false;
    std::vector<KeybindName> names;

    bool screen_open() const override { return open; }
    void bump_change() override { ++changes; }
    std::vector<GuiAction> screen_key(GuiKey key, bool, bool) override {
        keys.push_back(key);
        return {{GuiAction::Kind::ClickSound, {}, {}}};
    }
    std::vector<GuiAction> screen_click(GuiPoint at, bool double_click, bool) override {
        clicks.emplace_back(at, double_click);
        return {{GuiAction::Kind::Command, "kit", {}}};
    }
    std::vector<GuiAction> screen_release() override { return {}; }
    void screen_text(std::string_view text, bool) override { typed.emplace_back(text); }
    ScrollList* scroll_list() override { return list ? &*list : nullptr; }
    void update_scroll_list() override {}
    ChatScroll& chat_scroll() override { return chat; }
    // Points into the optional above, so it holds only until the test sets another style.
    const SpanStyle* chat_style_at(GuiPoint) override {
        return chat_style ? &*chat_style : nullptr;
    }
    bool apply_event(cn::proxy::HudEvent e, bool, GuiClock::time_point) override {
        // Only the index of the event's variant alternative is kept, so expected values depend on
        // the order of the alternatives.
        events.push_back(e.index());
        return opens_screen;
    }
    void show_text(std::string_view) override { open = true; }
    std::span<const KeybindName> key_names() const override { return names; }
};

// Stands in for the client's menus. The kind decides the routing: 0 is no menu, 2 the chat line
// and 4 the inventory.
struct FakeMenu final : MenuInput {
    std::uint8_t kind = 0;
    std::vector<GuiKey> keys;
    std::optional<GuiClock::time_point> opened_at;
    std::string chat_line;
    std::vector<ColouredRun> dialog;
    bool has_dialog = false;
    int click_sounds = 0;
    std::deque<ClientAction> queue;
    std::unique_ptr<cn::Dialog> pending;

    std::uint8_t menu_kind() const override { return kind; }
    std::optional<ClientAction> key(GuiKey k, bool pressed, GuiClock::time_point) override {
        if (pressed) keys.push_back(k);
        // Escape closes only the chat line here, enough for the router to notice that the chat
        // went from open to closed.
        if (pressed && k == GuiKey::Escape && kind == 2) kind = 0;
        return std::nullopt;
    }
    std::optional<ClientAction> click(bool) override { return std::nullopt; }
    void scroll(float) override {}
    // Moving the pointer out leaves it null, so a dialog is handed over once.
    std::unique_ptr<cn::Dialog> take_pending_dialog() override { return std::move(pending); }
    std::optional<GuiClock::time_point>& chat_opened_at() override { return opened_at; }
    // Typed text is added to the line, whereas opening the chat with a text replaces it.
    bool chat_accepts(std::string_view text) override {
        chat_line += text;
        return true;
    }
    void open_chat_with_text(std::string_view text) override {
        kind = 2;
        chat_line = text;
    }
    void chat_paste(std::string_view text) override { chat_line += text; }
    void set_dialog(std::vector<ColouredRun> runs) override {
        dialog = std::move(runs);
        has_dialog = true;
    }
    void clear_dialog() override {
        dialog.clear();
        has_dialog = false;
    }
    // The typed line is lost only if the caller asks for it, but the stamp of the opening goes in
    // either case.
    void close_menu(bool empty_chat) override {
        if (empty_chat) chat_line.clear();
        kind = 0;
        opened_at.reset();
    }
    void add_click_sound() override { ++click_sounds; }
    std::deque<ClientAction>& actions() override { return queue; }
};

struct InputFixture : ::testing::Test {
    GuiState state;
    FakeMenu menu;
    FakeGame game;
    GuiInput input{state, menu, &game, std::nullopt};
    GuiClock::time_point t0 = GuiClock::now();

    InputFixture() {
        // This window gets a GUI scale of 2, so the cursor at 100, 40 lies at 50, 20 in GUI
        // pixels, the point the click test expects.
        state.layout = gui_layout_for(854, 480, 0);
        state.layout_known = true;
        state.cursor_known = true;
        state.cursor_x = 100;
        state.cursor_y = 40;
    }
};

// A repeat is known by the missing release, not by the time between presses. Of the four presses
// of Enter the second and third are dropped; the release lets the fourth through, and each
// accepted press brings one click sound.
TEST_F(InputFixture, AHeldEnterActivatesOnceAndKeysGoToTheOpenScreen) {
    game.open = true;
    gui_key_input(input, GuiKey::Enter, true, t0);
    gui_key_input(input, GuiKey::Enter, true, t0 + milliseconds(30));  // auto-repeat
    gui_key_input(input, GuiKey::Enter, true, t0 + milliseconds(60));
    gui_key_input(input, GuiKey::Enter, false, t0 + milliseconds(90));
    gui_key_input(input, GuiKey::Enter, true, t0 + milliseconds(120));
    EXPECT_EQ(game.keys, (std::vector<GuiKey>{GuiKey::Enter, GuiKey::Enter}));
    EXPECT_EQ(menu.click_sounds, 2);
    // Held arrows repeat; F3 goes to the menus even over a screen.
    gui_key_input(input, GuiKey::Left, true, t0);
    gui_key_input(input, GuiKey::Left, true, t0);
    gui_key_input(input, GuiKey::F3, true, t0);
    // Two from Enter and two from Left; F3 is not among them.
    EXPECT_EQ(game.keys.size(), 4u);
    EXPECT_EQ(menu.keys, (std::vector<GuiKey>{GuiKey::F3}));

    // A click at the cursor in GUI pixels; a second within 250 ms is a double one.
    auto first = gui_mouse_button(input, true, t0);
    ASSERT_TRUE(first);
    // The screen's command "kit" leaves as a chat line, with the slash put in front.
    EXPECT_EQ(first->text, "/kit");
    gui_mouse_button(input, false, t0);
    // 200 ms after the first click makes this a double one; the next comes 400 ms later and is
    // single again.
    gui_mouse_button(input, true, t0 + milliseconds(200));
    gui_mouse_button(input, true, t0 + milliseconds(600));
    ASSERT_EQ(game.clicks.size(), 3u);
    EXPECT_EQ(game.clicks[0].first, (GuiPoint{50, 20}));
    EXPECT_EQ(game.clicks[1].second, true);
    EXPECT_EQ(game.clicks[2].second, false);

    // Offset 15, content 100, view 60. A wheel step moves 10 pixels, upwards for positive values:
    // 15 - 10 = 5, then 5 + 100 is cut to 100 - 60 = 40.
    game.list = ScrollList{15, 100, 60};
    gui_scroll(input, 1);
    EXPECT_EQ(game.list->offset, 5);
    gui_scroll(input, -10);
    EXPECT_EQ(game.list->offset, 40);  // at most content minus view
}

TEST_F(InputFixture, TheChatLineTheKeyThatOpenedItAndTheChatScroll) {
    menu.kind = 2;
    // The key that opens the chat also arrives as text. Text within a few milliseconds of the
    // stamp is taken for that key and dropped, so the "t" does not land in the line; after 10 ms
    // it counts as typing.
    menu.opened_at = t0;
    gui_text_input(input, "t", t0 + milliseconds(3));
    EXPECT_EQ(menu.chat_line, "");
    gui_text_input(input, "a", t0 + milliseconds(4));  // the stamp is used once
    EXPECT_EQ(menu.chat_line, "a");
    menu.opened_at = t0;
    gui_text_input(input, "b", t0 + milliseconds(10));
    EXPECT_EQ(menu.chat_line, "ab");

    // A page is 20 lines. Going down from 10 stops at 0, which also clears the second value, and
    // the page keys do not reach the menus.
    gui_key_input(input, GuiKey::PageUp, true, t0);
    EXPECT_EQ(game.chat.offset, 20);
    game.chat.offset = 10;
    gui_key_input(input, GuiKey::PageDown, true, t0);
    EXPECT_EQ(game.chat.offset, 0);
    EXPECT_EQ(game.chat.second, 0);
    EXPECT_TRUE(menu.keys.empty());
    // A wheel step is 7 lines: 0.5 gives 3.5, cut to 3. A larger step counts as 1, so 5 adds 7 and
    // makes 10.
    gui_scroll(input, 0.5f);
    EXPECT_EQ(game.chat.offset, 3);
    gui_scroll(input, 5);
    EXPECT_EQ(game.chat.offset, 10);
    // NaN passes ordinary range comparisons unnoticed, so it needs its own case; the offset must
    // not move.
    gui_scroll(input, NAN);
    EXPECT_EQ(game.chat.offset, 10);
    // The limit fell below what the offset needs, so even a page up brings it down from 10 to 25 -
    // 20 = 5.
    game.chat.limit = 25;
    gui_key_input(input, GuiKey::PageUp, true, t0);
    EXPECT_EQ(game.chat.offset, 5);  // at most the limit minus 20
    // Closing the chat line resets the chat's scroll.
    gui_key_input(input, GuiKey::Escape, true, t0);
    EXPECT_EQ(game.chat.offset, 0);

    // Tab shows the player list only while no menu is open.
    gui_key_input(input, GuiKey::Tab, true, t0);
    EXPECT_TRUE(state.tab_list_held);
    gui_key_input(input, GuiKey::Tab, false, t0);
    EXPECT_FALSE(state.tab_list_held);
}

TEST_F(InputFixture, ChatClicksRunTheirTextsEvents) {
    menu.kind = 2;
    // Puts the style under the cursor, then presses and releases, so that the next call is a new
    // press and not a held button.
    auto click_with = [&](cn::SpanClickEvent event, std::optional<std::string> insertion = {}) {
        TextStyle s;
        s.span.click = std::move(event);
        s.span.insertion = std::move(insertion);
        game.chat_style = SpanStyle(std::move(s));
        auto out = gui_mouse_button(input, true, t0);
        gui_mouse_button(input, false, t0);
        return out;
    };
    // The slash is added only where it is missing, so both forms send the same line and "//x"
    // below stays as it is.
    for (const char* command : {"say hi", "/say hi"}) {
        auto sent = click_with(cn::click::RunCommand{command});
        ASSERT_TRUE(sent);
        EXPECT_EQ(*sent, (ClientAction{ClientAction::Kind::SendChat, "/say hi", {}}));
    }
    EXPECT_EQ(click_with(cn::click::RunCommand{"//x"})->text, "//x");
    EXPECT_EQ(click_with(cn::click::OpenUrl{"https://a"})->kind, ClientAction::Kind::OpenLink);
    EXPECT_EQ(click_with(cn::click::CopyToClipboard{"kod"})->kind,
              ClientAction::Kind::CopyToClipboard);
    EXPECT_EQ(click_with(cn::click::Custom{"drovstrike:buy", std::nullopt})->kind,
              ClientAction::Kind::Custom);
    // A page change means nothing in the chat and gives no action. A suggested command gives none
    // either, but replaces the chat line.
    EXPECT_FALSE(click_with(cn::click::ChangePage{2}));
    EXPECT_FALSE(click_with(cn::click::SuggestCommand{"/msg "}));
    EXPECT_EQ(menu.chat_line, "/msg ");
    // Shift-click inserts the insertion text and runs no event.
    state.shift_held = true;
    EXPECT_FALSE(click_with(cn::click::RunCommand{"kill"}, std::string("Ali")));
    EXPECT_EQ(menu.chat_line, "/msg Ali");
    EXPECT_TRUE(menu.queue.empty());
}

TEST_F(InputFixture, HudEventsAndServerTextsLeaveTheMenus) {
    // Leaving the inventory has to be reported, so the close is queued as an action. The second
    // text finds no menu open and queues nothing more.
    menu.kind = 4;  // the inventory
    screen_text_from_server(input, "Öldün");
    EXPECT_EQ(menu.kind, 0);
    ASSERT_EQ(menu.queue.size(), 1u);
    EXPECT_EQ(menu.queue.front().kind, ClientAction::Kind::InventoryClosed);
    screen_text_from_server(input, "Öldün");
    EXPECT_EQ(menu.queue.size(), 1u);

    namespace h = cn::proxy::hud;
    auto dialog = std::make_unique<cn::Dialog>();
    dialog->title = cn::RichText{cn::content::Literal{"Başlık"}, {}, {}};
    // When a dialog has an external title, that one is shown instead of its own. Its colour
    // 0x00FF00 gets full alpha in front and becomes 0xFF00FF00.
    cn::RichText second{cn::content::Literal{"Duyuru"}, {}, {}};
    second.style.colour = 0x00FF00;
    dialog->external_title = second;
    handle_screen_action(input, cn::proxy::HudEvent(h::PauseDialogs{std::move(dialog)}), t0);
    EXPECT_EQ(menu.dialog, (std::vector<ColouredRun>{{"Duyuru", 0xFF00FF00}}));

    // An event that opens a screen lets go of the held movement keys and closes the menu, or they
    // would stay pressed behind the screen.
    game.opens_screen = true;
    state.held_keys = 5;
    menu.kind = 1;
    handle_screen_action(input, cn::proxy::HudEvent(h::ShowDialog{std::make_unique<cn::Dialog>()}),
                         t0);
    EXPECT_EQ(state.held_keys, 0u);
    EXPECT_EQ(menu.kind, 0);
    menu.kind = 2;
    handle_screen_action(input, cn::proxy::HudEvent(h::LevelEntered{}), t0);
    EXPECT_EQ(menu.kind, 2);  // the chat line stays
    // These are the variant indices of the dialog and the level event. The notice before them is
    // not in the list: it went to the menus only.
    EXPECT_EQ(game.events, (std::vector<std::size_t>{10, 13}));

    // Without the game GUI a notice leaves no dialog and other events are dropped.
    input.game = nullptr;
    auto notice = std::make_unique<cn::Dialog>();
    handle_screen_action(input, cn::proxy::HudEvent(h::PauseDialogs{std::move(notice)}), t0);
    EXPECT_FALSE(menu.has_dialog);
    handle_screen_action(input, cn::proxy::HudEvent(h::ClearTitles{}), t0);
    EXPECT_EQ(game.events.size(), 2u);
}

}  // namespace
}  // namespace client::gui
