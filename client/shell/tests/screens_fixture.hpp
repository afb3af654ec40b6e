#pragma once
// The screens tests' stand-ins, compiled once for the test target: the game
// GUI as the menus reach it, and the network's messages handed to the game
// state as the relay hands them.

#include "client-net/proxy/hud_event.hpp"
#include "client/gui/input.hpp"
#include "client/shell/game_state.hpp"

#include <optional>
#include <string>

namespace client::shell::testing {

// The game GUI as the menus reach it: its chat view and the style of the
// chat text under the pointer.
struct FakeGame final : gui::GameGuiInput {
    FakeGame();
    ~FakeGame() override;

    gui::ChatScroll chat{0, 5, 100};
    std::optional<gui::SpanStyle> chat_style;
    int changes = 0;
    std::vector<std::string> chat_lines;  // the literal texts of the chat events it was given

    void bump_change() override;
    gui::ChatScroll& chat_scroll() override;
    const gui::SpanStyle* chat_style_at(gui::GuiPoint) override;
    void apply_event(client_net::proxy::HudEvent, bool, gui::GuiClock::time_point) override;
};

void deliver(GameState& g, client_net::net_event::Died event, Clock::time_point now);
void deliver(GameState& g, client_net::net_event::Respawned event, Clock::time_point now);
void deliver(GameState& g, client_net::net_event::ChatLine event, Clock::time_point now);
void deliver(GameState& g, client_net::net_event::CarriedItem event, Clock::time_point now);
// The HUD's events, each in the screen action message that carries it.
void deliver(GameState& g, client_net::proxy::hud::ShowDialog event, Clock::time_point now);
void deliver(GameState& g, client_net::proxy::hud::ClearDialog event, Clock::time_point now);
void deliver(GameState& g, client_net::proxy::hud::PauseDialogs event, Clock::time_point now);
void deliver(GameState& g, client_net::proxy::hud::LevelEntered event, Clock::time_point now);

// A click (pressed and let go) on the chat text under the pointer, whose
// style carries the click event and the shift-click insertion.
std::optional<menus::MenuAction> click_chat_text(GameState& g, FakeGame& game,
                                                 client_net::SpanClickEvent event,
                                                 std::optional<std::string> insertion,
                                                 Clock::time_point now);

}  // namespace client::shell::testing
