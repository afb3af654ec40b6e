// Reads arbitrary bytes as a chunk column's section data. The first byte
// gives the number of sections (0 to 24) and the second the world's min_y in
// sections; what reads is then written block by block from the rest of the
// input, and every write must read back and keep the other blocks.
#include "calyra-world/chunk.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const std::uint32_t height = (data[0] % 25u) * 16u;
    const std::int32_t min_y = (static_cast<std::int32_t>(data[1] % 9u) - 4) * 16;
    calyra_buf::Cursor c(data + 2, size - 2);
    // One heightmap of the right size, so that block sets update it.
    const std::vector<calyra_world::HeightmapData> maps{
        {0, std::vector<std::uint64_t>(height >= 256 ? 37 : 0)}};
    auto chunk = calyra_world::read_chunk(c, height, min_y, maps);
    if (c.position() > size - 2) std::abort();
    if (!chunk || chunk->sections.empty()) return 0;
    const std::size_t start = static_cast<std::size_t>(c.position()) + 2;
    for (std::size_t i = start; i + 4 <= size; i += 4) {
        const std::uint8_t x = data[i] & 15, z = data[i] >> 4;
        const std::int32_t y = min_y + static_cast<std::int32_t>(data[i + 1] % (height + 1));
        const auto state = blocks::BlockState::from_id_or_air(
            (static_cast<std::uint32_t>(data[i + 2]) << 8 | data[i + 3]) % (blocks::BLOCK_STATE_COUNT + 100));
        const auto other = calyra_world::chunk_get_block_state(*chunk, x ^ 1, y, z, min_y);
        (void)calyra_world::chunk_get_and_set_block_state(*chunk, {x, y, z}, state, min_y);
        const auto now = calyra_world::chunk_get_block_state(*chunk, x, y, z, min_y);
        if (now && *now != state) std::abort();
        if (calyra_world::chunk_get_block_state(*chunk, x ^ 1, y, z, min_y) != other) std::abort();
    }
    for (const auto& section : chunk->sections)
        for (std::uint8_t b = 0; b < 64; ++b)
            (void)calyra_world::biome_container_get(
                section.biomes, {static_cast<std::uint8_t>(b & 3), static_cast<std::uint8_t>(b >> 4),
                                 static_cast<std::uint8_t>((b >> 2) & 3)});
    return 0;
}
