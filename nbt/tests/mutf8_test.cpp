#include "nbt/mutf8.hpp"
#include "nbt/mutf8_key.hpp"

#include <gtest/gtest.h>

#include <string>

namespace nbt {
namespace {

using namespace std::string_literals;

TEST(Mutf8, EncodesNulAndCharactersOutsideTheBasicPlane) {
    struct Case {
        std::string text, mutf8;
    };
    const Case cases[] = {
        {"abc", "abc"},
        {"A\0B"s,
         "A\xC0\x80"
         "B"},
        {"\xF0\x9F\x98\x80", "\xED\xA0\xBD\xED\xB8\x80"},  // U+1F600
        {"\xF4\x8F\xBF\xBF", "\xED\xAF\xBF\xED\xBF\xBF"},  // U+10FFFF
        {"\xC3\xA7\xE2\x82\xAC", "\xC3\xA7\xE2\x82\xAC"},  // 2- and 3-byte sequences stay
        // Long enough for the word-wise scan, with the zero in the last word.
        {"0123456789abcdef\0"s, "0123456789abcdef\xC0\x80"},
        {"\xF0\x9F\x98\x80 in a longer text", "\xED\xA0\xBD\xED\xB8\x80 in a longer text"},
        {"", ""},
    };
    for (const auto& tc : cases) {
        EXPECT_EQ(to_mutf8(tc.text).bytes(), tc.mutf8);
        EXPECT_EQ(needs_mutf8_conversion(tc.text), tc.text != tc.mutf8);
        // And back again.
        EXPECT_EQ(mutf8_to_utf8(tc.mutf8).view(), tc.text);
        // A lookup key borrows the text wherever the encodings agree.
        const Mutf8Key key(tc.text);
        EXPECT_EQ(key.bytes(), tc.mutf8);
        EXPECT_EQ(key.bytes().data() == tc.text.data(), tc.text == tc.mutf8) << tc.text;
        EXPECT_TRUE(key == Mutf8String::from_bytes(tc.mutf8));
    }
}

TEST(Mutf8, DecodingBorrowsValidTextAndEmptiesMalformed) {
    struct Case {
        std::string bytes, text;
        bool borrowed;
    };
    const Case cases[] = {
        {"\xC0\x80", "\0"s, false},
        {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80", true},
        {"a\0b"s, "a\0b"s, true},  // a raw zero amid ASCII passes unchanged
        {"\xED\xB0\x80", "", false},
        {"\xED\xA0\xBD", "", false},
        {"\xE0\x80\x80", "", false},
        {"\xC1\x81", "", false},
        {"ab\xC3", "", false},
        {"\xF0\x9F\x98\x80\xC0\x80", "", false},
        {"\0\xC0\x80"s, "", false},  // a raw zero in input that needs conversion
        {"x\xED\xA0\xBD\xED\xB8\x80y", "x\xF0\x9F\x98\x80y", false},
    };
    for (const auto& tc : cases) {
        const Utf8Text t = mutf8_to_utf8(tc.bytes);
        EXPECT_EQ(t.view(), tc.text) << testing::PrintToString(tc.bytes);
        EXPECT_EQ(t.is_borrowed(), tc.borrowed) << testing::PrintToString(tc.bytes);
        if (tc.borrowed) {
            EXPECT_EQ(t.view().data(), tc.bytes.data());
        }
    }
}

// Short strings are stored inside the object and long ones on the heap:
// copies, moves and assignments across that boundary keep the bytes.
TEST(Mutf8, StringStorageAcrossTheInlineLimit) {
    const std::size_t lengths[] = {0, 1, 22, 23, 24, 300};
    for (std::size_t a : lengths) {
        for (std::size_t b : lengths) {
            const std::string sa(a, 'a'), sb(b, 'b');
            Mutf8String x = Mutf8String::from_bytes(sa);
            const Mutf8String y = Mutf8String::from_bytes(sb);
            Mutf8String copy = x;
            EXPECT_EQ(copy.bytes(), sa);
            copy = y;
            EXPECT_EQ(copy.bytes(), sb);
            Mutf8String moved = std::move(x);
            EXPECT_EQ(moved.bytes(), sa);
            EXPECT_TRUE(x.empty());
            moved = Mutf8String(y);
            EXPECT_EQ(moved.bytes(), sb);
            EXPECT_EQ(moved, y);
            EXPECT_EQ(Mutf8String::from_bytes(sa) < y, sa < sb);
            // A reader that may read past a short name fills it as one block.
            std::string padded = sa + std::string(32, 'z');
            moved.assign_bytes(reinterpret_cast<const std::uint8_t*>(padded.data()), a,
                               padded.size());
            EXPECT_EQ(moved.bytes(), sa);
        }
    }
    Mutf8String self = Mutf8String::from_bytes(std::string(40, 's'));
    const Mutf8String& alias = self;
    self = alias;
    EXPECT_EQ(self.bytes(), std::string(40, 's'));
    // A string may take a part of its own bytes.
    const std::string_view own = self.bytes();
    self.assign_bytes(reinterpret_cast<const std::uint8_t*>(own.data()) + 10, 30);
    EXPECT_EQ(self.bytes(), std::string(30, 's'));
}

TEST(Mutf8, DebugForm) {
    std::string out;
    debug_mutf8_str("a\"\\\n\xC0\x80", out);
    EXPECT_EQ(out, "m\"a\\\"\\\\\\n\\0\"");
    EXPECT_EQ(Mutf8String::from_text("x\0"s).to_text(), "x\0"s);
}

}  // namespace
}  // namespace nbt
