// The session fed recorded packets without a socket: the join recording
// from the fuzz corpus (registries, login, one column, game mode, teleport,
// keep-alive, chat, disconnect).
#include "calyra-client/session.hpp"
#include "calyra-client/tests/recording.hpp"

#include <gtest/gtest.h>

namespace {

using namespace calyra_client;
using Packet = std::vector<std::uint8_t>;
using calyra_client::test_fixtures::join_recording;

TEST(Replay, JoinRecordingFillsTheWorldAndEndsWithTheReason) {
    const auto packets = join_recording();
    ASSERT_EQ(packets.size(), 13u);
    Session s = Session::replay({}, ConnectionState::Configuration);
    for (const Packet& p : packets) s.handle_packet(p);
    EXPECT_EQ(s.state(), ConnectionState::Game);
    EXPECT_EQ(s.stats().chunks_received, 1u);
    EXPECT_TRUE(s.placed());
    EXPECT_EQ(s.game_mode(), 1);
    EXPECT_EQ(s.position().x, 8.5);
    EXPECT_EQ(s.chat(), std::vector<std::string>{"merhaba"});
    ASSERT_TRUE(s.ended());
    EXPECT_EQ(s.disconnect()->reason, "güle güle");
}

TEST(Replay, SecondConfigurationNeverResolvesTheFirstOnesRegistries) {
    auto packets = join_recording();
    ASSERT_EQ(packets.size(), 13u);
    packets.pop_back();  // keep the session going
    Session s = Session::replay({}, ConnectionState::Configuration);
    for (const Packet& p : packets) s.handle_packet(p);
    ASSERT_FALSE(s.ended());
    ASSERT_FALSE(s.registries().dimension_type.empty());
    s.handle_packet(Packet{118});  // start configuration
    EXPECT_EQ(s.state(), ConnectionState::Configuration);
    EXPECT_TRUE(s.registries().dimension_type.empty());
    s.handle_packet(Packet{3});   // finish it without registries
    s.handle_packet(packets[4]);  // the same login again
    ASSERT_TRUE(s.ended());
    EXPECT_NE(s.disconnect()->reason.find("boyut"), std::string::npos);
}

TEST(Replay, NonFiniteTeleportIsRefused) {
    auto packets = join_recording();
    ASSERT_EQ(packets.size(), 13u);
    Session s = Session::replay({}, ConnectionState::Configuration);
    for (std::size_t i = 0; i < 8; ++i) s.handle_packet(packets[i]);  // up to the game event
    ASSERT_FALSE(s.ended());
    Packet teleport = packets[9];
    ASSERT_EQ(teleport[0], 72);
    // x = NaN: the double after the packet id and teleport id.
    for (std::size_t i = 2; i < 10; ++i) teleport[i] = i == 2 ? 0x7F : 0xFF;
    s.handle_packet(teleport);
    ASSERT_TRUE(s.ended());
    EXPECT_NE(s.disconnect()->reason.find("geçersiz bir konum"), std::string::npos);
    EXPECT_FALSE(s.placed());
}

}  // namespace

namespace {

Packet with_id(std::uint8_t id, std::initializer_list<std::string_view> parts,
               std::span<const std::uint8_t> tail = {}) {
    Packet p{id};
    for (std::string_view s : parts) {
        p.push_back(static_cast<std::uint8_t>(s.size()));
        p.insert(p.end(), s.begin(), s.end());
    }
    p.insert(p.end(), tail.begin(), tail.end());
    return p;
}

TEST(Replay, CookiesAreKeptInTheGameStateOnlyAndAnsweredInEveryState) {
    auto packets = join_recording();
    ASSERT_EQ(packets.size(), 13u);
    packets.pop_back();
    Session s = Session::replay({}, ConnectionState::Configuration);
    const Packet first{1, 0xAA}, second{1, 0xBB};
    // Stored in configuration: not kept; a request is answered there, empty.
    s.handle_packet(with_id(10, {"minecraft:a"}, first));
    s.handle_packet(with_id(0, {"a"}));
    ASSERT_FALSE(s.connection().kept().empty());
    EXPECT_EQ(s.connection().kept().back(), with_id(1, {"minecraft:a"}, Packet{0}));

    for (const Packet& p : packets) s.handle_packet(p);
    ASSERT_EQ(s.state(), ConnectionState::Game);
    s.handle_packet(with_id(120, {"minecraft:a"}, first));
    s.handle_packet(with_id(120, {"a"}, second));
    s.handle_packet(with_id(21, {"a"}));
    EXPECT_EQ(s.connection().kept().back(), with_id(21, {"minecraft:a"}, Packet{1, 1, 0xBB}));

    // Back to configuration and into the game again: the cookies are gone.
    s.handle_packet(Packet{118});
    s.handle_packet(packets[1]);  // registries again
    s.handle_packet(Packet{3});
    ASSERT_EQ(s.state(), ConnectionState::Game);
    s.handle_packet(with_id(21, {"minecraft:a"}));
    EXPECT_EQ(s.connection().kept().back(), with_id(21, {"minecraft:a"}, Packet{0}));
}

}  // namespace

namespace {

TEST(Replay, NegativeCompressionThresholdSwitchesCompressionOff) {
    Session s = Session::replay({}, ConnectionState::Login);
    s.handle_packet(Packet{3, 0x80, 0x02});  // 256
    EXPECT_EQ(s.connection().compression_threshold(), 256u);
    s.handle_packet(Packet{3, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F});  // -1
    EXPECT_EQ(s.connection().compression_threshold(), std::nullopt);
    EXPECT_FALSE(s.ended());
}

}  // namespace

namespace {

TEST(Replay, ChunkForNoWorldEndsTheSession) {
    auto packets = join_recording();
    ASSERT_EQ(packets.size(), 13u);
    ASSERT_EQ(packets[6][0], 45);
    Session s = Session::replay({}, ConnectionState::Game);
    s.handle_packet(packets[6]);
    ASSERT_TRUE(s.ended());
    EXPECT_NE(s.disconnect()->reason.find("dünyaya girilmeden"), std::string::npos);
}

}  // namespace
