/*
 * Reads chunk columns from bytes that the tests build themselves, then checks what lookups, sets
 * and heightmaps make of them. A helper writes sections bottom first, another reads 24 of them
 * with prepared heightmaps, and the tests work on the resulting chunk. Block y is world height, so
 * calls also take the lowest y, while biome positions count cells of four blocks. Sets go through
 * one function that returns the old state and keeps block counts and heightmaps in step. Failures
 * show up as errors when reading, and as empty results, air and log lines afterwards.
 */
#include "calyra-world/chunk.hpp"

#include "blocks/fluid.hpp"
#include "calyra-world/tests/column_bytes.hpp"
#include "platform/log/log.hpp"
#include "registries/generated/block_kinds.hpp"

#include <gtest/gtest.h>

namespace calyra_world {
namespace {

using blocks::BlockState;
using registries::BlockKind;
using testing::Bytes;

// With the lowest y at -64 this gives y -64 to 319 in 384 / 16 = 24 sections. Many numbers below
// rest on this pair, such as the 9-bit heightmaps and the section and count sums.
constexpr std::uint32_t kHeight = 384;
constexpr std::int32_t kMinY = -64;

// Raw ids are what the byte writers take, so the tests compare ids as well.
std::uint32_t id_of(BlockKind kind) {
    return blocks::block_kind_default_state(kind).id();
}
const std::uint32_t kStone = id_of(BlockKind::Stone);
const std::uint32_t kWater = id_of(BlockKind::Water);
const std::uint32_t kOakLeaves = id_of(BlockKind::OakLeaves);

// Every kind of heightmap at the right size, with value `top` everywhere.
std::vector<HeightmapData> heightmaps_at(std::uint32_t value) {
    // One value for each x and z of a 16 by 16 chunk. At 9 bits a word holds 7 of them, so 256
    // values take 37 words. The value must stay below 512, because the packing does not mask it.
    std::vector<std::uint64_t> raw(256, value);
    const auto words = testing::pack(raw, 9);
    std::vector<HeightmapData> out;
    for (HeightmapKind k = 0; k < kHeightmapKindCount; ++k) out.push_back({k, words});
    return out;
}

// Sections bottom first: stone up to y = 70 (section 8 has stone at local
// y 0..6, water above at one column), then air; biome ids by section.
Bytes column(std::size_t sections) {
    // Section k starts at y -64 + 16 * k, so section 8 covers y 64 to 79 and its local y 6 is y
    // 70. The uniform sections use k as their biome id, which lets a lookup show which section it
    // reached.
    Bytes out;
    for (std::size_t k = 0; k < sections; ++k) {
        if (k < 8) {
            testing::write_uniform_section(out, kStone, static_cast<std::uint32_t>(k));
        } else if (k == 8) {
            // States are indexed y * 256 + z * 16 + x, so i >> 8 is the local y.
            std::vector<std::uint32_t> states(4096, 0);
            for (std::uint32_t i = 0; i < 4096; ++i)
                if ((i >> 8) <= 6) states[i] = kStone;
            states[7 * 256 + 2 * 16 + 1] = kWater;  // (1, 71, 2)
            std::vector<std::uint32_t> biomes(64);
            // The 64 biome cells are 4 by 4 by 4 with y highest, so i >> 4 is the cell row and the
            // ids run from 100 to 103, bottom to top.
            for (std::uint32_t i = 0; i < 64; ++i) biomes[i] = 100 + (i >> 4);
            testing::write_section(out, states, 4, biomes, 3);
        } else {
            testing::write_uniform_section(out, 0, static_cast<std::uint32_t>(k));
        }
    }
    return out;
}

// A heightmap value is the first free y counted from the lowest one: a top block at y 70 gives 70
// + 64 + 1 = 135.
Chunk read_column(std::uint32_t value = 135) {
    const Bytes bytes = column(24);
    calyra_buf::Cursor cur(bytes);
    const auto maps = heightmaps_at(value);
    auto chunk = read_chunk(cur, kHeight, kMinY, maps);
    EXPECT_TRUE(chunk);
    return std::move(*chunk);
}

// The result is dereferenced unchecked, so y must lie within -64 to 319. Tests of positions
// outside call chunk_get_block_state themselves.
std::uint32_t at(const Chunk& c, std::uint8_t x, std::int32_t y, std::uint8_t z) {
    return chunk_get_block_state(c, x, y, z, kMinY)->id();
}

TEST(Chunk, ReadsTheSectionCountOfItsHeight) {
    Chunk c = read_column();
    ASSERT_EQ(c.sections.size(), 24u);
    EXPECT_EQ(at(c, 0, -64, 0), kStone);
    EXPECT_EQ(at(c, 5, 70, 9), kStone);
    EXPECT_EQ(at(c, 1, 71, 2), kWater);
    EXPECT_EQ(at(c, 0, 71, 0), 0u);
    EXPECT_EQ(at(c, 15, 319, 15), 0u);
    // The chunk ends at -64 + 384 = 320, which is already outside, as is -65 below it.
    EXPECT_FALSE(chunk_get_block_state(c, 0, 320, 0, kMinY));
    EXPECT_FALSE(chunk_get_block_state(c, 0, -65, 0, kMinY));
    // Seven full layers of stone plus the one water block: fluids count as blocks here, air does
    // not.
    EXPECT_EQ(c.sections[8].block_count, 7 * 256 + 1);
    EXPECT_EQ(blocks::fluid_state_of_block_state(BlockState::from_id_or_air(at(c, 1, 71, 2))).kind,
              blocks::FluidKind::Water);

    // Biome of block y 100: cell 25, section 10, cell row 1.
    EXPECT_EQ(chunk_get_biome(c, {0, 25, 0}, kMinY), 10u);
    // Biome y counts cells of four blocks from -64 / 4 = -16. Cell 17 is 33 cells above the
    // bottom, so 33 / 4 gives section 8 and the remainder 1 its second row, id 101.
    EXPECT_EQ(chunk_get_biome(c, {1, 16 + 1, 2}, kMinY), 101u);
    EXPECT_FALSE(chunk_get_biome(c, {0, -17, 0}, kMinY));
    platform::log::ScopedCapture log;
    // Cell 80 begins at block y 320, the first one above the chunk.
    EXPECT_FALSE(chunk_get_biome(c, {0, 80, 0}, kMinY));
    EXPECT_TRUE(log.contains(platform::log::Level::Warn, "calyra_world::chunk",
                             "Tried to get biome at out-of-bounds relative chunk position "
                             "ChunkBiomePos { x: 0, y: 80, z: 0 }"));

    // Extra sections are ignored; too few fail at the end of the data.
    const Bytes more = column(25);
    calyra_buf::Cursor mc(more);
    auto read25 = read_chunk(mc, kHeight, kMinY, {});
    ASSERT_TRUE(read25);
    EXPECT_EQ(read25->sections.size(), 24u);
    const Bytes fewer = column(23);
    calyra_buf::Cursor fc(fewer);
    auto read23 = read_chunk(fc, kHeight, kMinY, {});
    // The reader wants 24 sections for this height, so it runs out of bytes at the start of the
    // last one.
    ASSERT_FALSE(read23);
    EXPECT_EQ(read23.error().display(), "failed to fill whole buffer");

    // A height below 16 has no sections; every set is out of bounds.
    calyra_buf::Cursor none(more);
    auto flat = *read_chunk(none, 0, 0, {});
    EXPECT_TRUE(flat.sections.empty());
    EXPECT_EQ(
        chunk_get_and_set_block_state(flat, {0, 0, 0}, BlockState::from_id_or_air(kStone), 0).id(),
        0);
}

TEST(Chunk, InvalidStatesFailTheSection) {
    // 65541 is 65536 + 5, so an id cut to 16 bits before the check would pass as 5. 32366 fits in
    // 16 bits and must fail too.
    for (std::uint32_t bad : {32366u, 65541u}) {
        std::vector<std::uint32_t> states(4096, 1);
        states[300] = bad;
        std::vector<std::uint32_t> biomes(64, 0);
        Bytes b;
        // 17 bits are the least that hold 65541. From width 9 the writer stores ids directly
        // instead of a palette, so the bad id sits in the words at index 300.
        testing::write_section(b, states, 17, biomes, 0);
        calyra_buf::Cursor cur(b);
        auto s = read_chunk_section(cur);
        ASSERT_FALSE(s) << bad;
        EXPECT_EQ(s.error().display(),
                  fmt::format("Invalid block state {} (index 300) found in section.", bad));
    }
}

TEST(Chunk, HeightmapWordCount) {
    // One word too few and one too many. Since the words are all ones, reading 0 shows that their
    // content was dropped, not cut or padded.
    for (std::size_t n : {36u, 38u}) {
        platform::log::ScopedCapture log;
        const Heightmap h = new_heightmap(0, kHeight, kMinY, std::vector<std::uint64_t>(n, ~0ull));
        EXPECT_EQ(h.get(3, 3), 0u);
        EXPECT_TRUE(log.contains(platform::log::Level::Warn, "calyra_world::heightmap",
                                 fmt::format("expected: 37, got: {}", n)));
    }
    const Heightmap ok = new_heightmap(0, kHeight, kMinY, std::vector<std::uint64_t>(37, 1));
    EXPECT_EQ(ok.get(0, 0), 1u);
    // Values run from 0 to the height inclusive. 384 needs 9 bits, and a height of 16 needs 5
    // because 16 itself must fit.
    EXPECT_EQ(ok.storage.bits, 9);
    EXPECT_EQ(new_heightmap(0, 16, 0, {}).storage.bits, 5);
}

TEST(Chunk, HeightmapsFollowSetsAndRemovals) {
    Chunk c = read_column();
    const BlockState stone = BlockState::from_id_or_air(kStone);
    const BlockState air;
    // Captures the chunk by reference, so each call reads the heightmap as the latest set left it.
    auto value = [&](HeightmapKind k, std::uint8_t x, std::uint8_t z) {
        return c.heightmaps.at(k).get(x, z);
    };
    // Top block at y 70: 135. Stone at 69 changes nothing; at 71 raises it.
    EXPECT_EQ(chunk_get_and_set_block_state(c, {4, 69, 4}, stone, kMinY).id(), kStone);
    EXPECT_EQ(value(0, 4, 4), 135u);
    EXPECT_EQ(chunk_get_and_set_block_state(c, {4, 71, 4}, stone, kMinY).id(), 0u);
    EXPECT_EQ(value(0, 4, 4), 136u);
    // Stone over stone left the count at 7 * 256 + 1, and stone over air added one.
    EXPECT_EQ(c.sections[8].block_count, 7 * 256 + 2);

    // Removing the top block scans down to the next non-air one.
    (void)chunk_get_and_set_block_state(c, {4, 71, 4}, air, kMinY);
    (void)chunk_get_and_set_block_state(c, {4, 70, 4}, air, kMinY);
    // With y 71 and 70 gone the top is y 69, so 69 + 64 + 1 = 134.
    EXPECT_EQ(value(0, 4, 4), 134u);
    EXPECT_EQ(c.sections[8].block_count, 7 * 256);

    // Leaves on top count for kinds 0 to 4, not for kind 5.
    (void)chunk_get_and_set_block_state(c, {9, 75, 9}, BlockState::from_id_or_air(kOakLeaves),
                                        kMinY);
    // Leaves at y 75 give 75 + 64 + 1 = 140. Kind 5 looks past them and stays at the stone below.
    for (HeightmapKind k = 0; k < 5; ++k) EXPECT_EQ(value(k, 9, 9), 140u) << int(k);
    EXPECT_EQ(value(5, 9, 9), 135u);

    // A column emptied entirely reads 0.
    for (std::int32_t y = 70; y >= kMinY; --y)
        (void)chunk_get_and_set_block_state(c, {0, y, 0}, air, kMinY);
    // The scan has to cross from section 8 down to section 0. With no block left the value is 0,
    // the same as an empty column.
    EXPECT_EQ(value(0, 0, 0), 0u);
}

TEST(Chunk, BlockCountsAndOutOfBoundsSets) {
    Chunk c = read_column();
    const BlockState stone = BlockState::from_id_or_air(kStone);
    const BlockState air;
    // Two sets at one position and the net change in block count they must cause. Setting stone
    // twice may count once, and stone followed by air must cancel out.
    struct Case {
        std::int32_t y;
        BlockState first, second;
        int delta;
    };
    for (const Case& k :
         {Case{200, air, air, 0}, Case{201, stone, stone, 1}, Case{202, stone, air, 0}}) {
        // All three heights fall in section 16, for example (200 + 64) / 16 = 16. The stone at y
        // 201 stays there for the last case, so the count is taken afresh each time.
        const auto before = c.sections[section_index(k.y, kMinY)].block_count;
        (void)chunk_get_and_set_block_state(c, {1, k.y, 1}, k.first, kMinY);
        (void)chunk_get_and_set_block_state(c, {1, k.y, 1}, k.second, kMinY);
        EXPECT_EQ(c.sections[section_index(k.y, kMinY)].block_count, before + k.delta) << k.y;
    }
    platform::log::ScopedCapture log;
    // A set below the chunk gives back air and changes nothing it could report as replaced. The
    // two log lines come from the same call, at different levels.
    EXPECT_EQ(chunk_get_and_set_block_state(c, {0, kMinY - 1, 0}, stone, kMinY).id(), 0u);
    EXPECT_TRUE(log.contains(platform::log::Level::Trace, "calyra_world::chunk",
                             "y (-65) must be at least -64"));
    EXPECT_TRUE(log.contains(
        platform::log::Level::Warn, "calyra_world::chunk",
        "at out-of-bounds relative chunk position ChunkBlockPos { x: 0, y: -65, z: 0 }"));
}

}  // namespace
}  // namespace calyra_world
