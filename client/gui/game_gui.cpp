/*
 * Connects the frame and input interfaces to the HUD functions, which all work on the one HudState
 * that GameHud owns. GameGui reaches that state through its GameHud reference, so input and events
 * change what the next compose draws.
 */
#include "client/gui/game_gui.hpp"

namespace client::gui {

void GameHud::tick(const std::optional<std::string>& held_item_name) {
    tick_hud(state_, held_item_name);
}

void GameHud::compose(HudLayers& layers, const HudInput& input, float partial_tick) {
    compose_hud(state_, layers, {text_, registry_}, input, partial_tick, input.time);
}

void GameHud::draw_open_chat(HudLayers& layers, const HudInput& input) {
    draw_chat_element(state_.chat, state_.chat_stamp, text_, layers, true,
                      input.status.chat_opacity, state_.tick_count);
}

void GameGui::bump_change() {
    frame_.take_screen_stamp();
    hud_.state().chat_stamp = change_stamp();
}

const SpanStyle* GameGui::chat_style_at(GuiPoint at) {
    HudState& s = hud_.state();
    // The rewrap must come before the lookup, or the point would be tested against outdated lines.
    // The chat gets a new stamp because its lines change here, outside drawing.
    if (s.chat.needs_rewrap) {
        s.chat_stamp = change_stamp();
        rewrap_chat(s.chat, hud_.text());
    }
    return client::gui::chat_style_at(s.chat, hud_.text(), frame_.layers().gui_height, at.x, at.y);
}

void GameGui::apply_event(client_net::proxy::HudEvent event, bool chat_open,
                          GuiClock::time_point now) {
    apply_hud_event(hud_.state(), std::move(event), hud_.text(), now, chat_open);
}

}  // namespace client::gui
