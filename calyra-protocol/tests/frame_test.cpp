/*
 * Follows a packet body through framing in both directions: read from a scripted source into a
 * ReadBuffer, cut out by its length prefix, decrypted and inflated, or deflated and sealed by the
 * writer. The small helpers build the wire bytes by hand, so most reader tests do not depend on
 * the writer. A read ends in an error, in an empty optional while a frame is incomplete, or in a
 * body. The buffer keeps unread bytes between calls, so calls on one stream must share it.
 * Threshold and cipher are passed with each call, which lets a test change them between frames.
 */
#include "calyra-protocol/read/frame.hpp"
#include "calyra-protocol/tests/source.hpp"
#include "calyra-protocol/write/frame.hpp"

#include "platform/log/log.hpp"
#include "testing/bytes.hpp"

#include <gtest/gtest.h>
#include <zlib.h>

#include <array>
#include <string>

namespace calyra_protocol {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testing::ScriptedSource;

Bytes varint(std::uint32_t v) {
    return quenk_testing::ByteWriter().varint(v).bytes;
}

Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// compressBound gives the worst-case size for the buffer. compress2 then stores the real length in
// n, and the resize cuts off the unused tail.
Bytes zlib(const Bytes& in) {
    uLongf n = compressBound(static_cast<uLong>(in.size()));
    Bytes out(n);
    EXPECT_EQ(compress2(out.data(), &n, in.data(), static_cast<uLong>(in.size()), 6), Z_OK);
    out.resize(n);
    return out;
}

// Adds the outer length only. For a compressed connection the caller puts the data length in front
// of the body first.
Bytes frame(const Bytes& body) {
    return cat({varint(static_cast<std::uint32_t>(body.size())), body});
}

// The result has two layers: the outer one tells an error from success, the inner one whether a
// whole frame had arrived.
Bytes body_of(tl::expected<std::optional<Bytes>, PacketReadError> r) {
    EXPECT_TRUE(r.has_value()) << r.error().display();
    EXPECT_TRUE(r->has_value());
    return r && *r ? **r : Bytes{};
}

TEST(FrameReader, LengthPrefixSplitAcrossReads) {
    const Bytes body(300, 7);  // a two-byte length prefix
    const Bytes wire = frame(body);
    ScriptedSource src;
    // 300 is 0xAC 0x02 as a VarInt, so the first read ends on a byte that announces another. That
    // byte has to stay buffered until the second call.
    src.data({wire[0]});
    src.would_block();
    src.data(Bytes(wire.begin() + 1, wire.end()));
    ReadBuffer buf;
    auto first = read_packet_body(src, buf, std::nullopt, nullptr);
    ASSERT_TRUE(first.has_value());
    EXPECT_FALSE(first->has_value());
    EXPECT_EQ(buf.unread().size(), 1u);  // nothing consumed
    EXPECT_EQ(body_of(read_packet_body(src, buf, std::nullopt, nullptr)), body);
    EXPECT_TRUE(buf.empty());
}

TEST(FrameReader, ThreeFramesFromOneRead) {
    const Bytes a{1, 2}, b(4000, 3), c{};
    ScriptedSource src;
    // The frames take 3, 4002 and 1 bytes and arrive together, so the later calls must be served
    // from the buffer and the read count stays at 1.
    src.data(cat({frame(a), frame(b), frame(c)}));
    ReadBuffer buf;
    EXPECT_EQ(body_of(read_packet_body(src, buf, std::nullopt, nullptr)), a);
    EXPECT_EQ(src.reads(), 1u);
    EXPECT_EQ(body_of(read_packet_body(src, buf, std::nullopt, nullptr)), b);
    EXPECT_EQ(body_of(read_packet_body(src, buf, std::nullopt, nullptr)), c);  // empty body
    EXPECT_EQ(src.reads(), 1u);
    EXPECT_TRUE(buf.empty());
    EXPECT_LE(buf.capacity(), 65536u);
}

TEST(FrameReader, EndOfStreamAndErrors) {
    ScriptedSource src;
    // The prefix announces five bytes and two arrive. The end of the stream turns this into an
    // error, where a source that would block only makes the reader wait.
    src.data({5, 1, 2});
    src.closed();
    ReadBuffer buf;
    auto r = read_packet_body(src, buf, std::nullopt, nullptr);
    ASSERT_FALSE(r.has_value());
    EXPECT_TRUE(r.error().is<read_error::ConnectionClosed>());
    EXPECT_EQ(r.error().display(), "Connection closed");

    ScriptedSource failing;
    failing.error();
    ReadBuffer buf2;
    auto e = read_packet_body(failing, buf2, std::nullopt, nullptr);
    ASSERT_FALSE(e.has_value());
    EXPECT_TRUE(e.error().is<read_error::IoError>());
}

TEST(FrameReader, OverlongFrameIsRefusedAtOnce) {
    // 8388608 is the largest length without compression, and the limit is higher once a threshold
    // is set. Only the prefix is queued: an accepted length leaves the reader waiting, a refused
    // one fails without a body.
    for (const auto& [threshold, len, refused] :
         std::vector<std::tuple<std::optional<std::uint32_t>, std::uint32_t, bool>>{
             {std::nullopt, 8388608, false},
             {std::nullopt, 8388609, true},
             {256u, 8388608 + 2000, false},
             {256u, 0xFFFFFFFFu, true},
         }) {
        ScriptedSource src;
        src.data(varint(len));
        ReadBuffer buf;
        auto r = read_packet_body(src, buf, threshold, nullptr);
        if (!refused) {
            ASSERT_TRUE(r.has_value()) << len;
            EXPECT_FALSE(r->has_value());
            continue;
        }
        ASSERT_FALSE(r.has_value()) << len;
        const auto* f = r.error().get_if<read_error::FrameSplitter>();
        ASSERT_NE(f, nullptr);
        const auto* bad = std::get_if<frame_error::BadLength>(&f->source.value);
        ASSERT_NE(bad, nullptr);
        EXPECT_EQ(bad->size, len);
        EXPECT_EQ(r.error().display(),
                  fmt::format("Packet is longer than {} bytes (is {})", bad->max, len));
    }
}

TEST(FrameReader, BufferStaysSmallWhenReadsEndMidFrame) {
    // 400 frames of 1000 bytes cut into reads of 777: every read ends inside
    // a frame, so the buffer never drains completely.
    Bytes wire;
    for (int i = 0; i < 400; ++i) {
        const auto f = frame(Bytes(1000, static_cast<std::uint8_t>(i)));
        wire.insert(wire.end(), f.begin(), f.end());
    }
    ScriptedSource src;
    // Each frame takes 1002 bytes, 400800 in all. That is not a multiple of 777, so std::min keeps
    // the last piece, 645 bytes, inside the wire.
    for (std::size_t at = 0; at < wire.size(); at += 777)
        src.data(
            Bytes(wire.begin() + static_cast<std::ptrdiff_t>(at),
                  wire.begin() + static_cast<std::ptrdiff_t>(std::min(at + 777, wire.size()))));
    ReadBuffer buf;
    std::size_t peak = 0;
    for (int i = 0; i < 400; ++i) {
        auto r = read_packet_body(src, buf, std::nullopt, nullptr);
        ASSERT_TRUE(r.has_value() && r->has_value());
        // The fill byte wraps after 255 but always differs between neighbouring frames, so a
        // skipped or repeated frame is noticed.
        EXPECT_EQ((**r)[0], static_cast<std::uint8_t>(i));
        peak = std::max(peak, buf.capacity());
    }
    // The bound is made of one frame and one socket read, so it does not grow with the number of
    // frames.
    EXPECT_LE(peak, 2 * (1002 + kSocketReadSize));
}

TEST(FrameReader, PacketIdOfAnEmptyBody) {
    calyra_buf::Cursor empty(nullptr, 0);
    auto r = read_packet_id(empty);
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error().display(), "Couldn't read packet id");
    // 0x80 contributes 0 and announces another byte, and 0x01 then contributes 1 times 128, giving
    // 128. The 7 is not part of the id.
    const Bytes body{0x80, 0x01, 7};
    calyra_buf::Cursor c(body);
    EXPECT_EQ(read_packet_id(c), 128u);
}

