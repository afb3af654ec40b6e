#pragma once
// The default components of the items of game version "26.2": what a stack
// has where its patch says nothing. Every value is built by the call and
// belongs to the caller.
//
// The records are only declared here; calyra-inventory/defaults.hpp brings
// their definitions.

#include "calyra-inventory/component_value_core.hpp"
#include "calyra-inventory/item_stack.hpp"
#include "calyra-inventory/patch_core.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace calyra_inventory {

struct AttributeModifiersEntry;

// Swords, shovels, pickaxes, axes and hoes of every material, the shears,
// the mace and the trident; none for every other item.
std::optional<components::Tool> item_default_tool(Item item);

// Weapons, tools, armour, body armour, heads and the carved pumpkin; an
// empty list for every other item.
std::vector<AttributeModifiersEntry> item_default_attribute_modifiers(Item item);

// The durability of the 84 damageable items, none for the others.
std::optional<std::int32_t> item_default_max_damage(Item item);
// 0 for the same 84 items: they are damageable by default.
std::optional<std::int32_t> item_is_damageable(Item item);

std::optional<components::Equippable> item_default_equippable(Item item);
std::optional<components::Consumable> item_default_consumable(Item item);
// The shield's blocking, the spears' thrusts and the food of 44 items.
std::optional<components::BlocksAttacks> item_default_blocks_attacks(Item item);
std::optional<components::KineticWeapon> item_default_kinetic_weapon(Item item);
std::optional<components::Food> item_default_food(Item item);

// The value in the stack's patch when it has one of the kind, else the
// item's default, else nothing.
EffectiveComponent<components::Equippable> effective_equippable(const ItemStackData& stack);
EffectiveComponent<components::BlocksAttacks> effective_blocks_attacks(const ItemStackData& stack);
EffectiveComponent<components::KineticWeapon> effective_kinetic_weapon(const ItemStackData& stack);
EffectiveComponent<components::Food> effective_food(const ItemStackData& stack);

// The block lists that the default tool rules copy, in ascending id order.
namespace tool_blocks {
std::span<const std::uint32_t> sword_instant();
std::span<const std::uint32_t> sword_fast();
std::span<const std::uint32_t> shears_leaves();
std::span<const std::uint32_t> wool();
std::span<const std::uint32_t> vines();
std::span<const std::uint32_t> shovel();
std::span<const std::uint32_t> hoe();
std::span<const std::uint32_t> axe();
// 520 entries: ten walls stand in it twice.
std::span<const std::uint32_t> pickaxe();
std::span<const std::uint32_t> wooden_denied();
std::span<const std::uint32_t> golden_denied();
std::span<const std::uint32_t> stone_denied();
std::span<const std::uint32_t> copper_denied();
std::span<const std::uint32_t> iron_denied();
std::span<const std::uint32_t> diamond_denied();
std::span<const std::uint32_t> netherite_denied();
}  // namespace tool_blocks

}  // namespace calyra_inventory
