#pragma once
// The game GUI as the client drives it: the HUD's elements over the HUD
// state (installed into the frame builder), and the routing of input, HUD
// events and server texts to the HUD and the open screen.
//
// The client installs it once its GUI renderer exists:
//     auto hud = std::make_unique<GameHud>(renderer.frame.text_state(), registry, now);
//     GameGui game(renderer.frame, *hud, content);
//     renderer.frame.set_hud(std::move(hud));
// and then hands `game` to the input routing (GuiInput::game), sets the
// game mode from the player-state message (`game.hud().state().game_mode`),
// drops the death screens on respawn (`game.screens().drop_death_screens()`),
// and keeps GuiState::hud_status current for the HUD's frame input.

#include "client/gui/gui_renderer.hpp"
#include "client/gui/hud_state.hpp"
#include "client/gui/input.hpp"
#include "client/gui/open_screen.hpp"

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
    GameGui(GuiFrameBuilder& frame, GameHud& hud, ScreenContent* content)
        : frame_(frame), hud_(hud), screens_(frame, content) {}

    GameHud& hud() { return hud_; }
    ScreenStack& screens() { return screens_; }

    bool screen_open() const override { return frame_.screen_open(); }
    void bump_change() override;
    std::vector<GuiAction> screen_key(GuiKey key, bool shift, bool control) override;
    std::vector<GuiAction> screen_click(GuiPoint at, bool double_click, bool shift) override;
    std::vector<GuiAction> screen_release() override;
    void screen_text(std::string_view text, bool pasted) override;
    ScrollList* scroll_list() override;
    void update_scroll_list() override;
    ChatScroll& chat_scroll() override { return hud_.state().chat.scroll; }
    const SpanStyle* chat_style_at(GuiPoint at) override;
    bool apply_event(client_net::proxy::HudEvent event, bool chat_open,
                     GuiClock::time_point now) override;
    void show_text(std::string_view text) override;
    std::span<const KeybindName> key_names() const override { return hud_.text().keybinds; }

private:
    GuiFrameBuilder& frame_;
    GameHud& hud_;
    ScreenStack screens_;
};

}  // namespace client::gui
