/*
 * Keeps a player's Inventory in step with menus being opened, filled, clicked and closed, and
 * tells the server about clicks, closes and held-slot changes. The open container id ties the
 * events together: contents, clicks and closes that name another id are logged and dropped. A
 * click is first played out on the local menu, then the slots are compared with a copy taken
 * before it to build the packet. A close asked for here sends its packet and then triggers the
 * client-side close, which merges the player's stacks back. Choosing a hotbar slot changes only
 * the component; ensure_has_sent_carried_item sends it later.
 */
#include "calyra-client/plugins/inventory.hpp"

#include "calyra-inventory/patch.hpp"
#include "calyra-world/shared_world.hpp"
#include "platform/log/log.hpp"

namespace calyra_client::plugins::inventory {

namespace {
constexpr std::string_view kTarget = "calyra_client::plugins::inventory";
// The section is slots 9 to 44 of the player menu, since 9 + 36 = 45 is the first slot past it.
// The armour slots 5 to 8 and the offhand slot 45 are therefore left alone when a container
// closes.
constexpr std::size_t kPlayerSectionFirst = 9;
constexpr std::size_t kPlayerSectionSize = 36;
}  // namespace

sb::HashedStack hashed_for_click(const calyra_protocol::HashedStack& hashed) {
    sb::HashedStack out;
    // An empty hash gives a packet stack with no item set.
    if (!hashed) return out;
    sb::HashedActualItem item;
    item.kind = static_cast<std::int32_t>(hashed->kind);
    item.count = hashed->count;
    for (const auto& [kind, hash] : hashed->components.added_components)
        item.components.added_components.push_back({kind, hash});
    item.components.removed_components = hashed->components.removed_components;
    out.item = std::move(item);
    return out;
}

bool slot_changed(const ItemStack& old_stack, const ItemStack& new_stack) {
    // Emptiness is settled first, so two empty stacks count as equal whatever kind or count they
    // carry. For two filled stacks one difference is enough: 3 of an item becoming 2 is a change
    // even with the same kind and patch.
    if (old_stack.is_empty() != new_stack.is_empty()) return true;
    if (old_stack.is_empty()) return false;
    return old_stack.kind() != new_stack.kind() || old_stack.count() != new_stack.count() ||
           !(old_stack.data().patch() == new_stack.data().patch());
}

void handle_menu_opened_trigger(platform::ecs::On<MenuOpenedEvent> event, Query<Mut<Inventory>> q) {
    auto row = q.get(event->entity);
    if (!row) return;
    Inventory& inventory = **row;
    // Later content, click and close events must name this id to be accepted.
    inventory.open_container_id = event->container_id;
    inventory.open_menu = Menu::create(event->menu_type);
    inventory.open_menu_title = event->title;
}

void handle_set_container_content_trigger(platform::ecs::On<SetContainerContentEvent> event,
                                          Query<Mut<Inventory>> q) {
    auto row = q.get(event->entity);
    if (!row) return;
    Inventory& inventory = **row;
    const std::int32_t current = inventory.open_container_id;
    // Without this test, late contents of a container that has been closed or replaced would
    // overwrite the slots of the current one. After a close the id is 0, so contents for container
    // 3 are dropped.
    if (event->container_id != current) {
        QLOG_WARN(kTarget,
                  "Got SetContainerContentEvent for container with ID {}, but the current "
                  "container ID is {}",
                  event->container_id, current);
        return;
    }
    // Stacks go in by position. A position the menu has no slot for is skipped, and slots past the
    // end of the event keep what they held.
    Menu& menu = inventory.menu();
    for (std::size_t i = 0; i < event->slots.size(); ++i)
        if (ItemStack* slot = menu.slot_mut(i)) *slot = event->slots[i];
}

void handle_container_click_event(
    platform::ecs::On<ContainerClickEvent> event,
    Query<Mut<Inventory>, Opt<const calyra_entity::PlayerAbilities&>, const WorldName&> q,
    Res<Worlds> worlds, Commands commands) {
    auto row = q.get(event->entity);
    if (!row) return;
    auto [inventory_mut, abilities, name] = *row;
    Inventory& inventory = *inventory_mut;
    const auto current = static_cast<std::uint32_t>(inventory.open_container_id);
    if (event->window_id != current) {
        QLOG_ERROR(kTarget,
                   "Tried to click container with ID {}, but the current container ID is {}",
                   event->window_id, current);
        return;
    }
    // The world supplies the registries for hashing. It is looked up before the click is played
    // out, so a click without a world neither changes the menu nor sends a packet.
    const calyra_world::SharedWorldRef world = calyra_world::worlds_get(*worlds, name);
    if (!world) return;
    // This has to be a copy: menu_click changes the menu's own slots, and a view of them would
    // show no difference afterwards.
    const std::vector<ItemStack> before(inventory.menu().slots().begin(),
                                        inventory.menu().slots().end());
    // An entity without PlayerAbilities passes false for the last argument.
    calyra_inventory::menu_click(inventory.click_target(), event->operation,
                                 abilities && abilities->instant_break);
    const std::span<const ItemStack> after = inventory.menu().slots();

    sb::ServerboundContainerClick packet;
    packet.container_id = static_cast<std::int32_t>(event->window_id);
    packet.state_id = static_cast<std::int32_t>(inventory.state_id);
    packet.slot_num = event->operation.slot_num();
    packet.button_num = event->operation.button_num();
    packet.click_type = static_cast<sb::ClickType>(event->operation.click_type());
    {
        // The read lock covers just the hashing. Moving a stack from slot 10 to an empty slot 20
        // lists both slots, each with its stack after the click.
        const auto guard = world->read();
        for (std::size_t i = 0; i < before.size() && i < after.size(); ++i)
            if (slot_changed(before[i], after[i]))
                packet.changed_slots.push_back({static_cast<std::int16_t>(i),
                                                hashed_for_click(calyra_protocol::item_hash_summary(
                                                    after[i], guard->registry_holder))});
        // The carried stack is also taken after the click, and is sent whether or not it changed.
        packet.carried_item = hashed_for_click(
            calyra_protocol::item_hash_summary(inventory.carried, guard->registry_holder));
    }
    send_packet(commands, event->entity, std::move(packet));
}

void handle_container_close_event(platform::ecs::On<CloseContainerEvent> event,
                                  Query<const Inventory&> q, Commands commands) {
    auto row = q.get(event->entity);
    if (!row) return;
    const auto current = static_cast<std::uint32_t>((*row).open_container_id);
    // The test relies on the id that the client-side close resets to 0, so it must come before
    // that event is triggered. With no container open, a close for id 0 passes.
    if (event->id != current) {
        QLOG_WARN(kTarget,
                  "Tried to close container with ID {}, but the current container ID is {}",
                  event->id, current);
        return;
    }
    send_packet(commands, event->entity,
                sb::ServerboundContainerClose{static_cast<std::int32_t>(event->id)});
    commands.trigger(ClientsideCloseContainerEvent{event->entity});
}

void handle_client_side_close_container_trigger(
    platform::ecs::On<ClientsideCloseContainerEvent> event, Query<Mut<Inventory>> q) {
    auto row = q.get(event->entity);
    if (!row) return;
    Inventory& inventory = **row;
    // Taking the menu out leaves none open, so a second close copies nothing.
    std::optional<Menu> container = std::exchange(inventory.open_menu, std::nullopt);
    if (container) {
        // The container held its own copy of the player's stacks; it is the
        // newer one.
        const calyra_inventory::SlotRange section = container->player_slots_range();
        // Both sections are walked in step. If the container's player slots start at 27, its slot
        // 27 goes to player slot 9 and its slot 62 to player slot 44. A pair with a slot missing
        // on either side is skipped.
        for (std::size_t k = 0; k < kPlayerSectionSize; ++k) {
            const ItemStack* from = container->slot(section.first + k);
            ItemStack* to = inventory.player_menu.slot_mut(kPlayerSectionFirst + k);
            if (from && to) *to = *from;
        }
    }
    inventory.open_container_id = 0;
    inventory.open_menu_title.reset();
}

void handle_set_selected_hotbar_slot_event(platform::ecs::On<SetSelectedHotbarSlotEvent> event,
                                           Query<Mut<Inventory>> q) {
    auto row = q.get(event->entity);
    if (!row) return;
    // The slot is unsigned, so the upper bound is the only one to test. A refused slot leaves the
    // current selection as it was.
    if (event->slot >= calyra_entity::inventory::kHotbarSlots) {
        QLOG_WARN(kTarget, "Ignoring hotbar slot {}, which is not 0 to 8", event->slot);
        return;
    }
    (*row)->selected_slot = event->slot;
}

void ensure_has_sent_carried_item(
    Query<Entity, const Inventory&, Opt<const LastSentSelectedHotbarSlot&>> q, Commands commands) {
    for (auto [entity, inventory, last] : q) {
        // Compares with the last recorded slot, not with each selection made: going from 3 to 5
        // and back to 3 between two runs sends nothing.
        if (last && last->slot == inventory.selected_slot) continue;
        // The first run for an entity records its slot without a packet. If that slot is 0, a
        // later change to 3 sends 3 and records it.
        if (last)
            send_packet(
                commands, entity,
                sb::ServerboundSetCarriedItem{static_cast<std::int16_t>(inventory.selected_slot)});
        commands.entity(entity).insert(LastSentSelectedHotbarSlot{inventory.selected_slot});
    }
}

}  // namespace calyra_client::plugins::inventory
