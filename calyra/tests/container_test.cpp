// The container plugin in a store of its own: opening waits for the menu,
// then the contents are read, clicked and the container closed.

#include "calyra/container/container.hpp"
#include "calyra-client/plugins/interact.hpp"
#include "calyra-client/plugins/inventory.hpp"
#include "calyra-entity/inventory.hpp"
#include "calyra-inventory/menu.hpp"
#include "registries/generated/items.hpp"
#include "registries/generated/menu_kinds.hpp"

#include "calyra/tests/messages.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

namespace ecs = platform::ecs;
using calyra::testing::Seen;
using ecs::Entity;

TEST(Containers, OpenWaitsForTheMenuThenReadsClicksAndCloses) {
    namespace inv = calyra_client::plugins::inventory;
    namespace interact = calyra_client::plugins::interact;
    ecs::App app;
    app.add_plugins(calyra::container::ContainerPlugin{});
    auto& world = app.world();
    const Entity client = world.spawn(calyra_entity::inventory::Inventory{});
    Seen<interact::StartUseItemEvent> uses(world);
    std::vector<inv::ContainerClickEvent> clicks;
    std::vector<inv::CloseContainerEvent> closes;
    // Clicks and closes are triggered events, which observers receive; the use of an item is a
    // queued message and is read through Seen instead.
    app.add_observer(
        ecs::named("clicks", [&](ecs::On<inv::ContainerClickEvent> e) { clicks.push_back(*e); }));
    app.add_observer(
        ecs::named("closes", [&](ecs::On<inv::CloseContainerEvent> e) { closes.push_back(*e); }));

    world.write_message(calyra::container::OpenContainerEvent{client, {3, 64, -2}});
    app.update();
    const auto used = uses.take(world);
    ASSERT_EQ(used.size(), 1u);
    // The request to open becomes a use-item event that carries the asked position as its forced
    // block.
    EXPECT_EQ(used[0].forced_block, (calyra_core::BlockPos{3, 64, -2}));
    // Until the menu arrives the client is waiting but has no container id, so the close below has
    // nothing to name and must send nothing.
    EXPECT_TRUE(calyra::container::waiting_for_container(world, client));
    EXPECT_FALSE(calyra::container::open_container_id(world, client));
    calyra::container::close_container(world, client);
    EXPECT_TRUE(closes.empty());

    // The server opens a chest; the inventory plugin would fill the menu.
    world.trigger(inv::MenuOpenedEvent{client, 4, registries::MenuKind::Generic9x3, {}});
    // Nothing in this app fills the inventory, so the test writes the id and the menu itself, with
    // the same id 4 as in the event. The contents are read from this component.
    auto inventory = world.get_mut<calyra_entity::inventory::Inventory>(client);
    inventory->write().open_container_id = 4;
    inventory->write().open_menu = calyra_inventory::Menu::create(registries::MenuKind::Generic9x3);
    *inventory->write().open_menu->slot_mut(1) =
        calyra_inventory::ItemStack(registries::Item::Stone, 5);
    EXPECT_FALSE(calyra::container::waiting_for_container(world, client));
    EXPECT_EQ(calyra::container::open_container_id(world, client), 4);
    const auto contents = calyra::container::container_contents(world, client);
    ASSERT_TRUE(contents);
    // Nine columns by three rows make 27 slots; the contents hold the container's slots only, none
    // of the player's. Slot 1 of the menu is index 1 here.
    ASSERT_EQ(contents->size(), 27u);
    EXPECT_EQ((*contents)[1].count(), 5);

    // The caller names no window: the id 4 checked below comes from the open container.
    calyra::container::click(world, client,
                             calyra_inventory::ClickAction{calyra_inventory::click::Pickup{0, 1}});
    calyra::container::close_container(world, client);
    // There is no update before these checks, because the observers run while the event is
    // triggered. A single close also confirms that the early one sent nothing.
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].window_id, 4u);
    ASSERT_EQ(closes.size(), 1u);
    EXPECT_EQ(closes[0].id, 4u);
}
}  // namespace
