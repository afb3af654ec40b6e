#pragma once
// What the held items and the block under the cross-hair will do, decided on
// the client without asking the server: the use kind of a stack, the item
// cooldowns the server imposed, the blocks that react to the use button and
// what adventure mode lets the player break.

#include "blocks/block_state.hpp"
#include "calyra-inventory/item_stack.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace client_net::relay {

enum class HandUseKind : std::uint8_t {
    Pass = 0,              // nothing with this hand; the other hand is tried
    Consumed = 1,          // used at once, without an arm swing
    ConsumedSwinging = 2,  // used at once, with an arm swing
    StartUsing = 3,        // held in use until the button is released
};

struct UseFlags {
    bool on_cooldown = false;
    bool has_ammunition = false;
    bool creative = false;
    bool can_eat = false;
};

// Cooldown key -> end tick.
using CooldownMap = std::map<std::string, std::uint64_t, std::less<>>;

HandUseKind item_use_kind(const calyra_inventory::ItemStack& stack, const UseFlags& flags);
// Arrows of every kind: what a bow or crossbow needs.
bool is_ammunition(registries::Item item);

// The cooldown group of the stack's use-cooldown component, else the item's
// own identifier; empty for the empty stack.
std::string item_cooldown_key(const calyra_inventory::ItemStack& stack);
bool lookup_item_cooldown(const CooldownMap& cooldowns, std::uint64_t clock,
                          const calyra_inventory::ItemStack& stack);
// One game tick: the clock advances and what ended is forgotten.
void tick_item_cooldowns(CooldownMap& cooldowns, std::uint64_t& clock);

// True when the game mode forbids breaking the block with this stack.
bool adventure_break_check(std::uint8_t game_mode, const calyra_inventory::ItemStack& stack,
                           blocks::BlockState state);
// True for the blocks that react to the use button (the held item is then
// not used on them).
bool block_in_builtin_tags(blocks::BlockState state);

}  // namespace client_net::relay
