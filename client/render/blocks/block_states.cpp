/*
 * Turns numeric state ids into text descriptions through the block catalogue, one at a time or as
 * a list where index and id agree.
 */
#include "client/render/blocks/block_states.hpp"

#include "blocks/block_definition.hpp"

#include <algorithm>

namespace client::render {

BlockStateDescription describe_block_state(std::uint32_t id) {
    // The range is checked before the cast, since 65536 narrowed to sixteen bits would be 0 and
    // describe that state instead of air.
    const auto state = id < blocks::BLOCK_STATE_COUNT
                           ? blocks::block_state_from_id(static_cast<std::uint16_t>(id))
                           : std::nullopt;
    if (!state) return {"minecraft:air", {}, true};
    const blocks::BlockDefinition def = blocks::block_state_definition(*state);
    BlockStateDescription out;
    const std::string_view kind = def.id();
    out.name = "minecraft:" + std::string(kind);
    out.is_air = kind == "air" || kind == "cave_air" || kind == "void_air";
    for (const auto& [name, value] : def.property_map())
        out.properties.emplace_back(std::string(name), std::string(value));
    // Sorting makes the list independent of the order the catalogue yields, so descriptions can be
    // compared member by member.
    std::sort(out.properties.begin(), out.properties.end());
    return out;
}

std::vector<BlockStateDescription> describe_block_states() {
    std::vector<BlockStateDescription> out;
    out.reserve(blocks::BLOCK_STATE_COUNT);
    for (std::uint32_t id = 0; id < blocks::BLOCK_STATE_COUNT; ++id)
        out.push_back(describe_block_state(id));
    return out;
}

}  // namespace client::render
