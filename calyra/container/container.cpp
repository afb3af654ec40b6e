/*
 * Opens, reads, clicks and closes containers through the client's Inventory component and the
 * interaction events. An open request becomes a use of the block plus a waiting mark on the
 * client; the observer takes the mark off when a menu opens. From then on the read functions look
 * at the open menu, while clicks and closing are triggered as events that carry the window id.
 * Callers poll waiting_for_container between asking and reading.
 */
#include "calyra/container/container.hpp"

#include "calyra-client/plugins/interact.hpp"
#include "calyra-client/plugins/inventory.hpp"
#include "calyra-entity/inventory.hpp"
#include "calyra-inventory/menu.hpp"

#include <algorithm>

namespace calyra::container {

namespace {

namespace inv = calyra_client::plugins::inventory;
namespace interact = calyra_client::plugins::interact;
using calyra_entity::inventory::Inventory;
using platform::ecs::Commands;
using platform::ecs::MessageReader;
using platform::ecs::MessageWriter;
using platform::ecs::On;
using platform::ecs::Query;

void handle_open_container_event(MessageReader<OpenContainerEvent> events,
                                 Query<Entity, platform::ecs::With<Inventory>> clients,
                                 MessageWriter<interact::StartUseItemEvent> uses,
                                 Commands commands) {
    for (const OpenContainerEvent& e : events.read()) {
        // Entities without an inventory are skipped before the mark is set, so they never count as
        // waiting.
        if (!clients.get(e.entity)) continue;
        uses.write(interact::StartUseItemEvent{e.entity, interact::Hand::MainHand, e.pos});
        commands.entity(e.entity).insert(WaitingForInventoryOpen{});
    }
}

void stop_waiting_when_opened(On<inv::MenuOpenedEvent> opened, Commands commands) {
    // Whichever menu opens for this client ends the wait; it is not compared with the block that
    // was asked for.
    commands.entity(opened->entity).remove<WaitingForInventoryOpen>();
}

}  // namespace

bool waiting_for_container(const World& world, Entity client) {
    return world.has<WaitingForInventoryOpen>(client);
}

std::optional<std::int32_t> open_container_id(const World& world, Entity client) {
    const Inventory* inventory = world.get<Inventory>(client);
    // The test is on the menu, not the id, because the id field holds a value even when no
    // container is open.
    if (!inventory || !inventory->open_menu) return std::nullopt;
    return inventory->open_container_id;
}

std::optional<std::vector<calyra_inventory::ItemStack>> container_contents(const World& world,
                                                                           Entity client) {
    const Inventory* inventory = world.get<Inventory>(client);
    if (!inventory || !inventory->open_menu) return std::nullopt;
    const auto slots = inventory->open_menu->slots();
    // The container's slots come first and the player's follow, so the start of the player's range
    // is the count to keep: 63 slots with the player's from 27 on give 27 stacks. The min keeps
    // the end iterator inside a shorter slot list.
    const std::size_t own =
        std::min(slots.size(), std::size_t(inventory->open_menu->player_slots_range().first));
    // A copy, so it stays as it was when the menu changes later.
    return std::vector<calyra_inventory::ItemStack>(
        slots.begin(), slots.begin() + static_cast<std::ptrdiff_t>(own));
}

void click(World& world, Entity client, const calyra_inventory::ClickAction& action) {
    const Inventory* inventory = world.get<Inventory>(client);
    if (!inventory) return;
    // Unlike closing, a click needs no open menu; it goes to whatever window id the inventory
    // holds.
    const auto window = static_cast<std::uint32_t>(inventory->open_container_id);
    world.trigger(inv::ContainerClickEvent{client, window, action});
}

void close_container(World& world, Entity client) {
    const auto id = open_container_id(world, client);
    // Without this check a close event would go out for the player's own inventory.
    if (!id) return;
    world.trigger(inv::CloseContainerEvent{client, static_cast<std::uint32_t>(*id)});
}

void ContainerPlugin::build(platform::ecs::App& app) {
    using platform::ecs::sys;
    app.add_message<OpenContainerEvent>();
    app.add_message<interact::StartUseItemEvent>();
    app.add_observer(sys<&stop_waiting_when_opened>);
    // Running before the use handler lets the request written here be handled in the same update.
    app.add_systems(platform::ecs::Update, sys<&handle_open_container_event>.before(
                                               sys<&interact::handle_start_use_item_event>));
}

}  // namespace calyra::container
