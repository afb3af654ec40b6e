// Containers: opening, contents, simulated clicks with their hashed changed
// slots, closing, the held slot; and the equipment's attribute modifiers.

#include "calyra-client/plugins/inventory.hpp"
#include "calyra-client/gameplay/tests/gameplay_fixture.hpp"
#include "calyra-client/plugins/inventory/equipment_effects.hpp"
#include "calyra-inventory/components/records.hpp"

#include <gtest/gtest.h>

namespace {

using namespace calyra_client::plugins::inventory;
using calyra_client::gameplay::testing::GameplayFixture;
using calyra_client::gameplay::testing::of_kind;
using calyra_inventory::ItemStack;
using registries::Item;
using registries::MenuKind;
namespace click = calyra_inventory::click;
namespace sb = calyra_protocol::serverbound::game;

// Events are triggered on the world directly, so handlers run at once and a test needs no tick
// between opening, clicking and reading the packets. The id passed to click is independent of the
// one passed to open, which lets a test send a click for a menu that is not open.
struct InventoryFixture : GameplayFixture {
    InventoryFixture() : GameplayFixture(InventoryPlugin{}) {}
    Inventory& inventory() { return mut<Inventory>(player); }
    void open(std::uint32_t id, MenuKind kind = MenuKind::Generic9x3) {
        app.world().trigger(MenuOpenedEvent{player, static_cast<std::int32_t>(id), kind, {}});
    }
    void click(std::uint32_t id, SlotClick operation) {
        app.world().trigger(ContainerClickEvent{player, id, operation});
    }
};

TEST(Inventory, ClickFieldsOfEveryKind) {
    using calyra_inventory::QuickCraftKind;
    using calyra_inventory::QuickCraftStage;
    // Holds one simulated click and the three packet fields it must turn into; slot -999 stands
    // for a click that names no slot.
    struct Case {
        SlotClick click;
        std::int16_t slot;
        std::uint8_t button;
        sb::ClickType type;
    };
    // The last Pickup row shows that button 3 goes out as 1. The drag rows fit a byte with the
    // stage in the low two bits and the kind above them: FullStack with Add is 2 * 4 + 1 = 9,
    // OnePerSlot with Start is 1 * 4 + 0 = 4. Start also drops its slot 0 and sends -999, since
    // only Add concerns a slot here.
    const Case cases[] = {
        {{click::Pickup{0, 3}}, 3, 0, sb::ClickType::Pickup},
        {{click::Pickup{1, 3}}, 3, 1, sb::ClickType::Pickup},
        {{click::Pickup{0, std::nullopt}}, -999, 0, sb::ClickType::Pickup},
        {{click::Pickup{3, std::nullopt}}, -999, 1, sb::ClickType::Pickup},
        {{click::QuickCraft{QuickCraftStage::Add, 12, QuickCraftKind::FullStack}},
         12,
         9,
         sb::ClickType::QuickCraft},
        {{click::QuickCraft{QuickCraftStage::Start, 0, QuickCraftKind::OnePerSlot}},
         -999,
         4,
         sb::ClickType::QuickCraft},
        {{click::Clone{5}}, 5, 2, sb::ClickType::Clone},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh world, so a carried stack or a drag begun by one click cannot
        // change the packet of the next.
        InventoryFixture f;
        f.open(4);
        f.click(4, c.click);
        const auto clicks = of_kind<sb::ServerboundContainerClick>(f.take_sent());
        // ASSERT leaves the test on a wrong count, which keeps the indexing of clicks[0] below in
        // range.
        ASSERT_EQ(clicks.size(), 1u);
        EXPECT_EQ(clicks[0].container_id, 4);
        EXPECT_EQ(clicks[0].slot_num, c.slot);
        EXPECT_EQ(clicks[0].button_num, c.button);
        EXPECT_EQ(clicks[0].click_type, c.type);
    }
}

TEST(Inventory, PickupListsTheEmptiedSlotAndTheCarriedStack) {
    InventoryFixture f;
    f.open(5);
    std::vector<ItemStack> contents(3);
    contents[0] = ItemStack(Item::Diamond, 7);
    f.app.world().trigger(SetContainerContentEvent{f.player, 5, contents});
    // Set after the content has arrived and before the click, because the packet has to echo the
    // state id held at the moment of clicking.
    f.inventory().state_id = 11;
    f.click(5, {click::Pickup{0, 0}});
    const auto clicks = of_kind<sb::ServerboundContainerClick>(f.take_sent());
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].state_id, 11);
    // Only slots the click altered are listed: slot 0 went from seven diamonds to nothing, while
    // the other slots were empty before and after and stay out. An emptied slot is written as a
    // stack without an item.
    ASSERT_EQ(clicks[0].changed_slots.size(), 1u);
    EXPECT_EQ(clicks[0].changed_slots[0].slot, 0);
    EXPECT_FALSE(clicks[0].changed_slots[0].stack.item.has_value());
    // The carried stack is the one after the click, so all seven diamonds already sit on the
    // cursor, both in the packet and in the local inventory checked last.
    ASSERT_TRUE(clicks[0].carried_item.item.has_value());
    EXPECT_EQ(clicks[0].carried_item.item->kind, static_cast<std::int32_t>(Item::Diamond));
    EXPECT_EQ(clicks[0].carried_item.item->count, 7);
    EXPECT_EQ(f.inventory().carried, ItemStack(Item::Diamond, 7));
}

