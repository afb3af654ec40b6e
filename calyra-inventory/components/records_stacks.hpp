#pragma once
// The records of the kinds whose values hold item stacks.

#include "calyra-inventory/components/kind_record.hpp"
#include "calyra-inventory/item_stack.hpp"

#include <vector>

namespace calyra_inventory {

namespace components {

QUENK_LEAF(UseRemainder, form::Stack, convert_into);

QUENK_LEAF(ChargedProjectiles, form::List<form::Stack>, items);

QUENK_LEAF(BundleContents, form::List<form::Stack>, items);

QUENK_LEAF(Container, form::List<form::Stack>, items);

QUENK_LEAF(SulfurCubeContent, form::Stack, absorbed_block_item_stack);

}  // namespace components

}  // namespace calyra_inventory
