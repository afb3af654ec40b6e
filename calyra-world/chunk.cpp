/*
 * Decodes chunk columns from a byte cursor, then reads and edits single blocks and biomes in them
 * while keeping the heightmaps in step. read_chunk reads the sections in order and builds one
 * heightmap per supplied entry. Every lookup turns a world y into a section index plus the low
 * bits of the coordinates. An edit writes the section before it updates the heightmaps, because
 * heightmap_update may search the sections for the next lower block. The column stores no height
 * and no min_y of its own, so callers must pass the same values each time.
 */
#include "calyra-world/chunk.hpp"

#include "blocks/format.hpp"
#include "calyra-buf/primitives.hpp"
#include "platform/base/try.hpp"
#include "platform/log/log.hpp"
#include "registries/generated/block_kinds.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <bit>

namespace calyra_world {

namespace {

constexpr std::string_view kChunkTarget = "calyra_world::chunk";
constexpr std::string_view kHeightmapTarget = "calyra_world::heightmap";

bool is_leaves(registries::BlockKind kind) {
    const auto kinds = leaves_block_kinds();
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

}  // namespace

std::string chunk_pos_debug(ChunkPos p) {
    return fmt::format("ChunkPos {{ x: {}, z: {} }}", p.x, p.z);
}
std::string chunk_block_pos_debug(ChunkBlockPos p) {
    return fmt::format("ChunkBlockPos {{ x: {}, y: {}, z: {} }}", p.x, p.y, p.z);
}
std::string chunk_biome_pos_debug(ChunkBiomePos p) {
    return fmt::format("ChunkBiomePos {{ x: {}, y: {}, z: {} }}", p.x, p.y, p.z);
}

// The list is built on the first call and kept until the program ends, so the returned span stays
// valid. Counting k upwards gives the ascending order.
std::span<const registries::BlockKind> leaves_block_kinds() {
    static const std::vector<registries::BlockKind> kinds = [] {
        std::vector<registries::BlockKind> out;
        for (std::uint32_t k = 0; k < blocks::BLOCK_KIND_COUNT; ++k) {
            const auto kind = static_cast<registries::BlockKind>(k);
            if (registries::block_identifier(kind).ends_with("_leaves")) out.push_back(kind);
        }
        return out;
    }();
    return kinds;
}

bool heightmap_kind_matches(HeightmapKind kind, blocks::BlockState state) {
    if (state.id() == 0) return false;
    if (kind == 5) return !is_leaves(blocks::block_state_kind(state));
    return true;
}

// The reads follow the wire order and TRY leaves at the first failure, so they cannot be
// rearranged.
calyra_buf::BufResult<ChunkSection> read_chunk_section(calyra_buf::Cursor& c) {
    ChunkSection s;
    s.block_count = TRY(calyra_buf::read_i16_be(c));
    s.extra_count = TRY(calyra_buf::read_i16_be(c));
    s.states = TRY(read_block_state_container(c));
    // Only Global entries need this check: for the other palettes, read_block_state_palette has
    // already turned ids past the table into 0.
    if (!s.states.storage.data.empty() && s.states.palette.kind == PaletteKind::Global) {
        // The whole stored value is checked: an id with bits above the table
        // would otherwise name another block once cut to 16 bits.
        for (std::uint32_t i = 0; i < PalettedContainer::block_positions; ++i) {
            const std::uint64_t v = s.states.storage.get(i);
            if (v >= blocks::BLOCK_STATE_COUNT)
                return tl::unexpected(calyra_buf::BufReadError{calyra_buf::buf_error::Custom{
                    fmt::format("Invalid block state {} (index {}) found in section.", v, i)}});
        }
    }
    s.biomes = TRY(read_biome_container(c));
    return s;
}

calyra_buf::BufResult<Chunk> read_chunk(calyra_buf::Cursor& c, std::uint32_t height,
                                        std::int32_t min_y,
                                        std::span<const HeightmapData> heightmaps) {
    Chunk chunk;
    // Whole sections only: a height of 384 gives 24, and a remainder is dropped.
    const std::uint32_t n = height / 16;
    // The cap limits only the memory claimed up front; the loop still reads all n sections and
    // fails once the cursor runs out.
    chunk.sections.reserve(std::min<std::uint32_t>(n, 4096));
    for (std::uint32_t i = 0; i < n; ++i) chunk.sections.push_back(TRY(read_chunk_section(c)));
    // When a kind occurs twice, the later entry replaces the earlier one.
    for (const HeightmapData& h : heightmaps)
        chunk.heightmaps.insert_or_assign(h.kind, new_heightmap(h.kind, height, min_y, h.words));
    return chunk;
}

Heightmap new_heightmap(HeightmapKind kind, std::uint32_t height, std::int32_t min_y,
                        std::span<const std::uint64_t> words) {
    Heightmap map;
    map.kind = kind;
    map.min_y = min_y;
    // Values run from 0 to height inclusive, hence bit_width of height itself. A height of 256
    // needs 9 bits, which pack 7 to a word, so 256 columns take 37 words.
    const auto width = static_cast<std::uint32_t>(std::bit_width(height));
    // The dereference holds because bit_storage_new without words fails only above 64 bits, and
    // width is at most 32.
    map.storage = *bit_storage_new(width, 256, std::nullopt);
    if (words.size() == map.storage.data.size())
        std::copy(words.begin(), words.end(), map.storage.data.begin());
    else
        QLOG_WARN(kHeightmapTarget,
                  "Ignoring heightmap data, size does not match; expected: {}, got: {}",
                  map.storage.data.size(), words.size());
    return map;
}

namespace {

// Positions outside the sections read as air. x and z must already be 0..15, since they are not
// masked here.
blocks::BlockState state_in_sections(std::span<const ChunkSection> sections, std::uint8_t x,
                                     std::int32_t y, std::uint8_t z, std::int32_t min_y) {
    if (y < min_y) return {};
    const std::uint32_t k = section_index(y, min_y);
    if (k >= sections.size()) return {};
    // The mask also suits negative heights: with min_y -64, y -1 lies in section 3 at local y 15.
    return palette_container_get(sections[k].states, {x, static_cast<std::uint8_t>(y & 15), z});
}

}  // namespace

bool heightmap_update(Heightmap& map, ChunkBlockPos pos, blocks::BlockState state,
                      std::span<const ChunkSection> sections) {
    const std::uint32_t i = pos.z * 16u + pos.x;
    // top is the first y above the highest counting block. With min_y -64 and that block at y 70,
    // the stored value is 135 and top is 71. An empty column stores 0, so top equals min_y.
    const std::int64_t top = static_cast<std::int64_t>(map.storage.get(i)) + map.min_y;
    const std::int64_t y = pos.y;
    // A change below the highest counting block cannot move the top.
    if (y <= top - 2) return false;
    auto store = [&](std::int64_t value) { map.storage.set(i, static_cast<std::uint64_t>(value)); };
    if (heightmap_kind_matches(map.kind, state)) {
        if (y < top) return false;
        store(y + 1 - map.min_y);
        return true;
    }
    // Only losing the highest block itself lowers the map; a non-counting state at or above top
    // changes nothing.
    if (y != top - 1) return false;
    // The search starts under the edited block and stops at the first state that counts.
    for (std::int64_t below = y - 1; below >= map.min_y; --below) {
        const auto s =
            state_in_sections(sections, pos.x, static_cast<std::int32_t>(below), pos.z, map.min_y);
        if (heightmap_kind_matches(map.kind, s)) {
            store(below + 1 - map.min_y);
            return true;
        }
    }
    store(0);
    return true;
}

blocks::BlockState chunk_get_and_set_block_state(Chunk& chunk, ChunkBlockPos pos,
                                                 blocks::BlockState state, std::int32_t min_y) {
    if (pos.y < min_y) QLOG_TRACE(kChunkTarget, "y ({}) must be at least {}", pos.y, min_y);
    const std::uint32_t k = section_index(pos.y, min_y);
    if (pos.y < min_y || k >= chunk.sections.size()) {
        QLOG_WARN(kChunkTarget,
                  "Tried to get and set block state {} at out-of-bounds relative chunk position {}",
                  state, chunk_block_pos_debug(pos));
        return {};
    }
    ChunkSection& section = chunk.sections[k];
    const blocks::BlockState old = palette_container_get_and_set(
        section.states,
        {static_cast<std::uint8_t>(pos.x & 15), static_cast<std::uint8_t>(pos.y & 15),
         static_cast<std::uint8_t>(pos.z & 15)},
        state);
    // The count moves only when a block changes between air and non-air; swapping one non-air
    // state for another leaves it alone.
    const bool was_air = old.id() == 0;
    const bool is_air = state.id() == 0;
    if (was_air && !is_air)
        section.block_count =
            static_cast<std::int16_t>(static_cast<std::uint16_t>(section.block_count) + 1u);
    else if (!was_air && is_air)
        section.block_count =
            static_cast<std::int16_t>(static_cast<std::uint16_t>(section.block_count) - 1u);
    // heightmap_update indexes with x and z as given, so they are reduced to the column first: 18
    // becomes 2.
    const ChunkBlockPos masked{static_cast<std::uint8_t>(pos.x & 15), pos.y,
                               static_cast<std::uint8_t>(pos.z & 15)};
    for (auto& [kind, map] : chunk.heightmaps)
        (void)heightmap_update(map, masked, state, chunk.sections);
    return old;
}

std::optional<blocks::BlockState> chunk_get_block_state(const Chunk& chunk, std::uint8_t x,
                                                        std::int32_t y, std::uint8_t z,
                                                        std::int32_t min_y) {
    // This test is not covered by the index check when min_y is no multiple of 16: with min_y -60,
    // y -62 would still give section 0.
    if (y < min_y) return std::nullopt;
    const std::uint32_t k = section_index(y, min_y);
    if (k >= chunk.sections.size()) return std::nullopt;
    return palette_container_get(chunk.sections[k].states, {static_cast<std::uint8_t>(x & 15),
                                                            static_cast<std::uint8_t>(y & 15),
                                                            static_cast<std::uint8_t>(z & 15)});
}

std::optional<std::uint32_t> chunk_get_biome(const Chunk& chunk, ChunkBiomePos pos,
                                             std::int32_t min_y) {
    // Biome y counts cells of four blocks, so it is scaled to compare with min_y, in 64 bits to
    // avoid overflow.
    if (std::int64_t{4} * pos.y < min_y) return std::nullopt;
    // Four cells make a section: with min_y -64, cell 5 starts at block y 20, and 1 - (-4) gives
    // section 5.
    const auto k = static_cast<std::uint32_t>((pos.y >> 2) - (min_y >> 4));
    if (k >= chunk.sections.size()) {
        QLOG_WARN(kChunkTarget, "Tried to get biome at out-of-bounds relative chunk position {}",
                  chunk_biome_pos_debug(pos));
        return std::nullopt;
    }
    return biome_container_get(chunk.sections[k].biomes, {static_cast<std::uint8_t>(pos.x & 3),
                                                          static_cast<std::uint8_t>(pos.y & 3),
                                                          static_cast<std::uint8_t>(pos.z & 3)});
}

}  // namespace calyra_world
