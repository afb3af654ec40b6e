#include "calyra-entity/inventory.hpp"

#include <algorithm>

namespace calyra_entity::inventory {

std::uint8_t selected_slot_from_wire(std::int32_t slot) {
    return static_cast<std::uint8_t>(std::clamp<std::int32_t>(slot, 0, kHotbarSlots - 1));
}

const ItemStack* held_item(const Inventory& inventory) {
    const Menu& menu = inventory.menu();
    const std::size_t last = menu.player_slots_range().last;
    // last - 8 + selected, computed so that a selected slot past 8 falls
    // outside the menu instead of wrapping.
    const std::size_t index = last - (kHotbarSlots - 1) + inventory.selected_slot;
    return menu.slot(index);
}

}  // namespace calyra_entity::inventory
