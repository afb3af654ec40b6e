/*
 * Fixes the edge cases of the text helpers: stripping section codes, adding the default namespace,
 * reading numbers from a compound and trimming Unicode white space. The larger tests are tables
 * whose failure message prints the input of the failing row.
 */
#include "client-net/text/helpers.hpp"

#include "client-net/text/tests/snbt.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace {

using namespace client_net::text;
using client_net::testing::snbt;

TEST(TextHelpersTest, StripSectionCodes) {
    struct Case {
        std::string in;
        std::string out;
    };
    // The bytes C2 A7 are the section sign in UTF-8. Literals are split after some hex escapes
    // because an escape takes in every hex digit that follows, so \xA7a would be one escape. In
    // the doubled sign the first consumes the second as its code. The explicit length 9 keeps the
    // embedded NUL, where the constructor would otherwise stop.
    const Case cases[] = {
        {"\xC2\xA7"
         "aHello \xC2\xA7lWorld",
         "Hello World"},
        {"a\tb\nc\rd", "a b cd"},
        {"  x  ", "x"},
        {"x\xC2\xA7", "x"},
        {"\xC2\xA7\xC2\xA7"
         "a",
         "a"},
        {"\xC2\x85x", "x"},
        {"\xC3\x9Cmlaut \xE2\x9C\x93", "\xC3\x9Cmlaut \xE2\x9C\x93"},
        {std::string("a\0b\x7F"
                     "c\xC2\x9F"
                     "d",
                     9),
         "abcd"},
        {"\xC2\xA7\xE2\x9C\x93"
         "x",
         "x"},  // the code character may be any character
        {"\xE3\x80\x80 y \xE2\x80\xA8", "y"},
        {"\t\n", ""},
        {"a\xFF"
         "b",
         "a\xEF\xBF\xBD"
         "b"},
    };
    for (const Case& c : cases) EXPECT_EQ(strip_section_codes(c.in), c.out) << c.in;
}

// Any colon counts as a namespace, even a leading one, so :x stays as it is.
TEST(TextHelpersTest, DefaultNamespace) {
    EXPECT_EQ(with_default_namespace("stone"), "minecraft:stone");
    EXPECT_EQ(with_default_namespace("mymod:thing"), "mymod:thing");
    EXPECT_EQ(with_default_namespace(":x"), ":x");
    EXPECT_EQ(with_default_namespace(""), "minecraft:");
}

TEST(TextHelpersTest, NumbersOfAnyKind) {
    using I = std::optional<std::int32_t>;
    struct Case {
        const char* snbt;
        I value;
    };
    // A long that does not fit gives nothing, while a double is clamped to the int32 limits and
    // cut towards zero, so -2.9 gives -2. With a repeated key the first entry wins.
    const Case cases[] = {
        {"{page:5b}", 5},
        {"{page:-1s}", -1},
        {"{page:7}", 7},
        {"{page:2147483647L}", 2147483647},
        {"{page:3000000000L}", std::nullopt},
        {"{page:1e20d}", std::numeric_limits<std::int32_t>::max()},
        {"{page:-1e20d}", std::numeric_limits<std::int32_t>::min()},
        {"{page:-2.9f}", -2},
        {"{page:'5'}", std::nullopt},
        {"{other:5}", std::nullopt},
        {"{page:1, page:2}", 1},
        {"[5]", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(compound_get_int(snbt(c.snbt), "page"), c.value) << c.snbt;
    // NaN reads as 0, not as an absent value.
    nbt::NbtCompound nan;
    nan.append("page", nbt::NbtValue{std::numeric_limits<double>::quiet_NaN()});
    EXPECT_EQ(compound_get_int(nan, "page"), 0);

    EXPECT_EQ(compound_get_float(snbt("{w:1}"), "w"), 1.0f);
    EXPECT_EQ(compound_get_float(snbt("{w:0.1d}"), "w"), 0.1f);
    EXPECT_EQ(compound_get_float(snbt("{w:'1'}"), "w"), std::nullopt);
}

// The check mark shares its first byte, E2, with the em space, so trimming has to go by whole
// characters.
TEST(TextHelpersTest, TrimKeepsInnerSpaces) {
    EXPECT_EQ(trim_unicode_white_space("\xE2\x80\x83 a b \xC2\xA0"), "a b");
    EXPECT_EQ(trim_unicode_white_space("\xE2\x9C\x93"), "\xE2\x9C\x93");
}

}  // namespace
