#pragma once
// What the server says about the open container, as events the inventory
// systems apply: a menu opened, its full contents, and its close.

#include "calyra-chat/component.hpp"
#include "calyra-inventory/item_stack.hpp"
#include "platform/ecs/entity.hpp"
#include "registries/generated/menu_kinds.hpp"

#include <cstdint>
#include <vector>

namespace calyra_client::plugins::inventory {

struct MenuOpenedEvent {
    platform::ecs::Entity entity;
    std::int32_t container_id = 0;
    registries::MenuKind menu_type{};
    calyra_chat::FormattedText title;
};
// The server closed the open container, whichever id it named.
struct ClientsideCloseContainerEvent {
    platform::ecs::Entity entity;
};
// The full contents of a container other than the player's own inventory.
struct SetContainerContentEvent {
    platform::ecs::Entity entity;
    std::int32_t container_id = 0;
    std::vector<calyra_inventory::ItemStack> slots;
};

}  // namespace calyra_client::plugins::inventory
