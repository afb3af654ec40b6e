#pragma once
// The item-use state that the hand controller keeps between ticks.

#include "calyra-core/position.hpp"
#include "calyra-inventory/item_stack.hpp"

#include <cstdint>
#include <optional>

namespace client_net::relay {

struct HandState {
    // Block of the current or last survival destroy.
    std::optional<calyra_core::BlockPos> destroy_target;
    // The main-hand stack when that destroy started.
    calyra_inventory::ItemStack destroy_item;
    // The stack held in use; none when no item is in use.
    std::optional<calyra_inventory::ItemStack> in_use;
    std::uint8_t use_hand = 0;  // of `in_use`: 0 main hand, 1 off hand
    // Attack presses are ignored while this is not 0.
    std::uint32_t miss_ticks = 0;
    // The held use button repeats only at 0.
    std::uint32_t use_delay = 0;
    // The block breaks at 1.
    float destroy_progress = 0.0f;
    std::uint32_t destroy_delay = 0;
    bool destroying = false;
};

// What a respawn forgets of the state (the rest lives on).
void forget_on_respawn(HandState& state);

}  // namespace client_net::relay
