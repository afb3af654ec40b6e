/*
 * Checks how block states and biomes are packed into 64-bit words and looked up through a palette.
 * The first tests cover the arithmetic underneath: division by multiplying, word counts and single
 * fields. The later ones read containers from bytes, change them through
 * palette_container_get_and_set and read every position back, since a resize rewrites the palette
 * and the words together. A container goes from one value to a list, then to ids stored directly,
 * as it gains states. Odd input is covered too: ids past the table, indexes past the list, short
 * data and widths that do not fit.
 */
#include "calyra-world/palette.hpp"

#include "calyra-world/tests/column_bytes.hpp"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <numeric>
#include <random>

namespace calyra_world {
namespace {

using blocks::BlockState;
using testing::Bytes;

// The id must be a valid one, as the optional is dereferenced without a check.
BlockState state(std::uint32_t id) {
    return *BlockState::from_id(id);
}

// Entry v - 1 divides an index by v, the number of values in a word, using (i * mul + add) >>
// shift. For v = 3, 3 * 1431655765 is one short of 2^32, so without the add index 3 would land in
// word 0. With it the sum is 5726623060, and the shift gives 1.
TEST(DivisionConstants, GiveFloorDivisionForEveryUsedWidth) {
    EXPECT_EQ(DIVISION_CONSTANTS[2].mul, 1431655765u);
    EXPECT_EQ(DIVISION_CONSTANTS[2].add, 1431655765u);
    EXPECT_EQ(DIVISION_CONSTANTS[2].shift, 32u);
    EXPECT_EQ(DIVISION_CONSTANTS[4].mul, 858993459u);
    EXPECT_EQ(DIVISION_CONSTANTS[6].mul, 613566756u);
    // 64 is a power of two, so a plain shift by 6 is exact and nothing needs to be added.
    EXPECT_EQ(DIVISION_CONSTANTS[63].mul, 1u);
    EXPECT_EQ(DIVISION_CONSTANTS[63].add, 0u);
    EXPECT_EQ(DIVISION_CONSTANTS[63].shift, 6u);
    // Widths 1 to 64 give v from 64 down to 1, and widths 33 to 64 all share v = 1. Index 4095 is
    // the last one in a section.
    for (std::uint32_t bits = 1; bits <= 64; ++bits) {
        const std::uint32_t v = 64 / bits;
        const auto& k = DIVISION_CONSTANTS[v - 1];
        // The 64-bit index keeps the product whole: 4095 * 1431655765 is far above 32 bits.
        for (std::uint64_t i = 0; i < 4096; ++i)
            ASSERT_EQ((i * k.mul + k.add) >> k.shift, i / v) << "v " << v << " i " << i;
    }
}

TEST(BitStorage, WordCountsMasksAndLengthErrors) {
    struct Case {
        std::uint32_t bits, size;
        std::size_t words;
    };
    // Words are the size divided by 64 / bits, rounded up. At 5 bits a word holds 12 values, so
    // 4096 / 12 gives 342, and at 9 bits it holds 7, which gives 586.
    for (const Case& c : {Case{1, 4096, 64}, Case{4, 4096, 256}, Case{5, 4096, 342},
                          Case{8, 4096, 512}, Case{9, 4096, 586}, Case{15, 4096, 1024},
                          Case{1, 64, 1}, Case{3, 64, 4}, Case{6, 64, 7}, Case{9, 256, 37}}) {
        auto s = bit_storage_new(c.bits, c.size, std::nullopt);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->data.size(), c.words) << c.bits << " bits, " << c.size << " values";
    }
    // One word short of the 342 that 5 bits need: the length must match exactly, and the error
    // carries both numbers.
    auto bad = bit_storage_new(5, 4096, std::vector<std::uint64_t>(341));
    ASSERT_FALSE(bad);
    // The extra brackets keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(bad.error().value, (BitStorageError::InvalidLength{341, 342}));
    EXPECT_EQ(bad.error().debug(), "InvalidLength { got: 341, expected: 342 }");

    // Shifting a 64-bit 1 by 64 is undefined in C++, so the mask of the full width cannot come
    // from (1 << bits) - 1.
    auto whole = *bit_storage_new(64, 4, std::nullopt);
    EXPECT_EQ(whole.mask, ~std::uint64_t{0});
    whole.set(3, 0xDEADBEEFCAFEF00Dull);
    EXPECT_EQ(whole.get(3), 0xDEADBEEFCAFEF00Dull);
    EXPECT_EQ(whole.get(2), 0u);

