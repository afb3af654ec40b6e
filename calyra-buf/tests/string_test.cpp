/*
 * Checks the length-prefixed string and byte array functions at their limits and on malformed
 * input, then the text forms of the read errors. The string tests follow the order in which the
 * reader works: length against the maximum, length against the bytes left, then UTF-8 validity.
 * The cursor position after an error tells which step refused, since the payload is taken only
 * once both length checks have passed. Writers check their limit before appending anything.
 */
#include "calyra-buf/string.hpp"

#include "calyra-buf/varint.hpp"
#include "platform/base/text.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace calyra_buf {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The claimed length and the number of bytes that follow are separate, so a test can build a
// truncated field: with_length(5, 3) gives the prefix 05 and only three bytes. The default fill is
// ASCII, which keeps UTF-8 validation from failing first.
Bytes with_length(std::uint32_t length, std::size_t actual, std::uint8_t fill = 'a') {
    WriteBuf b;
    write_varint_u32(length, b);
    b.insert(b.end(), actual, fill);
    return b;
}

TEST(String, LengthLimitIsFourBytesPerCharacter) {
    const std::uint32_t max_bytes = 4 * 32767;
    // The limit is inclusive: the reader refuses only a length greater than 4 * 32767 = 131068.
    Bytes at_limit = with_length(max_bytes, max_bytes);
    Cursor ok(at_limit);
    auto s = read_string(ok);
    ASSERT_TRUE(s) << s.error().display();
    EXPECT_EQ(s->size(), max_bytes);
    EXPECT_TRUE(ok.at_end());

    // All the claimed bytes are present, so the length limit is the only possible reason for the
    // error.
    Bytes over = with_length(max_bytes + 1, max_bytes + 1);
    Cursor bad(over);
    auto e = read_string(bad);
    ASSERT_FALSE(e);
    EXPECT_EQ(e.error(), BufReadError(buf_error::StringLengthTooLong{max_bytes + 1, max_bytes}));
    EXPECT_EQ(e.error().display(),
              "The received encoded string buffer length is longer than maximum allowed (131069 > "
              "131068)");
    EXPECT_EQ(bad.position(), 3u);  // just after the length

    // The error carries the limit in bytes, not the argument in characters: 16 * 4 = 64, and 200
    // exceeds it.
    Bytes small = with_length(200, 200);
    Cursor sc(small);
    auto e16 = read_string_max(sc, 16);
    ASSERT_FALSE(e16);
    EXPECT_EQ(e16.error().debug(), "StringLengthTooLong { length: 200, max_length: 64 }");
}

TEST(String, ShortDataIsUnexpectedEof) {
    Bytes five_three = with_length(5, 3);
    Cursor c(five_three);
    auto e = read_string(c);
    ASSERT_FALSE(e);
    EXPECT_EQ(e.error(), BufReadError(buf_error::UnexpectedEof{5, 3}));
    EXPECT_EQ(e.error().display(), "Tried to read 5 bytes but there were only 3");
    // Only the one-byte length is consumed; the three bytes present stay unread because the check
    // comes before the take.
    EXPECT_EQ(c.position(), 1u);
}

TEST(String, BorrowedViewAndOwnedCopies) {
    // Only the prefix is written here. The payload is added by hand so that a trailing Z can show
    // that the read stops after three bytes.
    Bytes b = with_length(3, 0);
    b.insert(b.end(), {'a', 'b', 'c', 'Z'});
    Cursor c(b);
    auto view = read_string_max(c, 3);
    ASSERT_TRUE(view);
    EXPECT_EQ(*view, "abc");
    // The view points into b just past the one-byte length, which proves that nothing was copied.
    // It is therefore valid only while b lives and does not reallocate.
    EXPECT_EQ(reinterpret_cast<const std::uint8_t*>(view->data()), b.data() + 1);
    EXPECT_EQ(c.position(), 4u);
    Cursor c2(b);
    EXPECT_EQ(*read_string_max_owned(c2, 3), "abc");
    Cursor c3(b);
    EXPECT_EQ(*read_string_boxed(c3), "abc");
}

