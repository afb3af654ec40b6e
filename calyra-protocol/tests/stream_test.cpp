// A scripted server's byte stream, from login to play, cut into random
// reads with gaps where the socket has nothing, decodes to the exact
// sequence of packets; a malformed packet costs only itself.
#include "calyra-protocol/packets/config/packets.hpp"
#include "calyra-protocol/packets/game/packet.hpp"
#include "calyra-protocol/packets/login/packets.hpp"
#include "calyra-protocol/read/frame.hpp"
#include "calyra-protocol/tests/source.hpp"
#include "calyra-protocol/write/frame.hpp"
#include "testing/bytes.hpp"

#include <gtest/gtest.h>

#include <random>

namespace calyra_protocol {
namespace {

using Body = quenk_testing::ByteWriter;
using testing::ScriptedSource;
using Bytes = std::vector<std::uint8_t>;

// Starts a body with its id as a VarInt, the first thing dispatch reads; the caller chains the
// fields after it.
Body packet(std::int64_t id) {
    return Body().varint(id);
}

struct Script {
    Bytes plain;   // sent before the client switches encryption on
    Bytes sealed;  // sent after
};

// Builds the server's side for a given secret. One encryptor seals all the later frames and its
// state runs on from frame to frame, so the order of the send calls must stay the order on the
// wire, and the client must start decrypting at the first sealed byte.
Script server_stream(const std::array<std::uint8_t, 16>& secret) {
    Script s;
    Aes128Cfb8 enc(secret, Aes128Cfb8::Direction::Encrypt);
    // Threshold and sealing are chosen per frame because they switch on at different points: the
    // first frame has neither, the second only the compressed format, the rest both.
    const auto send = [&](const Body& body, std::optional<std::uint32_t> threshold, bool sealed) {
        const Bytes frame = build_frame(body.bytes, threshold, sealed ? &enc : nullptr);
        auto& out = sealed ? s.sealed : s.plain;
        out.insert(out.end(), frame.begin(), frame.end());
    };
    const std::optional<std::uint32_t> t = 256;
    send(packet(3).varint(256), std::nullopt, false);  // compression from the next frame on
    send(packet(1).str("").varint(3).raw({1, 2, 3}).varint(4).raw({4, 3, 2, 1}).u8(1), t, false);
    send(packet(2).uuid(1).str("Steve").varint(0).uuid(9), t, true);
    send(packet(7)
             .str("minecraft:dimension_type")
             .varint(1)
             .str("minecraft:overworld")
             .u8(1)
             .compound(),
         t, true);
    send(packet(13)
             .varint(1)
             .str("minecraft:block")
             .varint(1)
             .str("minecraft:logs")
             .varint(2)
             .varint(10)
             .varint(11),
         t, true);
    send(packet(3), t, true);
    send(packet(49)
             .i32(7)
             .u8(0)
             .varint(1)
             .str("minecraft:overworld")
             .varint(20)
             .varint(10)
             .varint(8)
             .u8(0)
             .u8(1)
             .u8(0)
             .varint(0)
             .str("minecraft:overworld")
             .i64(42)
             .varint(1)
             .u8(0xFF)
             .u8(0)
             .u8(0)
             .u8(0)
             .varint(0)
             .varint(63)
             .u8(0)
             .u8(1),
         t, true);
    // The chunk body is far above the threshold of 256, so this frame carries a zlib stream, while
    // a short one such as the keep-alive is stored behind a data length of 0.
    Body chunk = packet(45).i32(3).i32(-4).varint(0).varint(6000);
    for (int i = 0; i < 6000; ++i) chunk.u8(static_cast<std::uint8_t>(i % 7));
    chunk.varint(0)
        .varint(1)
        .i64(1)
        .varint(0)
        .varint(0)
        .varint(0)
        .varint(1)
        .varint(2048)
        .raw(Bytes(2048, 0xFF))
        .varint(0);
    send(chunk, t, true);
    send(packet(99).varint(7).u8(0).varint(0).u8(1).u8(0xFF), t, true);
    send(packet(72).varint(1).f64(0.5).f64(64).f64(-0.5).f64(0).f64(0).f64(0).f32(90).f32(0).i32(0),
         t, true);
    send(packet(44).i64(1234), t, true);
    send(packet(121).text("Merhaba").u8(0), t, true);
    // Holds a single float, so decoding runs out of bytes inside this body. The keep-alive after
    // it shows that the next frame is still found.
    send(packet(104).f32(20), t, true);  // cut short
    send(packet(44).i64(5678), t, true);
    return s;
}

// Packet ids repeat between states: 3 is LoginCompression in Login and FinishConfiguration in
// Config, so the state picks the reader.
enum class State { Login, Config, Game };

// The receiving side: pump takes whole bodies out of the source and dispatch decodes each one, and
// what dispatch learns (threshold, cipher, state) governs how the next one is read and decoded.
struct Client {
    // Keeps a partly received frame between calls to pump, so it must live as long as the
    // connection.
    ReadBuffer buffer;
    std::vector<std::uint8_t> body;
    std::optional<std::uint32_t> threshold;
    std::optional<Aes128Cfb8> decrypt;
    State state = State::Login;
    std::vector<std::string> seen;
    std::vector<std::int64_t> keep_alives;
    // Must be set before the Hello is dispatched, since the decryptor is built from it there.
    std::array<std::uint8_t, 16> secret{};
    bool asked_for_key = false;