TEST(Inventory, MismatchedIdsChangeNothing) {
    InventoryFixture f;
    f.open(7);
    f.click(5, {click::Pickup{0, 0}});
    EXPECT_TRUE(f.take_sent().empty());
    // Stale content is ignored; content beyond the menu fills what exists.
    f.app.world().trigger(SetContainerContentEvent{f.player, 6, {ItemStack(Item::Diamond, 1)}});
    EXPECT_TRUE(f.inventory().menu().slot(0)->is_empty());
    // The open menu has 27 chest slots and 36 of the player's, so index 62 is the last one. Of the
    // 200 stacks the first 63 are placed and the other 137 must be dropped without writing past
    // the end.
    std::vector<ItemStack> many(200, ItemStack(Item::Stone, 2));
    f.app.world().trigger(SetContainerContentEvent{f.player, 7, many});
    EXPECT_EQ(*f.inventory().menu().slot(62), ItemStack(Item::Stone, 2));
    // Closing another id sends nothing.
    f.app.world().trigger(CloseContainerEvent{f.player, 3});
    EXPECT_TRUE(f.take_sent().empty());
    // The refused close must also leave the local state alone, so menu 7 is still the open one.
    EXPECT_EQ(f.inventory().open_container_id, 7);
}

TEST(Inventory, ClosingBringsThePlayersStacksBack) {
    InventoryFixture f;
    f.open(3);
    // Slot 27 of a 27-slot chest is the first of the player's section.
    *f.inventory().menu().slot_mut(27) = ItemStack(Item::Apple, 4);
    f.app.world().trigger(CloseContainerEvent{f.player, 3});
    const auto closes = of_kind<sb::ServerboundContainerClose>(f.take_sent());
    ASSERT_EQ(closes.size(), 1u);
    EXPECT_EQ(closes[0].container_id, 3);
    // Id 0 means that no container is open and the player's own menu is in use again.
    EXPECT_EQ(f.inventory().open_container_id, 0);
    EXPECT_FALSE(f.inventory().open_menu.has_value());
    EXPECT_FALSE(f.inventory().open_menu_title.has_value());
    // The player's section begins at slot 27 in the chest menu but at slot 9 in the player's own
    // menu, so the apples move from index 27 to 27 - 27 + 9 = 9.
    EXPECT_EQ(*f.inventory().player_menu.slot(9), ItemStack(Item::Apple, 4));
}

TEST(Inventory, TheHeldSlotIsSentOnceWhenItChanges) {
    InventoryFixture f;
    f.game_tick();  // records slot 0 without sending it
    EXPECT_TRUE(f.take_sent().empty());
    f.app.world().trigger(SetSelectedHotbarSlotEvent{f.player, 4});
    f.game_tick();
    f.game_tick();
    // Two ticks ran after the change, yet one packet is expected: the second tick finds slot 4
    // equal to the slot already sent.
    auto carried = of_kind<sb::ServerboundSetCarriedItem>(f.take_sent());
    ASSERT_EQ(carried.size(), 1u);
    EXPECT_EQ(carried[0].slot, 4);
    // Back and forth within one tick sends nothing.
    f.app.world().trigger(SetSelectedHotbarSlotEvent{f.player, 2});
    // The comparison is made at the tick and not at the event, so going 4, 2, 4 ends on the value
    // last sent.
    f.app.world().trigger(SetSelectedHotbarSlotEvent{f.player, 4});
    f.game_tick();
    EXPECT_TRUE(f.take_sent().empty());
    // A slot outside the hotbar is refused.
    f.app.world().trigger(SetSelectedHotbarSlotEvent{f.player, 200});
    // An out-of-range slot is dropped rather than clamped, so the selection stays at 4.
    EXPECT_EQ(f.inventory().selected_slot, 4);
}

TEST(Equipment, ModifiersFollowTheSlotTheyName) {
    InventoryFixture f;
    using equipment_effects::LastEquipmentItems;
    // Reads the attribute anew on each call, so every use sees the modifiers applied up to that
    // point.
    const auto speed_of = [&] {
        return f.get<calyra_entity::Attributes>(f.player).attack_speed.value();
    };
    const double bare = speed_of();
    f.game_tick();  // the first tick only starts the record
    ASSERT_NE(f.app.world().get<LastEquipmentItems>(f.player), nullptr);

    // A sword in the main hand brings its attack-speed modifier.
    *f.inventory().player_menu.slot_mut(36) = ItemStack(Item::DiamondSword, 1);
    // Slot 36 is the first hotbar slot and counts as the main hand because the selected slot is
    // still 0; slot 45, used below, is the off hand.
    f.game_tick();
    const double armed = speed_of();
    EXPECT_LT(armed, bare);
    // Moved to the off hand its main-hand modifier no longer counts.
    *f.inventory().player_menu.slot_mut(45) = ItemStack(Item::DiamondSword, 1);
    *f.inventory().player_menu.slot_mut(36) = ItemStack();
    f.game_tick();
    // The comparison is exact, so any modifier left over from the main hand would show.
    EXPECT_EQ(speed_of(), bare);
    // Equal stacks are no change; the record keeps what it applied.
    f.game_tick();
    // The one entry is the sword in the off hand; the emptied main hand keeps no entry.
    EXPECT_EQ(f.get<LastEquipmentItems>(f.player).items.size(), 1u);
}

}  // namespace
