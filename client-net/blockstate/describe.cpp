/*
 * Turns block state ids, singly or as an inclusive range, into a name, an air flag and a list of
 * properties.
 */
#include "client-net/blockstate/describe.hpp"

#include "blocks/block_definition.hpp"

#include <algorithm>

namespace client_net {

BlockStateDescription describe_block_state(std::uint16_t id) {
    const auto state = blocks::block_state_from_id(id);
    // Unknown ids are described as air, not reported as errors.
    if (id >= block_state_id_count || !state) return {"minecraft:air", {}, true};
    const blocks::BlockDefinition def = blocks::block_state_definition(*state);
    BlockStateDescription out;
    const std::string_view kind = def.id();
    out.name = "minecraft:" + std::string(kind);
    out.is_air = kind == "air" || kind == "cave_air" || kind == "void_air";
    for (const auto& [name, value] : def.property_map())
        out.properties.emplace_back(std::string(name), std::string(value));
    // Sorted, so the order does not depend on the property map.
    std::sort(out.properties.begin(), out.properties.end());
    return out;
}

std::vector<BlockStateDescription> describe_block_states(std::uint16_t first, std::uint16_t last) {
    std::vector<BlockStateDescription> out;
    if (last < first) return out;
    out.reserve(static_cast<std::size_t>(last - first) + 1);
    // The counter is wider than the ids: at last = 65535 a 16-bit one would wrap to 0 and never
    // end.
    for (std::uint32_t id = first; id <= last; ++id)
        out.push_back(describe_block_state(static_cast<std::uint16_t>(id)));
    return out;
}

}  // namespace client_net
