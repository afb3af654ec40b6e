// Reads arbitrary bytes as a chunk column (the layout of the chunk_column
// target: a section count byte, a min_y byte, then the section data) and
// flattens every section the way the world relay sends it: each of the 4096
// states must be the one the container itself reads there.
#include "calyra-world/chunk.hpp"
#include "client-net/relay/columns.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const std::uint32_t height = (data[0] % 25u) * 16u;
    const std::int32_t min_y = (static_cast<std::int32_t>(data[1] % 9u) - 4) * 16;
    calyra_buf::Cursor c(data + 2, size - 2);
    auto chunk = calyra_world::read_chunk(c, height, min_y, {});
    if (!chunk) return 0;
    for (const auto& section : chunk->sections) {
        const client_net::SectionRecord r = client_net::relay::flatten_section(section.states);
        for (std::uint32_t i = 0; i < 4096; ++i) {
            const std::uint32_t expected =
                calyra_world::palette_container_get(
                    section.states,
                    {static_cast<std::uint8_t>(i & 15), static_cast<std::uint8_t>(i >> 8),
                     static_cast<std::uint8_t>((i >> 4) & 15)})
                    .id();
            if (r.state_at(i) != expected) std::abort();
        }
    }
    return 0;
}
