// The chunk batch estimate and the reply to each finished batch.
#include "calyra-client/client.hpp"
#include "calyra-client/plugins/packet/plugin.hpp"
#include "calyra-client/session.hpp"
#include "calyra-client/tests/recording.hpp"
#include "calyra-protocol/packets/game/packet_union.hpp"
#include "calyra-protocol/packets/game/world.hpp"
#include "calyra-world/world.hpp"

#include <gtest/gtest.h>

namespace {

using namespace calyra_client;
using namespace std::chrono_literals;
using Packet = std::vector<std::uint8_t>;

TEST(ChunkBatches, EstimateMovesAtMostThreefoldAndWeighsUpToFiftyBatches) {
    const auto t0 = std::chrono::steady_clock::time_point{} + 1h;
    struct Case {
        std::uint32_t size;
        std::chrono::nanoseconds elapsed;
        std::chrono::nanoseconds mean_after;
        std::uint32_t weight_after;
    };
    const Case cases[] = {
        {0, 10s, 2ms, 1},  // an empty batch changes nothing
        // Far slower than three times the mean: (1 * 2 + 6) / 2 ms.
        {4, 10s, 4ms, 2},
        // Far faster than a third of it: (2 + 2/3) / 2 ms, truncated.
        {100, 1ns, std::chrono::nanoseconds((2'000'000 + 666'666) / 2), 2},
        // Within the bounds: (2 + 3) / 2 ms.
        {2, 6ms, 2500us, 2},
    };
    for (const Case& c : cases) {
        client::ChunkBatchInfo info;
        info.batch_start = t0;
        info.batch_finished(c.size, t0 + c.elapsed);
        EXPECT_EQ(info.mean_chunk_time, c.mean_after) << c.size;
        EXPECT_EQ(info.sample_weight, c.weight_after) << c.size;
    }
    // A clock that reads earlier than the start counts as no time.
    client::ChunkBatchInfo early;
    early.batch_start = t0;
    early.batch_finished(1, t0 - 1s);
    EXPECT_EQ(early.mean_chunk_time, std::chrono::nanoseconds((2'000'000 + 666'666) / 2));

    client::ChunkBatchInfo steady;
    steady.batch_start = t0;
    for (int i = 0; i < 60; ++i) steady.batch_finished(1, t0 + 2ms);
    EXPECT_EQ(steady.sample_weight, 49u);
    EXPECT_EQ(steady.mean_chunk_time, 2ms);
    EXPECT_EQ(client::ChunkBatchInfo{}.desired_chunks_per_tick(), 3.5f);
}

TEST(ChunkBatches, EveryFinishedBatchIsAnsweredWithTheDesiredRate) {
    Session s = Session::replay({}, ConnectionState::Game);
    const auto& kept = s.connection().kept();
    s.handle_packet(Packet{12});     // batch start
    s.handle_packet(Packet{11, 0});  // finished, no columns
    s.read_packets();
    ASSERT_FALSE(kept.empty());
    // Id 11, then 3.5 as a big-endian float.
    EXPECT_EQ(kept.back(), (Packet{11, 0x40, 0x60, 0x00, 0x00}));
    const auto before = kept.size();
    s.handle_packet(Packet{11, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F});  // -1: no columns
    s.read_packets();
    ASSERT_EQ(kept.size(), before + 1);
    EXPECT_EQ(kept.back(), (Packet{11, 0x40, 0x60, 0x00, 0x00}));

    // Without the play-stage components a batch is ignored.
    Session config = Session::replay({}, ConnectionState::Configuration);
    const auto config_before = config.connection().kept().size();
    const calyra_protocol::packets::game::GameClientboundPacket finished(
        calyra_protocol::packets::game::ClientboundChunkBatchFinished{3});
    plugins::packet::process_game_packet(config.app().world(), config.client(), finished);
    config.read_packets();
    EXPECT_EQ(config.connection().kept().size(), config_before);
    EXPECT_FALSE(config.ended());
}

// Columns load in the pass after their packets: a block change that came
// after its column in the same read lands in it, and a column that does not
// parse is logged and dropped without ending the session.
TEST(ChunkReception, ColumnsLoadBeforeTheSamePassesBlockChangesAndBadOnesAreDropped) {
    namespace gp = calyra_protocol::packets::game;
    const auto packets = test_fixtures::join_recording();
    ASSERT_EQ(packets.size(), 13u);
    ASSERT_EQ(packets[6][0], 45);  // the recording's one column
    Session s = Session::replay({}, ConnectionState::Configuration);
    for (std::size_t i = 0; i < 6; ++i) s.handle_packet(packets[i]);
    s.read_packets();
    ASSERT_EQ(s.stats().chunks_received, 0u);

    // The column at (0, 0), then a change inside it, handled in one pass.
    const calyra_core::BlockPos at{3, -1, 3};
    s.handle_packet(packets[6]);
    gp::ClientboundBlockUpdate change;
    change.pos = at;
    change.block_state = blocks::BlockState::from_id_or_air(2);
    plugins::packet::process_game_packet(s.app().world(), s.client(),
                                         gp::GameClientboundPacket(change));
    s.read_packets();
    EXPECT_EQ(s.stats().chunks_received, 1u);
    EXPECT_EQ(s.world().shared->read()->chunk_store->block_state_at(at)->id(), 2u);

    // A column whose sections end early.
    gp::ClientboundLevelChunkWithLight bad;
    bad.x = 1;
    bad.z = 0;
    bad.chunk_data.data =
        std::make_shared<const std::vector<std::uint8_t>>(std::vector<std::uint8_t>{0x00, 0x01});
    plugins::packet::process_game_packet(s.app().world(), s.client(),
                                         gp::GameClientboundPacket(bad));
    s.read_packets();
    EXPECT_FALSE(s.ended());
    EXPECT_EQ(s.stats().chunks_received, 1u);
    EXPECT_FALSE(calyra_world::view_grid_get(s.world().partial, {1, 0}));
}

}  // namespace
