// The inventory mirror and item views.
#include "calyra-entity/inventory.hpp"
#include "calyra-chat/component.hpp"
#include "calyra-inventory/components/records.hpp"
#include "calyra-inventory/patch.hpp"
#include "client-net/relay/inventory_mirror.hpp"
#include "client-net/relay/item_view.hpp"
#include "registries/registry.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace client_net::relay {
namespace {

namespace components = calyra_inventory::components;
using calyra_inventory::ItemStack;
using calyra_inventory::ItemStackData;
using calyra_inventory::MenuKind;
using registries::Item;

ItemStack stack(Item item, std::int32_t count) {
    return ItemStack(item, count);
}

// The fold sets the parts from left to right in the stack's patch, on top of what the item has by
// default. With no parts it does nothing and the stack stays plain.
template <class... Components>
ItemStack stack_with(Item item, std::int32_t count, Components... parts) {
    ItemStack s(item, count);
    (s.data().patch_mut().set(std::move(parts)), ...);
    return s;
}

calyra_chat::FormattedText raw_text(std::string text) {
    // Built by hand so that section signs stay in the text itself.
    calyra_chat::TextComponent c;
    c.text = std::move(text);
    return c;
}

// Item views

TEST(ItemView, EmptyStacksGiveNoView) {
    EXPECT_FALSE(item_view_from_stack(ItemStack()));
    // Built from the raw data because either half alone makes a stack empty: a real item with a
    // count of 0, or air with a count of 3.
    EXPECT_FALSE(item_view_from_stack(ItemStack(ItemStackData{Item::Stone, 0, {}})));
    EXPECT_FALSE(item_view_from_stack(ItemStack(ItemStackData{Item::Air, 3, {}})));
}

TEST(ItemView, PlainStackShowsItsItemAsModel) {
    auto view = item_view_from_stack(stack(Item::Stone, 5));
    ASSERT_TRUE(view);
    // Comparing whole views also checks the fields left alone here: a plain stone must not gain a
    // name, a damage bar or a glint.
    ItemView expected;
    expected.item = "minecraft:stone";
    expected.count = 5;
    expected.model = "minecraft:stone";
    EXPECT_EQ(*view, expected);
}

TEST(ItemView, CustomNameWinsAndLosesItsSectionCodes) {
    // Both names are set, so this shows that the custom one wins. Each section sign goes together
    // with the character after it: "§cKızıl §lTaş" becomes "Kızıl Taş", with the space kept.
    auto both =
        item_view_from_stack(stack_with(Item::Stone, 1, components::ItemName{raw_text("Taş")},
                                        components::CustomName{raw_text("§cKızıl §lTaş")}));
    ASSERT_TRUE(both);
    EXPECT_EQ(both->name, "Kızıl Taş");
    auto item_name =
        item_view_from_stack(stack_with(Item::Stone, 1, components::ItemName{raw_text("Taş")}));
    EXPECT_EQ(item_name->name, "Taş");
}

TEST(ItemView, DamageBarOnlyWhenItApplies) {
    struct Case {
        const char* what;
        ItemStack stack;
        std::optional<ItemDamage> damage;
    };
    // The sword has a max of 250 and a damage of 0 by itself, so a patch needs to change only one
    // of them. The stick has neither: a max of 10 alone gives no bar, and only with a damage of 2
    // beside it does the view show 2 of 10. Negative values and Unbreakable hide the bar
    // altogether.
    const Case cases[] = {
        {"new sword", stack(Item::IronSword, 1), ItemDamage{0, 250}},
        {"worn sword", stack_with(Item::IronSword, 1, components::Damage{40}), ItemDamage{40, 250}},
        {"unbreakable", stack_with(Item::IronSword, 1, components::Unbreakable{}), std::nullopt},
        {"negative max", stack_with(Item::IronSword, 1, components::MaxDamage{-1}), std::nullopt},
        {"negative damage", stack_with(Item::IronSword, 1, components::Damage{-3}), std::nullopt},
        {"stick with max only", stack_with(Item::Stick, 1, components::MaxDamage{10}),
         std::nullopt},
        {"stick with both",
         stack_with(Item::Stick, 1, components::MaxDamage{10}, components::Damage{2}),
         ItemDamage{2, 10}},
        {"plain stone", stack(Item::Stone, 1), std::nullopt},
    };
    // The case's name goes into the message because all cases fail on the same line.
    for (const Case& c : cases)
        EXPECT_EQ(item_view_from_stack(c.stack)->damage, c.damage) << c.what;
}

TEST(ItemView, GlintFromOverrideDefaultOrEnchantments) {
    components::Enchantments one;
    // One entry is enough for a glint; the component being present but empty is not.
    one.levels.insert_or_assign(0, 3);
    struct Case {
        const char* what;
        ItemStack stack;
        bool glint;
    };
    // The override wins in both directions: false takes the glint from a book that has it by
    // default, and true gives it to a stone that has no reason for one.
    const Case cases[] = {
        {"enchanted book", stack(Item::EnchantedBook, 1), true},
        {"book overridden",
         stack_with(Item::EnchantedBook, 1, components::EnchantmentGlintOverride{false}), false},
        {"sword, empty enchantments", stack_with(Item::IronSword, 1, components::Enchantments{}),
         false},
        {"sword, one enchantment", stack_with(Item::IronSword, 1, one), true},
        {"stone overridden", stack_with(Item::Stone, 1, components::EnchantmentGlintOverride{true}),
         true},
        {"plain sword", stack(Item::IronSword, 1), false},
    };
    for (const Case& c : cases) EXPECT_EQ(item_view_from_stack(c.stack)->glint, c.glint) << c.what;
}

TEST(ItemView, ModelAndCustomModelDataComeFromThePatch) {
    components::CustomModelData cmd;
    cmd.floats = {1.5f, 2.0f};
    cmd.flags = {true, false};
    cmd.strings = {"ak"};
    cmd.colors = {0x112233};
    auto view = item_view_from_stack(stack_with(
        Item::Stick, 2, components::ItemModel{registries::Identifier("drovstrike:rifle")}, cmd));
    ASSERT_TRUE(view);
    EXPECT_EQ(view->model, "drovstrike:rifle");
    // The braces follow the order floats, flags, strings, colors.
    EXPECT_EQ(view->custom_model_data,
              (CustomModelData{{1.5f, 2.0f}, {true, false}, {"ak"}, {0x112233}}));

    // A model without a namespace comes out under minecraft.
    auto bare_path = item_view_from_stack(
        stack_with(Item::Stick, 1, components::ItemModel{registries::Identifier("rifle")}));
    EXPECT_EQ(bare_path->model, "minecraft:rifle");
}

// Inventory mirror

// One line per event, so a whole run compares as one list.
std::string view_text(const std::optional<ItemView>& view) {
    return view ? fmt::format("{} x{}", view->item, view->count) : "none";
}

// Empty slots are left out of a content line, so "content(46) 36=minecraft:stone x1" also says
// that the other 45 are empty. An event of another kind becomes "other" instead of being skipped,
// so an unexpected one still breaks the comparison.
std::vector<std::string> describe(const std::vector<NetEvent>& events) {
    std::vector<std::string> out;
    for (const NetEvent& e : events) {
        if (const auto* c = std::get_if<net_event::InventoryContent>(&e)) {
            std::string line = fmt::format("content({})", c->slots.size());
            for (std::size_t i = 0; i < c->slots.size(); ++i)
                if (c->slots[i]) line += fmt::format(" {}={}", i, view_text(c->slots[i]));
            out.push_back(line);
        } else if (const auto* s = std::get_if<net_event::InventorySlot>(&e)) {
            out.push_back(fmt::format("slot {}={}", s->index, view_text(s->item)));
        } else if (const auto* h = std::get_if<net_event::SelectedSlot>(&e)) {
            out.push_back(fmt::format("selected {}", h->slot));
        } else if (const auto* k = std::get_if<net_event::CarriedItem>(&e)) {
            out.push_back(fmt::format("carried {}", view_text(k->item)));
        } else {
            out.push_back("other");
        }
    }
    return out;
}

using Lines = std::vector<std::string>;

// The mirror's functions append their events to pending. take() turns them into lines and empties
// the list, so a check sees only what came since the last call; a bare take() in a test throws
// away the events of its setup.
struct MirrorFixture : ::testing::Test {
    InventoryMirror mirror = new_inventory_mirror();
    std::vector<NetEvent> pending;

