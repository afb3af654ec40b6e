/*
 * Tests the JSON reader from both sides: parse, which builds a whole tree, and the pull Reader,
 * which hands out one piece at a time. Tables of cases pin down error texts with line and column,
 * the nesting limit, number kinds and rounding, and the handling of repeated keys. A pull read
 * must follow the document: open a container, ask for the next key or element before its value,
 * close the container after the last one, then call finish to see that nothing is left over.
 */
#include "platform/json/reader.hpp"

#include "platform/json/writer.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

namespace json = platform::json;

namespace {

// A depth of 3 gives [[[]]], so the innermost array is empty and the bracket in column n opens
// level n.
std::string nested_arrays(int depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}

struct SyntaxCase {
    std::string text;
    std::string display;
};

TEST(JsonReader, SyntaxErrorsCarryLineAndColumn) {
    // Columns start at 1, and a misplaced character is reported at its own column: in [1,] that is
    // the closing bracket, column 4. At the end of input the column is the number of characters
    // already read on the last line, so an empty text gives column 0.
    const SyntaxCase cases[] = {
        {"", "EOF while parsing a value at line 1 column 0"},
        {"   \n  ", "EOF while parsing a value at line 2 column 2"},
        {"[1,]", "trailing comma at line 1 column 4"},
        {"{\"a\":1,}", "trailing comma at line 1 column 8"},
        {"{\n  \"a\": [1,\n  2,],\n}", "trailing comma at line 3 column 5"},
        {"[1] x", "trailing characters at line 1 column 5"},
        {"{} {}", "trailing characters at line 1 column 4"},
        {"[1 2]", "expected `,` or `]` at line 1 column 4"},
        {"{\"a\":1 \"b\":2}", "expected `,` or `}` at line 1 column 8"},
        {"{\"a\" 1}", "expected `:` at line 1 column 6"},
        {"{1:2}", "key must be a string at line 1 column 2"},
        {"[1,2", "EOF while parsing a list at line 1 column 4"},
        {"{\"a\":1", "EOF while parsing an object at line 1 column 6"},
        {"\"abc", "EOF while parsing a string at line 1 column 4"},
        {"// comment\n1", "expected value at line 1 column 1"},
        {"[1, /* c */ 2]", "expected value at line 1 column 5"},
        {"\xEF\xBB\xBF{}", "expected value at line 1 column 1"},
        {"tru", "EOF while parsing a value at line 1 column 3"},
        {"trux", "expected ident at line 1 column 4"},
        {"nul", "EOF while parsing a value at line 1 column 3"},
        {"[01]", "invalid number at line 1 column 3"},
        {"-", "EOF while parsing a value at line 1 column 1"},
        {"-x", "invalid number at line 1 column 2"},
        {"1.", "EOF while parsing a value at line 1 column 2"},
        {"1.e5", "invalid number at line 1 column 3"},
        {"1e", "EOF while parsing a value at line 1 column 2"},
        {"1e+x", "invalid number at line 1 column 4"},
        {"+1", "expected value at line 1 column 1"},
        {"1e400", "number out of range at line 1 column 5"},
        {"\"a\x01\"",
         "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 3"},
        {"\"\\q\"", "invalid escape at line 1 column 3"},
        {"\"\\u12g4\"", "invalid escape at line 1 column 6"},
        {"\"\\u12", "EOF while parsing a string at line 1 column 5"},
        {"\"\\ud800\"", "unexpected end of hex escape at line 1 column 8"},
        {"\"\\ud800\\u0041\"", "lone leading surrogate in hex escape at line 1 column 13"},
        {"\"\\udc00\"", "lone leading surrogate in hex escape at line 1 column 7"},
        {"\"\xff\"", "invalid unicode code point at line 1 column 2"},
        {"\"\xc0\x80\"", "invalid unicode code point at line 1 column 2"},      // overlong
        {"\"\xed\xa0\x80\"", "invalid unicode code point at line 1 column 2"},  // encoded surrogate
        {"\"\xf4\x90\x80\x80\"",
         "invalid unicode code point at line 1 column 2"},                  // above U+10FFFF
        {"\"\xe2\x82\"", "invalid unicode code point at line 1 column 2"},  // cut short
    };
    for (const auto& c : cases) {
        auto v = json::parse(c.text);
        ASSERT_FALSE(v.has_value()) << c.text;
        EXPECT_EQ(v.error().display(), c.display) << c.text;
    }
}

TEST(JsonReader, NestingLimitCountsTheOutermostValue) {
    EXPECT_TRUE(json::parse(nested_arrays(127)).has_value());
    // The 128th bracket opens the level that is refused, hence column 128; the limit is hit before
    // any closing bracket is read.
    auto over = json::parse(nested_arrays(128));
    ASSERT_FALSE(over.has_value());
    EXPECT_EQ(over.error().display(), "recursion limit exceeded at line 1 column 128");

    std::string objects;
    for (int i = 0; i < 128; ++i) objects += "{\"a\":";
    objects += "1" + std::string(128, '}');
    EXPECT_EQ(json::parse(objects).error().message, "recursion limit exceeded");

    json::ReadOptions shallow;
    // The limit itself is already refused: with 3, two arrays may nest and the third fails, just
    // as 127 pass and 128 fail by default.
    shallow.max_depth = 3;
    EXPECT_TRUE(json::parse("[[1]]", shallow).has_value());
    EXPECT_FALSE(json::parse("[[[1]]]", shallow).has_value());
}

TEST(JsonReader, SkippingHasNoNestingLimit) {
    // Both depths are far beyond what parse accepts, and skipping must get past them without
    // running out of stack.
    const std::string text =
        "[" + nested_arrays(100000) + ",{\"k\":[" + nested_arrays(5000) + "]}]";
    json::Reader reader(text);
    ASSERT_TRUE(reader.skip_value().has_value());
    EXPECT_TRUE(reader.finish().has_value());

    // Skipping still checks the syntax: the bracket after the comma, in column 6, is refused.
    json::Reader broken("[[[1,]]]");
    EXPECT_EQ(broken.skip_value().error().display(), "trailing comma at line 1 column 6");
}

TEST(JsonReader, StringsAndEscapes) {
    auto v = json::parse(
        R"(["a\"b\\c\/d\b\f\n\r\t", "\u00e9\u20AC", "\ud83d\ude00", "\u0000x", "ünï €"])");
    ASSERT_TRUE(v.has_value()) << v.error().display();
    const auto& a = *v->if_array();
    EXPECT_EQ(*a[0].if_string(), "a\"b\\c/d\b\f\n\r\t");
    EXPECT_EQ(*a[1].if_string(), "\xC3\xA9\xE2\x82\xAC");
    // The surrogate pair joins into one code point: 0x10000 + (0x3D << 10) + 0x200 is U+1F600,
    // four bytes in UTF-8.
    EXPECT_EQ(*a[2].if_string(), "\xF0\x9F\x98\x80");
    // The length is given because a plain literal would end at the zero byte, which must survive
    // in the string.
    EXPECT_EQ(*a[3].if_string(), std::string("\0x", 2));
    EXPECT_EQ(*a[4].if_string(), "ünï €");
}

