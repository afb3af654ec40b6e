#pragma once
// The local player's inventory component: the player's own menu, the open
// container's menu with its title, the stack on the cursor, the container
// state id, the drag-click state and the selected hotbar slot.

#include "calyra-chat/component.hpp"
#include "calyra-inventory/menu.hpp"

#include <cstdint>
#include <optional>
#include <unordered_set>

namespace calyra_entity::inventory {

using calyra_inventory::ItemStack;
using calyra_inventory::Menu;

inline constexpr std::uint8_t kHotbarSlots = 9;

struct Inventory {
    // 0 while only the player's own inventory is open.
    std::int32_t open_container_id = 0;
    Menu player_menu = Menu::player();
    std::optional<Menu> open_menu;
    std::optional<calyra_chat::FormattedText> open_menu_title;
    ItemStack carried;
    std::uint32_t state_id = 0;
    std::uint8_t quick_craft_stage = 0;
    std::uint8_t quick_craft_kind = 2;
    std::unordered_set<std::uint16_t> quick_craft_slots;
    // 0..8; see selected_slot_from_wire.
    std::uint8_t selected_slot = 0;

    // The open container's menu, else the player's.
    const Menu& menu() const { return open_menu ? *open_menu : player_menu; }
    Menu& menu() { return open_menu ? *open_menu : player_menu; }

    // What the click simulation works on.
    calyra_inventory::ClickTarget click_target() {
        return {menu(),           player_menu,      carried, quick_craft_stage,
                quick_craft_kind, quick_craft_slots};
    }

    friend bool operator==(const Inventory&, const Inventory&) = default;
};

// A selected hotbar slot as a server sends it, clamped into 0..8.
std::uint8_t selected_slot_from_wire(std::int32_t slot);

// The main-hand stack: the selected hotbar slot as the current menu shows
// it. None when the slot lies outside that menu, which a selected slot of
// 0..8 never does.
const ItemStack* held_item(const Inventory& inventory);

}  // namespace calyra_entity::inventory