TEST(Inflate, DataLengthRules) {
    const Bytes packet(300, 9);
    struct Case {
        const char* what;
        Bytes frame_body;
        std::uint32_t threshold;
        std::string error;  // empty: inflates to `packet`
    };
    // Each body starts with its data length, where 0 means stored. A length equal to the threshold
    // is accepted and one below it is refused. The two size cases carry a stream that really holds
    // 300 bytes, yet the error names the declared size. The lone 0x80 announces a byte that never
    // comes.
    const std::vector<Case> cases{
        {"stored, longer than the threshold", cat({varint(0), packet}), 256, ""},
        {"equal to the threshold", cat({varint(300), zlib(packet)}), 300, ""},
        {"below", cat({varint(255), zlib(packet)}), 256,
         "Badly compressed packet - size of 255 is below server threshold of 256"},
        {"above the maximum", cat({varint(8388609), zlib(packet)}), 256,
         "Badly compressed packet - size of 8388609 is larger than protocol maximum of 8388608"},
        {"no data length", {0x80}, 256, "Couldn't read VarInt length for data"},
        {"corrupt stream", cat({varint(300), Bytes{1, 2, 3, 4}}), 256, "Io error"},
    };
    for (const auto& c : cases) {
        auto r = inflate_body(c.frame_body, c.threshold);
        if (c.error.empty()) {
            ASSERT_TRUE(r.has_value()) << c.what;
            EXPECT_EQ(*r, packet) << c.what;
        } else {
            ASSERT_FALSE(r.has_value()) << c.what;
            EXPECT_EQ(r.error().display(), c.error) << c.what;
        }
    }
}

