/*
 * Checks that fixed-width numbers, booleans and UUIDs keep their byte order and value when written
 * to a buffer and read back. Reads share one cursor, so each starts where the last one stopped and
 * must follow the order of the writes. Short input must give an error and leave the cursor at the
 * end.
 */
#include "calyra-buf/primitives.hpp"

#include "platform/log/log.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace calyra_buf {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(Fixed, BigEndianBothWays) {
    WriteBuf b;
    write_i16_be(-2, b);
    write_u32_be(0x01020304u, b);
    write_i64_be(-1, b);
    write_f32_be(1.5f, b);
    write_f64_be(-0.0, b);
    write_i8(-128, b);
    EXPECT_EQ(Bytes(b.begin(), b.begin() + 6), (Bytes{0xFF, 0xFE, 0x01, 0x02, 0x03, 0x04}));
    // The float starts at offset 14, after 2 + 4 + 8 bytes of integers.
    EXPECT_EQ(Bytes(b.begin() + 14, b.begin() + 18), (Bytes{0x3F, 0xC0, 0x00, 0x00}));

    Cursor c(b);
    EXPECT_EQ(*read_i16_be(c), -2);
    EXPECT_EQ(*read_u32_be(c), 0x01020304u);
    EXPECT_EQ(*read_i64_be(c), -1);
    EXPECT_EQ(*read_f32_be(c), 1.5f);
    const double z = *read_f64_be(c);
    // -0.0 == 0.0 holds, so only the sign bit shows that the sign survived.
    EXPECT_TRUE(z == 0.0 && std::signbit(z));
    EXPECT_EQ(*read_i8(c), -128);
    EXPECT_TRUE(c.at_end());
}

TEST(Fixed, ShortValueTakesNothingAndEndsAtTheEnd) {
    Bytes three{1, 2, 3};
    // With a vector the second argument is the start position: two bytes remain where four are
    // needed.
    Cursor c(three, 1);
    auto v = read_i32_be(c);
    ASSERT_FALSE(v);
    EXPECT_EQ(v.error().display(), "failed to fill whole buffer");
    EXPECT_EQ(c.position(), 3u);
}

TEST(Bool, AnyNonZeroIsTrueAndAboveOneWarns) {
    platform::log::ScopedCapture cap;
    Bytes bytes{0, 1, 2};
    Cursor c(bytes);
    EXPECT_FALSE(*read_bool(c));
    EXPECT_TRUE(*read_bool(c));
    EXPECT_TRUE(cap.records().empty());
    EXPECT_TRUE(*read_bool(c));
    EXPECT_TRUE(cap.contains(platform::log::Level::Warn, "calyra_buf::impls::primitives",
                             "Boolean value was not 0 or 1, but 2"));
    EXPECT_FALSE(read_bool(c));
}

TEST(Uuid, WireOrderAndText) {
    Bytes bytes;
    // Each byte is 0x11 * i, giving 00, 11, 22 up to FF, so a swapped byte shows in the text.
    for (int i = 0; i < 16; ++i) bytes.push_back(static_cast<std::uint8_t>(0x10 * (i % 16) + i));
    Cursor c(bytes);
    auto u = read_uuid(c);
    ASSERT_TRUE(u);
    EXPECT_EQ(u->to_string(), "00112233-4455-6677-8899-aabbccddeeff");
    EXPECT_EQ(u->most_significant(), 0x0011223344556677ull);
    EXPECT_EQ(Uuid::from_halves(u->most_significant(), u->least_significant()), *u);
    WriteBuf out;
    write_uuid(*u, out);
    EXPECT_EQ(out, bytes);

    Cursor short_c(bytes.data(), 15);
    EXPECT_FALSE(read_uuid(short_c));
    EXPECT_EQ(short_c.position(), 15u);
}

}  // namespace
}  // namespace calyra_buf
