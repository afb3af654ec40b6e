// The client's whole flow to a server, encoded, framed with compression and
// encryption, and read back on the server's side by the frame layer.

#include "calyra-protocol/cipher.hpp"
#include "calyra-protocol/read/frame.hpp"
#include "calyra-protocol/serverbound/game.hpp"
#include "calyra-protocol/tests/serverbound_samples.hpp"
#include "calyra-protocol/tests/source.hpp"
#include "calyra-protocol/write/encode.hpp"
#include "calyra-protocol/write/frame.hpp"

#include <gtest/gtest.h>

#include <array>

namespace calyra_protocol {
namespace {

using namespace serverbound;
using testing::from_hex;
using testing::to_hex;

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. After a failure
// the empty vector lets the test go on, already marked as failed.
std::vector<std::uint8_t> ok(EncodeResult r) {
    EXPECT_TRUE(r) << r.error().display();
    return r ? std::move(*r) : std::vector<std::uint8_t>{};
}

// Sends ten packets through one stream and compares each body read back with the encoder's output,
// and nine of them with fixed bytes too.
TEST(ServerboundFlow, FramedCompressedAndEncryptedFlowReadsBack) {
    config::ServerboundSelectKnownPacks packs;
    // Each pack takes 10 + 5 + 5 bytes with its string lengths, so thirty take 600 and push this
    // body over the compression threshold of 256.
    for (int i = 0; i < 30; ++i) packs.known_packs.push_back({"minecraft", "core", "1.21"});
    game::ServerboundContainerClick click{0, 1, 36, 0, game::ClickType::QuickMove, {}, {}};
    click.changed_slots.push_back({36, HashedStack{}});
    click.carried_item.item = HashedActualItem{1, 64, {}};

    const std::vector<std::vector<std::uint8_t>> packets{
        ok(encode_handshake_serverbound_packet({handshake::ServerboundIntention{
            776, "127.0.0.1", 25565, handshake::HandshakeIntention::Login}})),
        ok(encode_login_serverbound_packet({login::ServerboundHello{"Bob", {}}})),
        ok(encode_login_serverbound_packet({login::ServerboundLoginAcknowledged{}})),
        ok(encode_config_serverbound_packet({config::ServerboundClientInformation{}})),
        ok(encode_config_serverbound_packet({packs})),
        ok(encode_config_serverbound_packet({config::ServerboundFinishConfiguration{}})),
        ok(encode_game_serverbound_packet({game::ServerboundAcceptTeleportation{1}})),
        ok(encode_game_serverbound_packet(
            {game::ServerboundMovePlayerPosRot{{0.5, 64.0, 0.5}, {0.0f, 0.0f}, {true, false}}})),
        ok(encode_game_serverbound_packet({click})),
        ok(encode_game_serverbound_packet({game::ServerboundClientTickEnd{}})),
    };
    // One entry for each packet, in the same order. The empty one belongs to the long list of
    // packs and is skipped below. In the first, 88 06 is 776, 63 dd is 25565 and 02 is Login.
    const std::vector<std::string> golden{
        "00 88 06 09 31 32 37 2e 30 2e 30 2e 31 63 dd 02",
        "00 03 42 6f 62 00*16",
        "03",
        "00 05 65 6e 5f 75 73 08 00 01 7f 01 00 00 00",
        "",
        "03",
        "00 01",
        "1f 3f e0 00*6 40 50 00*6 3f e0 00*6 00*8 01",
        "12 00 01 00 24 00 01 01 00 24 00 01 01 40 00 00",
        "0d",
    };

    std::array<std::uint8_t, 16> secret{};
    for (std::uint8_t i = 0; i < 16; ++i) secret[i] = static_cast<std::uint8_t>(i * 7);
    // CFB8 carries its state from byte to byte, so one cipher per direction serves the whole
    // stream, and frames must be decrypted in the order they were encrypted.
    Aes128Cfb8 encrypt(secret, Aes128Cfb8::Direction::Encrypt);
    Aes128Cfb8 decrypt(secret, Aes128Cfb8::Direction::Decrypt);
    testing::ScriptedSource server;
    std::vector<std::uint8_t> stream;
    for (const auto& p : packets) {
        // The threshold must be the same here and in read_packet_body, since it decides the layout
        // of the frame.
        const auto frame = build_frame(p, 256u, &encrypt);
        stream.insert(stream.end(), frame.begin(), frame.end());
    }
    server.data(stream);

    ReadBuffer buffer;
    for (std::size_t i = 0; i < packets.size(); ++i) {
        auto body = read_packet_body(server, buffer, 256u, &decrypt);
        ASSERT_TRUE(body) << body.error().display();
        // The result can succeed and still hold no body, so both layers are checked before the
        // double dereference.
        ASSERT_TRUE(body->has_value()) << i;
        EXPECT_EQ(**body, packets[i]) << i;
        // Reading back shows that the two sides agree. The fixed bytes also catch a mistake that
        // both would share.
        if (!golden[i].empty()) {
            EXPECT_EQ(to_hex(**body), to_hex(from_hex(golden[i]))) << i;
        }
    }
    // Makes sure that the flow really has a body above the threshold.
    EXPECT_GT(packets[4].size(), 256u);

    // The server's reader of the login hello gives the record back.
    calyra_buf::Cursor c{std::span<const std::uint8_t>(packets[1]).subspan(1)};
    // The cursor starts at the second byte because the packet id is not part of the record.
    auto hello = read_record<login::ServerboundHello>(c);
    ASSERT_TRUE(hello);
    EXPECT_EQ(hello->name, "Bob");
}

}  // namespace
}  // namespace calyra_protocol
