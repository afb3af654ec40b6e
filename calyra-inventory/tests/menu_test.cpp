/*
 * Checks menu layouts, default stack sizes, the numbers a click has on the wire, and what clicks
 * do to the slots and the carried stack. The click tests run through a small Player fixture that
 * owns the state `menu_click` works on: the player's menu, an optional open menu, the carried
 * stack and the drag. That state lasts from one click to the next, so the order of clicks within a
 * test matters. A drag in particular has to be started, given slots and ended in that order.
 */
#include "calyra-inventory/menu.hpp"
#include "calyra-inventory/patch.hpp"

#include <gtest/gtest.h>

namespace calyra_inventory {
namespace {

TEST(Menu, KindsSlotsAndGroups) {
    // Indexed by the number of the menu kind. Each total includes the 36 player slots at the end,
    // so 45 means 9 slots of the menu itself and the player range 9 to 44, both ends included. A
    // new kind needs an entry here and a higher loop bound.
    const std::size_t totals[] = {45, 54, 63, 72, 81, 90, 45, 45, 39, 37, 39, 41, 46,
                                  38, 39, 39, 41, 37, 40, 39, 63, 40, 39, 39, 38};
    for (std::uint32_t k = 0; k < 25; ++k) {
        const Menu m = Menu::create(static_cast<MenuKind>(k));
        EXPECT_EQ(m.len(), totals[k]) << k;
        EXPECT_EQ(m.player_slots_range(), (SlotRange{static_cast<std::uint16_t>(totals[k] - 36),
                                                     static_cast<std::uint16_t>(totals[k] - 1)}));
    }
    const Menu chest = Menu::create(MenuKind::Generic9x6);
    // Slot 89 is the last of 90; one past it gives null, not an empty stack.
    EXPECT_NE(chest.slot(89), nullptr);
    EXPECT_EQ(chest.slot(90), nullptr);
    EXPECT_TRUE(chest.slot(0)->is_empty());

    const Menu crafting = Menu::create(MenuKind::Crafting);
    // The result slot is group 0, the nine grid slots are group 1 and the player slots from 10 to
    // 45 are group 2.
    EXPECT_EQ(crafting.slot_group(0), 0);
    EXPECT_EQ(crafting.slot_group(1), 1);
    EXPECT_EQ(crafting.slot_group(9), 1);
    EXPECT_EQ(crafting.slot_group(10), 2);
    EXPECT_EQ(crafting.slot_group(45), 2);
    EXPECT_EQ(crafting.player_slots_range(), (SlotRange{10, 45}));

    const Menu player = Menu::player();
    EXPECT_EQ(player.len(), 46u);
    EXPECT_EQ(player.slot_group(45), 4);
    EXPECT_EQ(player.slot_group(7), 2);
    EXPECT_EQ(player.slot_group(46), std::nullopt);
    // The 36 leave out slot 45, which has a group of its own.
    EXPECT_EQ(player.as_player().inventory.size(), 36u);
    const Menu brewing = Menu::create(MenuKind::BrewingStand);
    // Slot 2 is still in group 0 and slot 4 in group 2, so groups do not follow slot numbers one
    // to one. Slot 5 is the first player slot.
    EXPECT_EQ(brewing.slot_group(2), 0);
    EXPECT_EQ(brewing.slot_group(4), 2);
    EXPECT_EQ(brewing.slot_group(5), 3);
    // The call has to end the process, so it runs in a child process whose error output is matched
    // against the text as a pattern.
    EXPECT_DEATH((void)chest.as_player(),
                 "Called `Menu::as_player` on a menu that wasn't `Player`.");
}

TEST(Menu, StackSizes) {
    EXPECT_EQ(default_max_stack_size(Item::Air), 64u);
    EXPECT_EQ(default_max_stack_size(Item::Stone), 64u);
    EXPECT_EQ(default_max_stack_size(Item::EnderPearl), 16u);
    EXPECT_EQ(default_max_stack_size(Item::HoneyBottle), 16u);
    EXPECT_EQ(default_max_stack_size(Item::DiamondSword), 1u);
    EXPECT_EQ(default_max_stack_size(Item::Brush), 1u);
    // Indexed by stack size, so a size above 64 would write past the array. The three totals add
    // up to 1537; a change to the item registry moves them.
    int counts[65] = {};
    for (std::uint32_t id = 0; id < registries::RegistryTraits<Item>::count; ++id)
        ++counts[default_max_stack_size(static_cast<Item>(id))];
    EXPECT_EQ(counts[64], 1242);
    EXPECT_EQ(counts[16], 49);
    EXPECT_EQ(counts[1], 246);
}

TEST(Menu, ClickWireNumbers) {
    struct Case {
        ClickAction action;
        std::int16_t slot;
        std::uint8_t button;
        ClickType type;
    };
    // The slot is -999 for clicks outside the window, and pickup mode 3 sends that and button 1
    // even when it holds slot 7. A drag's button is the stage plus four times the kind: Add (1)
    // with OnePerSlot (1) gives 5, Start (0) with FullStack (2) gives 8, End (2) with Spread (0)
    // gives 2. Only Add sends its slot.
    const Case cases[] = {
        {{click::Pickup{0, 5}}, 5, 0, ClickType::Pickup},
        {{click::Pickup{1, std::nullopt}}, -999, 1, ClickType::Pickup},
        {{click::Pickup{3, 7}}, -999, 1, ClickType::Pickup},
        {{click::QuickMove{1, 12}}, 12, 1, ClickType::QuickMove},
        {{click::Swap{9, 40}}, 9, 40, ClickType::Swap},
        {{click::Clone{3}}, 3, 2, ClickType::Clone},
        {{click::Throw{1, 4}}, 4, 1, ClickType::Throw},
        {{click::QuickCraft{QuickCraftStage::Add, 8, QuickCraftKind::OnePerSlot}},
         8,
         5,
         ClickType::QuickCraft},
        {{click::QuickCraft{QuickCraftStage::Start, 8, QuickCraftKind::FullStack}},
         -999,
         8,
         ClickType::QuickCraft},
        {{click::QuickCraft{QuickCraftStage::End, 8, QuickCraftKind::Spread}},
         -999,
         2,
         ClickType::QuickCraft},
        {{click::PickupAll{6, true}}, 6, 0, ClickType::PickupAll},
    };
    for (const Case& tc : cases) {
        EXPECT_EQ(tc.action.slot_num(), tc.slot);
        EXPECT_EQ(tc.action.button_num(), tc.button);
        EXPECT_EQ(tc.action.click_type(), tc.type);
    }
}

// The menus, the cursor and the drag of a player.
struct Player {
    Menu player_menu = Menu::player();
    // While this is unset, clicks act on the player's own menu.
    std::optional<Menu> open_menu;
    ItemStack carried;
    // Zero means that no drag is running.
    std::uint8_t stage = 0;
    std::uint8_t kind = 2;
    std::unordered_set<std::uint16_t> slots;
    bool creative = false;

