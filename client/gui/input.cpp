#include "client/gui/input.hpp"

#include <chrono>
#include <cmath>

namespace client::gui {

namespace {

namespace hud = client_net::proxy;
using Kind = GuiAction::Kind;
using std::chrono::milliseconds;

std::uint32_t bit_of(GuiKey key) {
    return 1u << static_cast<std::uint32_t>(key);
}

std::optional<ClientAction> take_oldest(MenuInput& menu) {
    auto& queue = menu.actions();
    if (queue.empty()) return std::nullopt;
    ClientAction out = std::move(queue.front());
    queue.pop_front();
    return out;
}

void leave_menu(GuiInput& in) {
    const std::uint8_t kind = in.menu.menu_kind();
    if (kind == 0) return;
    in.menu.close_menu(kind == 2);
    if (kind == 4) in.menu.actions().push_back({ClientAction::Kind::InventoryClosed, {}, {}});
}

void scroll_chat(GameGuiInput& game, std::int32_t lines) {
    ChatScroll& chat = game.chat_scroll();
    std::int64_t offset = std::int64_t{chat.offset} + lines;
    offset = std::min<std::int64_t>(offset, std::int64_t{chat.limit} - 20);
    if (offset <= 0) {
        offset = 0;
        chat.second = 0;
    }
    chat.offset = static_cast<std::int32_t>(offset);
}

void hand_over_pending_dialog(GuiInput& in, GuiClock::time_point now) {
    if (auto dialog = in.menu.take_pending_dialog())
        handle_screen_action(in, hud::HudEvent(hud::hud::ShowDialog{std::move(dialog)}), now);
}

// The answers of a chat click by its text's click event.
std::optional<std::vector<GuiAction>> chat_click_answers(GuiInput& in, const SpanStyle& style,
                                                         GuiClock::time_point now) {
    namespace click = client_net::click;
    const auto& event = style.span().click;
    if (!event) return std::nullopt;
    std::vector<GuiAction> answers;
    std::visit(
        [&](const auto& c) {
            using C = std::decay_t<decltype(c)>;
            if constexpr (std::is_same_v<C, click::OpenUrl>) {
                answers.push_back({Kind::Link, c.url, {}});
            } else if constexpr (std::is_same_v<C, click::RunCommand>) {
                std::string_view command = c.command;
                if (command.starts_with('/')) command.remove_prefix(1);
                answers.push_back({Kind::Command, std::string(command), {}});
            } else if constexpr (std::is_same_v<C, click::SuggestCommand>) {
                answers.push_back({Kind::OpenChat, c.command, {}});
            } else if constexpr (std::is_same_v<C, click::CopyToClipboard>) {
                answers.push_back({Kind::Clipboard, c.value, {}});
            } else if constexpr (std::is_same_v<C, click::ShowDialog>) {
                if (c.dialog)
                    handle_screen_action(in,
                                         hud::HudEvent(hud::hud::ShowDialog{
                                             std::make_unique<client_net::Dialog>(*c.dialog)}),
                                         now);
            } else if constexpr (std::is_same_v<C, click::Custom>) {
                answers.push_back(
                    {Kind::Client, {}, ClientAction{ClientAction::Kind::Custom, c.id, c.payload}});
            }
            // Changing a page does nothing in the chat.
        },
        *event);
    return answers;
}

void text_input(GuiInput& in, std::string_view text, GuiClock::time_point now, bool pasted) {
    if (in.game != nullptr && in.game->screen_open()) {
        in.game->bump_change();
        in.game->screen_text(text, pasted);
        return;
    }
    if (in.menu.menu_kind() != 2) return;
    // The character of the key that opened the chat line arrives as text
    // right after it; it does not belong in the line.
    if (const auto opened = std::exchange(in.menu.chat_opened_at(), std::nullopt)) {
        if (now < *opened || now - *opened < milliseconds(10)) return;
    }
    if (pasted)
        in.menu.chat_paste(text);
    else
        in.menu.chat_accepts(text);
}

}  // namespace

std::vector<ColouredRun> spans_to_coloured_runs(std::span<const StyledSpan> spans) {
    std::vector<ColouredRun> out;
    for (const StyledSpan& s : spans) {
        const auto& colour = s.style.span().colour;
        out.push_back({s.text, colour ? (*colour | 0xFF000000u) : 0xFFFFFFFFu});
    }
    return out;
}

std::optional<ClientAction> apply_gui_actions(GuiInput& in, std::vector<GuiAction> actions,
                                              GuiClock::time_point) {
    auto& queue = in.menu.actions();
    for (GuiAction& a : actions) {
        switch (a.kind) {
            case Kind::ClickSound:
                in.menu.add_click_sound();
                break;
            case Kind::Client:
                if (a.action) queue.push_back(std::move(*a.action));
                break;
            case Kind::Command:
                queue.push_back({ClientAction::Kind::SendChat, "/" + a.text, {}});
                break;
            case Kind::OpenChat:
                in.menu.open_chat_with_text(a.text);
                break;
            case Kind::Link:
                queue.push_back({ClientAction::Kind::OpenLink, std::move(a.text), {}});
                break;
            case Kind::Clipboard:
                queue.push_back({ClientAction::Kind::CopyToClipboard, std::move(a.text), {}});
                break;
            case Kind::Six:
                queue.push_back({ClientAction::Kind::Six, {}, {}});
                break;
            case Kind::Quit:
                queue.push_back({ClientAction::Kind::Quit, {}, {}});
                break;
        }
    }
    return take_oldest(in.menu);
}

std::optional<ClientAction> gui_key_input(GuiInput& in, GuiKey key, bool pressed,
                                          GuiClock::time_point now) {
    GuiState& s = in.state;
    if (in.game != nullptr && in.game->screen_open() && key != GuiKey::F1 && key != GuiKey::F3) {
        if (!pressed) {
            s.held_keys &= ~bit_of(key);
            return std::nullopt;
        }
        const bool held = (s.held_keys & bit_of(key)) != 0;
        s.held_keys |= bit_of(key);
        // Held keys repeat; the keys that activate widgets act once a press.
        if (held && (key == GuiKey::Escape || key == GuiKey::Enter || key == GuiKey::Space))
            return apply_gui_actions(in, {}, now);
        in.game->bump_change();
        return apply_gui_actions(in, in.game->screen_key(key, s.shift_held, s.control_held), now);
    }
    if (key == GuiKey::Tab) s.tab_list_held = pressed && in.menu.menu_kind() == 0;
    const bool chat_open = in.menu.menu_kind() == 2;
    if (pressed && (key == GuiKey::PageUp || key == GuiKey::PageDown) && in.game != nullptr &&
        chat_open) {
        in.game->bump_change();
        scroll_chat(*in.game, key == GuiKey::PageUp ? 20 : -20);
        return std::nullopt;
    }
    std::optional<ClientAction> action = in.menu.key(key, pressed, now);
    if (chat_open && in.menu.menu_kind() != 2 && in.game != nullptr) {
        in.game->bump_change();
        in.game->chat_scroll().offset = 0;
        in.game->chat_scroll().second = 0;
    }
    hand_over_pending_dialog(in, now);
    return action;
}

std::optional<ClientAction> gui_mouse_button(GuiInput& in, bool pressed, GuiClock::time_point now) {
    GuiState& s = in.state;
    if (in.game != nullptr && in.game->screen_open()) {
        std::vector<GuiAction> answers;
        if (pressed) {
            const std::optional<GuiPoint> at = cursor_in_gui(s);
            if (!at) return std::nullopt;
            s.mouse_held = true;
            in.game->bump_change();
            const bool double_click =
                in.last_press &&
                (now < *in.last_press ? milliseconds(0) : now - *in.last_press) < milliseconds(250);
            in.last_press = now;
            answers = in.game->screen_click(*at, double_click, s.shift_held);
        } else {
            if (!s.mouse_held) return take_oldest(in.menu);
            s.mouse_held = false;
            in.game->bump_change();
            if (in.game->screen_open()) answers = in.game->screen_release();
        }
        return apply_gui_actions(in, std::move(answers), now);
    }
    if (!pressed) {
        s.mouse_held = false;
    } else if (in.menu.menu_kind() == 2 && in.game != nullptr) {
        if (const auto at = cursor_in_gui(s)) {
            if (const SpanStyle* style = in.game->chat_style_at(*at)) {
                if (s.shift_held) {
                    if (const auto& insertion = style->span().insertion)
                        in.menu.chat_paste(*insertion);
                } else if (auto answers = chat_click_answers(in, *style, now)) {
                    return apply_gui_actions(in, std::move(*answers), now);
                }
            }
        }
    }
    std::optional<ClientAction> action = in.menu.click(pressed);
    hand_over_pending_dialog(in, now);
    return action;
}

void gui_text_input(GuiInput& in, std::string_view text, GuiClock::time_point now) {
    text_input(in, text, now, false);
}

void chat_text_input(GuiInput& in, std::string_view text, GuiClock::time_point now) {
    text_input(in, text, now, true);
}

void gui_scroll(GuiInput& in, float steps) {
    if (in.game != nullptr && in.game->screen_open()) {
        in.game->bump_change();
        if (ScrollList* list = in.game->scroll_list()) {
            const double most = std::max(0.0, list->content_height - list->view_height);
            list->offset = std::min(most, std::max(0.0, list->offset - 10.0 * steps));
            in.game->update_scroll_list();
        }
        return;
    }
    if (in.game != nullptr && in.menu.menu_kind() == 2) {
        if (steps == 0 || !std::isfinite(steps)) return;
        const auto lines =
            static_cast<std::int32_t>(std::trunc(std::clamp(steps, -1.0f, 1.0f) * 7));
        in.game->bump_change();
        scroll_chat(*in.game, lines);
        return;
    }
    in.menu.scroll(steps);
}

void handle_screen_action(GuiInput& in, hud::HudEvent event, GuiClock::time_point now) {
    const std::size_t kind = event.index();
    if (kind == 12) {
        const auto& dialogs = std::get<hud::hud::PauseDialogs>(event);
        if (in.game == nullptr || !dialogs.dialog) {
            in.menu.clear_dialog();
            return;
        }
        const client_net::Dialog& d = *dialogs.dialog;
        const client_net::RichText& notice = d.external_title ? *d.external_title : d.title;
        const TextContext context{{}, in.game->key_names()};
        in.menu.set_dialog(spans_to_coloured_runs(flatten_component(context, notice)));
        return;
    }
    if (kind == 13 || kind == 14) {
        if (in.game != nullptr)
            in.game->apply_event(std::move(event), in.menu.menu_kind() == 2, now);
        if (in.menu.menu_kind() != 2) leave_menu(in);
        return;
    }
    if (in.game == nullptr) return;
    if (in.game->apply_event(std::move(event), in.menu.menu_kind() == 2, now)) {
        in.state.held_keys = 0;
        leave_menu(in);
    }
}

void screen_text_from_server(GuiInput& in, std::string_view text) {
    if (in.game == nullptr) return;
    in.game->show_text(text);
    in.state.held_keys = 0;
    leave_menu(in);
}

}  // namespace client::gui
