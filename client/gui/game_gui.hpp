#pragma once
// The game GUI as the client drives it: the HUD's elements over the HUD
// state (installed into the frame builder), and the routing of the chat
// view's input and the HUD events to the HUD.
//
// The client installs it once its GUI renderer exists:
//     auto hud = std::make_unique<GameHud>(renderer.frame.text_state(), registry, now);
//     GameGui game(renderer.frame, *hud);
//     renderer.frame.set_hud(std::move(hud));
// and then hands `game` to the input routing, sets the game mode from the
// player-state message (`game.hud().state().game_mode`), and keeps
// GuiState::hud_status current for the HUD's frame input. The open screen
// is the client's; it reaches the frame's screen slot as a GuiScreen.

#include "client/gui/gui_renderer.hpp"
#include "client/gui/hud_state.hpp"
#include "client/gui/input.hpp"

#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace client::gui {

class GameHud final : public HudElements {
public:
    GameHud(GuiTextState& text, TextureRegistry* registry, MonotonicTime now)
        : text_(text), registry_(registry), state_(new_hud_state(now)) {}

    HudState& state() { return state_; }
    GuiTextState& text() { return text_; }

    void tick(const std::optional<std::string>& held_item_name) override;
    void compose(HudLayers& layers, const HudInput& input, float partial_tick) override;
    void draw_open_chat(HudLayers& layers, const HudInput& input) override;

private:
    GuiTextState& text_;
    TextureRegistry* registry_;
    HudState state_;
};

class GameGui final : public GameGuiInput {
public:
    GameGui(GuiFrameBuilder& frame, GameHud& hud) : frame_(frame), hud_(hud) {}

    GameHud& hud() { return hud_; }

    void bump_change() override;
    ChatScroll& chat_scroll() override { return hud_.state().chat.scroll; }
    const SpanStyle* chat_style_at(GuiPoint at) override;
    void apply_event(client_net::proxy::HudEvent event, bool chat_open,
                     GuiClock::time_point now) override;

private:
    GuiFrameBuilder& frame_;
    GameHud& hud_;
};

}  // namespace client::gui
