#include "client/shell/shell_gui.hpp"

#include "client/menus/settings_screen.hpp"

#include <algorithm>
#include <cmath>

namespace client::shell {

ShellGui::ShellGui()
    : menu(menus::new_menu_state(nullptr, std::chrono::steady_clock::now())),
      edited(std::make_unique<Settings>(default_settings())) {}

void sync_edited_settings(ShellGui& gui, const Settings& live) {
    if (gui.menu.mode != menus::MenuMode::Settings) *gui.edited = live;
    gui.menu.settings = menus::settings_fields(*gui.edited, default_binding_keys, 1);
}

namespace {

std::optional<UiAction> to_ui_action(ShellGui& gui, menus::MenuAction action) {
    namespace ma = menus::menu_action;
    return std::visit(
        [&](auto& a) -> std::optional<UiAction> {
            using A = std::decay_t<decltype(a)>;
            if constexpr (std::is_same_v<A, ma::Quit>) {
                return ui_action::Quit{};
            } else if constexpr (std::is_same_v<A, ma::SendChat>) {
                return ui_action::SendChat{{std::move(a.text)}};
            } else if constexpr (std::is_same_v<A, ma::ApplySettings>) {
                return ui_action::ApplySettings{std::make_unique<Settings>(*gui.edited)};
            } else if constexpr (std::is_same_v<A, ma::InventoryClick>) {
                client_net::game_command::InventoryClick c;
                c.target = a.on_slot ? 1 : 0;
                c.slot = a.slot;
                c.right_button = a.button;
                c.shift = a.shift ? 1 : 0;
                return ui_action::InventoryClick{c};
            } else if constexpr (std::is_same_v<A, ma::CloseContainer>) {
                return ui_action::CloseInventory{};
            } else if constexpr (std::is_same_v<A, ma::DialogCustomAction>) {
                return ui_action::WindowAction{{std::move(a.id), std::move(a.payload)}};
            } else if constexpr (std::is_same_v<A, ma::Respawn>) {
                return ui_action::Respawn{};
            } else if constexpr (std::is_same_v<A, ma::OpenUrl>) {
                return ui_action::OpenLink{std::move(a.url)};
            } else {
                return ui_action::CopyToClipboard{std::move(a.text)};
            }
        },
        action);
}

}  // namespace

std::optional<UiAction> gui_key_input(ShellGui& gui, GuiKey key, bool pressed,
                                      std::chrono::steady_clock::time_point now) {
    ++gui.changes;
    if (key == GuiKey::Tab && gui.menu.mode == menus::MenuMode::Playing) {
        gui.tab_held = pressed;
        return std::nullopt;
    }
    auto action = menus::menu_key_input(gui.menu, key, pressed, now);
    if (gui.menu.mode != menus::MenuMode::Playing) gui.tab_held = false;
    if (!action) return std::nullopt;
    return to_ui_action(gui, std::move(*action));
}

void gui_text_input(ShellGui& gui, std::string_view text,
                    std::chrono::steady_clock::time_point now) {
    menus::menu_text_input(gui.menu, text, now);
    ++gui.changes;
}

std::optional<UiAction> gui_mouse_button(ShellGui& gui, bool pressed) {
    auto action = menus::menu_click(gui.menu, pressed);
    ++gui.changes;
    if (!action) return std::nullopt;
    return to_ui_action(gui, std::move(*action));
}

void gui_scroll(ShellGui& gui, float steps) {
    menus::menu_scroll(gui.menu, steps);
    ++gui.changes;
}

bool capture_binding_key(ShellGui& gui, std::string_view name) {
    return menus::capture_binding_key(gui.menu, name);
}

namespace {

fonts::ItemSlotView slot_view(const std::optional<client_net::ItemView>& item) {
    if (!item || item->count <= 0) return menus::empty_slot();
    fonts::ItemSlotView v;
    v.item_id = item->item;
    v.custom_model_data = item->custom_model_data;
    v.item_model = item->model;
    v.custom_name = item->name;
    if (item->damage && item->damage->max_damage > 0)
        v.damage =
            std::pair{item->damage->damage, static_cast<std::uint32_t>(item->damage->max_damage)};
    v.count = static_cast<std::uint32_t>(item->count);
    return v;
}

}  // namespace

void feed_inventory(ShellGui& gui, std::span<const std::optional<client_net::ItemView>> slots,
                    const std::optional<client_net::ItemView>& carried, float health,
                    std::int32_t food, std::uint8_t selected) {
    menus::MenuState& m = gui.menu;
    const std::size_t n = std::min(slots.size(), m.slots.size());
    for (std::size_t i = 0; i < n; ++i) m.slots[i] = slot_view(slots[i]);
    m.carried.reset();
    if (carried && carried->count > 0) m.carried = slot_view(carried);
    m.status.selected_slot = selected;
    m.status.health = std::isfinite(health) ? health : 0.0f;
    m.status.food = static_cast<std::uint32_t>(std::max(food, 0));
    m.inventory_icons_dirty = true;
    menus::mark_dirty(m, menus::MenuLayer::Status);
    if (m.mode == menus::MenuMode::Inventory) menus::mark_dirty(m, menus::MenuLayer::Menu);
}

void take_menu_actions(ShellGui& gui) {
    while (auto action = menus::take_menu_action(gui.menu))
        if (auto ui = to_ui_action(gui, std::move(*action))) gui.actions.push_back(std::move(*ui));
}

}  // namespace client::shell