TEST(JsonReader, NumbersKeepWhetherTheyWereIntegers) {
    auto v = json::parse(
        "[0, 5, -5, 18446744073709551615, -9223372036854775808, 18446744073709551616, "
        "-9223372036854775809, 1.5, 3.0, 1e2, -0, 1e-400, 2.5E+3]");
    ASSERT_TRUE(v.has_value()) << v.error().display();
    const auto& a = *v->if_array();
    using K = json::Number::Kind;
    auto n = [&](std::size_t i) { return *a[i].if_number(); };
    EXPECT_EQ(n(0), json::Number(0u));
    EXPECT_EQ(n(1).kind(), K::Unsigned);
    EXPECT_EQ(n(2), json::Number(-5));
    EXPECT_EQ(n(3).as_u64(), 18446744073709551615ull);
    EXPECT_EQ(n(4).as_i64(), INT64_MIN);
    // One above the largest u64 and one below the smallest i64 no longer fit an integer, so both
    // become floats instead of errors.
    EXPECT_EQ(n(5).kind(), K::Float);
    EXPECT_DOUBLE_EQ(n(5).float_value(), 18446744073709551616.0);
    EXPECT_EQ(n(6).kind(), K::Float);
    EXPECT_EQ(n(7), json::Number(1.5));
    EXPECT_EQ(n(8), json::Number(3.0));
    EXPECT_EQ(n(9), json::Number(100.0));
    // An integer has no negative zero, so -0 becomes a float to keep its sign.
    EXPECT_EQ(n(10).kind(), K::Float);
    EXPECT_TRUE(std::signbit(n(10).float_value()));
    EXPECT_EQ(n(11), json::Number(0.0));
    EXPECT_EQ(n(12), json::Number(2500.0));
    // Neither accessor converts: 1.5 has no i64 form and -5 no u64 form, so both come back empty.
    EXPECT_FALSE(n(7).as_i64().has_value());
    EXPECT_FALSE(n(2).as_u64().has_value());
}

