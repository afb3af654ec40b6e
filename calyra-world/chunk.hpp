#pragma once
// Chunk columns: sections of 16 x 16 x 16 blocks, bottom first, with the
// column's heightmaps. The column's height and min_y belong to the world that
// holds it and are passed to every operation that needs them.

#include "calyra-world/palette.hpp"
#include "platform/base/text_hash.hpp"

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace calyra_world {

struct ChunkPos {
    std::int32_t x = 0;
    std::int32_t z = 0;
    friend constexpr bool operator==(ChunkPos, ChunkPos) = default;
    friend constexpr auto operator<=>(ChunkPos, ChunkPos) = default;
};

// Hashes by the position itself: no keyed hashing on the lookup path.
struct ChunkPosHash {
    std::size_t operator()(ChunkPos p) const noexcept {
        return platform::hash_combine(platform::hash_combine(0, static_cast<std::uint32_t>(p.x)),
                                      static_cast<std::uint32_t>(p.z));
    }
};

struct ChunkBlockPos {
    std::uint8_t x = 0;
    std::int32_t y = 0;
    std::uint8_t z = 0;
    friend constexpr bool operator==(ChunkBlockPos, ChunkBlockPos) = default;
};

struct ChunkBiomePos {
    std::uint8_t x = 0;
    std::int32_t y = 0;
    std::uint8_t z = 0;
    friend constexpr bool operator==(ChunkBiomePos, ChunkBiomePos) = default;
};

// "ChunkPos { x: 3, z: -1 }" and the like.
std::string chunk_pos_debug(ChunkPos p);
std::string chunk_block_pos_debug(ChunkBlockPos p);
std::string chunk_biome_pos_debug(ChunkBiomePos p);

// The section index of a world y, or -1 (as unsigned: too large) outside.
constexpr std::uint32_t section_index(std::int32_t y, std::int32_t min_y) {
    return static_cast<std::uint32_t>((y >> 4) - (min_y >> 4));
}

struct ChunkSection {
    // Non-air blocks as sent, adjusted by every set (wraps at 16 bits).
    std::int16_t block_count = 0;
    // Carried by the section data; never interpreted.
    std::int16_t extra_count = 0;
    PalettedContainer states = PalettedContainer::single_value(ContainerKind::BlockStates, 0);
    PalettedContainer biomes = PalettedContainer::single_value(ContainerKind::Biomes, 0);
};

using HeightmapKind = std::uint8_t;
inline constexpr HeightmapKind kHeightmapKindCount = 6;

// Kind 5 skips leaves; every other kind counts every non-air state.
bool heightmap_kind_matches(HeightmapKind kind, blocks::BlockState state);

// The block kinds whose identifiers end in "_leaves", ascending.
std::span<const registries::BlockKind> leaves_block_kinds();

struct Heightmap {
    // One value per column position z * 16 + x: the top counting y + 1 - min_y, or 0.
    BitStorage storage;
    std::int32_t min_y = 0;
    HeightmapKind kind = 0;

    std::uint32_t get(std::uint8_t x, std::uint8_t z) const {
        return static_cast<std::uint32_t>(storage.get(z * 16u + x));
    }
};

struct Chunk {
    std::vector<ChunkSection> sections;
    std::map<HeightmapKind, Heightmap> heightmaps;
};

// One heightmap entry of the chunk packet.
struct HeightmapData {
    HeightmapKind kind = 0;
    std::vector<std::uint64_t> words;
};

calyra_buf::BufResult<ChunkSection> read_chunk_section(calyra_buf::Cursor& c);
calyra_buf::BufResult<Chunk> read_chunk(calyra_buf::Cursor& c, std::uint32_t height,
                                        std::int32_t min_y,
                                        std::span<const HeightmapData> heightmaps);

// Words of the wrong count are ignored with a warning and the map reads 0.
Heightmap new_heightmap(HeightmapKind kind, std::uint32_t height, std::int32_t min_y,
                        std::span<const std::uint64_t> words);

// Whether the heightmap was written.
bool heightmap_update(Heightmap& map, ChunkBlockPos pos, blocks::BlockState state,
                      std::span<const ChunkSection> sections);

// Air, changing nothing, when the position lies outside the column.
blocks::BlockState chunk_get_and_set_block_state(Chunk& chunk, ChunkBlockPos pos,
                                                 blocks::BlockState state, std::int32_t min_y);

// The state at a world position of the column, or none outside it.
std::optional<blocks::BlockState> chunk_get_block_state(const Chunk& chunk, std::uint8_t x,
                                                        std::int32_t y, std::uint8_t z,
                                                        std::int32_t min_y);

std::optional<std::uint32_t> chunk_get_biome(const Chunk& chunk, ChunkBiomePos pos,
                                             std::int32_t min_y);

}  // namespace calyra_world
