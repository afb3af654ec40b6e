/*
 * Turns changes of equipment into attribute modifiers on the player. collect_equipment_changes
 * compares the equipped stacks with those in LastEquipmentItems and triggers one event per entity
 * with the slots that differ. handle_equipment_changes then takes off the modifiers of each old
 * stack, puts on those of the new one and records it, so the next comparison starts from there.
 * Both directions derive their modifiers through equipment_modifiers, and removal goes by modifier
 * id, so the same stack and slot must keep giving the same ids.
 */
#include "calyra-client/plugins/inventory/equipment_effects.hpp"

#include "calyra-client/plugins/inventory.hpp"

#include "calyra-core/level_based_value.hpp"
#include "calyra-inventory/components/records.hpp"
#include "calyra-inventory/defaults.hpp"
#include "calyra-inventory/patch.hpp"
#include "platform/log/log.hpp"

#include <fmt/format.h>

namespace calyra_client::plugins::inventory::equipment_effects {

namespace {

constexpr std::string_view kTarget = "calyra_client::plugins::inventory::equipment_effects";
// Body and Saddle are compared as well, but equipped gives null for them, so they report no
// change.
constexpr EquipmentSlot kSlots[] = {
    EquipmentSlot::Mainhand, EquipmentSlot::Offhand, EquipmentSlot::Feet, EquipmentSlot::Legs,
    EquipmentSlot::Chest,    EquipmentSlot::Head,    EquipmentSlot::Body, EquipmentSlot::Saddle};

// A modifier counts only in the slots its group names.
bool group_holds(calyra_inventory::SlotGroup group, EquipmentSlot slot) {
    using calyra_inventory::SlotGroup;
    switch (group) {
        case SlotGroup::Any:
            return true;
        case SlotGroup::Mainhand:
            return slot == EquipmentSlot::Mainhand;
        case SlotGroup::Offhand:
            return slot == EquipmentSlot::Offhand;
        case SlotGroup::Hand:
            return slot == EquipmentSlot::Mainhand || slot == EquipmentSlot::Offhand;
        case SlotGroup::Feet:
            return slot == EquipmentSlot::Feet;
        case SlotGroup::Legs:
            return slot == EquipmentSlot::Legs;
        case SlotGroup::Chest:
            return slot == EquipmentSlot::Chest;
        case SlotGroup::Head:
            return slot == EquipmentSlot::Head;
        // Armor takes in Body besides the four worn pieces, but not Saddle.
        case SlotGroup::Armor:
            return slot == EquipmentSlot::Feet || slot == EquipmentSlot::Legs ||
                   slot == EquipmentSlot::Chest || slot == EquipmentSlot::Head ||
                   slot == EquipmentSlot::Body;
        case SlotGroup::Body:
            return slot == EquipmentSlot::Body;
    }
    return false;
}

bool real(const ItemStack& stack) {
    // A stack of air or with a count of zero carries no modifiers and is not recorded as
    // equipment.
    return stack.is_present() && stack.kind() != registries::Item::Air && stack.count() > 0;
}

bool differs(const ItemStack* current, const ItemStack* last) {
    // A missing stack stands for an empty one on both sides, so a slot absent from the record
    // matches an empty slot.
    return slot_changed(last ? *last : ItemStack(), current ? *current : ItemStack());
}

calyra_entity::ModifierOperation operation_of(calyra_inventory::ModifierOperation op) {
    // The value is carried over by number, so the two enums must list their operations in the same
    // order.
    return static_cast<calyra_entity::ModifierOperation>(static_cast<std::uint8_t>(op));
}

}  // namespace

std::string_view slot_name(EquipmentSlot slot) {
    // These names become part of the enchantment modifier ids, so they must differ from slot to
    // slot.
    switch (slot) {
        case EquipmentSlot::Mainhand:
            return "mainhand";
        case EquipmentSlot::Offhand:
            return "offhand";
        case EquipmentSlot::Feet:
            return "feet";
        case EquipmentSlot::Legs:
            return "legs";
        case EquipmentSlot::Chest:
            return "chest";
        case EquipmentSlot::Head:
            return "head";
        case EquipmentSlot::Body:
            return "body";
        case EquipmentSlot::Saddle:
            return "saddle";
    }
    // Reached only by a value outside the enum, as each of its slots used here has a case above.
    return "mainhand";
}

std::vector<EquipmentModifier> equipment_modifiers(EquipmentSlot slot, const ItemStack& stack,
                                                   const calyra_core::RegistryHolder& registries) {
    std::vector<EquipmentModifier> out;
    if (!stack.is_present()) return out;
    const calyra_inventory::DataComponentPatch& patch = stack.data().patch();
    using calyra_inventory::components::AttributeModifiers;
    std::vector<calyra_inventory::AttributeModifiersEntry> entries;
    // A modifier list in the stack's patch replaces the item's defaults instead of adding to them.
    // A patch with an empty list thus leaves the item no modifiers of its own.
    if (const auto* own = calyra_inventory::data_component_patch_get<AttributeModifiers>(patch))
        entries = own->modifiers;
    else
        entries = calyra_inventory::item_default_attribute_modifiers(stack.kind());
    for (const auto& entry : entries) {
        // Armour held in the main hand gives nothing from an entry meant for the Chest group.
        if (!group_holds(entry.slot, slot)) continue;
        out.push_back(
            {entry.kind,
             {entry.modifier.id, entry.modifier.amount, operation_of(entry.modifier.operation)}});
    }

    using calyra_inventory::components::Enchantments;
    const auto* enchantments = calyra_inventory::data_component_patch_get<Enchantments>(patch);
    // Without enchantments in the patch, the item's own modifiers are the whole result.
    if (!enchantments) return out;
    for (const auto& [id, level] : enchantments->levels) {
        const auto found =
            calyra_core::RegistryDeserializesTo<calyra_core::Enchantment>::get_for_registry(
                registries, "enchantment", id);
        // An enchantment that can't be resolved is left out, and the remaining ones still count.
        if (!found || !found->second) {
            QLOG_WARN(kTarget,
                      "Got equipment with an enchantment that wasn't in the registry, so it "
                      "couldn't be resolved to an ID");
            continue;
        }
        const auto effects = calyra_core::lookup_effect_list<calyra_core::AttributeEffect>(
            found->second->effects, registries::EffectComponentKind::Attributes);
        if (!effects) continue;
        for (const calyra_core::AttributeEffect* effect : *effects) {
            // The slot name keeps one enchantment on two pieces apart. An effect with id ns:guard
            // becomes ns:guard/feet on boots and ns:guard/legs on leggings, so taking off the
            // boots leaves the other modifier in place.
            const registries::Identifier modifier_id(
                fmt::format("{}/{}", effect->id.to_string(), slot_name(slot)));
            // The amount is worked out from the enchantment's level, so another level gives the
            // same id with a possibly different amount.
            out.push_back(
                {effect->attribute,
                 {modifier_id,
                  static_cast<double>(calyra_core::level_based_value_eval(effect->amount, level)),
                  static_cast<calyra_entity::ModifierOperation>(
                      static_cast<std::uint8_t>(effect->operation))}});
        }
    }
    return out;
}

const ItemStack* equipped(const calyra_entity::inventory::Inventory& inventory,
                          EquipmentSlot slot) {
    const calyra_inventory::Menu& own = inventory.player_menu;
    // Offhand and armour come from the player's own menu even while a container is open. The
    // armour slots run from head at 5 to feet at 8.
    switch (slot) {
        case EquipmentSlot::Mainhand:
            return calyra_entity::inventory::held_item(inventory);
        case EquipmentSlot::Offhand:
            return own.slot(45);
        case EquipmentSlot::Feet:
            return own.slot(8);
        case EquipmentSlot::Legs:
            return own.slot(7);
        case EquipmentSlot::Chest:
            return own.slot(6);
        case EquipmentSlot::Head:
            return own.slot(5);
        case EquipmentSlot::Body:
        case EquipmentSlot::Saddle:
            return nullptr;
    }
    return nullptr;
}

void collect_equipment_changes(
    Query<Entity, const calyra_entity::inventory::Inventory&, Opt<const LastEquipmentItems&>,
          With<calyra_entity::Attributes>>
        q,
    Commands commands) {
    for (auto [entity, inventory, last] : q) {
        // The first run only adds an empty record. On the next run each filled slot differs from
        // it, so equipment worn from the start gets its modifiers through the usual path.
        if (!last) {
            commands.entity(entity).insert(LastEquipmentItems{});
            continue;
        }
        EquipmentChangesEvent event{entity, {}};
        for (const EquipmentSlot slot : kSlots) {
            const ItemStack* current = equipped(inventory, slot);
            const auto it = last->items.find(slot);
            const ItemStack* before = it == last->items.end() ? nullptr : &it->second;
            if (!differs(current, before)) continue;
            // The event holds copies of both stacks, so it stays valid when the inventory or the
            // record changes before it is handled.
            event.changes.emplace(
                slot, std::pair{before ? *before : ItemStack(), current ? *current : ItemStack()});
        }
        // With nothing changed no event is triggered, which spares the handler a world lookup on
        // quiet ticks.
        if (!event.changes.empty()) commands.trigger(std::move(event));
    }
}

void handle_equipment_changes(
    platform::ecs::On<EquipmentChangesEvent> event,
    Query<const WorldName&, Mut<LastEquipmentItems>, Mut<calyra_entity::Attributes>> q,
    Res<Worlds> worlds) {
    auto row = q.get(event->entity);
    // The world name comes from the row, so it is read only when the row exists. A missing row and
    // a missing world end in the same error below, with nothing changed.
    const calyra_world::SharedWorldRef world =
        row ? calyra_world::worlds_get(*worlds, std::get<0>(*row)) : nullptr;
    if (!row || !world) {
        QLOG_ERROR(kTarget, "got EquipmentChangesEvent with unknown entity {}", event->entity);
        return;
    }
    auto [name, last, attributes] = *row;
    QLOG_DEBUG(kTarget, "equipment changes: {} slot(s)", event->changes.size());
    for (const auto& [slot, change] : event->changes) {
        const auto& [old_stack, new_stack] = change;
        // The old stack goes first because both stacks may share a modifier id. Swapping one
        // chestplate for another with the same id would otherwise remove the modifier just
        // inserted.
        if (real(old_stack)) {
            std::vector<EquipmentModifier> modifiers;
            {
                // The lock is held just while the modifiers are derived; they are applied from
                // their own vector afterwards.
                const auto guard = world->read();
                modifiers = equipment_modifiers(slot, old_stack, guard->registry_holder);
            }
            for (const auto& m : modifiers)
                if (auto* record = attributes->record(m.attribute)) record->remove(m.modifier.id);
            // If nothing real takes its place, the slot stays absent and the next comparison sees
            // empty against empty.
            last->items.erase(slot);
        }
        if (real(new_stack)) {
            std::vector<EquipmentModifier> modifiers;
            {
                const auto guard = world->read();
                modifiers = equipment_modifiers(slot, new_stack, guard->registry_holder);
            }
            // A modifier for an attribute the entity has no record of is skipped.
            for (const auto& m : modifiers)
                if (auto* record = attributes->record(m.attribute)) record->insert(m.modifier);
            // Recording the stack keeps the next run from reporting the same change again, and
            // tells a later removal which modifiers to take off.
            last->items[slot] = new_stack;
        }
    }
}

}  // namespace calyra_client::plugins::inventory::equipment_effects
