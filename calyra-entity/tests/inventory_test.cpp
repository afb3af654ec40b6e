/*
 * Checks which menu slot the held item comes from, with and without an open menu, and how a
 * selected slot is bounded.
 */
#include "calyra-entity/inventory.hpp"

#include <gtest/gtest.h>

namespace calyra_entity::inventory {
namespace {

TEST(Inventory, DefaultsAndHeldItem) {
    Inventory inv;
    EXPECT_EQ(inv.quick_craft_kind, 2);
    EXPECT_EQ(inv.selected_slot, 0);
    EXPECT_TRUE(inv.menu().is_player());

    inv.selected_slot = 2;
    // The player menu's hotbar starts at slot 36, so 36 + 2 = 38.
    EXPECT_EQ(held_item(inv), inv.player_menu.slot(38));
    inv.open_menu = Menu::create(registries::MenuKind::Furnace);
    // An open menu takes precedence. A furnace has 3 slots of its own and 27 of the main
    // inventory, so its hotbar starts at 30 and 30 + 2 = 32.
    EXPECT_EQ(held_item(inv), inv.open_menu->slot(32));

    // A slot past the hotbar, set by hand, gives none rather than stopping.
    inv.open_menu.reset();
    inv.selected_slot = 200;
    EXPECT_EQ(held_item(inv), nullptr);
}

TEST(Inventory, SelectedSlotFromTheWireIsClamped) {
    EXPECT_EQ(selected_slot_from_wire(-1), 0);
    EXPECT_EQ(selected_slot_from_wire(4), 4);
    EXPECT_EQ(selected_slot_from_wire(9), 8);
    EXPECT_EQ(selected_slot_from_wire(INT32_MAX), 8);
}

}  // namespace
}  // namespace calyra_entity::inventory