TEST(Inflate, ExactlyTheDeclaredSize) {
    // The maximum itself is still allowed, which is the counterpart of the 8388609 refused above.
    const Bytes big(8388608, 1);
    auto max = inflate_body(cat({varint(8388608), zlib(big)}), 256);
    ASSERT_TRUE(max.has_value());
    EXPECT_EQ(max->size(), 8388608u);

    // A bomb: a kilobyte of stream claiming 1000 bytes but holding 8 MiB.
    auto bomb = inflate_body(cat({varint(1000), zlib(big)}), 256);
    ASSERT_FALSE(bomb.has_value());
    EXPECT_TRUE(std::holds_alternative<decompress_error::Io>(bomb.error().value));

    const Bytes small(500, 2);
    // This stream is intact but yields 500 bytes where 600 were declared, so too little output is
    // an error just like too much.
    auto shorter = inflate_body(cat({varint(600), zlib(small)}), 256);
    ASSERT_FALSE(shorter.has_value());
    EXPECT_EQ(shorter.error().display(), "Io error");

    auto z = zlib(small);
    z.resize(z.size() / 2);
    auto truncated = inflate_body(cat({varint(500), z}), 256);
    ASSERT_FALSE(truncated.has_value());
    EXPECT_EQ(truncated.error().display(), "Io error");
}

TEST(FrameAt, FindsAFrameInPlaceOrWaits) {
    const Bytes two = cat({frame({1, 2, 3}), frame({4})});
    auto first = frame_at(two, std::nullopt);
    ASSERT_TRUE(first.has_value() && first->has_value());
    // The size counts the prefix as well, one byte plus three, so it tells how far to advance. The
    // body points into the input and is valid only as long as that lives.
    EXPECT_EQ((*first)->size, 4u);
    EXPECT_EQ((*first)->body.data(), two.data() + 1);
    EXPECT_EQ(Bytes((*first)->body.begin(), (*first)->body.end()), (Bytes{1, 2, 3}));

    // A cut prefix or a cut body is not a frame yet.
    for (const Bytes& cut : {Bytes{}, Bytes{0x80}, Bytes{3, 1, 2}}) {
        auto r = frame_at(cut, std::nullopt);
        ASSERT_TRUE(r.has_value());
        EXPECT_FALSE(r->has_value()) << cut.size();
    }

    // An announced length above the maximum fails before its bytes arrive.
    const auto over = frame_at(varint(static_cast<std::uint32_t>(max_frame_length(256)) + 1), 256);
    ASSERT_FALSE(over.has_value());
    EXPECT_TRUE(std::holds_alternative<frame_error::BadLength>(over.error().value));
}

