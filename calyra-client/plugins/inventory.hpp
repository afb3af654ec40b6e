#pragma once
// The local player's containers: opening, contents, simulated clicks with
// the hashes of the slots they change, closing, and the held hotbar slot.

#include "calyra-chat/component.hpp"
#include "calyra-client/gameplay/common.hpp"
#include "calyra-client/plugins/inventory/container_events.hpp"
#include "calyra-entity/inventory.hpp"
#include "calyra-inventory/menu.hpp"
#include "calyra-protocol/hashed_stack.hpp"

#include <cstdint>
#include <vector>

namespace calyra_client::plugins::inventory {

using namespace calyra_client::gameplay;
using calyra_entity::inventory::Inventory;
using calyra_inventory::ItemStack;
using calyra_inventory::Menu;
using calyra_inventory::MenuKind;
// The click as issued: its case gives the packet's slot, button and type.
using SlotClick = calyra_inventory::ClickAction;

struct ContainerClickEvent {
    Entity entity;
    std::uint32_t window_id = 0;
    SlotClick operation;
};
struct CloseContainerEvent {
    Entity entity;
    std::uint32_t id = 0;
};
struct SetSelectedHotbarSlotEvent {
    Entity entity;
    std::uint8_t slot = 0;
};

struct LastSentSelectedHotbarSlot {
    std::uint8_t slot = 0;
};

struct InventorySystems {};
constexpr std::string_view system_set_name(InventorySystems) {
    return "InventorySystems";
}

// The hashed stack in the form the click packet writes.
sb::HashedStack hashed_for_click(const calyra_protocol::HashedStack& hashed);
// Whether two stacks differ for the changed-slot list.
bool slot_changed(const ItemStack& old_stack, const ItemStack& new_stack);

void handle_menu_opened_trigger(platform::ecs::On<MenuOpenedEvent> event, Query<Mut<Inventory>> q);
void handle_set_container_content_trigger(platform::ecs::On<SetContainerContentEvent> event,
                                          Query<Mut<Inventory>> q);
void handle_container_click_event(
    platform::ecs::On<ContainerClickEvent> event,
    Query<Mut<Inventory>, Opt<const calyra_entity::PlayerAbilities&>, const WorldName&> q,
    Res<Worlds> worlds, Commands commands);
void handle_container_close_event(platform::ecs::On<CloseContainerEvent> event,
                                  Query<const Inventory&> q, Commands commands);
void handle_client_side_close_container_trigger(
    platform::ecs::On<ClientsideCloseContainerEvent> event, Query<Mut<Inventory>> q);
void handle_set_selected_hotbar_slot_event(platform::ecs::On<SetSelectedHotbarSlotEvent> event,
                                           Query<Mut<Inventory>> q);
void ensure_has_sent_carried_item(
    Query<Entity, const Inventory&, Opt<const LastSentSelectedHotbarSlot&>> q, Commands commands);

class InventoryPlugin final : public platform::ecs::Plugin {
public:
    void build(platform::ecs::App& app) override;
    std::string name() const override {
        return "calyra_client::plugins::inventory::InventoryPlugin";
    }
};

}  // namespace calyra_client::plugins::inventory
