/*
 * Drives handle_container_set_content with packets for the player's own menu, for the open
 * container and for others, then inspects the Inventory component or the event that comes out. The
 * tests prepare slots, cursor and state id with values that differ from the packet's, so that an
 * untouched field can be told from a written one. Most packets are built in place, and one is
 * decoded from its wire form.
 */
#include "calyra-client/plugins/inventory/container_events.hpp"
#include "calyra-client/plugins/packet/game/player_status.hpp"
#include "calyra-client/plugins/packet/game/tests/fixture.hpp"

namespace {

using namespace handlers_test;
namespace game = calyra_client::plugins::packet::game;
namespace pg = calyra_protocol::packets::game;
using calyra_client::plugins::inventory::SetContainerContentEvent;
using calyra_entity::inventory::Inventory;
using calyra_inventory::ItemStack;
using calyra_inventory::Menu;
using registries::Item;

// Counts run from 1 to 64 and start over, so index 0 holds 1, index 63 holds 64 and index 64 holds
// 1 again. Neighbours differ, which makes a copy shifted by one slot visible.
std::vector<ItemStack> numbered(std::size_t n) {
    std::vector<ItemStack> items;
    for (std::size_t i = 0; i < n; ++i)
        items.emplace_back(Item::Stone, static_cast<std::int32_t>(i % 64 + 1));
    return items;
}

TEST(ContainerContent, OwnInventoryTakesItemsSlotBySlotAndIgnoresTheSurplus) {
    // Fewer items than the menu's 46 slots, exactly as many, and four too many.
    for (std::size_t n : {std::size_t{10}, std::size_t{46}, std::size_t{50}}) {
        Store s;
        Entity client = s.joined_client();
        const ItemStack old(Item::Dirt, 2);
        for (std::size_t i = 0; i < 46; ++i)
            *s.world.get_mut<Inventory>(client)->write().player_menu.slot_mut(i) = old;
        const auto items = numbered(n);
        // The braces give the container id, the state id, the items and the carried stack, in that
        // order.
        ASSERT_TRUE(game::handle_container_set_content(s.world, client, {0, 1, items, {}}));
        const Menu& menu = s.world.get<Inventory>(client)->player_menu;
        // The surplus of the 50-item packet must not make the menu grow.
        ASSERT_EQ(menu.len(), 46u);
        // With 10 items, slots 0 to 9 hold the new stone and slots 10 to 45 still hold the dirt.
        for (std::size_t i = 0; i < 46; ++i)
            EXPECT_EQ(*menu.slot(i), i < n ? items[i] : old) << n << " items, slot " << i;
    }
}

TEST(ContainerContent, AnEmptyItemEmptiesItsSlot) {
    Store s;
    Entity client = s.joined_client();
    *s.world.get_mut<Inventory>(client)->write().player_menu.slot_mut(36) =
        ItemStack(Item::Apple, 1);
    auto items = numbered(46);
    // An empty stack in the packet is a value to write and not a gap to skip; the slot held an
    // apple before.
    items[36] = ItemStack();
    ASSERT_TRUE(game::handle_container_set_content(s.world, client, {0, 1, items, {}}));
    EXPECT_TRUE(s.world.get<Inventory>(client)->player_menu.slot(36)->is_empty());
}

TEST(ContainerContent, AFullResyncOfTheOpenMenuAppliesItsStateIdAndCarriedItem) {
    const ItemStack carried(Item::Apple, 5);
    struct Case {
        std::int32_t open_id;
        std::int32_t container_id;
        // Whether the packet's state id and carried stack are expected to be taken over.
        bool applied;
    };
    // Container 0 is the open menu only while no other container is open.
    const Case cases[] = {{0, 0, true}, {3, 3, true}, {3, 0, false}, {3, 7, false}};
    for (const Case& c : cases) {
        Store s;
        Entity client = s.joined_client();
        {
            Inventory& inv = s.world.get_mut<Inventory>(client)->write();
            inv.open_container_id = c.open_id;
            // With id 0 the player's own menu is the open one, so a separate menu is created only
            // for the other ids.
            if (c.open_id != 0) inv.open_menu = Menu::create(registries::MenuKind::Generic9x3);
            // Differs from the packet's 12, so that a state id left alone still reads 4.
            inv.state_id = 4;
        }
        ASSERT_TRUE(game::handle_container_set_content(s.world, client,
                                                       {c.container_id, 12, numbered(3), carried}));
        const Inventory& inv = *s.world.get<Inventory>(client);
        // In the case {3, 0} the three items do go into the player's menu, yet the state id stays
        // 4 and the cursor stays empty, because container 3 is the open one.
        EXPECT_EQ(inv.state_id, c.applied ? 12u : 4u) << c.open_id << "/" << c.container_id;
        EXPECT_EQ(inv.carried, c.applied ? carried : ItemStack())
            << c.open_id << "/" << c.container_id;
    }
}

TEST(ContainerContent, OtherContainersGoToTheInventoryPluginUntouched) {
    Store s;
    Entity client = s.joined_client();
    std::vector<SetContainerContentEvent> seen;
    // Registered before the packets are handled, and copies the events out so that they can be
    // checked after the handler returns.
    s.world.add_observer(platform::ecs::named(
        "record", [&](platform::ecs::On<SetContainerContentEvent> e) { seen.push_back(*e); }));
    // A copy, so that it can be compared with the live menu at the end.
    const Menu before = s.world.get<Inventory>(client)->player_menu;
    const auto items = numbered(27);

    // The wire form: container 2, state 5, two stacks of stone, an empty cursor.
    auto p = decode<pg::ClientboundContainerSetContent>(Body()
                                                            .varint(2)
                                                            .varint(5)
                                                            .varint(2)
                                                            .varint(1)
                                                            .varint(1)
                                                            .varint(0)
                                                            .varint(0)
                                                            .varint(3)
                                                            .varint(1)
                                                            .varint(0)
                                                            .varint(0)
                                                            .varint(0));
    // After the item count of 2 come four numbers for each stack, the first being its size, 1 and
    // then 3; the last 0 is the empty cursor. The size is asserted because the comparison of slots
    // with p.items below would also hold for a packet misread as empty.
    ASSERT_EQ(p.items.size(), 2u);
    ASSERT_TRUE(game::handle_container_set_content(s.world, client, p));
    ASSERT_TRUE(game::handle_container_set_content(s.world, client, {2, 6, items, {}}));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].entity, client);
    EXPECT_EQ(seen[0].container_id, 2);
    EXPECT_EQ(seen[0].slots, p.items);
    EXPECT_EQ(seen[1].slots, items);
    // Neither packet was for container 0, so the player's own menu must be as it was.
    EXPECT_EQ(s.world.get<Inventory>(client)->player_menu, before);
}

}  // namespace
