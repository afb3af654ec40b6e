#pragma once
// Every block state of this game version described by text: the block's
// identifier, its property values and whether it is air.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace client_net {

// Block state ids of this game version: 0 to 32365.
inline constexpr std::uint32_t block_state_id_count = 32366;

struct BlockStateDescription {
    std::string name;
    // Sorted by name, then by value, byte by byte.
    std::vector<std::pair<std::string, std::string>> properties;
    bool is_air = false;
    bool operator==(const BlockStateDescription&) const = default;
};

// Ids past the last state describe as air.
BlockStateDescription describe_block_state(std::uint16_t id);
// first to last inclusive, in id order; empty when last is below first.
std::vector<BlockStateDescription> describe_block_states(std::uint16_t first, std::uint16_t last);

}  // namespace client_net
