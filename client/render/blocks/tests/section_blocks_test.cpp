#include "client/render/blocks/section_blocks.hpp"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace client::render {
namespace {

std::vector<std::uint32_t> read_all(const SectionBlocks& s) {
    std::vector<std::uint32_t> out(SectionBlocks::volume);
    for (unsigned y = 0; y < 16; ++y)
        for (unsigned z = 0; z < 16; ++z) s.read_row(y, z, out.data() + y * 256 + z * 16);
    return out;
}

TEST(SectionBlocks, KeepsStatesInTheNarrowestPalette) {
    struct Case {
        std::size_t distinct;
        unsigned bits;
    };
    for (const Case c : {Case{1, 0}, Case{2, 4}, Case{16, 4}, Case{17, 8}, Case{256, 8},
                         Case{257, 16}, Case{4096, 16}}) {
        std::vector<std::uint32_t> states(SectionBlocks::volume);
        for (std::size_t i = 0; i < states.size(); ++i)
            states[i] = static_cast<std::uint32_t>((i * 7 % c.distinct) * 977 + 3);
        const SectionBlocks s = SectionBlocks::from_states(states);
        EXPECT_EQ(s.bits_per_block(), c.bits) << c.distinct;
        EXPECT_EQ(s.is_uniform(), c.distinct == 1);
        EXPECT_EQ(s.palette().size(), c.distinct == 1 ? 0 : c.distinct);
        EXPECT_EQ(read_all(s), states) << c.distinct;
        for (std::size_t i = 0; i < states.size(); i += 97) EXPECT_EQ(s.at(i), states[i]);
    }
    // States from outside are any 32-bit value; a wrong length is air.
    std::vector<std::uint32_t> odd(SectionBlocks::volume, 0xFFFFFFFF);
    odd[4095] = 0;
    EXPECT_EQ(read_all(SectionBlocks::from_states(odd)), odd);
    EXPECT_EQ(SectionBlocks::from_states(std::vector<std::uint32_t>(4095, 5)), SectionBlocks(0));
}

TEST(SectionBlocks, ChangesWidenThePaletteAndDropUnusedStates) {
    SectionBlocks s(9);
    s.set(5, 9);
    EXPECT_TRUE(s.is_uniform());
    s.set(5, 1);
    EXPECT_FALSE(s.is_uniform());
    EXPECT_EQ(s.at(5), 1u);
    EXPECT_EQ(s.at(4), 9u);
    s.set(5, 9);
    // Once changed, a section stays in palette form even when all is one.
    EXPECT_FALSE(s.is_uniform());
    EXPECT_NE(s, SectionBlocks(9));

    std::vector<std::uint32_t> expected(SectionBlocks::volume, 9);
    for (std::uint32_t i = 0; i < 300; ++i) {
        s.set(i * 13, 1000 + i);
        expected[i * 13] = 1000 + i;
    }
    EXPECT_EQ(s.bits_per_block(), 16u);
    EXPECT_EQ(read_all(s), expected);

    // A block changed over and over through many states leaves the palette
    // no larger than the states the section holds.
    for (std::uint32_t i = 0; i < 10000; ++i) s.set(7, 500000 + i);
    expected[7] = 500000 + 9999;
    EXPECT_EQ(read_all(s), expected);
    EXPECT_LE(s.palette().size(), 8192u);
}

}  // namespace
}  // namespace client::render
