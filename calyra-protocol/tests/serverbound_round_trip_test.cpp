// The test server's side: every sample read back from its bytes with the
// same field lists gives the record that was sent.

#include "calyra-protocol/serverbound/game.hpp"
#include "calyra-protocol/tests/serverbound_samples.hpp"
#include "calyra-protocol/write/encode.hpp"

#include <gtest/gtest.h>

namespace calyra_protocol {
namespace {

using serverbound::game::GameServerboundPacket;

template <std::size_t I = 0>
bool read_record_of(std::uint32_t id, calyra_buf::Cursor& c, GameServerboundPacket& out) {
    if constexpr (I == GameServerboundPacket::count) {
        return false;
    } else {
        if (id != I) return read_record_of<I + 1>(id, c, out);
        using R = typename RecordAt<I, GameServerboundPacket::Records>::type;
        auto record = serverbound::read_record<R>(c);
        if (!record) return false;
        out = GameServerboundPacket(std::move(*record));
        return true;
    }
}

TEST(GameServerbound, SamplesReadBackEqual) {
    for (const auto& sample : testing::game_samples()) {
        auto bytes = encode_game_serverbound_packet(sample.packet);
        ASSERT_TRUE(bytes);
        calyra_buf::Cursor c{std::span<const std::uint8_t>(*bytes)};
        const auto id = calyra_buf::read_varint_u32(c);
        ASSERT_TRUE(id);
        GameServerboundPacket back;
        ASSERT_TRUE(read_record_of(*id, c, back)) << *id;
        EXPECT_TRUE(c.at_end()) << *id;
        EXPECT_EQ(back, sample.packet) << serverbound::game::kCaseNames[*id];
    }
}

}  // namespace
}  // namespace calyra_protocol