// The tree keeps any number within the f64 range as written (no narrowing
// to a field's type), refuses what lies beyond it and rounds what is too
// small to a zero of its sign; so every tree writes back and reads equal.
TEST(JsonReader, HugeAndTinyNumbersInTheTree) {
    struct Case {
        const char* text;
        std::optional<double> value;  // nullopt: "number out of range"
    };
    const Case cases[] = {
        {"1e39", 1e39},
        {"-3e104", -3e104},
        {"1.7976931348623157e308", 1.7976931348623157e308},
        {"1.7976931348623158e308", 1.7976931348623157e308},  // rounds down to the largest
        {"1.7976931348623159e308", std::nullopt},            // rounds to infinity
        {"1e309", std::nullopt},
        {"-1e309", std::nullopt},
        {"123456789012345678901234567890e300", std::nullopt},
        {"1e99999999999999999999", std::nullopt},
        {"5e-324", 5e-324},
        {"2.2250738585072014e-308", 2.2250738585072014e-308},
        {"1e-400", 0.0},
        {"-1e-400", -0.0},
        {"0.00000000001e-99999999999999999999", 0.0},
        {"0e99999999999999999999", 0.0},
        {"-0.0", -0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto v = json::parse(std::string("[") + c.text + "]");
        // Asks whether a value is expected at all; an expected 0.0 still counts as one.
        if (!c.value) {
            ASSERT_FALSE(v.has_value());
            // The opening bracket is column 1, so the last character of the number is in column 1
            // + size: 1e309 has five characters and fails at column 6.
            EXPECT_EQ(v.error().display(), fmt::format("number out of range at line 1 column {}",
                                                       1 + std::string_view(c.text).size()));
            continue;
        }
        ASSERT_TRUE(v.has_value()) << v.error().display();
        const json::Number n = *(*v->if_array())[0].if_number();
        ASSERT_TRUE(n.is_float());
        EXPECT_EQ(n.float_value(), *c.value);
        // 0.0 and -0.0 compare equal, so the sign needs its own check.
        EXPECT_EQ(std::signbit(n.float_value()), std::signbit(*c.value));
        EXPECT_EQ(json::parse(json::write(*v)), *v);
    }
}

TEST(JsonReader, ObjectsKeepDocumentOrderAndChooseHowToTreatRepeatedKeys) {
    const std::string text = R"({"b": 1, "a": 2, "b": 3})";
    auto last = json::parse(text);
    ASSERT_TRUE(last.has_value());
    const auto& o = *last->if_object();
    ASSERT_EQ(o.size(), 2u);
    EXPECT_EQ(o[0].key, "b");
    // The last value wins but the key keeps its first place, so b holds 3 and still comes before
    // a.
    EXPECT_EQ(o[0].value, json::Value(3));
    EXPECT_EQ(o[1].key, "a");

    json::ReadOptions all;
    all.duplicate_keys = json::DuplicateKeys::KeepAll;
    auto kept = json::parse(text, all);
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(kept->if_object()->size(), 3u);
    EXPECT_EQ(kept->if_object()->count("b"), 2u);
    // With both entries kept, find returns the last one, the same answer as the default treatment
    // gives.
    EXPECT_EQ(*kept->find("b"), json::Value(3));

    json::ReadOptions reject;
    reject.duplicate_keys = json::DuplicateKeys::Reject;
    // Column 21 is the colon after the second b: the key is refused before its value is read.
    EXPECT_EQ(json::parse(text, reject).error().display(),
              "duplicate field `b` at line 1 column 21");

    // Large objects take the indexed path; repeated keys still collapse.
    std::string big = "{";
    // Keys k0 to k39 come round again every 40 members. k0 is written with 0, 40 and 80, so 80
    // must win; the first repeat, at i = 40, is also k0, which is the key that the rejecting parse
    // names.
    for (int i = 0; i < 100; ++i)
        big += "\"k" + std::to_string(i % 40) + "\":" + std::to_string(i) + ",";
    big.back() = '}';
    auto b = json::parse(big);
    ASSERT_TRUE(b.has_value());
    EXPECT_EQ(b->if_object()->size(), 40u);
    EXPECT_EQ(*b->find("k0"), json::Value(80));
    EXPECT_EQ((*b->if_object())[0].key, "k0");
    EXPECT_EQ(json::parse(big, reject).error().message, "duplicate field `k0`");
}

TEST(JsonReader, WhitespaceAroundTheDocument) {
    EXPECT_TRUE(json::parse(" \t\r\n{\"a\":[ 1 , 2 ]}\r\n \t").has_value());
    // JSON allows just space, tab, line feed and carriage return around values; a form feed or a
    // no-break space is trailing text.
    EXPECT_FALSE(json::parse("{}\f").has_value());
    EXPECT_FALSE(json::parse("{}\xC2\xA0").has_value());
}

TEST(JsonReader, PullInterfaceReadsPiecesInOrder) {
    json::Reader r(R"( {"name": "x\n", "list": [true, null, -1]} )");
    ASSERT_EQ(*r.peek(), json::Reader::Next::Object);
    ASSERT_TRUE(r.begin_object());
    // There are two layers: the outer one holds a possible error, the inner one is empty once the
    // object has no more keys.
    EXPECT_EQ(**r.next_key(), "name");
    EXPECT_EQ(*r.read_string(), "x\n");
    EXPECT_EQ(**r.next_key(), "list");
    ASSERT_TRUE(r.begin_array());
    ASSERT_TRUE(*r.next_element());
    EXPECT_TRUE(*r.read_bool());
    ASSERT_TRUE(*r.next_element());
    EXPECT_TRUE(r.read_null());
    ASSERT_TRUE(*r.next_element());
    EXPECT_EQ(*r.read_number(), json::Number(-1));
    // False is the normal end of the list, not an error; end_array must still follow before the
    // next key is asked for.
    EXPECT_FALSE(*r.next_element());
    EXPECT_TRUE(r.end_array());
    EXPECT_FALSE(r.next_key()->has_value());
    EXPECT_TRUE(r.end_object());
    EXPECT_TRUE(r.finish());
}

}  // namespace
