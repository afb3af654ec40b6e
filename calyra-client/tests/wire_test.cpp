#include "calyra-client/crypto.hpp"
#include "calyra-client/session.hpp"
#include "calyra-client/wire_fallback.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace calyra_client;
using Bytes = std::vector<std::uint8_t>;

TEST(OfflineAccount, UuidIsVersionThreeMd5OfTheName) {
    EXPECT_EQ(crypto::uuid_text(crypto::offline_uuid("abc")),
              "3d5cec06-bd15-31fa-982f-5dac8c06f1c7");
}

TEST(WireFallback, HandshakeStringLengthPrefixes) {
    struct Case {
        std::size_t length;
        Bytes prefix;
    };
    for (const Case& c :
         {Case{127, {0x7F}}, Case{128, {0x80, 0x01}}, Case{32767, {0xFF, 0xFF, 0x01}}}) {
        auto p = wire_fallback::intention(std::string(c.length, 'a'), 25565);
        ASSERT_TRUE(p) << c.length;
        // Packet id 0, protocol 776 as 0x88 0x06, then the host's length.
        const Bytes head(p->begin(), p->begin() + 3 + static_cast<long>(c.prefix.size()));
        Bytes want{0x00, 0x88, 0x06};
        want.insert(want.end(), c.prefix.begin(), c.prefix.end());
        EXPECT_EQ(head, want) << c.length;
        EXPECT_EQ(p->size(), 3 + c.prefix.size() + c.length + 3);
    }
    EXPECT_FALSE(wire_fallback::intention(std::string(32768, 'a'), 1));
}

TEST(WireFallback, GoldenBodies) {
    using namespace wire_fallback;
    EXPECT_EQ(*intention("localhost", 25565), (Bytes{0x00, 0x88, 0x06, 0x09, 'l', 'o', 'c', 'a',
                                                     'l', 'h', 'o', 's', 't', 0x63, 0xDD, 0x02}));
    EXPECT_EQ(game_accept_teleportation(0), (Bytes{0x00, 0x00}));
    EXPECT_EQ(game_accept_teleportation(300), (Bytes{0x00, 0xAC, 0x02}));
    EXPECT_EQ(game_client_tick_end(), (Bytes{0x0D}));
    EXPECT_EQ(game_player_loaded(), (Bytes{0x2C}));
    EXPECT_EQ(config_finish(), (Bytes{0x03}));
    EXPECT_EQ(login_acknowledged(), (Bytes{0x03}));
    EXPECT_EQ(*config_known_packs({}), (Bytes{0x07, 0x00}));
    EXPECT_EQ(game_move_player_status_only({true, true}), (Bytes{0x21, 0x03}));
    EXPECT_EQ(game_keep_alive(5), (Bytes{0x1C, 0, 0, 0, 0, 0, 0, 0, 5}));
    const Bytes hello = *login_hello("abc", crypto::offline_uuid("abc"));
    EXPECT_EQ(Bytes(hello.begin(), hello.begin() + 6), (Bytes{0x00, 0x03, 'a', 'b', 'c', 0x3D}));
    EXPECT_EQ(hello.size(), 5u + 16u);
}

TEST(KeyExchange, RefusesAKeyThatIsNotRsaDer) {
    const Bytes junk{0x30, 0x03, 0x02, 0x01, 0x00};
    EXPECT_FALSE(crypto::make_key_exchange(junk, Bytes{1, 2, 3, 4}));
}

TEST(WorldHolder, ViewRadiusFromViewDistance) {
    EXPECT_EQ(view_radius_for(0), 5u);
    EXPECT_EQ(view_radius_for(2), 5u);
    EXPECT_EQ(view_radius_for(12), 15u);
}

}  // namespace
