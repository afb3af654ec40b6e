/*
 * Feeds FrameTracker hand-built streams and compares the forwarded bytes, the protocol state, the
 * queued messages and the HUD events with what is expected. Harness joins a tracker to a channel
 * and gathers its events, and most tests drive it through feed and then drain. Frames have to be
 * built in the layout in force at that point: plain until login_compression turns compression on,
 * with a data length after that. to_play therefore sends the same three packets in either layout
 * to bring a tracker into play.
 */
#include "client-net/proxy/frame_tracker.hpp"
#include "client-net/tests/bytes.hpp"

#include "calyra-protocol/packets/game/misc.hpp"

#include <gtest/gtest.h>

#include <tuple>

namespace {

using namespace client_net::proxy;
using client_net::testing::Bytes;
using client_net::testing::concat;
using client_net::testing::frame;
using quenk_testing::ByteWriter;

// The events callback holds `this`, so a Harness must stay where it was built. `tracker` is
// declared last and so destroyed first, while the vector its callback fills still exists.
struct Harness {
    explicit Harness(bool with_inspector = true) {
        auto [tx, rx] = platform::rt::channel<ProxyMessage>();
        messages.emplace(std::move(rx));
        std::optional<ProxyInspector> inspector;
        if (with_inspector) {
            inspector.emplace();
            inspector->events = [this](std::unique_ptr<HudEvent> e) {
                events.push_back(std::move(e));
            };
        }
        tracker.emplace(std::move(inspector), std::move(tx));
    }
    Bytes feed(const Bytes& block) {
        Bytes out;
        EXPECT_TRUE(tracker->feed(block, out));
        return out;
    }
    std::vector<ProxyMessage> drain() {
        std::vector<ProxyMessage> out;
        messages->drain_into(out);
        return out;
    }
    std::vector<std::unique_ptr<HudEvent>> events;
    std::optional<platform::rt::Receiver<ProxyMessage>> messages;
    std::optional<FrameTracker> tracker;
};

const ProxyPacketIds& ids = proxy_packet_ids();

Bytes login_finished(std::size_t payload_bytes = 16) {
    return frame(ids.login_finished, Bytes(payload_bytes, 0xAB));
}
// Framed plainly, so it fits only while compression is still off. A threshold of -1 leaves it off
// and 0 already turns it on.
Bytes compression(std::int32_t threshold) {
    return frame(ids.login_compression, ByteWriter().varint(threshold).bytes);
}

TEST(FrameTracker, FollowsTheProtocolStates) {
    struct Case {
        const char* what;
        Bytes stream;
        ProxyStreamState state;
        bool compressed;
    };
    // The frame that turns compression off again has the compressed layout, because the first one
    // is in force by then; its id 3 is login_compression. With five continuation bytes, the low
    // seven bits of each 0x80 are zero, so the length is 0 and the frame is empty. The 5 after it
    // opens a new frame with one of its five bytes present, which stays pending.
    const Case cases[] = {
        {"start", {}, ProxyStreamState::Login, false},
        {"compression -1", compression(-1), ProxyStreamState::Login, false},
        {"compression 0", compression(0), ProxyStreamState::Login, true},
        {"compression on, then off",
         concat({compression(256), frame(3, ByteWriter().varint(-1).bytes, true)}),
         ProxyStreamState::Login, false},
        {"hello", frame(ids.hello, Bytes{1, 2}), ProxyStreamState::Passthrough, false},
        {"hello, then login_finished", concat({frame(ids.hello, {}), login_finished()}),
         ProxyStreamState::Passthrough, false},
        {"login_finished", login_finished(), ProxyStreamState::Configuration, false},
        {"finish_configuration", concat({login_finished(), frame(ids.finish_configuration, {})}),
         ProxyStreamState::Play, false},
        {"start_configuration",
         concat({login_finished(), frame(ids.finish_configuration, {}),
                 frame(ids.start_configuration, {})}),
         ProxyStreamState::Configuration, false},
        {"and back to play",
         concat({login_finished(), frame(ids.finish_configuration, {}),
                 frame(ids.start_configuration, {}), frame(ids.finish_configuration, {})}),
         ProxyStreamState::Play, false},
        // The fifth byte ends a length, as the session core reads it.
        {"five continuation bytes", Bytes{0x80, 0x80, 0x80, 0x80, 0x80, 5, 2},
         ProxyStreamState::Login, false},
        {"four continuation bytes wait", Bytes{0x80, 0x80, 0x80, 0x80}, ProxyStreamState::Login,
         false},
        {"an empty body changes nothing", Bytes{0}, ProxyStreamState::Login, false},
    };
    for (const Case& c : cases) {
        Harness h;
        const Bytes out = h.feed(c.stream);
        EXPECT_EQ(h.tracker->state(), c.state) << c.what;
        EXPECT_EQ(h.tracker->compressed(), c.compressed) << c.what;
        // Nothing here is replaced: what is complete leaves as it came.
        EXPECT_EQ(out, Bytes(c.stream.begin(),
                             c.stream.begin() + static_cast<std::ptrdiff_t>(
                                                    c.stream.size() - h.tracker->pending_bytes())))
            << c.what;
        // The network side learns once that the stream is no longer read.
        const auto told = h.drain();
        const bool passthrough = c.state == ProxyStreamState::Passthrough;
        ASSERT_EQ(told.size(), passthrough ? 1u : 0u) << c.what;
        if (passthrough) {
            EXPECT_TRUE(std::holds_alternative<proxy_message::Passthrough>(told[0]));
        }
    }
}

// The first eight bytes are the most significant half, in big-endian order, and the next eight
// hold 9. With 15 bytes the state still moves on to configuration, but no player is set.
TEST(FrameTracker, LoginFinishedNamesTheLocalPlayerOnlyWithSixteenBytes) {
    Harness h;
    h.feed(frame(ids.login_finished, ByteWriter().be(0x0102030405060708ull, 8).be(9, 8).bytes));
    ASSERT_TRUE(h.tracker->inspector()->local_player);
    EXPECT_EQ(h.tracker->inspector()->local_player->most_significant(), 0x0102030405060708ull);
    EXPECT_EQ(h.tracker->inspector()->local_player->least_significant(), 9u);
    Harness short_one;
    short_one.feed(login_finished(15));
    EXPECT_EQ(short_one.tracker->state(), ProxyStreamState::Configuration);
    EXPECT_FALSE(short_one.tracker->inspector()->local_player);
}

// Into play with compression on.
Bytes to_play(bool compressed) {
    // Compression has to come first, as the layout of the two later frames depends on it. The
    // threshold -1 keeps the sequence the same for uncompressed streams.
    return concat({compression(compressed ? 64 : -1),
                   frame(ids.login_finished, Bytes(16, 1), compressed),
                   frame(ids.finish_configuration, {}, compressed)});
}

TEST(FrameTracker, AnySplitOfTheStreamGivesTheSameOutput) {
    const Bytes stream = concat({
        to_play(true),
        frame(ids.cooldown, ByteWriter().str("minecraft:ender_pearl").varint(20).bytes, true, true),
        frame(122, ByteWriter().string_text("baş").string_text("ayak").bytes, true, true),
        frame(9, ByteWriter().repeat(0, 16).varint(1).bytes, true, false),
        frame(ids.cooldown, ByteWriter().str("g").varint(-5).bytes, true, false),
        frame(44, Bytes(300, 7), true, true),
    });
    Harness whole;
    // One block gives the reference. Its counts are checked first, so that the cuts are not
    // compared with a run in which nothing was recognised.
    const Bytes expected = whole.feed(stream);
    ASSERT_EQ(whole.tracker->pending_bytes(), 0u);
    ASSERT_EQ(whole.events.size(), 2u);
    ASSERT_EQ(whole.drain().size(), 2u);
    // Cuts at each inner byte boundary, and so also inside a length, a data length and a deflated
    // body.
    for (std::size_t cut = 1; cut < stream.size(); ++cut) {
        Harness h;
        Bytes out =
            h.feed(Bytes(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(cut)));
        const Bytes rest =
            h.feed(Bytes(stream.begin() + static_cast<std::ptrdiff_t>(cut), stream.end()));
        out.insert(out.end(), rest.begin(), rest.end());
        ASSERT_EQ(out, expected) << "cut at " << cut;
        ASSERT_EQ(h.events.size(), 2u) << "cut at " << cut;
        ASSERT_EQ(h.drain().size(), 2u) << "cut at " << cut;
    }
}

TEST(FrameTracker, BlocksOfEverySizeGiveTheSameOutputAsTheirPiecesArrive) {
    // Large frames spanning many blocks, replaced frames and runs of small
    // unchanged ones in one block; each block's pieces are taken before the
    // next block is fed, as the proxy writes them.
    Bytes big(70000);
    // Neighbouring bytes differ: 3, 10, 17, up to 255 at index 36, then 6 as the cast wraps. A
    // shift by a few bytes therefore shows up, which a constant filling would hide.
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<std::uint8_t>(i * 7 + 3);
    const Bytes stream = concat({
        to_play(true),
        frame(45, big, true, true),
        frame(9, ByteWriter().repeat(0, 16).varint(1).bytes, true, false),
        frame(44, Bytes(8, 1), true, false),
        frame(44, Bytes(8, 2), true, false),
        frame(45, big, true, false),
        frame(122, ByteWriter().string_text("baş").string_text("ayak").bytes, true, true),
        frame(44, Bytes(300, 7), true, true),
    });
    Harness whole;
    const Bytes expected = whole.feed(stream);
    ASSERT_EQ(whole.tracker->pending_bytes(), 0u);
    // A step of 0 stands for varying sizes from 1 to 40000. The generator starts from 1 for each
    // step, so the sizes repeat from run to run; the first is 1103527590 % 40000 + 1 = 7591.
    for (const std::size_t step : {std::size_t{1}, std::size_t{2}, std::size_t{5}, std::size_t{64},
                                   std::size_t{999}, std::size_t{65536}, std::size_t{0}}) {
        Harness h;
        // One FrameOutput serves all blocks while `got` only grows, so pieces() must hold the last
        // block alone or bytes would appear twice.
        FrameOutput out;
        Bytes got;
        std::size_t random = 1;
        for (std::size_t at = 0; at < stream.size();) {
            random = random * 1103515245 + 12345;
            const std::size_t n =
                std::min(step != 0 ? step : 1 + random % 40000, stream.size() - at);
            // A block of its own, gone before the next is fed: what the
            // tracker keeps of it, it must copy.
            const Bytes block(stream.begin() + static_cast<std::ptrdiff_t>(at),
                              stream.begin() + static_cast<std::ptrdiff_t>(at + n));
            ASSERT_TRUE(h.tracker->feed(block, out));
            for (const auto piece : out.pieces()) got.insert(got.end(), piece.begin(), piece.end());
            at += n;
        }
        EXPECT_EQ(h.tracker->pending_bytes(), 0u) << "blocks of " << step;
        ASSERT_EQ(got, expected) << "blocks of " << step;
        EXPECT_EQ(h.events.size(), whole.events.size()) << "blocks of " << step;
    }
}

TEST(FrameTracker, ReplacedFramesAreStoredUncompressedWithTheirId) {
    Harness h;
    h.feed(to_play(true));
    // The replaced frame counts 1 byte of data length, 1 of id, 16 for the bar's all-zero id and 1
    // for the operation, 19 in all. Operation 1 takes the place of the 6 that came in.
    const Bytes out = h.feed(frame(9, ByteWriter().repeat(0, 16).varint(6).bytes, true, true));
    // Length, data length 0, id 9, the removal of bar 0.
    Bytes want{19, 0, 9};
    want.insert(want.end(), 16, 0);
    want.push_back(1);
    EXPECT_EQ(out, want);
    // The leading 8 is the frame length: data length 0, id 122 and two empty NBT strings of three
    // bytes each, 1 + 1 + 3 + 3. The other two 8s are the string tag.
    const Bytes tab = h.feed(frame(122, {}, true, true));
    EXPECT_EQ(tab, (Bytes{8, 0, 122, 8, 0, 0, 8, 0, 0}));
}

TEST(FrameTracker, WithoutAnInspectorOnlyMessagesAndStrippingRemain) {
    Harness h(false);
    h.feed(to_play(false));
    const Bytes stream = concat({frame(9, Bytes(17, 0)),
                                 frame(122, ByteWriter().string_text("x").string_text("y").bytes),
                                 frame(ids.cooldown, ByteWriter().str("g").varint(-5).bytes)});
    // Ids 9 and 122 are the ones replaced in the test above; without an inspector they pass as
    // they came and add no message. The cooldown goes out with its -5 untouched, while its message
    // carries 0 ticks.
    EXPECT_EQ(h.feed(stream), stream);
    auto messages = h.drain();
    ASSERT_EQ(messages.size(), 1u);
    const auto* cooldown = std::get_if<proxy_message::Cooldown>(&messages[0]);
    ASSERT_NE(cooldown, nullptr);
    EXPECT_EQ(cooldown->group, "g");
    EXPECT_EQ(cooldown->ticks, 0);
}

TEST(FrameTracker, UnreadableCompressedBodiesGoOnUnchanged) {
    Harness h;
    h.feed(to_play(true));
    // A data length above the maximum, a broken stream, a truncated one, an
    // empty body: each forwarded as it came and never inspected.
    Bytes above = ByteWriter().varint(8388609).raw({0x78, 0x9C, 1, 2, 3}).bytes;
    Bytes broken = ByteWriter().varint(20).raw({0x78, 0x9C, 0xFF, 0xFF, 0xFF}).bytes;
    // A readable cooldown would queue a message, so the empty drain below shows that the cut
    // stream was not inspected.
    Bytes packet = ByteWriter().varint(ids.cooldown).str("g").varint(5).bytes;
    Bytes z(64);
    uLongf zsize = z.size();
    compress(z.data(), &zsize, packet.data(), packet.size());
    // The data length is the true one, 4. Dropping six bytes removes the four-byte Adler-32
    // checksum and the last two bytes of the deflate data, so the stream has no end.
    Bytes truncated = ByteWriter()
                          .varint(static_cast<std::int32_t>(packet.size()))
                          .raw(std::span(z.data(), zsize - 6))
                          .bytes;
    Bytes stream;
    // These bodies are far below 128 bytes, so a length fits a single varint byte; the empty one
    // adds a lone 0.
    for (const Bytes& body : {above, broken, truncated, Bytes{}}) {
        stream.push_back(static_cast<std::uint8_t>(body.size()));
        stream.insert(stream.end(), body.begin(), body.end());
    }
    EXPECT_EQ(h.feed(stream), stream);
    EXPECT_TRUE(h.drain().empty());
    EXPECT_EQ(h.tracker->state(), ProxyStreamState::Play);
    // A short deflated packet (fewer than 8 bytes) is still recognised.
    const Bytes start = frame(ids.start_configuration, {}, true, true);
    EXPECT_EQ(h.feed(start), start);
    EXPECT_EQ(h.tracker->state(), ProxyStreamState::Configuration);
    ASSERT_EQ(h.events.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<hud::ConfigurationEntered>(*h.events[0]));
}

TEST(FrameTracker, AnOversizedFrameEndsTheStreamWithAReason) {
    for (bool compressed : {false, true}) {
        Harness h;
        h.feed(to_play(compressed));
        const Bytes before = frame(44, Bytes(8, 1), compressed);
        // Only the length is sent, so the refusal has to come before any of the body arrives. The
        // lengths are 2^23 + 1 for the plain layout and 2^24 for the compressed one.
        Bytes hostile = ByteWriter().varint(compressed ? 16777216 : 8388609).bytes;
        Bytes in = concat({before, hostile});
        Bytes out;
        // feed returns false and still fills `out`: the complete frame ahead of the bad length
        // goes out first, then the disconnect.
        EXPECT_FALSE(h.tracker->feed(in, out));
        ASSERT_GT(out.size(), before.size());
        EXPECT_EQ(Bytes(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(before.size())),
                  before);
        // The play disconnect (id 32) with the reason as a string tag.
        const Bytes tail(out.begin() + static_cast<std::ptrdiff_t>(before.size()), out.end());
        const std::string reason(texts::oversize_frame);
        Bytes want_payload = ByteWriter().u8(8).nbt_str(reason).bytes;
        EXPECT_EQ(tail, frame(32, want_payload, compressed));
    }
}

TEST(FrameTracker, PluginChannelPayloadsReachTheHookUnchanged) {
    using Seen = std::tuple<ProxyStreamState, std::string, Bytes>;
    std::vector<Seen> seen;
    auto [tx, rx] = platform::rt::channel<ProxyMessage>();
    ProxyInspector inspector;
    inspector.custom_payload = [&seen](ProxyStreamState state, std::string_view channel,
                                       std::span<const std::uint8_t> data) {
        seen.emplace_back(state, std::string(channel), Bytes(data.begin(), data.end()));
    };
    FrameTracker tracker(std::move(inspector), std::move(tx));
    const Bytes stream =
        concat({compression(0), frame(ids.login_finished, Bytes(16, 1), true),
                frame(ids.custom_payload_configuration,
                      ByteWriter().str("minecraft:brand").str("x").bytes, true),
                frame(ids.finish_configuration, {}, true),
                frame(ids.custom_payload_play,
                      ByteWriter().str("quenk:session").raw({'{', '}'}).bytes, true, true)});
    Bytes out;
    ASSERT_TRUE(tracker.feed(stream, out));
    EXPECT_EQ(out, stream);
    ASSERT_EQ(seen.size(), 2u);
    // The data is all that follows the channel name, so the text "x" arrives with its own length
    // byte, 1, in front.
    EXPECT_EQ(seen[0], (Seen{ProxyStreamState::Configuration, "minecraft:brand", Bytes{1, 'x'}}));
    EXPECT_EQ(seen[1], (Seen{ProxyStreamState::Play, "quenk:session", Bytes{'{', '}'}}));
}

TEST(FrameTracker, LevelParticlesBecomeAMessageWithACountNeverNegative) {
    Harness h(false);
    h.feed(to_play(false));
    ByteWriter w;
    // The body is two flags, then x = 2.0 (0x4000000000000000 as a double) with y and z at 0,
    // three zero floats, a speed of 1.0 (0x3F800000), the count -3 and the particle.
    w.u8(1).u8(0).be(0x4000000000000000ull, 8).be(0, 8).be(0, 8);
    w.be(0, 4).be(0, 4).be(0, 4).be(0x3F800000, 4).i32(-3).varint(0);  // angry_villager
    const Bytes particles = frame(ids.level_particles, w.bytes);
    EXPECT_EQ(h.feed(particles), particles);
    auto messages = h.drain();
    ASSERT_EQ(messages.size(), 1u);
    const auto& record = *std::get<proxy_message::Particles>(messages[0]).record;
    EXPECT_TRUE(record.override_limiter);
    EXPECT_EQ(record.pos.x, 2.0);
    EXPECT_EQ(record.max_speed, 1.0f);
    // -3 is raised to 0 and not wrapped to a huge unsigned value, while the forwarded packet keeps
    // it.
    EXPECT_EQ(record.count, 0u);
    // A body that does not read sends nothing.
    h.feed(frame(ids.level_particles, Bytes{1, 0}));
    // The drain above took the first message, so this one shows the short packet alone, which ends
    // after its two flags.
    EXPECT_TRUE(h.drain().empty());
}

// Pins ids that tests above write as plain numbers, such as 3 for login_compression.
// finish_configuration is 3 as well, so an id means something only together with the protocol
// state. Id 9 is no item packet and gives nothing.
TEST(FrameTracker, ItemPacketIndexes) {
    EXPECT_EQ(item_packet_index(18), ItemPacketKind::container_set_content);
    EXPECT_EQ(item_packet_index(20), ItemPacketKind::container_set_slot);
    EXPECT_EQ(item_packet_index(96), ItemPacketKind::set_cursor_item);
    EXPECT_EQ(item_packet_index(108), ItemPacketKind::set_player_inventory);
    EXPECT_EQ(item_packet_index(102), ItemPacketKind::set_equipment);
    EXPECT_EQ(item_packet_index(99), ItemPacketKind::set_entity_data);
    EXPECT_EQ(item_packet_index(9), std::nullopt);
    EXPECT_EQ(ids.start_configuration, 118u);
    EXPECT_EQ(ids.level_particles, 47u);
    EXPECT_EQ(ids.cooldown, 22u);
    EXPECT_EQ(ids.finish_configuration, 3u);
    EXPECT_EQ(ids.login_compression, 3u);
}

}  // namespace
