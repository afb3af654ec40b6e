#pragma once
// One value of each of the 111 data-component kinds, in kind-id order.
//
// The samples hold no default where a kind has fields: numbers of several
// VarInt bytes and negative ones, distinct floats, options both present and
// absent, holders by reference and inline, so a field written in the wrong
// order or width shows.

#include "calyra-inventory/component_value_core.hpp"
#include "calyra-inventory/item_stack.hpp"

#include <vector>

namespace calyra_protocol::testing {

std::vector<calyra_inventory::ComponentValue> component_samples();

// The kinds whose record has no fields, so whose value writes no byte.
bool has_no_value(calyra_inventory::DataComponentKind kind);

// A stone stack that holds every sample.
calyra_inventory::ItemStack stack_with_every_kind();

}  // namespace calyra_protocol::testing
