// The open screen's transitions: dialogs over the death screen, dialogs
// replacing dialogs, the waiting and quit-confirmation screens, going back
// and closing; and what GUI ticks do to each kind of screen.

#include "client/gui/game_gui.hpp"
#include "client/gui/tests/fixture_fonts.hpp"

#include <gtest/gtest.h>

namespace client::gui {
namespace {

namespace cn = client_net;
namespace hud = cn::proxy::hud;
using Action = ScreenTransition::Action;
using ms = std::chrono::milliseconds;

// Two widgets (kinds 0 and 9); counts what the frame asks of it.
struct CountingContent final : ScreenContent {
    // The tests read these counters to learn what a frame did. They only grow, so a test compares
    // them with an earlier value.
    int layouts = 0, draws = 0;
    bool layout(OpenScreen& s, std::int32_t, std::int32_t) override {
        ++layouts;
        // Filling the list only while it is empty keeps the active flags that ticks have set: a
        // second layout of the same screen must not put its widgets back to inactive.
        if (s.widgets.empty()) s.widgets = {{0, false}, {9, false}};
        return true;
    }
    void hover_flags(const OpenScreen&, std::optional<GuiPoint>,
                     std::vector<std::uint8_t>&) override {}
    std::optional<double> caret_edit_time(const OpenScreen&) const override { return std::nullopt; }
    void draw(const OpenScreen&, GuiDrawList&, std::span<const std::uint8_t>, double, bool,
              std::vector<std::int32_t>&) override {
        ++draws;
    }
    ScreenTransition key(OpenScreen&, GuiKey, bool, bool, std::optional<std::size_t>&) override {
        return {};
    }
    ScreenTransition click(OpenScreen&, GuiPoint, bool, bool,
                           std::optional<std::size_t>&) override {
        return {};
    }
    ScreenTransition release(OpenScreen&, std::optional<std::size_t>&) override { return {}; }
    void text(OpenScreen&, std::string_view, bool) override {}
    ScrollList* scroll_list(OpenScreen&) override { return nullptr; }
    void update_scroll_list(OpenScreen&) override {}
};

// Declaration order matters here, since members are built in that order: frame needs t0, and
// screens takes frame and the address of content.
struct ScreenFixture : ::testing::Test {
    testing::FixtureFonts fonts;
    GuiClock::time_point t0 = GuiClock::now();
    GuiFrameBuilder frame{t0};
    CountingContent content;
    ScreenStack screens{frame, &content};
    // Counts the events that apply_event hands on to its callback, which is how a test tells the
    // HUD's events from those the screens keep.
    int passed_on = 0;

