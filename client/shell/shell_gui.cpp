#include "client/shell/shell_gui.hpp"

namespace client::shell {

namespace {

constexpr std::size_t chat_limit = 256;  // bytes, as the server takes a chat line

void drop_last_code_point(std::string& text) {
    while (!text.empty()) {
        const auto c = static_cast<unsigned char>(text.back());
        text.pop_back();
        if ((c & 0xC0) != 0x80) return;
    }
}

void append_within_limit(std::string& draft, std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        std::size_t n = 1;
        while (i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80) ++n;
        if (draft.size() + n > chat_limit) return;
        draft.append(text.substr(i, n));
        i += n;
    }
}

}  // namespace

std::optional<UiAction> gui_key_input(ShellGui& gui, GuiKey key, bool pressed) {
    if (key == GuiKey::tab) {
        gui.tab_held = pressed && gui.menu_kind == 0;
        ++gui.changes;
        return std::nullopt;
    }
    if (!pressed) return std::nullopt;
    ++gui.changes;
    switch (key) {
        case GuiKey::escape:
            gui.chat_draft.clear();
            gui.menu_kind = gui.menu_kind == 0 ? 1 : 0;
            return std::nullopt;
        case GuiKey::f3:
            gui.overlay_shown = !gui.overlay_shown;
            return std::nullopt;
        case GuiKey::f1:
            gui.hud_hidden = !gui.hud_hidden;
            return std::nullopt;
        case GuiKey::open_chat:
        case GuiKey::open_command:
            if (gui.menu_kind != 0) return std::nullopt;
            gui.menu_kind = 2;
            gui.chat_draft = key == GuiKey::open_command ? "/" : "";
            return std::nullopt;
        case GuiKey::enter: {
            if (gui.menu_kind != 2) return std::nullopt;
            gui.menu_kind = 0;
            std::string text = std::exchange(gui.chat_draft, {});
            if (text.empty()) return std::nullopt;
            return UiAction(ui_action::SendChat{{std::move(text)}});
        }
        case GuiKey::backspace:
            if (gui.menu_kind == 2) drop_last_code_point(gui.chat_draft);
            return std::nullopt;
        default:
            return std::nullopt;
    }
}

void gui_text_input(ShellGui& gui, std::string_view text) {
    if (gui.menu_kind != 2) return;
    append_within_limit(gui.chat_draft, text);
    ++gui.changes;
}

// The chat line is the only text field until the menus have theirs.
void chat_text_input(ShellGui& gui, std::string_view text) {
    gui_text_input(gui, text);
}

std::optional<UiAction> gui_mouse_button(ShellGui&, bool) {
    return std::nullopt;
}

void gui_scroll(ShellGui&, float) {}

bool capture_binding_key(ShellGui&, std::string_view) {
    return false;
}

}  // namespace client::shell
