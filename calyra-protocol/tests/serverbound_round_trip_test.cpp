// The test server's side: every sample read back from its bytes with the
// same field lists gives the record that was sent.

#include "calyra-protocol/serverbound/game.hpp"
#include "calyra-protocol/tests/serverbound_samples.hpp"
#include "calyra-protocol/write/encode.hpp"
#include "platform/base/try.hpp"

#include <gtest/gtest.h>

#include <array>
#include <utility>

namespace calyra_protocol {
namespace {

using serverbound::game::GameServerboundPacket;

using Records = GameServerboundPacket::Records;
using CaseReader = calyra_buf::BufStatus (*)(calyra_buf::Cursor&, GameServerboundPacket&);

// Reads the body into the record of a packet made by id. The record is made
// and destroyed by the union's table and read in place, so no record type is
// copied, moved or wrapped in a result here.
template <class R>
calyra_buf::BufStatus read_case(calyra_buf::Cursor& c, GameServerboundPacket& packet) {
    R& record = *packet.get_if<R>();
    if constexpr (requires { R::packed_flags; }) {
        record = TRY(serverbound::read_record<R>(c));
        return {};
    } else {
        return calyra_buf::read_fields_into(c, record);
    }
}

template <class... R>
constexpr std::array<CaseReader, sizeof...(R)> case_readers(RecordList<R...>*) {
    return {&read_case<R>...};
}
constexpr auto kCaseReaders = case_readers(static_cast<Records*>(nullptr));
static_assert(kCaseReaders.size() == GameServerboundPacket::count);

TEST(GameServerbound, SamplesReadBackEqual) {
    for (const auto& sample : testing::game_samples()) {
        auto bytes = encode_game_serverbound_packet(sample.packet);
        ASSERT_TRUE(bytes);
        calyra_buf::Cursor c{std::span<const std::uint8_t>(*bytes)};
        const auto id = calyra_buf::read_varint_u32(c);
        ASSERT_TRUE(id);
        auto back = GameServerboundPacket::make(*id);
        ASSERT_TRUE(back) << *id;
        ASSERT_TRUE(kCaseReaders[*id](c, *back)) << *id;
        EXPECT_TRUE(c.at_end()) << *id;
        EXPECT_EQ(*back, sample.packet) << serverbound::game::kCaseNames[*id];
    }
}

}  // namespace
}  // namespace calyra_protocol
