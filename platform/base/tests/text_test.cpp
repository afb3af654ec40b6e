/*
 * Checks the text helpers, mostly through tables of input and expected output: repair and
 * validation of UTF-8, debug quoting, hexadecimal and cut points. One table drives both utf8_lossy
 * and is_valid_utf8. Each table row sets a trace, so a failure tells which row it came from.
 */
#include "platform/base/text.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace std::string_literals;
namespace tx = platform::text;

// Spelled out rather than taken from tx::replacement_utf8, so a change to that constant makes
// these cases fail.
const std::string R = "\xEF\xBF\xBD";

TEST(Utf8Lossy, OneReplacementPerMaximalSubpart) {
    struct Case {
        std::string in;
        std::string out;
    };
    // ED admits only 80 to 9F as its second byte, so in ED A0 80 the ED fails alone, then A0 and
    // 80 each fail as a first byte: three replacements.
    const std::vector<Case> cases = {
        {"", ""},
        {"plain", "plain"},
        {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
        // A truncated sequence is one subpart however many bytes it kept.
        {"\xE2\x82", R},
        {"\xF0\x9F\x98", R},
        {"a\xE2\x82z", "a" + R + "z"},
        // Bytes that can never start or continue a sequence go one by one.
        {"\xC0\x80", R + R},
        {"\xED\xA0\x80", R + R + R},
        {"\xF4\x90\x80\x80", R + R + R + R},
        {"\x80\xBF", R + R},
        {"\xFF", R},
        // The byte that breaks a sequence starts the next one.
        {"\xE2\x82\xC3\xA9", R + "\xC3\xA9"},
        {"\xF0\x9F\x98"
         "a",
         R + "a"},
        {"\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(tx::quoted(c.in));
        EXPECT_EQ(tx::utf8_lossy(c.in), c.out);
        // Lossy decoding leaves a text unchanged exactly when it is valid, so comparing the two
        // columns gives the expected verdict.
        EXPECT_EQ(tx::is_valid_utf8(c.in), c.in == c.out);
    }
}

TEST(Quoted, EscapeSet) {
    struct Case {
        std::string in;
        std::string out;
    };
    // The s suffix keeps the NUL inside the string; converted from a plain literal, the text would
    // end there.
    const std::vector<Case> cases = {
        {"", R"("")"},
        {"a\0b"s, R"("a\0b")"},
        {"\t\n\r\"\\", R"("\t\n\r\"\\")"},
        {"\x01\x1f\x7f", R"("\u{1}\u{1f}\u{7f}")"},
        {"\xC2\x85", R"("\u{85}")"},                                   // C1 control
        {"\xC2\xAD", R"("\u{ad}")"},                                   // soft hyphen
        {"\xE2\x80\x8B", R"("\u{200b}")"},                             // zero-width space
        {"\xE2\x80\xAE", R"("\u{202e}")"},                             // right-to-left override
        {"\xEF\xBB\xBF", R"("\u{feff}")"},                             // byte-order mark
        {"\xC3\xA9\xF0\x9F\x98\x80", "\"\xC3\xA9\xF0\x9F\x98\x80\""},  // shown as they are
        // Each byte outside valid UTF-8 shows on its own.
        {"a\xFF"
         "b",
         R"("a\xffb")"},
        {"\xE2\x82", R"("\xe2\x82")"},
        {"\xC0\x80", R"("\xc0\x80")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.out);
        EXPECT_EQ(tx::quoted(c.in), c.out);
    }
}

TEST(Quoted, PiecesStopWhereTheOutputRefuses) {
    std::string out;
    std::size_t calls = 0;
    // The pieces are the opening quote, abc, the escape, then def, which the fourth call refuses.
    const bool all = tx::quote_to("abc\ndef\nghi", [&](std::string_view piece) {
        if (++calls > 3) return false;
        out.append(piece);
        return true;
    });
    EXPECT_FALSE(all);
    EXPECT_EQ(out, "\"abc\\n");
}

TEST(Hex, RoundTripAndRefusals) {
    const std::vector<std::uint8_t> bytes = {0x00, 0x0f, 0xa5, 0xff};
    EXPECT_EQ(tx::hex(bytes), "000fa5ff");
    EXPECT_EQ(tx::unhex("000FA5ff"), bytes);
    // Empty text is a success holding no bytes, unlike the refusals below.
    EXPECT_EQ(tx::unhex(""), std::vector<std::uint8_t>{});
    EXPECT_FALSE(tx::unhex("abc"));
    EXPECT_FALSE(tx::unhex("0g"));
}

TEST(Utf8Floor, NeverSplitsASequence) {
    // The three-byte sequence covers offsets 1 to 3, so cuts at 2 and 3 fall back to 1.
    const std::string s =
        "a\xE2\x82\xAC"
        "b";
    EXPECT_EQ(tx::utf8_floor(s, 0), 0u);
    EXPECT_EQ(tx::utf8_floor(s, 2), 1u);
    EXPECT_EQ(tx::utf8_floor(s, 3), 1u);
    EXPECT_EQ(tx::utf8_floor(s, 4), 4u);
    EXPECT_EQ(tx::utf8_floor(s, 99), s.size());
}

}  // namespace