TEST(Inflate, PrefixStopsAtTheLimit) {
    Bytes packet(100000);
    // The first five bytes are 0, 7, 14, 21 and 28, all different, so a prefix taken from the
    // wrong place would not match.
    for (std::size_t i = 0; i < packet.size(); ++i) packet[i] = static_cast<std::uint8_t>(i * 7);
    const Bytes want(packet.begin(), packet.begin() + 5);
    std::vector<std::uint8_t> scratch;

    const Bytes stored = cat({varint(0), packet});
    auto in_place = inflate_body_prefix(stored, 5, scratch);
    ASSERT_TRUE(in_place.has_value());
    // A stored packet is not copied: the result points into the input just behind the one-byte
    // data length, so the input has to outlive it.
    EXPECT_EQ(in_place->data(), stored.data() + 1);
    EXPECT_EQ(Bytes(in_place->begin(), in_place->end()), want);

    // The frame body passed here is a temporary that is gone after this line, so the result has to
    // live in scratch. It changes again when scratch is reused.
    auto inflated = inflate_body_prefix(cat({varint(100000), zlib(packet)}), 5, scratch);
    ASSERT_TRUE(inflated.has_value());
    EXPECT_EQ(Bytes(inflated->begin(), inflated->end()), want);
    EXPECT_EQ(scratch.size(), 5u);

    // A packet shorter than the limit comes whole.
    auto whole = inflate_body_prefix(cat({varint(3), zlib({9, 8, 7})}), 5, scratch);
    ASSERT_TRUE(whole.has_value());
    EXPECT_EQ(Bytes(whole->begin(), whole->end()), (Bytes{9, 8, 7}));

    // The three inputs have no data length, a declared length above the maximum, and a stream that
    // is not valid zlib.
    for (const Bytes& bad :
         {Bytes{}, cat({varint(8388609), zlib(packet)}), cat({varint(100000), Bytes{1, 2, 3, 4}})})
        EXPECT_FALSE(inflate_body_prefix(bad, 5, scratch).has_value()) << bad.size();
}

TEST(FrameReader, DecompressErrorConsumesOnlyItsFrame) {
    ScriptedSource src;
    const Bytes good{0x21, 5};
    // The first frame declares 100 bytes, below the threshold, and the second is stored. The next
    // call can find the second only if the failed frame was removed from the buffer whole.
    src.data(cat({frame(cat({varint(100), zlib(Bytes(100, 0))})), frame(cat({varint(0), good}))}));
    ReadBuffer buf;
    auto r = read_packet_body(src, buf, 256u, nullptr);
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error().display(),
              "Badly compressed packet - size of 100 is below server threshold of 256");
    EXPECT_EQ(body_of(read_packet_body(src, buf, 256u, nullptr)), good);
}

TEST(FrameWriter, ThresholdDecidesCompression) {
    // The sizes sit on both sides of the threshold: 255 bytes are stored behind a 0, and 256 are
    // compressed.
    const Bytes small(255, 4), exact(256, 4);
    const auto a = deflate_body(small, 256);
    EXPECT_EQ(a, cat({varint(0), small}));
    const auto b = deflate_body(exact, 256);
    // 256 takes two bytes as a VarInt, so the comparison covers exactly the data length and not
    // the stream behind it.
    EXPECT_EQ(Bytes(b.begin(), b.begin() + 2), varint(256));
    auto back = inflate_body(b, 256);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, exact);

    EXPECT_EQ(build_frame(small, std::nullopt, nullptr), frame(small));
    // Data length 0 means stored, so even a threshold of 0 stores nothing compressed.
    EXPECT_EQ(deflate_body(Bytes{}, 0), varint(0));
    // The outer length counts the data length byte too: 1 plus 255 makes 256.
    EXPECT_EQ(build_frame(small, 256u, nullptr), frame(a));
}

