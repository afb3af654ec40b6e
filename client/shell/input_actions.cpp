// Keyboard, mouse-button, wheel and cursor input and the interface actions
// on the main thread: the 19 bindings, the GUI's keys and shortcuts, the
// hotbar, and what leaves as commands to the network thread.

#include "client/shell/game_state.hpp"

#include <fmt/format.h>

#include <cmath>

namespace client::shell {
namespace cmd = client_net::game_command;

namespace {

constexpr std::pair<std::string_view, GuiKey> special_keys[] = {
    {"Escape", GuiKey::Escape},
    {"Enter", GuiKey::Enter},
    {"NumpadEnter", GuiKey::Enter},
    {"Backspace", GuiKey::Backspace},
    {"Delete", GuiKey::Delete},
    {"Tab", GuiKey::Tab},
    {"ArrowLeft", GuiKey::Left},
    {"ArrowRight", GuiKey::Right},
    {"ArrowUp", GuiKey::Up},
    {"ArrowDown", GuiKey::Down},
    {"Home", GuiKey::Home},
    {"End", GuiKey::End},
    {"PageUp", GuiKey::PageUp},
    {"PageDown", GuiKey::PageDown},
    {"F1", GuiKey::F1},
    {"F3", GuiKey::F3},
    {"Space", GuiKey::Space},
};

std::optional<GuiKey> gui_key_of(std::string_view code) {
    for (const auto& [name, key] : special_keys)
        if (name == code) return key;
    return std::nullopt;
}

constexpr std::string_view utility_items[] = {
    "minecraft:gunpowder",   "minecraft:clay_ball",   "minecraft:slime_ball",
    "minecraft:fire_charge", "minecraft:magma_cream", "minecraft:blaze_powder",
};

void send(client_net::GameEnds& ends, client_net::GameCommand command) {
    client_net::send_game_command(ends.to_net, std::move(command));
}

void send_action(client_net::GameEnds& ends, client_net::ActionCode code, bool value) {
    send(ends, cmd::ActionKey{static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(code)});
}

const std::optional<client_net::ItemView>& hotbar_item(const GameState& g, std::size_t index) {
    return g.inventory.slots[36 + index];
}

void select_hotbar_slot(GameState& g, std::uint8_t slot, client_net::GameEnds& ends) {
    if (slot == g.inventory.selected) return;
    g.previous_slot = g.inventory.selected;
    g.inventory.selected = slot;
    ++g.inventory.changes;
    ++g.gui.changes;
    send(ends, cmd::SelectHotbarSlot{slot});
}

bool holds_utility(const GameState& g, std::size_t index) {
    const auto& item = hotbar_item(g, index);
    if (!item || !item->model || !item->model->starts_with("drovstrike:")) return false;
    for (std::string_view id : utility_items)
        if (item->item == id) return true;
    return false;
}

bool set_modifier(Modifiers& m, std::string_view code, bool pressed) {
    bool* flags[] = {&m.alt_left,   &m.alt_right,   &m.control_left, &m.control_right,
                     &m.super_left, &m.super_right, &m.shift_left,   &m.shift_right};
    constexpr std::string_view names[] = {"AltLeft",   "AltRight",   "ControlLeft", "ControlRight",
                                          "SuperLeft", "SuperRight", "ShiftLeft",   "ShiftRight"};
    for (std::size_t i = 0; i < std::size(names); ++i) {
        if (names[i] != code) continue;
        *flags[i] = pressed;
        return true;
    }
    return false;
}

void run_gui_key(GameState& g, GuiKey key, bool pressed, Clock::time_point now,
                 client_net::GameEnds& ends) {
    sync_edited_settings(g.gui, g.settings);
    if (auto action = gui_key_input(g.gui, key, pressed, now))
        run_click_action(g, std::move(*action), now, ends);
}

// The arm swings for reloading and dropping when the hand holds no weapon
// the view model draws (none is drawn yet, so any item swings).
void swing_for_action(GameState& g) {
    if (!hotbar_item(g, g.inventory.selected)) return;
    auto& swing = g.local.swing;
    if (swing && (!swing->swinging || swing->swing_time > 2)) {
        swing->swing_time = -1;
        swing->swinging = true;
    }
}

void run_binding_action(GameState& g, std::size_t index, bool pressed, bool open,
                        Clock::time_point now, client_net::GameEnds& ends) {
    using A = client_net::ActionCode;
    const bool inactive = !pressed || open;
    switch (index) {
        case 9:
        case 11:
            if (inactive) return;
            swing_for_action(g);
            send_action(ends, index == 9 ? A::reload : A::drop_weapon, true);
            return;
        case 10: {
            const bool held = pressed && !open;
            g.interact_latch = held;
            if (g.interact_reported != held) {
                send_action(ends, A::interact, held);
                g.interact_reported = held;
            }
            return;
        }
        case 12:
            if (!inactive) send_action(ends, A::inspect, true);
            return;
        case 13:
            if (!inactive) send_action(ends, A::buy_menu, true);
            return;
        case 14:
            if (inactive || !g.previous_slot || *g.previous_slot > 8) return;
            if (hotbar_item(g, *g.previous_slot) && *g.previous_slot != g.inventory.selected)
                select_hotbar_slot(g, *g.previous_slot, ends);
            return;
        case 15:
            if (!pressed) return;
            if (g.gui.menu.mode == menus::MenuMode::Inventory) {
                menus::close_menu(g.gui.menu);
                g.gui.menu.inventory_hovered.reset();
                menus::queue_menu_action(g.gui.menu, menus::menu_action::CloseContainer{});
            } else if (g.gui.menu.mode == menus::MenuMode::Playing && !g.gui.screen) {
                g.gui.menu.mode = menus::MenuMode::Inventory;
                menus::mark_all_dirty(g.gui.menu);
            } else {
                return;
            }
            ++g.gui.changes;
            if (auto action = menus::take_menu_action(g.gui.menu))
                run_click_action(g, std::move(*action), now, ends);
            return;
        case 16:
            run_gui_key(g, GuiKey::OpenChat, pressed, now, ends);
            return;
        case 17:
            run_gui_key(g, GuiKey::OpenCommand, pressed, now, ends);
            return;
        case 18:
            if (inactive) return;
            g.camera_mode =
                static_cast<render::CameraMode>((static_cast<int>(g.camera_mode) + 1) % 3);
            return;
        default:
            return;
    }
}

// The controls screen may take a new press for a binding; that key then
// does nothing until it is released.
bool taken_by_capture(GameState& g, std::string_view name, bool new_press, bool pressed) {
    if (new_press && capture_binding_key(g.gui, name)) {
        g.captured_key = std::string(name);
        return true;
    }
    if (g.captured_key.empty() || name != g.captured_key) return false;
    if (!pressed) g.captured_key.clear();
    return true;
}

}  // namespace

void handle_key_input(GameState& g, std::string_view code, bool pressed, bool repeat,
                      std::optional<std::string_view> text, Clock::time_point now,
                      client_net::GameEnds& ends) {
    const bool new_press = pressed && !repeat;
    if (taken_by_capture(g, code, new_press, pressed)) return;
    if (set_modifier(g.modifiers, code, pressed)) {
        g.gui.menu.shift_held = g.modifiers.shift();
        g.gui.control_held = g.modifiers.control();
    }

    // Whether a screen was open when the key came: the key that opens one
    // does not also type into it.
    const bool open = g.screen_open();
    const auto& keys = g.settings.bindings.keys;
    for (std::size_t i = 0; i < binding_count; ++i) {
        if (keys[i] != code) continue;
        if (!new_press || open) {
            if (i < hold_bindings)
                g.held.key[i] = pressed;
            else if (!repeat)
                run_binding_action(g, i, pressed, open, now, ends);
        } else if (i < hold_bindings) {
            g.held.key[i] = true;
            g.held.first_pulse[i] = true;
        } else {
            run_binding_action(g, i, pressed, false, now, ends);
        }
    }

    bool skip_to_hotbar = false;
    if (const auto key = gui_key_of(code)) {
        const bool once_only = *key == GuiKey::Escape || *key == GuiKey::Enter ||
                               *key == GuiKey::F1 || *key == GuiKey::F3 || *key == GuiKey::Space;
        if (repeat && !g.screen_open())
            skip_to_hotbar = true;
        else if (!(repeat && once_only))
            run_gui_key(g, *key, pressed, now, ends);
    }

    if (!skip_to_hotbar) {
        const auto& m = g.modifiers;
        if (pressed && g.screen_open() && m.control() && !m.shift() && !m.alt()) {
            const std::pair<std::string_view, GuiKey> shortcuts[] = {
                {"KeyA", GuiKey::SelectAll}, {"KeyC", GuiKey::Copy}, {"KeyX", GuiKey::Cut}};
            for (const auto& [name, key] : shortcuts) {
                if (code != name) continue;
                run_gui_key(g, key, true, now, ends);
                run_gui_key(g, key, false, now, ends);
            }
            if (code == "KeyV" && g.gui.clipboard != nullptr)
                if (const auto pasted = g.gui.clipboard->text()) {
                    // Pasted text is typed text: no control characters get in.
                    const std::string clean = render::strip_control_chars(*pasted);
                    if (!clean.empty()) gui_text_input(g.gui, clean, now, true);
                }
        }
        if (new_press && code == "F11") {
            Settings edited = g.settings;
            edited.fullscreen = !edited.fullscreen;
            apply_settings(g, std::move(edited), now);
        }
        if (open && pressed && text && !(m.control() && !m.alt())) {
            const std::string clean = render::strip_control_chars(*text);
            if (!clean.empty()) gui_text_input(g.gui, clean, now);
        }
    }

    if (new_press && !g.screen_open() && code.size() == 6 && code.starts_with("Digit") &&
        code[5] >= '1' && code[5] <= '9') {
        if (code[5] == '4')
            cycle_utility_slot(g, ends);
        else
            select_hotbar_slot(g, static_cast<std::uint8_t>(code[5] - '1'), ends);
    }
}

void handle_bound_input(GameState& g, std::string_view name, bool pressed, bool from_scenario,
                        Clock::time_point now, client_net::GameEnds& ends) {
    if (name.empty()) return;
    if (taken_by_capture(g, name, pressed, pressed)) return;
    const bool open = g.screen_open();
    if (open) {
        std::optional<menus::MenuAction> action;
        sync_edited_settings(g.gui, g.settings);
        if (name == "MouseLeft") action = gui_mouse_button(g.gui, pressed, now);
        if (action) run_click_action(g, std::move(*action), now, ends);
    }
    const bool counted = pressed && !open && (g.pointer_captured || from_scenario);
    const auto& keys = g.settings.bindings.keys;
    for (std::size_t i = 0; i < binding_count; ++i) {
        if (keys[i] != name) continue;
        if (pressed) {
            if (!counted) continue;
            if (i < hold_bindings) {
                g.held.button[i] = true;
                (from_scenario ? g.held.second_pulse : g.held.first_pulse)[i] = true;
            } else {
                run_binding_action(g, i, true, open, now, ends);
            }
        } else if (i < hold_bindings) {
            g.held.button[i] = false;
        } else {
            run_binding_action(g, i, false, open, now, ends);
        }
    }
}

void handle_mouse_wheel(GameState& g, float steps, client_net::GameEnds& ends) {
    if (g.screen_open()) {
        gui_scroll(g.gui, steps);
        return;
    }
    if (!g.pointer_captured || !std::isfinite(steps)) return;
    if (g.wheel_remainder != 0 && (g.wheel_remainder < 0) != (steps < 0)) g.wheel_remainder = 0;
    const double total = g.wheel_remainder + steps;
    const double whole = std::trunc(total);
    g.wheel_remainder = total - whole;
    if (whole == 0) return;
    const int slot = g.inventory.selected;
    select_hotbar_slot(g, static_cast<std::uint8_t>(whole > 0 ? (slot + 8) % 9 : (slot + 1) % 9),
                       ends);
}

void menu_cursor_moved(GameState& g, float x, float y) {
    gui_cursor_moved(g.gui, x, y);
}

void cycle_utility_slot(GameState& g, client_net::GameEnds& ends) {
    const std::uint8_t selected = g.inventory.selected;
    const bool in_cycle = selected >= 3 && selected <= 6 && holds_utility(g, selected);
    std::optional<std::uint8_t> target;
    if (in_cycle) {
        for (std::uint8_t k = 1; k < 4 && !target; ++k) {
            const auto i = static_cast<std::uint8_t>(3 + (selected - 3 + k) % 4);
            if (holds_utility(g, i)) target = i;
        }
    } else {
        for (std::uint8_t i = 3; i <= 6 && !target; ++i)
            if (holds_utility(g, i)) target = i;
    }
    if (!target || *target == selected) return;
    const auto earlier = g.previous_slot;
    select_hotbar_slot(g, *target, ends);
    // Q goes back to the last slot that was not a utility.
    if (in_cycle) g.previous_slot = earlier;
}

void run_click_action(GameState& g, menus::MenuAction action, Clock::time_point now,
                      client_net::GameEnds& ends) {
    namespace ma = menus::menu_action;
    std::visit(
        [&](auto& a) {
            using A = std::decay_t<decltype(a)>;
            if constexpr (std::is_same_v<A, ma::Quit>) {
                quit_client(g, ends);
                g.quit_requested = true;
            } else if constexpr (std::is_same_v<A, ma::SendChat>) {
                send(ends, cmd::SendChat{std::move(a.text)});
            } else if constexpr (std::is_same_v<A, ma::ApplySettings>) {
                apply_settings(g, *g.gui.edited, now);
            } else if constexpr (std::is_same_v<A, ma::InventoryClick>) {
                cmd::InventoryClick c;
                c.target = a.on_slot ? 1 : 0;
                c.slot = a.slot;
                c.right_button = a.button;
                c.shift = a.shift ? 1 : 0;
                send(ends, c);
            } else if constexpr (std::is_same_v<A, ma::CloseContainer>) {
                send(ends, cmd::CloseContainer{});
            } else if constexpr (std::is_same_v<A, ma::DialogCustomAction>) {
                fmt::print(stderr, "Arayüz: pencere eylemi {}\n", a.id);
                send(ends, cmd::CustomClickAction{std::move(a.id), std::move(a.payload)});
            } else if constexpr (std::is_same_v<A, ma::Respawn>) {
                send(ends, cmd::Respawn{});
            } else if constexpr (std::is_same_v<A, ma::OpenUrl>) {
                fmt::print(stderr, "Bağlantı açılmadı (bu istemcide yok): {}\n", a.url);
            } else if constexpr (std::is_same_v<A, ma::CopyToClipboard>) {
                if (!g.gui.clipboard || !g.gui.clipboard->set_text(a.text))
                    fmt::print(stderr, "Uyarı: panoya yazılamadı.\n");
            }
        },
        action);
}

void release_held_input(GameState& g) {
    g.held = {};
    g.attack_pulse = {};
    g.use_pulse = {};
}

}  // namespace client::shell
