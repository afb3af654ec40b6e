#pragma once
// Every block state of the game version by text, from the block catalogue:
// the block's identifier, its property values and whether it is air, which
// is what the bake selects block-state variants by.

#include "client/resources/tints.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace client::render {

struct BlockStateDescription {
    std::string name;  // "minecraft:oak_stairs"
    // Sorted by name, then by value, byte by byte.
    resources::BlockProperties properties;
    bool is_air = false;
    bool operator==(const BlockStateDescription&) const = default;
};

// Ids past the catalogue's last state describe as air.
BlockStateDescription describe_block_state(std::uint32_t id);
// One per state id of the catalogue, in id order.
std::vector<BlockStateDescription> describe_block_states();

}  // namespace client::render
