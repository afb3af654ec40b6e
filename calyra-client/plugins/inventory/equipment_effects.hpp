#pragma once
// The attribute modifiers of what the local player holds and wears: taken
// off and put on as the equipment changes, once per game tick.

#include "calyra-client/gameplay/common.hpp"
#include "calyra-core/registry_holder.hpp"
#include "calyra-entity/inventory.hpp"
#include "calyra-inventory/components/names.hpp"

#include <map>
#include <string_view>
#include <utility>
#include <vector>

namespace calyra_client::plugins::inventory::equipment_effects {

using namespace calyra_client::gameplay;
using calyra_inventory::EquipmentSlot;
using calyra_inventory::ItemStack;

std::string_view slot_name(EquipmentSlot slot);

struct LastEquipmentItems {
    std::map<EquipmentSlot, ItemStack> items;
};

struct EquipmentChangesEvent {
    Entity entity;
    // Per changed slot: the stack before and after, either possibly empty.
    std::map<EquipmentSlot, std::pair<ItemStack, ItemStack>> changes;
};

struct EquipmentModifier {
    registries::Attribute attribute{};
    calyra_entity::AttributeModifier modifier;
    friend bool operator==(const EquipmentModifier&, const EquipmentModifier&) = default;
};

// The modifiers of a stack in a slot: its item's (those of the slot's group
// only), then its enchantments'.
std::vector<EquipmentModifier> equipment_modifiers(EquipmentSlot slot, const ItemStack& stack,
                                                   const calyra_core::RegistryHolder& registries);

// The stack in an equipment slot of the player; none for body and saddle.
const ItemStack* equipped(const calyra_entity::inventory::Inventory& inventory, EquipmentSlot slot);

void collect_equipment_changes(
    Query<Entity, const calyra_entity::inventory::Inventory&, Opt<const LastEquipmentItems&>,
          With<calyra_entity::Attributes>>
        q,
    Commands commands);
void handle_equipment_changes(
    platform::ecs::On<EquipmentChangesEvent> event,
    Query<const WorldName&, Mut<LastEquipmentItems>, Mut<calyra_entity::Attributes>> q,
    Res<Worlds> worlds);

}  // namespace calyra_client::plugins::inventory::equipment_effects
