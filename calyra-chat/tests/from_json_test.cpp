/*
 * Checks the conversion of JSON into components and into translation arguments. Most tests are
 * tables: successes are compared with trees built by hand, failures with the exact message. The
 * helper from starts at JSON text, while the nesting and argument tests parse first and pass the
 * value on, which separates the parser's limits from those of the converter.
 */
#include "calyra-chat/from_json.hpp"

#include "calyra-chat/from_nbt.hpp"
#include "calyra-chat/style.hpp"
#include "fixtures.hpp"
#include "platform/json/reader.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace calyra_chat {
namespace {

using namespace test;

JsonResult<FormattedText> from(std::string_view json) {
    return formatted_text_from_json_text(json);
}

TEST(FormattedTextFromJson, Values) {
    EXPECT_EQ(from(R"("hi")"), text("hi"));
    // Values that carry no usable text give the empty text and not an error, even a "text" of the
    // wrong type.
    for (auto empty : {"5", "true", "null", "[]", R"({"text": 5})"})
        EXPECT_EQ(from(empty), text("")) << empty;
    Style bold;
    bold.bold = true;
    // The first element of an array becomes the parent and the rest its siblings.
    EXPECT_EQ(from(R"(["a", {"text": "b", "bold": true}])"),
              with_siblings(text("a"), {styled("b", bold)}));
    // When both are present, "text" wins over "translate".
    EXPECT_EQ(from(R"({"text": "a", "translate": "k"})"), text("a"));
    Style red;
    red.color = parse_text_color("red");
    // The colour is kept, but the click event leaves no trace in the result.
    EXPECT_EQ(
        from(R"({"text": "a", "color": "red", "click_event": {"action": "open_url", "url": "x"}})"),
        styled("a", red));
    EXPECT_EQ(from(R"({"text": "a", "extra": ["b", {"text": "c"}]})"),
              with_siblings(text("a"), {text("b"), text("c")}));

    auto t = from(R"({"translate": "k", "fallback": "x", "with": ["s", 3]})");
    ASSERT_TRUE(t && t->as_translatable());
    EXPECT_EQ(t->as_translatable()->key, "k");
    EXPECT_EQ(t->as_translatable()->fallback, "x");
    // The 3 arrives as a 16-bit integer, the narrowest type tried.
    EXPECT_EQ(t->as_translatable()->args,
              (std::vector<PrimitiveOrComponent>{std::string("s"), std::int16_t{3}}));
}

TEST(FormattedTextFromJson, Errors) {
    // Messages are compared whole. The unknown object is printed back without spaces. A separator
    // is converted before the nbt component itself is refused, so a selector inside it gives the
    // selector message. An error under "extra" comes up unchanged, whereas one under "with" is
    // replaced by the message about variants.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {R"({"translate": 1})", R"("translate" must be a string)"},
        {R"({"translate": "k", "fallback": 1})", R"("fallback" must be a string)"},
        {R"({"translate": "k", "with": "s"})", R"("with" must be an array)"},
        {R"({"text": "a", "extra": []})", "Unexpected empty array of components"},
        {R"({"text": "a", "extra": "b"})", "Extra isn't an array"},
        {R"({})", "Don't know how to turn {} into a FormattedText"},
        {R"({"color": "red", "n": [1]})",
         R"(Don't know how to turn {"color":"red","n":[1]} into a FormattedText)"},
        {R"({"score": {"name": "n"}})",
         "missing field `A score component needs at least a name and an objective`"},
        {R"({"score": 5})",
         "missing field `A score component needs at least a name and an objective`"},
        {R"({"score": {"name": "n", "objective": "o"}})",
         "score text components aren't yet supported"},
        {R"({"selector": "@a"})", "selector text components aren't yet supported"},
        {R"({"keybind": "key.jump"})", "keybind text components aren't yet supported"},
        {R"({"object": "x"})", "object text components aren't yet supported"},
        {R"({"nbt": "x", "interpret": 3})", "nbt text components aren't yet supported"},
        {R"({"nbt": "x", "separator": {"selector": "s"}})",
         "selector text components aren't yet supported"},
        {R"(["a", {"keybind": "k"}])", "keybind text components aren't yet supported"},
        {R"({"translate": "k", "with": ["a", {}]})",
         "data did not match any variant of untagged enum PrimitiveOrComponent"},
        {R"({"text": "a", "extra": [{"text": "b", "extra": [{"object": 1}]}]})",
         "object text components aren't yet supported"},
    };
    for (auto [json, message] : cases) {
        auto r = from(json);
        ASSERT_FALSE(r) << json;
        EXPECT_EQ(r.error().message, message) << json;
    }
    // Bad syntax is reported by the parser and so carries a position in the text.
    auto syntax = from(R"({"text": )");
    ASSERT_FALSE(syntax);
    EXPECT_TRUE(syntax.error().has_position());
}

TEST(FormattedTextFromJson, NestingLimit) {
    std::string deep;
    // Each round opens one more component, so the final "y" sits one level below the deepest one
    // allowed.
    for (std::size_t i = 0; i < kMaxTextDepth; ++i) deep += R"({"text": "x", "extra": [)";
    deep += R"("y")";
    for (std::size_t i = 0; i < kMaxTextDepth; ++i) deep += "]}";
    platform::json::ReadOptions options;
    // Each component level costs two JSON levels, an object and an array. The parser's limit is
    // raised so that the refusal comes from the converter and not from parsing.
    options.max_depth = 1000;
    auto value = platform::json::parse(deep, options);
    ASSERT_TRUE(value);
    auto r = formatted_text_from_json(*value);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().message, "recursion limit exceeded");
}

TEST(DeserializePrimitiveOrComponent, Variants) {
    using P = PrimitiveOrComponent;
    // Whole numbers take the narrowest of 16, 32 and 64 bits that fits: 40000 is above 32767 and
    // 3000000000 above 2147483647. Beyond the signed 64-bit range they become a float. A number
    // written with a fraction is a float even when it is whole, as 3.0 is, and a quoted number
    // stays a string.
    const std::pair<std::string_view, P> cases[] = {
        {"true", P{true}},
        {"5", P{std::int16_t{5}}},
        {"-5", P{std::int16_t{-5}}},
        {"40000", P{std::int32_t{40000}}},
        {"3000000000", P{std::int64_t{3000000000}}},
        {"18446744073709551615", P{1.8446744073709552e19f}},
        {"1.5", P{1.5f}},
        {"3.0", P{3.0f}},
        {"\"5\"", P{std::string("5")}},
        {R"({"text": "a"})", P{text("a")}},
        {"null", P{text("")}},
    };
    for (const auto& [json, want] : cases) {
        // The parse result is dereferenced directly, so each row must be valid JSON.
        auto r = deserialize_primitive_or_component(*platform::json::parse(json));
        ASSERT_TRUE(r) << json;
        EXPECT_EQ(*r, want) << json;
    }
    auto huge = deserialize_primitive_or_component(*platform::json::parse("1e300"));
    ASSERT_TRUE(huge);
    // 1e300 is beyond the range of float and turns into infinity instead of an error. std::get
    // also checks the variant, since it throws when another type is held.
    EXPECT_TRUE(std::isinf(std::get<float>(huge->value)));
}

}  // namespace
}  // namespace calyra_chat