    // Looked up anew on each use, because a test may set `open_menu` between clicks.
    Menu& menu() { return open_menu ? *open_menu : player_menu; }
    void click(ClickAction a) {
        // Without an open menu the first two arguments name the same object. The player's menu is
        // passed separately because an offhand swap reaches it even while a chest is open.
        menu_click(ClickTarget{menu(), player_menu, carried, stage, kind, slots}, a, creative);
    }
    // Writes the slot directly, bypassing the click rules. The slot has to exist in the current
    // menu, since the pointer is dereferenced as it comes.
    void put(std::size_t slot, Item item, std::int32_t count) {
        *menu().slot_mut(slot) = ItemStack(item, count);
    }
    // An empty slot reads as count 0 and, through `item`, as air.
    std::int32_t count(std::size_t slot) { return menu().slot(slot)->count(); }
    Item item(std::size_t slot) { return menu().slot(slot)->kind(); }
};

TEST(Click, PickupPlacesTakesAndExchanges) {
    struct Case {
        Item slot_item;
        std::int32_t slot_count;  // 0: absent
        Item carried_item;
        std::int32_t carried_count;  // 0: absent
        std::uint16_t mode;
        std::int32_t slot_after;
        std::int32_t carried_after;
        Item slot_item_after;
    };
    // Mode 0 is the left click and mode 1 the right. A right click with an empty cursor takes the
    // larger half: of 7 it takes 4 and leaves 3. Pearls stop at 16, so 12 + 10 leaves 6 carried.
    // Unlike items change places only if the carried stack fits: 64 stone does, 65 does not and
    // nothing moves.
    const Case cases[] = {
        {Item::Air, 0, Item::Stone, 10, 0, 10, 0, Item::Stone},
        {Item::Air, 0, Item::Stone, 10, 1, 1, 9, Item::Stone},
        {Item::Stone, 7, Item::Air, 0, 1, 3, 4, Item::Stone},
        {Item::Stone, 1, Item::Air, 0, 1, 0, 1, Item::Air},
        {Item::Stone, 7, Item::Air, 0, 0, 0, 7, Item::Air},
        {Item::EnderPearl, 12, Item::EnderPearl, 10, 0, 16, 6, Item::EnderPearl},
        {Item::EnderPearl, 16, Item::EnderPearl, 10, 0, 16, 10, Item::EnderPearl},
        {Item::Stone, 60, Item::Stone, 10, 1, 61, 9, Item::Stone},
        {Item::DiamondSword, 1, Item::Stone, 64, 0, 64, 1, Item::Stone},
        {Item::DiamondSword, 1, Item::Stone, 65, 0, 1, 65, Item::DiamondSword},
    };
    for (const Case& tc : cases) {
        // `tc` refers into the array, so the pointer difference is the row number shown with a
        // failure.
        SCOPED_TRACE(::testing::Message() << "row " << (&tc - cases) << ", mode " << tc.mode);
        Player p;
        // A zero count leaves the slot or the cursor as the fresh Player has it.
        if (tc.slot_count) p.put(20, tc.slot_item, tc.slot_count);
        if (tc.carried_count) p.carried = ItemStack(tc.carried_item, tc.carried_count);
        p.click({click::Pickup{tc.mode, 20}});
        EXPECT_EQ(p.count(20), tc.slot_after);
        EXPECT_EQ(p.item(20), tc.slot_item_after);
        EXPECT_EQ(p.carried.count(), tc.carried_after);
    }
    // Clicks outside the window drop the carried stack, or one item of it.
    Player p;
    p.carried = ItemStack(Item::Stone, 2);
    p.click({click::Pickup{1, std::nullopt}});
    EXPECT_EQ(p.carried.count(), 1);
    p.click({click::Pickup{1, std::nullopt}});
    EXPECT_TRUE(p.carried.is_empty());
    p.carried = ItemStack(Item::Stone, 5);
    // Mode 2 with a slot given leaves the carried stack alone; the left click with no slot below
    // drops it whole.
    p.click({click::Pickup{2, 20}});
    EXPECT_EQ(p.carried.count(), 5);
    p.click({click::Pickup{0, std::nullopt}});
    EXPECT_TRUE(p.carried.is_empty());
    // A slot the menu does not have changes nothing.
    p.carried = ItemStack(Item::Stone, 5);
    // The player menu has 46 slots, so 46 is the first number past its end.
    p.click({click::Pickup{0, 46}});
    EXPECT_EQ(p.carried.count(), 5);
}

TEST(Click, ComponentsDecideWhetherStacksMerge) {
    Player p;
    DataComponentPatch named;
    named.set(components::CustomName{plain_text("x")});
    *p.menu().slot_mut(20) = ItemStack(ItemStackData{Item::Stone, 3, PatchBox(named)});
    p.carried = ItemStack(Item::Stone, 5);
    p.click({click::Pickup{0, 20}});
    // Different patches: the stacks change places.
    EXPECT_EQ(p.count(20), 5);
    EXPECT_EQ(p.carried.count(), 3);
    // The named stack is now the carried one and has kept its patch.
    EXPECT_FALSE(p.carried.data().patch().empty());
}

TEST(Click, ShiftClickMovesBetweenSections) {
    {
        Player p;
        p.open_menu = Menu::create(MenuKind::Furnace);
        // The furnace has three slots of its own, so slot 3 is the first player slot. Stacks that
        // can merge are topped up before empty slots are used: slot 5 takes 4 to reach 64, and the
        // other 46 go to slot 3 although it comes earlier.
        p.put(2, Item::Stone, 50);
        p.put(5, Item::Stone, 60);
        p.put(4, Item::Dirt, 1);
        p.click({click::QuickMove{0, 2}});
        EXPECT_TRUE(p.menu().slot(2)->is_empty());
        EXPECT_EQ(p.count(5), 64);
        EXPECT_EQ(p.count(3), 46);
        EXPECT_EQ(p.count(4), 1);
    }
    {
        Player p;
        // Slot 36 is the first hotbar slot and slot 9 the first of the main inventory; a shift
        // click moves a stack to the other section, and back again.
        p.put(36, Item::Stone, 10);
        p.click({click::QuickMove{0, 36}});
        EXPECT_EQ(p.count(9), 10);
        p.click({click::QuickMove{0, 9}});
        EXPECT_EQ(p.count(36), 10);
    }
    {
        // A full chest sends the stack across the player's slots instead.
        Player p;
        p.open_menu = Menu::create(MenuKind::Generic9x3);
        for (std::size_t i = 0; i < 27; ++i) p.put(i, Item::Dirt, 64);
        // Slot 30 lies in the main inventory part of this menu, after the 27 chest slots. With the
        // chest full of dirt the stack goes to 54, the first hotbar slot.
        p.put(30, Item::Stone, 10);
        p.click({click::QuickMove{0, 30}});
        EXPECT_TRUE(p.menu().slot(30)->is_empty());
        EXPECT_EQ(p.count(54), 10);
    }
    {
        // Stacks keep to their item's own size.
        Player p;
        p.put(36, Item::EnderPearl, 16);
        // Slot 9 takes 6 pearls to reach 16 and the other 10 go to slot 10.
        p.put(9, Item::EnderPearl, 10);
        p.click({click::QuickMove{0, 36}});
        EXPECT_EQ(p.count(9), 16);
        EXPECT_EQ(p.count(10), 10);
        p.put(37, Item::DiamondSword, 1);
        // A sword stacks to 1, so the one in slot 11 takes nothing and the moved sword lands in
        // the next free slot, 12.
        p.put(11, Item::DiamondSword, 1);
        p.click({click::QuickMove{0, 37}});
        EXPECT_EQ(p.count(11), 1);
        EXPECT_EQ(p.count(12), 1);
    }
}

TEST(Click, SwapNamesAHotbarKeyOrTheOffhand) {
    Player p;
    p.put(9, Item::Stone, 3);
    // Key 40 names the offhand, slot 45 of the player menu. Keys from 0 name hotbar slots, so key
    // 2 below is slot 36 + 2 = 38.
    p.click({click::Swap{9, 40}});
    EXPECT_TRUE(p.menu().slot(9)->is_empty());
    EXPECT_EQ(p.count(45), 3);
    p.click({click::Swap{45, 2}});
    EXPECT_EQ(p.count(38), 3);
    p.put(10, Item::Dirt, 1);
    p.click({click::Swap{10, 2}});
    EXPECT_EQ(p.item(10), Item::Stone);
    EXPECT_EQ(p.item(38), Item::Dirt);
    // Key 20 is neither a hotbar key nor the offhand, and the click changes nothing.
    p.click({click::Swap{10, 20}});
    EXPECT_EQ(p.item(10), Item::Stone);

    // With a chest open, key 0 is the chest menu's first hotbar slot and the
    // offhand stays in the player's own menu.
    p.open_menu = Menu::create(MenuKind::Generic9x3);
    // `put` now writes to the chest menu. Its hotbar starts after 27 chest slots and 27 inventory
    // slots, at 54.
    p.put(0, Item::Stone, 7);
    p.click({click::Swap{0, 0}});
    EXPECT_EQ(p.count(54), 7);
    p.click({click::Swap{54, 40}});
    EXPECT_EQ(p.player_menu.slot(45)->count(), 7);
}

TEST(Click, CloneThrowAndPickupAll) {
    Player p;
    p.put(20, Item::EnderPearl, 3);
    // Without creative mode a clone does nothing. With it the cursor gets a full stack, 16 pearls,
    // though the slot holds 3.
    p.click({click::Clone{20}});
    EXPECT_TRUE(p.carried.is_empty());
    p.creative = true;
    p.click({click::Clone{20}});
    EXPECT_EQ(p.carried.count(), 16);

    p.carried = ItemStack();
    // Button 0 throws one item and button 1 the whole stack.
    p.click({click::Throw{0, 20}});
    EXPECT_EQ(p.count(20), 2);
    p.click({click::Throw{1, 20}});
    EXPECT_TRUE(p.menu().slot(20)->is_empty());
    p.put(21, Item::Stone, 1);
    p.click({click::Throw{0, 21}});
    EXPECT_TRUE(p.menu().slot(21)->is_empty());

    Player g;
    g.carried = ItemStack(Item::Stone, 5);
    g.put(10, Item::Stone, 64);
    g.put(11, Item::Stone, 30);
    g.put(12, Item::Stone, 20);
    // The cursor goes from 5 to 35 to 55 with slots 11 and 12, and the missing 9 come from the
    // full stack, which keeps 55. Slot 10 comes first by number, so a single pass in slot order
    // would give a different result.
    g.click({click::PickupAll{13, false}});
    // The part-filled stacks come first; the full one gives only what fits.
    EXPECT_EQ(g.carried.count(), 64);
    EXPECT_TRUE(g.menu().slot(11)->is_empty());
    EXPECT_TRUE(g.menu().slot(12)->is_empty());
    EXPECT_EQ(g.count(10), 55);

    Player pearls;
    pearls.carried = ItemStack(Item::EnderPearl, 10);
    pearls.put(10, Item::EnderPearl, 10);
    pearls.click({click::PickupAll{13, false}});
    // The limit is the item's own: 6 of the 10 pearls are taken to reach 16.
    EXPECT_EQ(pearls.carried.count(), 16);
    EXPECT_EQ(pearls.count(10), 4);
}

TEST(Click, DragsSpreadOverCollectedSlots) {
    Player p;
    p.carried = ItemStack(Item::Stone, 10);
    p.put(10, Item::Stone, 1);
    p.put(11, Item::Stone, 1);
    // Ten items over three slots make a share of 10 / 3 = 3. This slot has room for only one, so 3
    // + 3 + 1 = 7 are placed and 3 stay on the cursor.
    p.put(12, Item::Stone, 63);
    p.click({click::QuickCraft{QuickCraftStage::Start, 0, QuickCraftKind::Spread}});
    for (std::uint16_t s : std::initializer_list<std::uint16_t>{10, 11, 12})
        p.click({click::QuickCraft{QuickCraftStage::Add, s, QuickCraftKind::Spread}});
    EXPECT_EQ(p.slots.size(), 3u);
    p.click({click::QuickCraft{QuickCraftStage::End, 0, QuickCraftKind::Spread}});
    EXPECT_EQ(p.count(10), 4);
    EXPECT_EQ(p.count(11), 4);
    EXPECT_EQ(p.count(12), 64);
    EXPECT_EQ(p.carried.count(), 3);
    EXPECT_EQ(p.stage, 0);

    // Any other click during a drag only ends the drag.
    p.click({click::QuickCraft{QuickCraftStage::Start, 0, QuickCraftKind::OnePerSlot}});
    p.click({click::QuickCraft{QuickCraftStage::Add, 10, QuickCraftKind::OnePerSlot}});
    p.click({click::Pickup{0, 20}});
    EXPECT_EQ(p.stage, 0);
    EXPECT_TRUE(p.slots.empty());
    // A normal left click on the empty slot 20 would have put down these 3.
    EXPECT_EQ(p.carried.count(), 3);

    // A full-stack drag needs the creative abilities.
    p.click({click::QuickCraft{QuickCraftStage::Start, 0, QuickCraftKind::FullStack}});
    // The start is refused, so no drag is running. The kind reads 2 although the previous drag was
    // OnePerSlot.
    EXPECT_EQ(p.stage, 0);
    EXPECT_EQ(p.kind, 2);

    // One collected slot is a left click on it.
    p.click({click::QuickCraft{QuickCraftStage::Start, 0, QuickCraftKind::OnePerSlot}});
    p.click({click::QuickCraft{QuickCraftStage::Add, 10, QuickCraftKind::OnePerSlot}});
    p.click({click::QuickCraft{QuickCraftStage::End, 0, QuickCraftKind::OnePerSlot}});
    // The left click puts down all 3 on the 4 already there. One item per slot would have given 5.
    EXPECT_EQ(p.count(10), 7);
    EXPECT_TRUE(p.carried.is_empty());

    // The arguments after the kind are the number of slots, the carried count, the count already
    // in the slot and the stack limit. Spread gives 10 / 3 + 1 = 4, OnePerSlot 1 + 1 = 2 and
    // FullStack 64 + 1 = 65, so the result includes what the slot holds and is not capped here.
    EXPECT_EQ(quick_craft_amount(QuickCraftKind::Spread, 3, 10, 1, 64), 4);
    EXPECT_EQ(quick_craft_amount(QuickCraftKind::OnePerSlot, 3, 10, 1, 64), 2);
    EXPECT_EQ(quick_craft_amount(QuickCraftKind::FullStack, 3, 10, 1, 64), 65);
}

}  // namespace
}  // namespace calyra_inventory
