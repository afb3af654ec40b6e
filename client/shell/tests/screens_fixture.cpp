/*
 * Lets tests drive the game state through its normal entry points. Network events go to
 * apply_net_message, the HUD ones first wrapped in a screen action, and clicks go through
 * gui_mouse_button. The fake game records what reaches it and answers style queries from a field
 * the test sets. Times are passed in by the caller.
 */
#include "client/shell/tests/screens_fixture.hpp"

#include <memory>
#include <utility>

namespace client::shell::testing {

FakeGame::FakeGame() = default;
FakeGame::~FakeGame() = default;

void FakeGame::bump_change() {
    ++changes;
}
gui::ChatScroll& FakeGame::chat_scroll() {
    return chat;
}
// The point is ignored: whatever style is set lies under the pointer everywhere. The pointer
// refers to the field itself, so resetting chat_style invalidates it.
const gui::SpanStyle* FakeGame::chat_style_at(gui::GuiPoint) {
    return chat_style ? &*chat_style : nullptr;
}
void FakeGame::apply_event(client_net::proxy::HudEvent event, bool, gui::GuiClock::time_point) {
    // Only chat lines with literal content are recorded; other events, and lines with any other
    // kind of content, are dropped without a trace. An empty chat_lines therefore does not prove
    // that no event arrived.
    if (const auto* line = std::get_if<client_net::proxy::hud::ChatLine>(&event))
        if (const auto* literal = std::get_if<client_net::content::Literal>(&line->text.content))
            chat_lines.push_back(literal->text);
}

namespace {

// The event is moved into a heap-allocated ScreenAction owned by the message, so each HUD overload
// below needs only to pass its own event type.
void deliver_hud(GameState& g, client_net::proxy::HudEvent event, Clock::time_point now) {
    apply_net_message(g,
                      client_net::net_event::ScreenActionEvent{
                          std::make_unique<client_net::ScreenAction>(std::move(event))},
                      now);
}

}  // namespace

void deliver(GameState& g, client_net::net_event::Died event, Clock::time_point now) {
    apply_net_message(g, std::move(event), now);
}
void deliver(GameState& g, client_net::net_event::Respawned event, Clock::time_point now) {
    apply_net_message(g, event, now);
}
void deliver(GameState& g, client_net::net_event::ChatLine event, Clock::time_point now) {
    apply_net_message(g, std::move(event), now);
}
void deliver(GameState& g, client_net::net_event::CarriedItem event, Clock::time_point now) {
    apply_net_message(g, std::move(event), now);
}
void deliver(GameState& g, client_net::proxy::hud::ShowDialog event, Clock::time_point now) {
    deliver_hud(g, std::move(event), now);
}
void deliver(GameState& g, client_net::proxy::hud::ClearDialog event, Clock::time_point now) {
    deliver_hud(g, event, now);
}
void deliver(GameState& g, client_net::proxy::hud::PauseDialogs event, Clock::time_point now) {
    deliver_hud(g, std::move(event), now);
}
void deliver(GameState& g, client_net::proxy::hud::LevelEntered event, Clock::time_point now) {
    deliver_hud(g, event, now);
}

// The style is set on `game` but the press goes through g.gui, so both must belong to the same
// set-up. The style stays set afterwards, and later clicks meet it again.
std::optional<menus::MenuAction> click_chat_text(GameState& g, FakeGame& game,
                                                 client_net::SpanClickEvent event,
                                                 std::optional<std::string> insertion,
                                                 Clock::time_point now) {
    gui::TextStyle s;
    s.span.click = std::move(event);
    s.span.insertion = std::move(insertion);
    game.chat_style = gui::SpanStyle(std::move(s));
    // The action comes from the press; the release only ends the click, and its result is
    // discarded.
    auto out = gui_mouse_button(g.gui, true, now);
    gui_mouse_button(g.gui, false, now);
    return out;
}

}  // namespace client::shell::testing
