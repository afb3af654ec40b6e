/*
 * Checks that a column message from the network becomes a `ColumnSections` with the same position
 * and blocks. `packed` builds the paletted records the way the message carries them, and the test
 * mixes those with uniform and empty records before reading the result back.
 */
#include "client/render/blocks/column_message.hpp"

#include "client-net/messages.hpp"
#include "client/render/blocks/tests/mesh_fixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <tuple>

namespace client::render {
namespace {

using namespace testing;

// The network side's record of these states: a palette of the distinct
// ones, 16 bits a block.
client_net::SectionRecord packed(const std::vector<std::uint32_t>& states) {
    // `states` may hold at most `SectionBlocks::volume` ids, as the words are sized for that, and
    // each id must fit 16 bits.
    auto section = std::make_shared<client_net::PalettedSection>();
    section->bits = 16;
    section->per_word = 4;
    section->entries = static_cast<std::uint16_t>(states.size());
    // The words must start at zero because the loop below only ORs indices in.
    section->words.assign(SectionBlocks::volume / 4, 0);
    for (std::size_t i = 0; i < states.size(); ++i) {
        // The palette grows in order of first appearance, so the first state gets index 0.
        auto at = std::find(section->palette.begin(), section->palette.end(), states[i]);
        if (at == section->palette.end())
            at = section->palette.insert(at, static_cast<std::uint16_t>(states[i]));
        const auto index = static_cast<std::uint64_t>(at - section->palette.begin());
        // Lowest bits first: block 17 goes to word 4, shifted by 16.
        section->words[i / 4] |= index << ((i % 4) * 16);
    }
    return {client_net::SectionRecord::Paletted{std::move(section)}};
}

TEST(SectionStore, ColumnsFromTheNetworkThreadKeepTheirSectionsPaletted) {
    using client_net::SectionRecord;
    client_net::net_event::ChunkColumnAdded message;
    message.x = -3;
    message.z = 9;
    message.min_y = -64;
    std::vector<std::uint32_t> mixed(SectionBlocks::volume, state::stone);
    mixed[17] = state::glass;
    message.sections.push_back({SectionRecord::Uniform{state::water}});
    message.sections.push_back(packed(mixed));
    message.sections.push_back({SectionRecord::Paletted{}});
    message.sections.push_back(packed(std::vector<std::uint32_t>(4096, 5)));
    const ColumnSections c = column_from_message(message);
    EXPECT_EQ(std::tie(c.x, c.z, c.min_y), std::tuple(-3, 9, -64));
    ASSERT_EQ(c.sections.size(), 4u);
    EXPECT_EQ(c.sections[0], SectionBlocks(state::water));
    // The message used 16 bits a block; with two distinct states the section is stored in 4.
    EXPECT_EQ(c.sections[1].bits_per_block(), 4u);
    EXPECT_EQ(c.sections[1].at(17), state::glass);
    EXPECT_EQ(c.sections[1].at(18), state::stone);
    // A record without its section arrives as air; one of one state stays
    // uniform.
    EXPECT_EQ(c.sections[2], SectionBlocks(state::air));
    // The palette had a single entry here, yet the result equals a section built as uniform.
    EXPECT_EQ(c.sections[3], SectionBlocks(5));

    // No more sections than a column can hold.
    message.sections.assign(max_column_sections + 10, {SectionRecord::Uniform{1}});
    // The ten sections over the limit are dropped instead of failing the column.
    EXPECT_EQ(column_from_message(message).sections.size(), max_column_sections);
}

}  // namespace
}  // namespace client::render
