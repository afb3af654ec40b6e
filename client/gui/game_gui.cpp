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

std::vector<GuiAction> GameGui::screen_key(GuiKey key, bool shift, bool control) {
    OpenScreen* screen = screens_.open();
    if (screen == nullptr || screen->content() == nullptr) return {};
    return screens_.apply_transition(
        screen->content()->key(*screen, key, shift, control, screens_.pressed()));
}

std::vector<GuiAction> GameGui::screen_click(GuiPoint at, bool double_click, bool shift) {
    OpenScreen* screen = screens_.open();
    if (screen == nullptr || screen->content() == nullptr) return {};
    return screens_.apply_transition(
        screen->content()->click(*screen, at, double_click, shift, screens_.pressed()));
}

std::vector<GuiAction> GameGui::screen_release() {
    OpenScreen* screen = screens_.open();
    if (screen == nullptr || screen->content() == nullptr) return {};
    return screens_.apply_transition(screen->content()->release(*screen, screens_.pressed()));
}

void GameGui::screen_text(std::string_view text, bool pasted) {
    if (OpenScreen* screen = screens_.open(); screen != nullptr && screen->content() != nullptr)
        screen->content()->text(*screen, text, pasted);
}

ScrollList* GameGui::scroll_list() {
    OpenScreen* screen = screens_.open();
    if (screen == nullptr || screen->content() == nullptr) return nullptr;
    return screen->content()->scroll_list(*screen);
}

void GameGui::update_scroll_list() {
    if (OpenScreen* screen = screens_.open(); screen != nullptr && screen->content() != nullptr)
        screen->content()->update_scroll_list(*screen);
}

const SpanStyle* GameGui::chat_style_at(GuiPoint at) {
    HudState& s = hud_.state();
    if (s.chat.needs_rewrap) {
        s.chat_stamp = change_stamp();
        rewrap_chat(s.chat, hud_.text());
    }
    return client::gui::chat_style_at(s.chat, hud_.text(), frame_.layers().gui_height, at.x, at.y);
}

bool GameGui::apply_event(client_net::proxy::HudEvent event, bool chat_open,
                          GuiClock::time_point now) {
    return screens_.apply_event(std::move(event), [&](client_net::proxy::HudEvent e) {
        apply_hud_event(hud_.state(), std::move(e), hud_.text(), now, chat_open);
    });
}

void GameGui::show_text(std::string_view text) {
    screens_.open_death_screen(text);
}

}  // namespace client::gui