    ScreenFixture() { frame.set_fonts(&fonts); }
    ScreenKind kind() const { return screens.open()->kind; }
    bool event(cn::proxy::HudEvent e) {
        return screens.apply_event(std::move(e), [&](cn::proxy::HudEvent) { ++passed_on; });
    }
    bool show_dialog(std::string title) {
        auto dialog = std::make_unique<cn::Dialog>();
        dialog->title = literal_text(std::move(title));
        return event(hud::ShowDialog{std::move(dialog)});
    }
    // Only the Dialog action gets a dialog, an empty one, because it needs something to show; for
    // the other actions the pointer stays null.
    ScreenTransition to(Action action) {
        ScreenTransition t;
        t.action = action;
        if (action == Action::Dialog) t.dialog = std::make_unique<cn::Dialog>();
        return t;
    }
    // The arguments are the same on each call, so a second layout or draw can only come from a
    // change in the screen's own state. The sizes agree with each other: 854 × 480 at scale 2 is
    // 427 × 240.
    void build() { frame.build_frame({854, 480, 2, 427, 240}, {}, 0, std::nullopt, 0); }
};

TEST_F(ScreenFixture, DialogsStackOnTheDeathScreenAndReplaceEachOther) {
    screens.open_death_screen("Öldün §c!");
    ASSERT_EQ(kind(), ScreenKind::Death);
    const HudText& message = *screens.open()->message;
    ASSERT_EQ(message.siblings.size(), 1u);  // taken as plain text, codes and all
    EXPECT_EQ(std::get<cn::content::Literal>(message.siblings[0].content).text, "Öldün §c!");
    // A marker: finding 7 again after the dialogs are cleared proves that this very death screen
    // came back, not a new one.
    screens.open()->ticks = 7;

    EXPECT_TRUE(show_dialog("bir"));
    EXPECT_EQ(kind(), ScreenKind::Dialog);
    EXPECT_TRUE(show_dialog("iki"));  // replaces the first, same parent
    EXPECT_TRUE(same_text(screens.open()->dialog->title, literal_text("iki")));
    // One clear is enough to reach the death screen. Had "iki" been stacked on "bir" instead of
    // replacing it, "bir" would be open now.
    EXPECT_FALSE(event(hud::ClearDialog{}));
    ASSERT_EQ(kind(), ScreenKind::Death);
    EXPECT_EQ(screens.open()->ticks, 7);
    EXPECT_FALSE(event(hud::ClearDialog{}));  // not a dialog: stays
    EXPECT_EQ(kind(), ScreenKind::Death);
    EXPECT_EQ(passed_on, 0);

    // Waiting after a dialog on the death screen: back leads to the death screen.
    show_dialog("üç");
    screens.apply_transition(to(Action::Waiting));
    EXPECT_EQ(kind(), ScreenKind::Waiting);
    screens.apply_transition(to(Action::Back));
    EXPECT_EQ(kind(), ScreenKind::Death);

    // The quit confirmation drops the death screen; back then closes.
    screens.apply_transition(to(Action::QuitConfirmation));
    EXPECT_EQ(kind(), ScreenKind::QuitConfirmation);
    // The confirmation opens with 20 ticks, the same number that the tick test below has to wait
    // before its first widget becomes active.
    EXPECT_EQ(screens.open()->ticks, 20);
    EXPECT_EQ(screens.open()->parent, nullptr);
    screens.apply_transition(to(Action::Back));
    EXPECT_FALSE(frame.screen_open());

    // A dialog with nothing under it; a dialog opened by a dialog keeps
    // its parent; clearing with nothing to return to closes.
    show_dialog("dört");
    screens.apply_transition(to(Action::Dialog));
    EXPECT_EQ(kind(), ScreenKind::Dialog);
    // Two dialogs were opened, yet a single clear leaves nothing open, because the second took
    // over the first one's missing parent.
    event(hud::ClearDialog{});
    EXPECT_FALSE(frame.screen_open());
    EXPECT_FALSE(event(hud::ClearDialog{}));

    // Entering a level closes any screen and is the HUD's too.
    screens.open_death_screen("x");
    // Set by hand so that the check after the event can show that a press does not outlive the
    // screen it was made on.
    screens.pressed() = 3;
    event(hud::LevelEntered{});
    EXPECT_FALSE(frame.screen_open());
    EXPECT_FALSE(screens.pressed());
    // A count of 1 also shows that none of the dialog events above reached the callback.
    EXPECT_EQ(passed_on, 1);
    event(hud::ActionBar{literal_text("a")});
    EXPECT_EQ(passed_on, 2);
}

TEST_F(ScreenFixture, TransitionsRedrawTheScreenExceptForNothing) {
    show_dialog("bir");
    build();
    EXPECT_EQ(content.layouts, 1);  // a new screen is laid out
    EXPECT_EQ(content.draws, 1);
    // Nothing has changed since the last frame, so the drawn screen is reused and the count stays
    // at 1.
    build();
    EXPECT_EQ(content.draws, 1);
    screens.pressed() = 1;
    ScreenTransition none = to(Action::None);
    none.further.push_back({GuiAction::Kind::ClickSound, {}});
    // The follow-up actions of a transition are handed back to the caller even when the screen
    // itself stays as it is.
    EXPECT_EQ(screens.apply_transition(std::move(none)).size(), 1u);
    EXPECT_TRUE(screens.pressed());
    build();
    EXPECT_EQ(content.draws, 1);
    screens.apply_transition(to(Action::Close));
    EXPECT_FALSE(screens.pressed());
    EXPECT_FALSE(frame.screen_open());
    build();
    EXPECT_FALSE(frame.layers().slots[screen_slot].present);
}

TEST_F(ScreenFixture, TicksActivateWidgetsAndRelayTheWaitingScreen) {
    screens.open_death_screen("x");
    // The widgets come from the layout, so a frame has to be built before the test may index into
    // them.
    build();
    // Takes an absolute tick number at 50 ms a tick, so one call can make many ticks due:
    // tick_to(19) covers the first 19 at once.
    auto tick_to = [&](int n) { frame.tick(t0 + ms(50 * n), std::nullopt); };
    tick_to(19);
    EXPECT_FALSE(screens.open()->widgets[0].active);
    tick_to(20);
    EXPECT_TRUE(screens.open()->widgets[0].active);
    EXPECT_TRUE(screens.open()->widgets[1].active);

    screens.apply_transition(to(Action::QuitConfirmation));
    build();
    // The confirmation was opened at tick 20, so its 20 ticks are over at 40 and not yet at 39.
    tick_to(39);
    EXPECT_FALSE(screens.open()->widgets[0].active);
    tick_to(40);
    EXPECT_TRUE(screens.open()->widgets[0].active);
    EXPECT_FALSE(screens.open()->widgets[1].active);  // kind 9 stays inactive

    show_dialog("bir");
    screens.apply_transition(to(Action::Waiting));
    build();
    const int before = content.layouts;
    std::vector<int> relaid;
    // t counts from tick 40, when the waiting screen opened. The loop runs on to 130 to show that
    // the layouts stop after the fifth: a sixth would have come at 120.
    for (int t = 1; t <= 130; ++t) {
        tick_to(40 + t);
        build();
        // Notes the tick when there are more layouts than noted so far. If one tick caused two
        // layouts, the next tick would be noted as well and the list would not match.
        if (content.layouts != before + static_cast<int>(relaid.size())) relaid.push_back(t);
    }
    EXPECT_EQ(relaid, (std::vector<int>{20, 40, 60, 80, 100}));
}

TEST(GameGuiRouting, EventsReachTheHudAndTheScreens) {
    testing::FixtureFonts fonts;
    const auto t0 = GuiClock::now();
    GuiFrameBuilder frame(t0);
    frame.set_fonts(&fonts);
    auto owned = std::make_unique<GameHud>(frame.text_state(), nullptr, t0);
    // Taken before the move. The frame then owns the HUD, but the object itself does not move, so
    // the reference holds as long as the frame keeps it.
    GameHud& hud_elements = *owned;
    frame.set_hud(std::move(owned));
    GameGui game(frame, hud_elements, nullptr);
    EXPECT_FALSE(game.apply_event(hud::ChatLine{literal_text("selam"), {}}, false, t0));
    EXPECT_EQ(hud_elements.state().chat.lines.size(), 1u);
    EXPECT_EQ(game.chat_scroll().limit, 1);
    EXPECT_TRUE(game.apply_event(hud::ShowDialog{std::make_unique<cn::Dialog>()}, false, t0));
    EXPECT_TRUE(game.screen_open());
    EXPECT_TRUE(game.screen_key(GuiKey::Enter, false, false).empty());  // no content: nothing
    game.show_text("Öldün");
    EXPECT_EQ(game.screens().open()->kind, ScreenKind::Death);
    // With the death screen dropped nothing is open, so the dialog shown before it does not come
    // back.
    game.screens().drop_death_screens();
    EXPECT_FALSE(game.screen_open());

    // The style of the chat text under the pointer: line 0 at y 240 - 48.
    frame.build_frame({854, 480, 2, 427, 240}, {}, 0, std::nullopt, 0);
    const SpanStyle* style = game.chat_style_at({6, 193});
    ASSERT_NE(style, nullptr);
    // Two misses: 200 lies on the same line but past the end of the short word, and 150 lies above
    // the only line there is.
    EXPECT_EQ(game.chat_style_at({200, 193}), nullptr);
    EXPECT_EQ(game.chat_style_at({6, 150}), nullptr);
}

}  // namespace
}  // namespace client::gui
