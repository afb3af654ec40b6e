#pragma once
// Block-entity records: each block entity that reaches the world relay
// turned into what the game thread draws, resolved on the network side
// (texts as rich text, identifiers with their namespace, items as item
// views, a player head's skin looked up and its download queued).

#include "client-net/relay/relay.hpp"
#include "client-net/text/nbt_ref.hpp"
#include "nbt/value.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace client_net::relay {

// The compound of a packet's optional block-entity data, read in place.
inline std::optional<NbtRef> block_entity_data(const std::optional<nbt::BaseNbt>& data) {
    if (!data) return std::nullopt;
    return NbtRef(data->tag);
}

// Never fails: data of an unexpected shape gives the look's defaults.
BlockEntityRecord make_block_entity_record(std::int32_t x, std::int32_t y, std::int32_t z,
                                           std::string kind, std::optional<NbtRef> data,
                                           const std::optional<SkinFetcher>& skins);

// The world position of a chunk packet's block entity: the packed byte
// holds local x in its high four bits and local z in its low four.
struct BlockEntityPos {
    std::int32_t x = 0, y = 0, z = 0;
};
BlockEntityPos chunk_block_entity_pos(std::int32_t column_x, std::int32_t column_z,
                                      std::uint8_t packed_xz, std::int16_t y);

}  // namespace client_net::relay