TEST(String, InvalidUtf8CarriesBytesAndLossyText) {
    // C3 opens a two-byte sequence, but 28 is "(" and cannot continue it. Only C3 is replaced in
    // the lossy text, and the parenthesis survives.
    Bytes b{0x02, 0xC3, 0x28};
    Cursor c(b);
    auto e = read_string(c);
    ASSERT_FALSE(e);
    const auto* bad = e.error().get_if<buf_error::InvalidUtf8>();
    ASSERT_NE(bad, nullptr);
    EXPECT_EQ(bad->bytes, (Bytes{0xC3, 0x28}));
    EXPECT_EQ(bad->lossy, "\xEF\xBF\xBD(");
    EXPECT_EQ(e.error().display(), "Invalid UTF-8: [195, 40] (lossy: \"\xEF\xBF\xBD(\")");
    // Unlike a length error, this one leaves the cursor after the payload, since the bytes are
    // taken before they are validated.
    EXPECT_EQ(c.position(), 3u);

    // A hostile payload stays bounded in the message.
    Bytes big = with_length(100000, 100000, 0xFF);
    // 100000 is below the limit of 131068, so the read gets as far as validation, where the first
    // FF already fails.
    Cursor cb(big);
    auto eb = read_string(cb);
    ASSERT_FALSE(eb);
    EXPECT_LT(eb.error().display().size(), 1000u);
    EXPECT_LT(eb.error().debug().size(), 1000u);
}

TEST(Utf8, StringReaderRefusesInvalidTextAndShowsItLossily) {
    struct Case {
        std::string bytes;
        bool valid;
        // For valid input this is the text itself, so the same column serves as the expected
        // result of a successful read.
        std::string lossy;
    };
    const std::string r = "\xEF\xBF\xBD";
    // The number of replacements follows the maximal invalid prefixes. After ED a second byte of
    // A0 is out of range, so ED, A0 and 80 are each replaced alone, giving three. E2 82 is a
    // correct start that merely ends early, so it gives one. The strings with an embedded NUL need
    // an explicit size, because construction from a plain literal would stop at the NUL.
    const Case cases[] = {
        {"plain ascii text that is longer than eight", true,
         "plain ascii text that is longer than eight"},
        {"\xC3\xA7", true, "\xC3\xA7"},
        {"\xF0\x9F\x98\x80", true, "\xF0\x9F\x98\x80"},
        {"\xED\xA0\x80", false, r + r + r},          // surrogate
        {"\xC0\x80", false, r + r},                  // overlong NUL
        {"\xF4\x90\x80\x80", false, r + r + r + r},  // above U+10FFFF
        {"\xE2\x82", false, r},                      // cut short: one replacement
        {"a\xF0\x9F\x98", false, "a" + r},
        {std::string("\0x", 2), true, std::string("\0x", 2)},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(platform::text::quoted(tc.bytes));
        WriteBuf b;
        write_varint_u32(static_cast<std::uint32_t>(tc.bytes.size()), b);
        b.insert(b.end(), tc.bytes.begin(), tc.bytes.end());
        Cursor c(b);
        const auto s = read_string(c);
        ASSERT_EQ(s.has_value(), tc.valid);
        if (tc.valid) {
            EXPECT_EQ(*s, tc.lossy);
        } else {
            const auto* e = s.error().get_if<buf_error::InvalidUtf8>();
            ASSERT_NE(e, nullptr);
            EXPECT_EQ(e->lossy, tc.lossy);
        }
    }
}

TEST(ByteVec, NegativeLengthIsAnEnormousCount) {
    // The five bytes decode to -1, which widens to 2^64 - 1. That exceeds the two bytes left, so
    // the read fails before a vector of that size is ever requested.
    Bytes b{0xFF, 0xFF, 0xFF, 0xFF, 0x0F, 1, 2};
    Cursor c(b);
    auto e = read_byte_vec(c);
    ASSERT_FALSE(e);
    EXPECT_EQ(e.error(), BufReadError(buf_error::UnexpectedEof{18446744073709551615ull, 2}));
    EXPECT_EQ(c.position(), 5u);

    WriteBuf out;
    write_byte_vec(Bytes{9, 8, 7}, out);
    Cursor r(out);
    EXPECT_EQ(*read_byte_box(r), (Bytes{9, 8, 7}));
}