TEST(FrameReader, EncryptionSwitchedOnBetweenFrames) {
    std::array<std::uint8_t, 16> secret{};
    for (std::size_t i = 0; i < 16; ++i) secret[i] = static_cast<std::uint8_t>(i * 11 + 3);
    // The cipher carries its state from byte to byte, so both ends must process the same bytes in
    // the same order from the start.
    Aes128Cfb8 enc(secret, Aes128Cfb8::Direction::Encrypt);
    const Bytes before{0x03, 0x80, 0x02}, after(1000, 0x42);
    const Bytes plain_frame = build_frame(before, std::nullopt, nullptr);
    const Bytes sealed = build_frame(after, 256u, &enc);
    EXPECT_NE(sealed, build_frame(after, 256u, nullptr));  // the prefix is encrypted too

    ScriptedSource src;
    src.data(plain_frame);
    // The pause separates the two reads, so no sealed byte is in the buffer before the call that
    // is given the cipher.
    src.would_block();
    src.data(sealed);
    ReadBuffer buf;
    EXPECT_EQ(body_of(read_packet_body(src, buf, std::nullopt, nullptr)), before);
    auto none = read_packet_body(src, buf, std::nullopt, nullptr);
    ASSERT_TRUE(none.has_value());
    EXPECT_FALSE(none->has_value());
    Aes128Cfb8 dec(secret, Aes128Cfb8::Direction::Decrypt);
    // The threshold and the cipher both take effect with this frame, while the buffer stays the
    // same.
    EXPECT_EQ(body_of(read_packet_body(src, buf, 256u, &dec)), after);
}

TEST(FrameTrace, CutsLongBodiesAndHidesTheSessionChannel) {
    EXPECT_EQ(trace_bytes(Bytes{1, 2, 255}, true), "[1, 2, 255]");
    const Bytes five_hundred(500, 1), longer(501, 1);
    EXPECT_EQ(trace_bytes(five_hundred, true).find("..."), std::string::npos);
    const auto cut = trace_bytes(longer, true);
    EXPECT_EQ(cut.substr(cut.size() - 4), "]...");
    // 499 commas separate 500 numbers, so exactly the first 500 bytes are shown. Passing false
    // instead prints all 501.
    EXPECT_EQ(std::count(cut.begin(), cut.end(), ','), 499);
    EXPECT_EQ(trace_bytes(longer, false).find("..."), std::string::npos);

    const std::string channel = "quenk:session";
    // 24 is the packet id and 13 the length of the channel name that follows it.
    Bytes payload{24, 13};
    payload.insert(payload.end(), channel.begin(), channel.end());
    const std::string secret = "token-abc";
    payload.insert(payload.end(), secret.begin(), secret.end());
    const auto shown = trace_bytes(payload, true);
    // Bytes are printed as decimal numbers, so the token would show up as "116, 111". The channel
    // name does not contain that pair, so a match could come only from the token.
    EXPECT_EQ(shown.find(std::to_string(static_cast<int>('t')) + ", " +
                         std::to_string(static_cast<int>('o'))),
              std::string::npos);
    EXPECT_NE(shown.find("redacted"), std::string::npos);

    // The capture has to exist before the read that logs the line. The logged bytes are the body
    // alone, without the length prefix 2.
    platform::log::ScopedCapture capture;
    ScriptedSource src;
    src.data(frame(Bytes{7, 8}));
    ReadBuffer buf;
    (void)read_packet_body(src, buf, std::nullopt, nullptr);
    EXPECT_TRUE(capture.contains(platform::log::Level::Trace, "calyra_protocol::read",
                                 "Reading packet with bytes: [7, 8]"));
}

}  // namespace
}  // namespace calyra_protocol