    Lines take() {
        Lines lines = describe(pending);
        pending.clear();
        return lines;
    }
};

TEST_F(MirrorFixture, SlotsStaySilentUntilTheFirstContent) {
    set_mirror_slot(mirror, 36, stack(Item::Stone, 1), pending);
    EXPECT_EQ(take(), Lines{});
    // The stack is kept although no event told of it.
    EXPECT_EQ(mirror.slots[36], stack(Item::Stone, 1));

    // The first content is sent even when it changes nothing.
    std::vector<ItemStack> same(46);
    same[36] = stack(Item::Stone, 1);
    apply_container_update_to_mirror(mirror, 0, 4, same, ItemStack(), pending);
    EXPECT_EQ(take(), Lines{"content(46) 36=minecraft:stone x1"});
    EXPECT_EQ(mirror.state_id, 4);

    // Only the state id is new. The content has been sent once, so from here on equal slots stay
    // silent.
    apply_container_update_to_mirror(mirror, 0, 5, same, ItemStack(), pending);
    EXPECT_EQ(take(), Lines{});

    // Three calls give one line: the first changes the count from 1 to 2, the second repeats it,
    // and slot 46 is one past the last, which is 45.
    set_mirror_slot(mirror, 36, stack(Item::Stone, 2), pending);
    set_mirror_slot(mirror, 36, stack(Item::Stone, 2), pending);
    set_mirror_slot(mirror, 46, stack(Item::Stone, 2), pending);
    EXPECT_EQ(take(), Lines{"slot 36=minecraft:stone x2"});
}

TEST_F(MirrorFixture, ContentUpdatesTakeAtMostTheMirrorsSlots) {
    announce_inventory_mirror(mirror, pending);
    EXPECT_EQ(take(), (Lines{"content(46)", "selected 0"}));
    // Announcing happens once until the mirror is reset, so the second call adds nothing.
    announce_inventory_mirror(mirror, pending);
    EXPECT_EQ(take(), Lines{});

    // Slot 45 lies beyond the end of the three-item list below. It must keep its stick: a short
    // list overwrites only the slots it names, while the event still carries all 46.
    set_mirror_slot(mirror, 45, stack(Item::Stick, 1), pending);
    take();
    std::vector<ItemStack> short_list(3, stack(Item::Stone, 1));
    apply_container_update_to_mirror(mirror, 0, 1, short_list, ItemStack(), pending);
    EXPECT_EQ(take(), Lines{"content(46) 0=minecraft:stone x1 1=minecraft:stone x1 "
                            "2=minecraft:stone x1 45=minecraft:stick x1"});

    // Four stacks too many. They are dropped, and neither the mirror nor the event grows past 46.
    std::vector<ItemStack> long_list(50, stack(Item::Stick, 1));
    apply_container_update_to_mirror(mirror, 0, 2, long_list, ItemStack(), pending);
    // Stops the test before pending[0] is read from an empty list.
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(std::get<net_event::InventoryContent>(pending[0]).slots.size(), 46u);
    EXPECT_EQ(mirror.slots.size(), 46u);
}

TEST_F(MirrorFixture, AChangeThatDoesNotShowIsStoredSilently) {
    announce_inventory_mirror(mirror, pending);
    set_mirror_slot(mirror, 9, stack(Item::IronSword, 1), pending);
    take();
    // The repair cost makes the stacks differ but is not part of the view. Events go by the view
    // and storage goes by the stack, so the slot must hold the new one although nothing is sent.
    const ItemStack repaired = stack_with(Item::IronSword, 1, components::RepairCost{3});
    set_mirror_slot(mirror, 9, repaired, pending);
    EXPECT_EQ(take(), Lines{});
    EXPECT_EQ(mirror.slots[9], repaired);
}

TEST_F(MirrorFixture, CarriedStackIsSentOnlyWhenItsViewChanges) {
    // A new mirror carries nothing, so an empty stack is no change.
    set_mirror_carried(mirror, ItemStack(), pending);
    EXPECT_EQ(take(), Lines{});
    set_mirror_carried(mirror, stack(Item::Stone, 3), pending);
    set_mirror_carried(mirror, stack(Item::Stone, 3), pending);
    EXPECT_EQ(take(), Lines{"carried minecraft:stone x3"});

    // Closing drops the cursor stack only when a container was open.
    close_container(mirror, pending);
    EXPECT_EQ(take(), Lines{});
    open_container(mirror, 7, MenuKind::Generic9x3);
    close_container(mirror, pending);
    EXPECT_EQ(take(), Lines{"carried none"});
    EXPECT_FALSE(mirror.container_open);
}

TEST_F(MirrorFixture, OpenContainerMapsItsPlayerPart) {
    announce_inventory_mirror(mirror, pending);
    take();
    open_container(mirror, 7, MenuKind::Generic9x3);
    // A 9x3 container has 27 slots of its own, 0 to 26, and the player's part starts right after
    // them. From there a container slot maps to the mirror as slot - 27 + 9.
    EXPECT_EQ(mirror.player_offset, 27u);
    EXPECT_EQ(mirror.container_id, 7);

    // Slot 27 is the first of the player's part and 62 the last: 62 - 27 + 9 = 44. Slot 26 still
    // belongs to the container and 63 is past the end, so neither gives a line, though the state
    // id 14 that comes with 63 is taken. Container 8 is not the open one, so its slot and its
    // state id 99 are both ignored.
    set_container_slot(mirror, 7, 11, 27, stack(Item::Stone, 1), pending);
    set_container_slot(mirror, 7, 12, 62, stack(Item::Stick, 1), pending);
    set_container_slot(mirror, 7, 13, 26, stack(Item::Stick, 9), pending);
    set_container_slot(mirror, 7, 14, 63, stack(Item::Stick, 9), pending);
    set_container_slot(mirror, 8, 99, 30, stack(Item::Stick, 9), pending);
    EXPECT_EQ(take(), (Lines{"slot 9=minecraft:stone x1", "slot 44=minecraft:stick x1"}));
    EXPECT_EQ(mirror.container_state_id, 14);

    // The player's own inventory is still addressed directly.
    set_container_slot(mirror, 0, 3, 45, stack(Item::Stone, 2), pending);
    // A slot of -1 names no place in the inventory and is passed over.
    set_container_slot(mirror, 0, 3, -1, stack(Item::Stone, 2), pending);
    EXPECT_EQ(take(), Lines{"slot 45=minecraft:stone x2"});
    // The player's inventory keeps its own state id, apart from the container's 14.
    EXPECT_EQ(mirror.state_id, 3);

    // Another container's content changes nothing, not even the cursor.
    std::vector<ItemStack> content(63, stack(Item::Stone, 5));
    apply_container_update_to_mirror(mirror, 8, 40, content, stack(Item::Stone, 1), pending);
    EXPECT_EQ(take(), Lines{});
    EXPECT_EQ(mirror.container_state_id, 14);

    // The open one's player part lands on 9-44, stopping where the list ends.
    std::vector<ItemStack> partial(29);
    // A list of 29 reaches only two slots of the player's part. Index 27 puts the sticks in mirror
    // slot 9; index 28 is empty, as is mirror slot 10, so it gives no line. Mirror slot 44 is out
    // of reach and keeps its stick.
    partial[27] = stack(Item::Stick, 4);
    apply_container_update_to_mirror(mirror, 7, 41, partial, stack(Item::Stone, 1), pending);
    EXPECT_EQ(take(), (Lines{"slot 9=minecraft:stick x4", "carried minecraft:stone x1"}));
    EXPECT_EQ(mirror.container_state_id, 41);
    EXPECT_EQ(mirror.slots[44], stack(Item::Stick, 1));

    // A list that ends before the player part still sets the cursor.
    apply_container_update_to_mirror(mirror, 7, 42, std::vector<ItemStack>(5), ItemStack(),
                                     pending);
    EXPECT_EQ(take(), Lines{"carried none"});

    // While a container is open a player content update leaves the cursor alone.
    apply_container_update_to_mirror(mirror, 0, 43, {}, stack(Item::Stick, 1), pending);
    // The cursor was empty, so taking over the stick would have given a carried line.
    EXPECT_EQ(take(), Lines{});
}

TEST(MirrorSlotMap, ContainerSlotsToMirrorSlots) {
    struct Case {
        MenuKind kind;
        std::int32_t container_slot;
        std::optional<std::size_t> mirror_slot;
    };
    // The player's part is 36 slots long and lands on 9 to 44; its start depends on how many slots
    // the kind has itself: 27, 54, 3, 1 or 10. The cases sit at the edges, where an offset wrong
    // by one would show. For the furnace 38 - 3 + 9 = 44, and for crafting 45 - 10 + 9 = 44.
    const Case cases[] = {
        {MenuKind::Generic9x3, 26, std::nullopt},
        {MenuKind::Generic9x3, 27, 9},
        {MenuKind::Generic9x3, 62, 44},
        {MenuKind::Generic9x3, 63, std::nullopt},
        {MenuKind::Generic9x6, 53, std::nullopt},
        {MenuKind::Generic9x6, 54, 9},
        {MenuKind::Generic9x6, 89, 44},
        {MenuKind::Furnace, 2, std::nullopt},
        {MenuKind::Furnace, 3, 9},
        {MenuKind::Furnace, 38, 44},
        {MenuKind::Beacon, 1, 9},
        {MenuKind::Crafting, 10, 9},
        {MenuKind::Crafting, 45, 44},
        {MenuKind::Crafting, -1, std::nullopt},
    };
    for (const Case& c : cases) {
        InventoryMirror mirror = new_inventory_mirror();
        std::vector<NetEvent> pending;
        // An unannounced mirror sends no slot events, and then a mapped slot would look like an
        // unmapped one.
        announce_inventory_mirror(mirror, pending);
        pending.clear();
        open_container(mirror, 5, c.kind);
        set_container_slot(mirror, 5, 1, c.container_slot, stack(Item::Stone, 1), pending);
        const std::string what =
            fmt::format("{} slot {}", registries::registry_text(c.kind), c.container_slot);
        if (!c.mirror_slot) {
            EXPECT_TRUE(pending.empty()) << what;
            // Without a mapping the stack must not be stored anywhere either, so all slots are
            // compared with empty ones.
            EXPECT_EQ(mirror.slots, std::vector<ItemStack>(46)) << what;
            continue;
        }
        // Ends the test before pending[0] is read from an empty list.
        ASSERT_EQ(pending.size(), 1u) << what;
        EXPECT_EQ(std::get<net_event::InventorySlot>(pending[0]).index, *c.mirror_slot) << what;
        EXPECT_EQ(mirror.slots[*c.mirror_slot], stack(Item::Stone, 1)) << what;
    }
}

TEST_F(MirrorFixture, SelectedSlotIsSentOnChangeOnly) {
    // Slot 0 is already the selected one but has not been sent yet, so the first call goes out and
    // the second does not.
    select_hotbar_slot(mirror, 0, pending);
    select_hotbar_slot(mirror, 0, pending);
    select_hotbar_slot(mirror, 4, pending);
    EXPECT_EQ(take(), (Lines{"selected 0", "selected 4"}));
    // The selection has been sent already, so announcing adds only the content.
    announce_inventory_mirror(mirror, pending);
    EXPECT_EQ(take(), Lines{"content(46)"});

    // A reset forgets both what was sent and what was selected: the next announcement repeats
    // everything, with the slot back from 4 to 0.
    reset_inventory_mirror(mirror);
    announce_inventory_mirror(mirror, pending);
    EXPECT_EQ(take(), (Lines{"content(46)", "selected 0"}));
}

TEST_F(MirrorFixture, RemovingFromTheSelectedSlot) {
    announce_inventory_mirror(mirror, pending);
    select_hotbar_slot(mirror, 2, pending);
    take();
    // Nothing lies in the selected slot, so the call reports false and sends no event.
    EXPECT_FALSE(remove_from_selected_slot(mirror, false, pending));
    EXPECT_EQ(take(), Lines{});

    // Hotbar slot 2 is mirror slot 36 + 2 = 38.
    set_mirror_slot(mirror, 38, stack(Item::Stone, 2), pending);
    take();
    // With false, one item goes at a time: 2 to 1, then 1 to none. The third call finds the slot
    // empty and returns false, so it adds no line.
    EXPECT_TRUE(remove_from_selected_slot(mirror, false, pending));
    EXPECT_TRUE(remove_from_selected_slot(mirror, false, pending));
    EXPECT_FALSE(remove_from_selected_slot(mirror, false, pending));
    EXPECT_EQ(take(), (Lines{"slot 38=minecraft:stone x1", "slot 38=none"}));
    EXPECT_TRUE(mirror.slots[38].is_empty());

    set_mirror_slot(mirror, 38, stack(Item::Stone, 16), pending);
    take();
    // With true, all 16 go at once and in a single event.
    EXPECT_TRUE(remove_from_selected_slot(mirror, true, pending));
    EXPECT_EQ(take(), Lines{"slot 38=none"});
}

// A mirror with something in every place the write-back touches.
InventoryMirror busy_mirror(bool container_open) {
    InventoryMirror m = new_inventory_mirror();
    std::vector<NetEvent> ignored;
    // Fills slots 0, 5, 10 and so on up to 45 with i + 1 stones, so the count tells which slot a
    // stack came from: slot 10 holds 11 and slot 45 holds 46.
    for (std::size_t i = 0; i < 46; i += 5)
        store_mirror_slot(m, i, stack(Item::Stone, static_cast<std::int32_t>(1 + i)));
    select_hotbar_slot(m, 6, ignored);
    set_mirror_carried(m, stack(Item::Stick, 2), ignored);
    m.state_id = 17;
    if (container_open) {
        open_container(m, 3, MenuKind::Generic9x3);
        // Negative on purpose: the inventory's state id is unsigned, so the write-back has to wrap
        // this one.
        m.container_state_id = -2;
    }
    return m;
}

TEST(MirrorWriteBack, WritingMakesTheInventoryAgree) {
    using calyra_entity::inventory::Inventory;
    struct Case {
        const char* what;
        bool mirror_open;
        bool inventory_open;
    };
    const Case cases[] = {
        {"both closed", false, false},
        {"stale menu in the inventory", false, true},
        {"container in both", true, true},
        {"container only in the mirror", true, false},
    };
    for (const Case& c : cases) {
        const InventoryMirror m = busy_mirror(c.mirror_open);
        Inventory inv;
        // What an opened container leaves in the inventory: its menu and title, and a quick craft
        // under way. When the mirror has no container open, the write-back must clear all of it.
        if (c.inventory_open) {
            inv.open_container_id = 3;
            inv.open_menu = calyra_inventory::Menu::create(MenuKind::Generic9x3);
            inv.open_menu_title = raw_text("Sandık");
            inv.quick_craft_stage = 1;
            inv.quick_craft_slots.insert(4);
        }
        // Checked before the write as well, since otherwise a comparison that finds no difference
        // at all would pass the check after it.
        EXPECT_TRUE(mirror_differs(m, inv)) << c.what;
        write_mirror_to_inventory(m, inv);
        EXPECT_FALSE(mirror_differs(m, inv)) << c.what;
        // The write-back drops a stale menu but does not create one: with the container open only
        // in the mirror, the inventory still ends up without a menu.
        EXPECT_EQ(inv.open_menu.has_value(), c.mirror_open && c.inventory_open) << c.what;
        EXPECT_EQ(inv.selected_slot, 6) << c.what;
        EXPECT_EQ(inv.carried, stack(Item::Stick, 2)) << c.what;
        // An open container's state id takes the place of the player inventory's 17; -2 becomes
        // 0xFFFFFFFE in 32 unsigned bits.
        EXPECT_EQ(inv.state_id, c.mirror_open ? 0xFFFFFFFEu : 17u) << c.what;
        EXPECT_EQ(*inv.player_menu.slot(45), stack(Item::Stone, 46)) << c.what;
        if (inv.open_menu) {
            // Mirror slot 10 is the container's slot 27 + 1.
            EXPECT_EQ(*inv.open_menu->slot(28), stack(Item::Stone, 11)) << c.what;
            EXPECT_TRUE(inv.open_menu_title) << c.what;
        } else {
            EXPECT_FALSE(inv.open_menu_title) << c.what;
            EXPECT_EQ(inv.quick_craft_stage, 0) << c.what;
            EXPECT_TRUE(inv.quick_craft_slots.empty()) << c.what;
        }
    }
}

TEST(MirrorWriteBack, EachDifferenceIsSeen) {
    using calyra_entity::inventory::Inventory;
    const InventoryMirror open = busy_mirror(true);
    Inventory base;
    // The write-back does not create a menu, so base needs one beforehand for the container's
    // slots to be compared at all.
    base.open_menu = calyra_inventory::Menu::create(MenuKind::Generic9x3);
    write_mirror_to_inventory(open, base);
    ASSERT_FALSE(mirror_differs(open, base));

    struct Case {
        const char* what;
        void (*change)(Inventory&);
    };
    // Each change touches one thing that the mirror decides. 17 is the player inventory's state
    // id, which is wrong while a container is open. Slot 27 + 35 = 62 is the last of the player's
    // part, mirror slot 44, which busy_mirror leaves empty, so a stick there is a difference.
    const Case cases[] = {
        {"selected slot", [](Inventory& i) { i.selected_slot = 0; }},
        {"carried", [](Inventory& i) { i.carried = ItemStack(); }},
        {"state id", [](Inventory& i) { i.state_id = 17; }},
        {"player slot", [](Inventory& i) { *i.player_menu.slot_mut(0) = ItemStack(); }},
        {"container's player slot",
         [](Inventory& i) { *i.open_menu->slot_mut(27 + 35) = stack(Item::Stick, 1); }},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case, so that one change cannot hide behind an earlier one.
        Inventory changed = base;
        c.change(changed);
        EXPECT_TRUE(mirror_differs(open, changed)) << c.what;
    }
    // The container's own slots are not the mirror's business.
    Inventory own = base;
    *own.open_menu->slot_mut(0) = stack(Item::Stick, 1);
    EXPECT_FALSE(mirror_differs(open, own));
}

}  // namespace
}  // namespace client_net::relay
