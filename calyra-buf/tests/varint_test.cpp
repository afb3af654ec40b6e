/*
 * Checks VarInt and VarLong decoding and encoding against fixed byte sequences, then by round
 * trips over many values. Reads are judged by the cursor position as well as the value, since a
 * decoder that consumes one byte too many would spoil the next field. The two formats differ on
 * truncated input: a VarInt reports an Io error, a VarLong its own InvalidVarLong.
 */
#include "calyra-buf/varint.hpp"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace calyra_buf {
namespace {

using Bytes = std::vector<std::uint8_t>;

struct VarIntCase {
    Bytes bytes;
    std::int32_t value;
    // May be less than the size of bytes: the fifth byte ends a VarInt whatever its high bit says.
    std::size_t consumed;
};

TEST(VarInt, ReadsTheListedEncodings) {
    // In the INT32_MIN case the fifth byte, 08, has only bit 3 set, which lands on bit 28 + 3 =
    // 31.
    const VarIntCase cases[] = {
        {{0x00}, 0, 1},
        {{0x7F}, 127, 1},
        {{0x80, 0x01}, 128, 2},
        {{0xFF, 0xFF, 0xFF, 0xFF, 0x07}, 2147483647, 5},
        {{0xFF, 0xFF, 0xFF, 0xFF, 0x0F}, -1, 5},
        {{0x80, 0x80, 0x80, 0x80, 0x08}, INT32_MIN, 5},
        // The fifth byte is taken whole: its high bit asks for nothing more.
        {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x42}, -1, 5},
        {{0x80, 0x80, 0x80, 0x80, 0x80, 0x01}, 0, 5},
    };
    for (const auto& tc : cases) {
        // Alone, and followed by bytes with their high bit set, so that the
        // word-wide decoding of long buffers is checked too.
        Bytes padded = tc.bytes;
        // Eight extra bytes guarantee the eight that the word path needs, while the unpadded cases
        // have at most six and use the byte loop.
        padded.insert(padded.end(), 8, 0xFF);
        for (const Bytes& bytes : {tc.bytes, padded}) {
            Cursor c(bytes);
            auto v = read_varint(c);
            ASSERT_TRUE(v) << v.error().display();
            EXPECT_EQ(*v, tc.value);
            EXPECT_EQ(c.position(), tc.consumed);
        }
    }
    Bytes minus_one{0xFF, 0xFF, 0xFF, 0xFF, 0x0F};
    Cursor c(minus_one);
    EXPECT_EQ(*read_varint_u32(c), 0xFFFFFFFFu);
}

TEST(VarInt, EndOfDataIsIoAndMovesToTheEnd) {
    // Nothing at all, one byte asking for a second, and four asking for a fifth.
    for (const Bytes& bytes : {Bytes{}, Bytes{0x80}, Bytes{0xFF, 0xFF, 0xFF, 0xFF}}) {
        Cursor c(bytes);
        auto v = read_varint(c);
        ASSERT_FALSE(v);
        EXPECT_TRUE(v.error().is<buf_error::Io>());
        EXPECT_EQ(v.error().display(), "failed to fill whole buffer");
        EXPECT_EQ(c.position(), bytes.size());
    }
    // A position set past the end reads as end of data too.
    Bytes one{1};
    Cursor past(one, 7);
    EXPECT_FALSE(read_varint(past));
}

TEST(VarLong, ReadsTenthByteAsBit63Only) {
    // Nine bytes of FF fill bits 0 to 62. The tenth is shifted by 63, so 01 and 7F both add just
    // bit 63 and give -1.
    Bytes nine_ff_01(9, 0xFF);
    nine_ff_01.push_back(0x01);
    Bytes nine_ff_7f(9, 0xFF);
    nine_ff_7f.push_back(0x7F);
    nine_ff_7f.push_back(0x33);  // left unread
    for (const Bytes& bytes : {nine_ff_01, nine_ff_7f}) {
        Cursor c(bytes);
        auto v = read_varlong(c);
        ASSERT_TRUE(v);
        EXPECT_EQ(*v, -1);
        EXPECT_EQ(c.position(), 10u);
    }
    Bytes empty, cut{0x80, 0x80};
    for (const Bytes& bytes : {empty, cut}) {
        Cursor c(bytes);
        auto v = read_varlong(c);
        ASSERT_FALSE(v);
        EXPECT_TRUE(v.error().is<buf_error::InvalidVarLong>());
        EXPECT_EQ(v.error().display(), "Invalid VarLong");
        EXPECT_EQ(c.position(), bytes.size());
    }
}

TEST(VarInt, WritesTheListedEncodings) {
    WriteBuf b;
    write_varint(-1, b);
    EXPECT_EQ(b, (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0x0F}));
    b.clear();
    write_varint(0, b);
    EXPECT_EQ(b, Bytes{0x00});
    b.clear();
    write_varint(INT32_MIN, b);
    EXPECT_EQ(b, (Bytes{0x80, 0x80, 0x80, 0x80, 0x08}));
    b.clear();
    write_varlong(-1, b);
    // 64 bits are nine groups of seven plus one bit, hence the final 01.
    Bytes expected(9, 0xFF);
    expected.push_back(0x01);
    EXPECT_EQ(b, expected);
}

TEST(VarInt, EveryValueRoundTrips) {
    // The fixed seed makes each run test the same values.
    std::mt19937_64 rng(7);
    std::vector<std::int64_t> values{0,         1,   -1,  INT64_MIN, INT64_MAX, INT32_MIN,
                                     INT32_MAX, 127, 128, 16383,     16384};
    // The random shift spreads the values over all magnitudes; unshifted 64-bit numbers would
    // hardly ever have a short encoding.
    for (int i = 0; i < 2000; ++i)
        values.push_back(static_cast<std::int64_t>(rng() >> (rng() % 64)));
    for (std::int64_t v : values) {
        WriteBuf b;
        const auto v32 = static_cast<std::int32_t>(v);
        write_varint(v32, b);
        // Must come before the VarLong is appended, while the buffer holds the VarInt alone.
        EXPECT_EQ(b.size(), varint_size(static_cast<std::uint32_t>(v32)));
        write_varlong(v, b);
        Cursor c(b);
        EXPECT_EQ(*read_varint(c), v32);
        EXPECT_EQ(*read_varlong(c), v);
        EXPECT_TRUE(c.at_end());
    }
}

}  // namespace
}  // namespace calyra_buf
