// The test server's side: every sample read back from its bytes with the
// same field lists gives the record that was sent.

#include "calyra-protocol/tests/serverbound_readers.hpp"
#include "calyra-protocol/tests/serverbound_samples.hpp"
#include "calyra-protocol/write/encode.hpp"

#include <gtest/gtest.h>

namespace calyra_protocol {
namespace {

using serverbound::game::GameServerboundPacket;

// The table starts value-initialized, so a slot that none of the four fillers sets stays null and
// the first loop of the test below can find it.
testing::CaseReaders case_readers() {
    testing::CaseReaders readers{};
    testing::add_action_readers(readers);
    testing::add_session_readers(readers);
    testing::add_menu_readers(readers);
    testing::add_editor_readers(readers);
    return readers;
}

TEST(GameServerbound, SamplesReadBackEqual) {
    const testing::CaseReaders readers = case_readers();
    // This runs before the samples because the second loop calls readers[*id] without a null
    // check.
    for (std::uint32_t id = 0; id < readers.size(); ++id)
        ASSERT_NE(readers[id], nullptr) << serverbound::game::kCaseNames[id];
    for (const auto& sample : testing::game_samples()) {
        auto bytes = encode_game_serverbound_packet(sample.packet);
        ASSERT_TRUE(bytes);
        calyra_buf::Cursor c{std::span<const std::uint8_t>(*bytes)};
        // The id is the leading varint. Reading it leaves the cursor on the body, which the reader
        // then fills into the record that make chose by that id.
        const auto id = calyra_buf::read_varint_u32(c);
        ASSERT_TRUE(id);
        auto back = GameServerboundPacket::make(*id);
        ASSERT_TRUE(back) << *id;
        ASSERT_TRUE(readers[*id](c, *back)) << *id;
        // A reader that stops early could still give an equal record, so leftover bytes are
        // checked on their own.
        EXPECT_TRUE(c.at_end()) << *id;
        EXPECT_EQ(*back, sample.packet) << serverbound::game::kCaseNames[*id];
    }
}

}  // namespace
}  // namespace calyra_protocol