TEST(WriteString, RefusesMoreBytesThanTheMaximum) {
    WriteBuf b;
    ASSERT_TRUE(write_string_max("abcdefghijklmnop", b, 16));
    // One length byte plus 16 of text: a text of exactly the maximum is accepted.
    EXPECT_EQ(b.size(), 17u);
    b.clear();
    // Eight two-byte characters and one ASCII: 9 characters but 17 bytes.
    const std::string seventeen =
        "\xC3\xA7\xC3\xA7\xC3\xA7\xC3\xA7\xC3\xA7\xC3\xA7\xC3\xA7\xC3\xA7x";
    auto r = write_string_max(seventeen, b, 16);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().display(), "String too big (was 17 bytes encoded, max 16)");
    // The size is checked before the length is written, so a refusal leaves no stray prefix.
    EXPECT_TRUE(b.empty());

    const std::string exact(32767, 'q');
    ASSERT_TRUE(write_string(exact, b));
    // 32767 is fifteen one bits, split into groups of 7, 7 and 1: FF, FF, 01.
    EXPECT_EQ(Bytes(b.begin(), b.begin() + 3), (Bytes{0xFF, 0xFF, 0x01}));
    // The writer counts 32767 as bytes, while read_string accepts up to four times as many, so one
    // more ASCII character is already refused.
    EXPECT_FALSE(write_string(exact + "q", b));
}

TEST(BufReadError, MessagesOfTheCarriedCases) {
    struct Case {
        BufReadError error;
        std::string display;
        std::string debug;
    };
    // The JSON and NBT errors convert to BufReadError here, and their own messages become its
    // display text, while the debug text wraps them in a named source.
    const Case cases[] = {
        {buf_error::InvalidVarInt{}, "Invalid VarInt", "InvalidVarInt"},
        {buf_error::CouldNotReadBytes{}, "Error reading bytes", "CouldNotReadBytes"},
        {buf_error::VecLengthTooLong{9, 4},
         "The received Vec length is longer than maximum allowed (9 > 4)",
         "VecLengthTooLong { length: 9, max_length: 4 }"},
        {buf_error::UnexpectedEnumVariant{-3}, "Unexpected enum variant -3",
         "UnexpectedEnumVariant { id: -3 }"},
        {buf_error::UnexpectedStringEnumVariant{"foo"}, "Unexpected enum variant foo",
         "UnexpectedStringEnumVariant { id: \"foo\" }"},
        {buf_error::Custom{"Expected compound tag"}, "Expected compound tag",
         "Custom(\"Expected compound tag\")"},
        {JsonError{"expected value", std::pair<std::size_t, std::size_t>{1, 5}},
         "expected value at line 1 column 5",
         "Deserialization { source: \"expected value at line 1 column 5\" }"},
        {NbtReadError::invalid_root_type(3), "Invalid root type 3",
         "Nbt { source: InvalidRootType(3) }"},
        {DeserializeError::missing_field(), "Missing field",
         "DeserializeNbt { source: MissingField }"},
        {DeserializeError::mismatched_field_type("effects"), "Mismatched type for effects",
         "DeserializeNbt { source: MismatchedFieldType(\"effects\") }"},
        {DeserializeError::unknown_field("a\"b"), "Unknown field \"a\\\"b\"",
         "DeserializeNbt { source: UnknownField(\"a\\\"b\") }"},
    };
    for (const auto& tc : cases) {
        EXPECT_EQ(tc.error.display(), tc.display);
        EXPECT_EQ(tc.error.debug(), tc.debug);
        // Formatting through fmt must give the display text, not the debug text.
        EXPECT_EQ(fmt::format("{}", tc.error), tc.display);
    }
    EXPECT_EQ(quoted("a\n\t\x01\x7f\\"), "\"a\\n\\t\\u{1}\\u{7f}\\\\\"");
}

}  // namespace
}  // namespace calyra_buf