    void dispatch() {
        Cursor c(body);
        auto id = calyra_buf::read_varint_u32(c);
        ASSERT_TRUE(id.has_value());
        switch (state) {
            case State::Login: {
                auto p = packets::login::read_login_clientbound_packet(*id, c);
                // A failed decode becomes an entry in seen and leaves the state as it was; the
                // body was one whole frame, so pump can go on.
                if (!p) return seen.push_back("error: " + p.error().display());
                seen.push_back(fmt::format("login {}", packets::login::kCaseNames[p->id()]));
                if (const auto* z = p->get_if<packets::login::ClientboundLoginCompression>())
                    threshold = static_cast<std::uint32_t>(z->compression_threshold);
                // The server's next frame is sealed, so the decryptor has to exist before pump
                // reads again.
                if (p->is<packets::login::ClientboundHello>()) {
                    decrypt.emplace(secret, Aes128Cfb8::Direction::Decrypt);
                    asked_for_key = true;
                }
                if (p->is<packets::login::ClientboundLoginFinished>()) state = State::Config;
                return;
            }
            case State::Config: {
                auto p = packets::config::read_config_clientbound_packet(*id, c);
                if (!p) return seen.push_back("error: " + p.error().display());
                seen.push_back(fmt::format("config {}", packets::config::kCaseNames[p->id()]));
                if (p->id() == 3) state = State::Game;
                return;
            }
            case State::Game: {
                auto p = packets::game::read_game_clientbound_packet(*id, c);
                if (!p) return seen.push_back("error: " + p.error().display());
                seen.push_back(fmt::format("game {}", p->case_name()));
                if (const auto* k = p->get_if<packets::game::ClientboundKeepAlive>())
                    keep_alives.push_back(k->id);
                if (const auto* ch = p->get_if<packets::game::ClientboundLevelChunkWithLight>()) {
                    EXPECT_EQ(ch->chunk_data.data->size(), 6000u);
                    EXPECT_EQ((*ch->light_data.sky_updates)[0].size(), 2048u);
                }
                return;
            }
        }
    }

    // Reads until the socket has nothing; false when the stream failed.
    void pump(ScriptedSource& src) {
        for (;;) {
            // Threshold and cipher are passed afresh on each turn, because the packet just
            // dispatched may have set them.
            auto r =
                read_packet_body_into(src, buffer, threshold, decrypt ? &*decrypt : nullptr, body);
            ASSERT_TRUE(r.has_value()) << r.error().display();
            // No whole frame is ready; the bytes so far wait in buffer for the next call.
            if (!*r) return;
            dispatch();
        }
    }
};

// Splits the bytes into reads of 1 to 8192, with a 30 percent chance of an empty socket after
// each. The last piece is clipped: with 10 bytes left and a draw of 5000, n is 10. Each turn moves
// at least one byte, so the loop ends.
void cut(std::mt19937& rng, const Bytes& bytes, ScriptedSource& src) {
    std::uniform_int_distribution<std::size_t> size(1, 8192);
    std::bernoulli_distribution gap(0.3);
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t n = std::min(size(rng), bytes.size() - at);
        src.data(Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                       bytes.begin() + static_cast<std::ptrdiff_t>(at + n)));
        if (gap(rng)) src.would_block();
        at += n;
    }
}

TEST(ServerStream, DecodesToTheExactSequenceWhateverTheReadSizes) {
    std::array<std::uint8_t, 16> secret{};
    for (std::size_t i = 0; i < 16; ++i) secret[i] = static_cast<std::uint8_t>(0xA0 + i);
    const Script script = server_stream(secret);
    const std::vector<std::string> expected{
        "login LoginCompression",
        "login Hello",
        "login LoginFinished",
        "config RegistryData",
        "config UpdateTags",
        "config FinishConfiguration",
        "game Login",
        "game LevelChunkWithLight",
        "game SetEntityData",
        "game PlayerPosition",
        "game KeepAlive",
        "game SystemChat",
        "error: Error reading packet set_health (id 104): failed to fill whole buffer",
        "game KeepAlive",
    };
    // The seed fixes the cuts, and its number in the failure message lets a bad split be run
    // again.
    for (unsigned seed = 1; seed <= 25; ++seed) {
        std::mt19937 rng(seed);
        Client client;
        client.secret = secret;
        // The server waits for the client's key answer before it encrypts.
        ScriptedSource before;
        cut(rng, script.plain, before);
        while (!before.exhausted()) client.pump(before);
        // Without the Hello there is no decryptor, and the sealed bytes below could not be read.
        ASSERT_TRUE(client.asked_for_key);
        ScriptedSource after;
        cut(rng, script.sealed, after);
        while (!after.exhausted()) client.pump(after);
        // An extra pump on the used-up source must bring neither an error nor another packet.
        client.pump(after);
        EXPECT_EQ(client.seen, expected) << "seed " << seed;
        EXPECT_EQ(client.keep_alives, (std::vector<std::int64_t>{1234, 5678}));
        EXPECT_TRUE(client.buffer.empty());
    }
}

}  // namespace
}  // namespace calyra_protocol
