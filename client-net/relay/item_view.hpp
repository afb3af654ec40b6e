#pragma once
// Item views: the few plain properties of a stack the game thread draws.

#include "calyra-inventory/item_stack.hpp"
#include "client-net/net_types.hpp"

#include <optional>

namespace client_net::relay {

std::optional<ItemView> item_view_from_stack(const calyra_inventory::ItemStack& stack);

}  // namespace client_net::relay
