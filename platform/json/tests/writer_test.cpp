/*
 * Pins down the exact text the JSON writer produces and feeds some of it back to the parser to
 * show that it reads back. The sample tree and the float table are compared character by
 * character, while the last test compares whole trees after a round trip. The streaming test
 * drives the Writer calls by hand, without building a tree first.
 */
#include "platform/json/writer.hpp"

#include "platform/json/reader.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace json = platform::json;

namespace {

json::Value sample() {
    return json::Value(json::Object{
        {"a", json::Value(json::Array{1, -2, json::Number(1.5), true, nullptr})},
        {"b", json::Value(json::Object{})},
        {"c", json::Value(json::Array{})},
        {"d", json::Value(json::Object{{"e", "f"}})},
    });
}

TEST(JsonWriter, CompactAndPrettyForms) {
    EXPECT_EQ(json::write(sample()), R"({"a":[1,-2,1.5,true,null],"b":{},"c":[],"d":{"e":"f"}})");
    EXPECT_EQ(json::write(sample(), json::Style::Pretty),
              "{\n"
              "  \"a\": [\n"
              "    1,\n"
              "    -2,\n"
              "    1.5,\n"
              "    true,\n"
              "    null\n"
              "  ],\n"
              "  \"b\": {},\n"
              "  \"c\": [],\n"
              "  \"d\": {\n"
              "    \"e\": \"f\"\n"
              "  }\n"
              "}");
}

TEST(JsonWriter, Escaping) {
    // The explicit length 18 keeps the trailing NUL, which a plain C string conversion would drop.
    // The é takes two of those bytes, and 0x7f is expected unescaped.
    EXPECT_EQ(json::write(json::Value(std::string("q\"b\\s/\b\f\n\r\t\x01\x1f\x7f é\0", 18))),
              "\"q\\\"b\\\\s/\\b\\f\\n\\r\\t\\u0001\\u001f\x7f é\\u0000\"");
    // Bytes that are not UTF-8 become U+FFFD so the text reads back.
    const std::string written = json::write(json::Value(std::string("a\xff\xc3")));
    // Each of the two bad bytes gives its own U+FFFD: 0xff can never start a sequence, and 0xc3
    // lacks its second byte.
    EXPECT_EQ(written, "\"a\xEF\xBF\xBD\xEF\xBF\xBD\"");
    EXPECT_TRUE(json::parse(written).has_value());
}

TEST(JsonWriter, FloatsInShortestForm) {
    // The rows straddle the layout limits: 1e15 is still plain but 1e16 takes an exponent, and
    // 0.00001234 is plain while 1e-6 is not.
    const std::pair<double, const char*> cases[] = {
        {1.0, "1.0"},
        {1.5, "1.5"},
        {-0.0, "-0.0"},
        {0.0, "0.0"},
        {0.1, "0.1"},
        {1e15, "1000000000000000.0"},
        {1e16, "1e16"},
        {1.5e16, "1.5e16"},
        {123456.789, "123456.789"},
        {0.0001, "0.0001"},
        {0.00001234, "0.00001234"},
        {1e-6, "1e-6"},
        {1.5e-7, "1.5e-7"},
        {5e-324, "5e-324"},
        {1.7976931348623157e308, "1.7976931348623157e308"},
        {18446744073709551616.0, "1.8446744073709552e19"},
        {static_cast<double>(0.1f), "0.10000000149011612"},
    };
    for (const auto& [v, text] : cases) {
        EXPECT_EQ(json::format_float(v), text);
        auto back = json::parse(json::format_float(v));
        ASSERT_TRUE(back.has_value()) << text;
        // float_value() reads the double field only, so text that parsed as an integer would give
        // 0.0 here and fail for the nonzero rows.
        EXPECT_EQ(back->if_number()->float_value(), v) << text;
    }
    // A tree cannot hold what JSON cannot write.
    for (double v : {std::numeric_limits<double>::infinity(),
                     -std::numeric_limits<double>::infinity(), std::nan("")})
        EXPECT_FALSE(json::Number::from_double(v).has_value()) << v;
    EXPECT_EQ(json::Number::from_double(-0.0), json::Number(-0.0));
    EXPECT_EQ(json::write(json::Value(json::Array{INT64_MIN, UINT64_MAX})),
              "[-9223372036854775808,18446744073709551615]");
}

TEST(JsonWriter, StreamingWriterNestsKeysAndValues) {
    json::Writer w(json::Style::Pretty);
    w.begin_object();
    w.key("list");
    w.begin_array();
    w.begin_object();
    w.end_object();
    w.string("x");
    w.end_array();
    w.key("n");
    w.number(json::Number(7u));
    w.end_object();
    EXPECT_EQ(w.str(), "{\n  \"list\": [\n    {},\n    \"x\"\n  ],\n  \"n\": 7\n}");
}

TEST(JsonWriter, ValueTreesRoundTrip) {
    // The value of y is one past UINT64_MAX, so it is held as a double and must come back as one,
    // since equality also compares the number kind.
    auto tree =
        json::parse(R"({"x":[1,-0,2.5e-300,"\ud83d\ude00",{"":null}],"y":18446744073709551616})");
    ASSERT_TRUE(tree.has_value());
    for (auto style : {json::Style::Compact, json::Style::Pretty}) {
        auto again = json::parse(json::write(*tree, style));
        ASSERT_TRUE(again.has_value());
        EXPECT_EQ(*again, *tree);
    }
}

}  // namespace
