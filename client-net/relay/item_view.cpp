#include "client-net/relay/item_view.hpp"

namespace client_net::relay {

std::optional<ItemView> item_view_from_stack(const calyra_inventory::ItemStack&) {
    return std::nullopt;
}

}  // namespace client_net::relay
