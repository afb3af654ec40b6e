/*
 * Copies what the server states about the local player into components of the client entity. Each
 * handler fetches its row by that entity inside the frame and returns missing_component, before
 * any write, when the row is not there. A packet that names a slot out of range changes no slot
 * and still counts as handled. The container handlers divide by id: the player's own menu is
 * written here, single slots of the open container too, while the full content of a container
 * other than 0 goes out as an event.
 */
#include "calyra-client/plugins/packet/game/player_status.hpp"

#include "calyra-client/plugins/inventory/container_events.hpp"
#include "calyra-entity/components.hpp"
#include "calyra-entity/inventory.hpp"
#include "platform/ecs/ecs.hpp"

#include <algorithm>

namespace calyra_client::plugins::packet::game {

namespace {

using calyra_entity::inventory::Inventory;
using local_player::Experience;
using local_player::Hunger;
using platform::ecs::Mut;
using platform::ecs::Query;

using AbilitiesQuery = Query<Mut<calyra_entity::PlayerAbilities>>;
using ExperienceQuery = Query<Mut<Experience>>;
using HealthQuery = Query<Mut<calyra_entity::metadata::Health>, Mut<Hunger>>;
using InventoryQuery = Query<Mut<Inventory>>;

// The slots of the player's own menu that a container-0 slot update may
// write while another container is open.
constexpr std::uint16_t kFirstHotbarSlot = 36;
// Inclusive, so 36 to 44 spans nine slots.
constexpr std::uint16_t kLastHotbarSlot = 44;

// A null from slot_mut means the menu has no such slot, and the stack is then dropped.
void put(calyra_inventory::Menu& menu, std::size_t slot, const calyra_inventory::ItemStack& stack) {
    if (auto* s = menu.slot_mut(slot)) *s = stack;
}

}  // namespace

HandlerResult handle_player_abilities(World& world, Entity client,
                                      const pg::ClientboundPlayerAbilities& p) {
    return run_handler<AbilitiesQuery>(world, [&](AbilitiesQuery q) -> HandlerResult {
        auto abilities = q.get(client);
        if (!abilities) return missing_component();
        // Filled by position, so the order must follow the fields of PlayerAbilities, with flying
        // speed before walking speed. Two flags swapped would still compile.
        abilities->write() = {p.flags.invulnerable,  p.flags.flying, p.flags.can_fly,
                              p.flags.instant_break, p.flying_speed, p.walking_speed};
        return {};
    });
}

HandlerResult handle_set_experience(World& world, Entity client,
                                    const pg::ClientboundSetExperience& p) {
    return run_handler<ExperienceQuery>(world, [&](ExperienceQuery q) -> HandlerResult {
        auto experience = q.get(client);
        if (!experience) return missing_component();
        // Positional as well: progress, level, total.
        experience->write() = {p.experience_progress, p.experience_level, p.total_experience};
        return {};
    });
}

HandlerResult handle_set_health(World& world, Entity client, const pg::ClientboundSetHealth& p) {
    return run_handler<HealthQuery>(world, [&](HealthQuery q) -> HandlerResult {
        auto row = q.get(client);
        // The query asks for Health and Hunger together, so a client with only one of them yields
        // no row and neither is changed.
        if (!row) return missing_component();
        auto& [health, hunger] = *row;
        health->value = p.health;
        hunger.write() = {p.food, p.saturation};
        return {};
    });
}

HandlerResult handle_set_held_slot(World& world, Entity client,
                                   const pg::ClientboundSetHeldSlot& p) {
    return run_handler<InventoryQuery>(world, [&](InventoryQuery q) -> HandlerResult {
        auto inventory = q.get(client);
        if (!inventory) return missing_component();
        // A negative slot reads as a large unsigned one and is ignored too.
        const auto slot = static_cast<std::uint32_t>(p.slot);
        // The range is tested before the cast to eight bits; a slot of 256 would otherwise wrap to
        // 0 and select the first one.
        if (slot < calyra_entity::inventory::kHotbarSlots)
            inventory->write().selected_slot = static_cast<std::uint8_t>(slot);
        return {};
    });
}

HandlerResult handle_container_set_slot(World& world, Entity client,
                                        const pg::ClientboundContainerSetSlot& p) {
    return run_handler<InventoryQuery>(world, [&](InventoryQuery q) -> HandlerResult {
        auto found = q.get(client);
        if (!found) return missing_component();
        auto& inventory = *found;
        // Read through get(), so that a packet matching no branch below does not ask for write
        // access.
        const auto& current = inventory.get();
        // The branches are tried in order. Id -2 writes the player's own menu at any slot it has,
        // whatever is open, and -1 sets the carried stack and ignores the slot number. With
        // container 5 open, id 0 with slot 40 still lands in the player's menu, while id 0 with
        // slot 10 matches nothing.
        if (p.container_id == -2) {
            put(inventory.write().player_menu, p.slot, p.item_stack);
        } else if (p.container_id == -1) {
            inventory.write().carried = p.item_stack;
        } else if (p.container_id == 0 && p.slot >= kFirstHotbarSlot && p.slot <= kLastHotbarSlot) {
            put(inventory.write().player_menu, p.slot, p.item_stack);
        } else if (p.container_id == current.open_container_id) {
            Inventory& inv = inventory.write();
            // The state id is taken over only together with a slot that exists, so a slot out of
            // range leaves both as they were.
            if (auto* s = inv.menu().slot_mut(p.slot)) {
                *s = p.item_stack;
                inv.state_id = p.state_id;
            }
        }
        return {};
    });
}

HandlerResult handle_container_set_content(World& world, Entity client,
                                           const pg::ClientboundContainerSetContent& p) {
    using platform::ecs::Commands;
    return run_handler<Commands, InventoryQuery>(
        world, [&](Commands commands, InventoryQuery q) -> HandlerResult {
            auto found = q.get(client);
            if (!found) return missing_component();
            auto& inventory = *found;
            // Sent whether or not that container is the open one. The trigger is queued, so its
            // observers run after the state id and the cursor below are set.
            if (p.container_id != 0)
                commands.entity(client).trigger(
                    inventory::SetContainerContentEvent{client, p.container_id, p.items});
            else {
                Inventory& inv = inventory.write();
                // The smaller size bounds the loop, which is why slot_mut can be dereferenced
                // unchecked. In a menu of 46 slots, 10 items leave the other 36 as they were, and
                // 50 items lose the last four.
                const std::size_t n = std::min(p.items.size(), inv.player_menu.len());
                for (std::size_t i = 0; i < n; ++i) *inv.player_menu.slot_mut(i) = p.items[i];
            }
            // A full resync sets the menu's state id and the cursor along with
            // its slots; without them the next click would be refused as stale.
            if (p.container_id == inventory.get().open_container_id) {
                // With container 3 open, a packet for container 0 has filled the player's menu
                // above but does not get here.
                Inventory& inv = inventory.write();
                inv.state_id = p.state_id;
                inv.carried = p.carried_item;
            }
            return {};
        });
}

}  // namespace calyra_client::plugins::packet::game
