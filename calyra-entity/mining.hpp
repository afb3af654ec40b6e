#pragma once
// How much of a block the local player breaks in one game tick: a fraction
// of 1, where 1 breaks the block.

#include "blocks/block_definition.hpp"
#include "calyra-entity/attributes.hpp"
#include "calyra-entity/effects.hpp"
#include "calyra-entity/physics.hpp"
#include "calyra-inventory/components/records_predicates.hpp"
#include "calyra-inventory/item_stack.hpp"

namespace calyra_entity::mining {

// Whether the rule's block set holds the block: a list of block kinds by
// kind, a named set by the identifiers it holds (a tag's own name never
// equals a block's identifier).
bool tool_rule_matches(const calyra_inventory::ToolRule& rule,
                       const blocks::BlockDefinition& block);

// 0 for an unbreakable block (destroy time -1).
float destroy_progress(const blocks::BlockDefinition& block,
                       const calyra_inventory::ItemStack& held, const Physics& physics,
                       const Attributes& attributes, const ActiveEffects& effects);

}  // namespace calyra_entity::mining
