/*
 * Declares the plain record of slots, carried stack, selection and open container, together with
 * the free functions that change it. Functions with a pending parameter get that vector by mutable
 * reference, so they can add events to it. store_mirror_slot has no such parameter and reports a
 * changed view through its result instead. mirror_differs and write_mirror_to_inventory take the
 * mirror as const, so comparing and writing back leave its members as they were.
 */
#pragma once
// The network side's copy of the local player's inventory: the source of
// what the game thread shows, and the authority the session core's
// inventory is written back from.

#include "calyra-entity/inventory.hpp"
#include "calyra-inventory/item_stack.hpp"
#include "calyra-inventory/menu.hpp"
#include "client-net/messages.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace client_net::relay {

using calyra_entity::inventory::Inventory;
using calyra_inventory::ItemStack;

inline constexpr std::size_t kMirrorSlots = 46;

struct InventoryMirror {
    bool container_open = false;
    std::size_t player_offset = 0;
    std::int32_t container_id = 0;
    std::int32_t container_state_id = 0;
    // slots and views start at the same length, with default-built stacks and empty views, so in a
    // fresh mirror an index valid for one is valid for the other.
    std::vector<ItemStack> slots = std::vector<ItemStack>(kMirrorSlots);
    std::vector<std::optional<ItemView>> views = std::vector<std::optional<ItemView>>(kMirrorSlots);
    ItemStack carried;
    // A field of its own beside container_state_id, so the mirror can hold both numbers at once.
    std::int32_t state_id = 0;
    // Both announced flags start false, so a fresh mirror counts as not yet announced.
    bool views_announced = false;
    bool selected_announced = false;
    std::uint8_t selected_slot = 0;
};

InventoryMirror new_inventory_mirror();
void reset_inventory_mirror(InventoryMirror& mirror);
// True when the slot's view changed.
bool store_mirror_slot(InventoryMirror& mirror, std::size_t index, const ItemStack& stack);
void set_mirror_slot(InventoryMirror& mirror, std::size_t index, const ItemStack& stack,
                     std::vector<NetEvent>& pending);
void set_mirror_carried(InventoryMirror& mirror, const ItemStack& stack,
                        std::vector<NetEvent>& pending);
void select_hotbar_slot(InventoryMirror& mirror, std::uint8_t slot, std::vector<NetEvent>& pending);
// True when the selected slot held an item.
bool remove_from_selected_slot(InventoryMirror& mirror, bool whole_stack,
                               std::vector<NetEvent>& pending);
void open_container(InventoryMirror& mirror, std::int32_t container_id,
                    calyra_inventory::MenuKind kind);
void close_container(InventoryMirror& mirror, std::vector<NetEvent>& pending);
void set_container_slot(InventoryMirror& mirror, std::int32_t container_id, std::int32_t state_id,
                        std::int32_t slot, const ItemStack& stack, std::vector<NetEvent>& pending);
void apply_container_update_to_mirror(InventoryMirror& mirror, std::int32_t container_id,
                                      std::int32_t state_id, std::span<const ItemStack> stacks,
                                      const ItemStack& carried, std::vector<NetEvent>& pending);
void announce_inventory_mirror(InventoryMirror& mirror, std::vector<NetEvent>& pending);
bool mirror_differs(const InventoryMirror& mirror, const Inventory& inventory);
void write_mirror_to_inventory(const InventoryMirror& mirror, Inventory& inventory);

}  // namespace client_net::relay