    // Width 0 has no bits to store into, so the set is dropped and reads give 0.
    auto none = *bit_storage_new(0, 4096, std::nullopt);
    none.set(7, 5);
    EXPECT_EQ(none.get(7), 0u);
    // An empty word array gives no words whatever the width.
    auto empty = *bit_storage_new(9, 4096, std::vector<std::uint64_t>{});
    EXPECT_TRUE(empty.data.empty());
    EXPECT_EQ(empty.get(4095), 0u);

    // Values never span words: 5 bits leave the top 4 bits of a word unused.
    auto five = *bit_storage_new(5, 4096, std::nullopt);
    // Twelve values of 5 bits fill bits 0 to 59. Index 11 is the last of word 0 and index 12 the
    // first of word 1, so the two sets meet at the word boundary.
    five.set(12, 31);
    five.set(11, 31);
    EXPECT_EQ(five.data[0] >> 60, 0u);
    EXPECT_EQ(five.data[1] & 31, 31u);
}

// Values stay within first to first + distinct - 1, so a palette of them never has more than
// `distinct` entries. The i / 5 term shifts the sequence along, so that neighbouring rows differ.
std::vector<std::uint32_t> pattern(std::size_t n, std::uint32_t distinct, std::uint32_t first) {
    std::vector<std::uint32_t> v(n);
    for (std::size_t i = 0; i < n; ++i)
        v[i] = first + static_cast<std::uint32_t>((i * 7 + i / 5) % distinct);
    return v;
}

TEST(PalettedContainer, RoundTripsAtEveryWidth) {
    using K = ContainerKind;
    struct Case {
        K container;
        std::uint8_t bits;
        std::uint32_t distinct;
        PaletteKind kind;
        std::size_t words;
    };
    // The width byte alone decides the palette kind, and the limits differ: 4 bits are a list for
    // block states but direct ids for biomes. Word counts follow from the width, for example 64
    // biomes at 3 bits, 21 to a word, take 4.
    for (const Case& c : {Case{K::BlockStates, 0, 1, PaletteKind::SingleValue, 0},
                          Case{K::BlockStates, 1, 2, PaletteKind::Linear, 64},
                          Case{K::BlockStates, 4, 16, PaletteKind::Linear, 256},
                          Case{K::BlockStates, 5, 30, PaletteKind::Hashmap, 342},
                          Case{K::BlockStates, 8, 200, PaletteKind::Hashmap, 512},
                          Case{K::BlockStates, 15, 3000, PaletteKind::Global, 1024},
                          Case{K::Biomes, 0, 1, PaletteKind::SingleValue, 0},
                          Case{K::Biomes, 3, 8, PaletteKind::Linear, 4},
                          Case{K::Biomes, 4, 12, PaletteKind::Global, 4}}) {
        // Values stored directly must fit the width themselves. Block ids reach 20000 + 2999 =
        // 22999, below 2^15, and the 4-bit biomes reach 3 + 11 = 14.
        const bool blocks = c.container == K::BlockStates;
        // Biome ids are not checked against anything: large ones stay.
        const auto values = pattern(blocks ? 4096 : 64, c.distinct,
                                    blocks        ? 20000
                                    : c.bits == 0 ? 1000000
                                                  : 3);
        Bytes bytes;
        testing::write_container(bytes, values, c.bits, c.kind == PaletteKind::Global);
        bytes.push_back(0xAB);  // the next field stays unread
        calyra_buf::Cursor cur(bytes);
        auto read = blocks ? read_block_state_container(cur) : read_biome_container(cur);
        const std::string what = fmt::format("{} bits, {}", c.bits, blocks ? "blocks" : "biomes");
        ASSERT_TRUE(read) << what << ": " << read.error().display();
        EXPECT_EQ(read->palette.kind, c.kind) << what;
        EXPECT_EQ(read->bits_per_entry, c.bits) << what;
        EXPECT_EQ(read->storage.data.size(), c.words) << what;
        // The bytes carry no word count, so the reader must work it out from the width. One byte
        // left over shows it took exactly the container.
        EXPECT_EQ(cur.remaining(), 1u) << what;
        for (std::uint32_t i = 0; i < values.size(); ++i) {
            // Turns the storage index back into x, y, z, with y highest and x lowest. Block index
            // 291 is x 3, y 1, z 2, and biome index 27 is also x 3, y 1, z 2 in cells.
            const std::uint32_t got =
                blocks ? palette_container_get(*read, {static_cast<std::uint8_t>(i & 15),
                                                       static_cast<std::uint8_t>(i >> 8),
                                                       static_cast<std::uint8_t>((i >> 4) & 15)})
                             .id()
                       : biome_container_get(*read, {static_cast<std::uint8_t>(i & 3),
                                                     static_cast<std::uint8_t>(i >> 4),
                                                     static_cast<std::uint8_t>((i >> 2) & 3)});
            ASSERT_EQ(got, values[i]) << what << " at " << i;
        }
    }
}

// Gives the position stored at index i, where i = y * 256 + z * 16 + x. This lets the tests walk
// the storage in order: index 17 is x 1, y 0, z 1.
SectionBlockPos block_pos(std::uint32_t i) {
    return {static_cast<std::uint8_t>(i & 15), static_cast<std::uint8_t>(i >> 8),
            static_cast<std::uint8_t>((i >> 4) & 15)};
}

TEST(PalettedContainer, GrowsThroughEveryPaletteKindKeepingAllStates) {
    // A container of one value needs no words, since the palette already answers for all
    // positions.
    auto c = PalettedContainer::single_value(ContainerKind::BlockStates, 1);
    EXPECT_TRUE(c.storage.data.empty());
    // A different state at one position: Linear of 1 bit, [old, new].
    EXPECT_EQ(palette_container_get_and_set(c, block_pos(0), state(2)).id(), 1);
    EXPECT_EQ(c.palette.kind, PaletteKind::Linear);
    EXPECT_EQ(c.bits_per_entry, 1);
    // The old state goes first, so index 0 means it and the positions that were not set need only
    // zero fields.
    EXPECT_EQ(c.palette.list, (std::vector<std::uint32_t>{1, 2}));
    EXPECT_EQ(c.storage.get(0), 1u);
    EXPECT_EQ(c.storage.get(1), 0u);

    // Setting what is there changes nothing.
    const PalettedContainer before = c;
    // The whole container is compared, so even a palette that grew without need would show up.
    EXPECT_EQ(palette_container_get_and_set(c, block_pos(0), state(2)).id(), 2);
    EXPECT_EQ(c, before);

    // Position i gets state 2 + i; the rest keep 1. After n positions the
    // list holds n + 1 states.
    struct Step {
        std::uint32_t n;
        PaletteKind kind;
        std::uint8_t bits;
    };
    // Each step sits at a limit. 16 states just fill 4 bits and the 17th needs 5, where the
    // palette kind changes. 256 states fill 8 bits, and the 257th moves to ids stored directly, at
    // 15 bits at once and not at 9.
    const Step steps[] = {{2, PaletteKind::Linear, 2},    {15, PaletteKind::Linear, 4},
                          {16, PaletteKind::Hashmap, 5},  {255, PaletteKind::Hashmap, 8},
                          {256, PaletteKind::Global, 15}, {4096, PaletteKind::Global, 15}};
    // Position 0 already holds state 2 from the start of the test. The counter runs on across the
    // steps, so earlier positions are not set again.
    std::uint32_t next = 1;
    for (const Step& s : steps) {
        for (; next < s.n; ++next)
            EXPECT_EQ(palette_container_get_and_set(c, block_pos(next), state(2 + next)).id(), 1);
        EXPECT_EQ(c.palette.kind, s.kind) << s.n;
        EXPECT_EQ(c.bits_per_entry, s.bits) << s.n;
        // Reads all positions after each step, because a resize re-encodes untouched ones as well
        // and could lose any of them.
        for (std::uint32_t i = 0; i < 4096; ++i)
            ASSERT_EQ(palette_container_get(c, block_pos(i)).id(), i < next ? 2 + i : 1)
                << s.n << " at " << i;
    }
}

TEST(PalettedContainer, ResizeKeepsOnlyUsedStatesInFirstUseOrder) {
    // The list goes from [0] to [0, 9] at 1 bit. Setting 0 again leaves 9 in it, so 7 finds both
    // places taken and forces a resize.
    auto c = PalettedContainer::single_value(ContainerKind::BlockStates, 0);
    (void)palette_container_get_and_set(c, block_pos(5), state(9));
    (void)palette_container_get_and_set(c, block_pos(5), state(0));  // 9 now unused
    (void)palette_container_get_and_set(c, block_pos(6), state(7));  // list full: resize
    // Two states would fit in 1 bit, yet the width grew: it is chosen for the full list plus the
    // new state, before the unused 9 drops out.
    EXPECT_EQ(c.bits_per_entry, 2);
    EXPECT_EQ(c.palette.list, (std::vector<std::uint32_t>{0, 7}));
}

TEST(PalettedContainer, WritesNeverCutAStateToItsLowBits) {
    // A Global container read at 9 bits cannot hold id 20000: it widens first.
    std::vector<std::uint32_t> values(4096, 0);
    // 300 fits in 9 bits, but 20000 needs 15. Cut to 9 bits it would be stored as 20000 - 39 * 512
    // = 32, another block.
    values[100] = 300;
    Bytes bytes;
    testing::write_container(bytes, values, 9, true);
    calyra_buf::Cursor cur(bytes);
    auto c = *read_block_state_container(cur);
    EXPECT_EQ(c.palette.kind, PaletteKind::Global);
    EXPECT_EQ(palette_container_get_and_set(c, block_pos(7), state(20000)).id(), 0);
    EXPECT_EQ(c.bits_per_entry, 15);
    EXPECT_EQ(palette_container_get(c, block_pos(7)).id(), 20000);
    // Widening has to carry the old ids over to the new width.
    EXPECT_EQ(palette_container_get(c, block_pos(100)).id(), 300);

    // A list longer than its width can address: an entry past the width is
    // not stored as the index of another one.
    std::vector<std::uint32_t> list(20);
    // Ids 50 to 69, of which 4 bits can address the first 16. State 68 has index 18, whose low 4
    // bits are 2, so a careless write would read back as 52.
    std::iota(list.begin(), list.end(), 50);
    Bytes wide;
    testing::write_raw_container(wide, 4, false, list, std::vector<std::uint64_t>(256, 0));
    calyra_buf::Cursor wc(wide);
    auto w = *read_block_state_container(wc);
    (void)palette_container_get_and_set(w, block_pos(3), state(68));
    EXPECT_EQ(palette_container_get(w, block_pos(3)).id(), 68);
    // The other positions held index 0 and must still mean 50 after the set.
    EXPECT_EQ(palette_container_get(w, block_pos(4)).id(), 50);
}

TEST(PalettedContainer, OutsideValuesAndFailures) {
    // Palette ids past the table read as air, not as another block.
    for (std::uint32_t id : {40000u, 65541u}) {
        // Reading the container succeeds with such an id, and the lookup turns it into air. 65541
        // cut to 16 bits would be 5 instead.
        Bytes b;
        testing::write_raw_container(b, 0, true, {id}, {});
        calyra_buf::Cursor cur(b);
        EXPECT_EQ(palette_container_get(*read_block_state_container(cur), {}).id(), 0) << id;
    }
    // A list index past the list reads as air, and stays air when a state
    // is added to the list later.
    Bytes idx;
    std::vector<std::uint64_t> raw(4096, 0);
    // The list has entries 0 and 1, so index 3 points past its end.
    raw[0] = 3;
    testing::write_raw_container(idx, 4, false, {5, 6}, testing::pack(raw, 4));
    calyra_buf::Cursor ic(idx);
    auto ix = *read_block_state_container(ic);
    EXPECT_EQ(palette_container_get(ix, block_pos(0)).id(), 0);
    for (std::uint32_t id : {7u, 8u, 9u})
        (void)palette_container_get_and_set(ix, block_pos(id), state(id));
    // Were 7, 8 and 9 appended straight after [5, 6], index 3 would come to mean 8 and this
    // position would change without being set.
    EXPECT_EQ(palette_container_get(ix, block_pos(0)).id(), 0);
    EXPECT_EQ(palette_container_get(ix, block_pos(9)).id(), 9);
    EXPECT_EQ(palette_container_get(ix, block_pos(1)).id(), 5);

    // Data that ends two bytes into the words.
    Bytes cut;
    testing::write_raw_container(cut, 4, false, {1, 2}, {});
    cut.push_back(0);
    cut.push_back(0);
    calyra_buf::Cursor cc(cut);
    auto short_read = read_block_state_container(cc);
    ASSERT_FALSE(short_read);
    EXPECT_EQ(short_read.error().display(), "failed to fill whole buffer");
    // The failed read still uses up the two stray bytes, so the cursor cannot be taken up again
    // where the word began.
    EXPECT_TRUE(cc.at_end());

    Bytes empty;
    calyra_buf::Cursor ec(empty);
    EXPECT_EQ(read_biome_container(ec).error().display(), "failed to fill whole buffer");

    // A width of 65 is more than one 64-bit word can hold, so no storage can be made for it.
    Bytes too_wide{65, 0};
    calyra_buf::Cursor tw(too_wide);
    auto wide = read_block_state_container(tw);
    ASSERT_FALSE(wide);
    EXPECT_EQ(wide.error().display(), "Failed to create bit storage");
}

// The list is padded up to the largest stored index, found across every
// field of every word (the last word's unused fields too) but never in the
// bits past the last field of a word.
TEST(PalettedContainer, ListIsPaddedToTheLargestStoredIndexAtEveryListWidth) {
    // The fixed seed gives the same words on each run, so a failing trial can be repeated.
    std::mt19937_64 rng(11);
    for (std::uint32_t bits = 1; bits <= 8; ++bits) {
        // At 5 bits a word has 12 fields and 342 words are needed. 4096 values use 4 fields of the
        // last word, and the other 8 still count towards the largest index.
        const std::uint32_t per = 64 / bits;
        const std::uint64_t mask = (std::uint64_t{1} << bits) - 1;
        const std::size_t words = (4096 + per - 1) / per;
        for (int trial = 0; trial < 40; ++trial) {
            // Small limits leave the largest index below the width's top.
            const std::uint64_t limit = trial % 4 == 0 ? mask : rng() % (mask + 1);
            std::vector<std::uint64_t> data(words);
            for (auto& w : data) {
                // Puts noise in the bits above the last field, such as bits 60 to 63 at 5 bits,
                // which must not affect the result. When the fields fill the word there are no
                // such bits, and shifting by 64 would be undefined.
                w = per * bits < 64 ? rng() & (~std::uint64_t{0} << (per * bits)) : 0;
                for (std::uint32_t k = 0; k < per; ++k) w |= (rng() % (limit + 1)) << (k * bits);
            }
            // One index in one field of a random word, at times the largest.
            const std::uint64_t high = rng() % (mask + 1);
            const std::uint32_t at = static_cast<std::uint32_t>(rng() % per);
            auto& w = data[rng() % words];
            // Clears the field before writing it, as a plain OR would mix the new index with the
            // old one.
            w = (w & ~(mask << (at * bits))) | (high << (at * bits));
            // Finds the expected answer the slow way, field by field, to hold against the reader's
            // own result.
            std::uint64_t largest = 0;
            for (std::uint64_t word : data)
                for (std::uint32_t k = 0; k < per; ++k)
                    largest = std::max(largest, (word >> (k * bits)) & mask);

            Bytes b;
            // The list is sent with a single entry, so anything beyond that is padding. A largest
            // index of 6 must give 7 entries, and 0 leaves the one.
            testing::write_raw_container(b, static_cast<std::uint8_t>(bits), false, {1}, data);
            calyra_buf::Cursor cur(b);
            auto c = read_block_state_container(cur);
            ASSERT_TRUE(c);
            EXPECT_EQ(c->palette.list.size(), std::max<std::uint64_t>(1, largest + 1))
                << bits << " bits, trial " << trial;
        }
    }
}

TEST(PalettedContainer, DebugForms) {
    Palette single{PaletteKind::SingleValue, 7, {}};
    EXPECT_EQ(palette_debug(single, ContainerKind::Biomes), "SingleValue(7)");
    Palette list{PaletteKind::Hashmap, 0, {1, 2}};
    EXPECT_EQ(palette_debug(list, ContainerKind::Biomes), "Hashmap([1, 2])");
    EXPECT_EQ(palette_debug(Palette{PaletteKind::Global, 0, {}}, ContainerKind::BlockStates),
              "Global");
    // Block states print in their own form where biomes print bare ids. The start of the text is
    // enough to tell the two apart.
    EXPECT_TRUE(palette_debug(Palette{PaletteKind::Linear, 0, {1}}, ContainerKind::BlockStates)
                    .starts_with("Linear([BlockState(id: 1"));
}

}  // namespace
}  // namespace calyra_world
