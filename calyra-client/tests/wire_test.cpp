/*
 * Compares encoded packet bodies with literal bytes, and checks the offline UUID, the refusal of a
 * malformed server key and the view radius. The tests share no state. Small helpers wrap the
 * encoders, so each expectation covers a body from its packet id onwards, without the outer frame
 * length.
 */
#include "calyra-client/crypto.hpp"
#include "calyra-client/session.hpp"
#include "calyra-protocol/serverbound/game.hpp"
#include "calyra-protocol/write/encode.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace calyra_client;
using Bytes = std::vector<std::uint8_t>;
namespace proto = calyra_protocol;
namespace sb = calyra_protocol::serverbound;
namespace hs = calyra_protocol::serverbound::handshake;

// Returns the result unopened, unlike the helpers below, because one test expects the encoder to
// refuse the host.
proto::EncodeResult intention(std::string host, std::uint16_t port) {
    return proto::encode_handshake_serverbound_packet({hs::ServerboundIntention{
        hs::kProtocolVersion, std::move(host), port, hs::HandshakeIntention::Login}});
}

// Dereferences the result unchecked, so pass only packets that are sure to encode; the same holds
// for the next two helpers.
Bytes game(sb::game::GameServerboundPacket p) {
    return *proto::encode_game_serverbound_packet({std::move(p)});
}
Bytes config(sb::config::ConfigServerboundPacket p) {
    return *proto::encode_config_serverbound_packet({std::move(p)});
}
Bytes login(sb::login::LoginServerboundPacket p) {
    return *proto::encode_login_serverbound_packet({std::move(p)});
}

TEST(OfflineAccount, UuidIsVersionThreeMd5OfTheName) {
    // The 3 that opens the third group is the UUID version.
    EXPECT_EQ(crypto::offline_uuid("abc").to_string(), "3d5cec06-bd15-31fa-982f-5dac8c06f1c7");
}

TEST(SentPackets, HandshakeStringLengthPrefixes) {
    struct Case {
        std::size_t length;
        Bytes prefix;
    };
    // Lengths are VarInts: seven bits per byte, lowest first, with the high bit set while more
    // follow. Thus 127 is the last length to fit one byte, and 128 becomes 0x80 0x01.
    for (const Case& c :
         {Case{127, {0x7F}}, Case{128, {0x80, 0x01}}, Case{32767, {0xFF, 0xFF, 0x01}}}) {
        auto p = intention(std::string(c.length, 'a'), 25565);
        ASSERT_TRUE(p) << c.length;
        // Packet id 0, protocol 776 as 0x88 0x06, then the host's length.
        const auto prefix_end = p->begin() + 3 + static_cast<long>(c.prefix.size());
        EXPECT_EQ(Bytes(p->begin(), p->begin() + 3), (Bytes{0x00, 0x88, 0x06})) << c.length;
        EXPECT_EQ(Bytes(p->begin() + 3, prefix_end), c.prefix) << c.length;
        // The closing 3 is two port bytes and one intention byte; a host of 127 gives 3 + 1 + 127
        // + 3 = 134.
        EXPECT_EQ(p->size(), 3 + c.prefix.size() + c.length + 3);
    }
    // One character past the longest accepted host must fail rather than be cut short.
    EXPECT_FALSE(intention(std::string(32768, 'a'), 1));
}

// The bytes of the packets the session core sends on its own, written out
// by hand so a mistake shared with the test server still shows.
TEST(SentPackets, GoldenBodies) {
    EXPECT_EQ(*intention("localhost", 25565), (Bytes{0x00, 0x88, 0x06, 0x09, 'l', 'o', 'c', 'a',
                                                     'l', 'h', 'o', 's', 't', 0x63, 0xDD, 0x02}));
    EXPECT_EQ(game(sb::game::ServerboundAcceptTeleportation{0}), (Bytes{0x00, 0x00}));
    // 300 leaves 44 in its low seven bits, sent as 0xAC with the continuation bit, then 2.
    EXPECT_EQ(game(sb::game::ServerboundAcceptTeleportation{300}), (Bytes{0x00, 0xAC, 0x02}));
    EXPECT_EQ(game(sb::game::ServerboundClientTickEnd{}), (Bytes{0x0D}));
    EXPECT_EQ(game(sb::game::ServerboundPlayerLoaded{}), (Bytes{0x2C}));
    EXPECT_EQ(config(sb::config::ServerboundFinishConfiguration{}), (Bytes{0x03}));
    EXPECT_EQ(login(sb::login::ServerboundLoginAcknowledged{}), (Bytes{0x03}));
    EXPECT_EQ(config(sb::config::ServerboundSelectKnownPacks{}), (Bytes{0x07, 0x00}));
    // Both flags share one byte, a bit each, hence 3.
    EXPECT_EQ(game(sb::game::ServerboundMovePlayerStatusOnly{{true, true}}), (Bytes{0x21, 0x03}));
    EXPECT_EQ(game(sb::game::ServerboundKeepAlive{5}), (Bytes{0x1C, 0, 0, 0, 0, 0, 0, 0, 5}));
    // Ping ids are four fixed big-endian bytes in two's complement, not VarInts.
    EXPECT_EQ(game(sb::game::ServerboundPong{-5}), (Bytes{0x2D, 0xFF, 0xFF, 0xFF, 0xFB}));
    EXPECT_EQ(config(sb::config::ServerboundPong{-5}), (Bytes{0x05, 0xFF, 0xFF, 0xFF, 0xFB}));
    const Bytes hello = login(sb::login::ServerboundHello{"abc", crypto::offline_uuid("abc")});
    EXPECT_EQ(Bytes(hello.begin(), hello.begin() + 6), (Bytes{0x00, 0x03, 'a', 'b', 'c', 0x3D}));
    // Id, name length and three letters make 5; the UUID follows as 16 raw bytes.
    EXPECT_EQ(hello.size(), 5u + 16u);
}

TEST(KeyExchange, RefusesAKeyThatIsNotRsaDer) {
    // Well-formed DER, a sequence holding the integer 0, but not a public key.
    const Bytes junk{0x30, 0x03, 0x02, 0x01, 0x00};
    const auto refused = crypto::make_key_exchange(junk, Bytes{1, 2, 3, 4});
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().display(), "sunucunun açık anahtarı okunamadı");
}

TEST(WorldHolder, ViewRadiusFromViewDistance) {
    // Distances below 2 count as 2, then 3 is added: 0 gives 5 and 12 gives 15.
    EXPECT_EQ(view_radius_for(0), 5u);
    EXPECT_EQ(view_radius_for(2), 5u);
    EXPECT_EQ(view_radius_for(3), 6u);
    EXPECT_EQ(view_radius_for(12), 15u);
}

}  // namespace
