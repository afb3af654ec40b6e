// The strict readers of sprite metadata and font providers: inputs to the
// record they give or to the exact message, with the reader's position.

#include "client/gui/font_provider.hpp"
#include "client/gui/sprite_meta.hpp"

#include <gtest/gtest.h>

#include <string>

namespace client::gui {
namespace {

// Feeds literal JSON texts to parse_sprite_meta and parse_font_provider and compares what comes
// back with a value built by hand or with the exact text of the error. The tables pair a text with
// its outcome, and the loops print the text when a case fails. parse_sprite_meta takes the text
// itself, while parse_font_provider takes a json::Reader, so provider_of makes the reader and then
// checks that the input has ended. scaling_is_drawable is tested apart from parsing, because a
// size that cannot be drawn still parses.
SpriteScaling tile(std::int32_t w, std::int32_t h) {
    // Fields not named here keep their defaults, so comparing with this value also checks that a
    // tile reads no border and no inner flag.
    return {.kind = ScalingKind::Tile, .width = w, .height = h};
}
// The initialiser is positional and must follow the field order of SpriteScaling. The six integers
// share a type, so swapping two of them would still compile and quietly change what the tests
// expect.
SpriteScaling nine(std::int32_t w, std::int32_t h, std::int32_t l, std::int32_t t, std::int32_t r,
                   std::int32_t b, bool inner = false) {
    return {ScalingKind::NineSlice, inner, w, h, l, t, r, b};
}

TEST(SpriteMeta, ReadsEveryFormOfTheDocument) {
    struct Case {
        std::string text;
        SpriteScaling expected;
    };
    // An absent, null or empty part reads as the default value, and so does stretch, whose stray
    // width is ignored. Objects may also come as arrays with the fields in order: in
    // [[["tile",4,5]]] the outer array is the document, the next one its gui part and the
    // innermost the scaling, with the type first. A single border number fills the four sides, so
    // 4 becomes 4, 4, 4, 4.
    const Case cases[] = {
        {"{}", {}},
        {R"({"gui":null})", {}},
        {R"({"gui":{}})", {}},
        {R"({"gui":{"scaling":null}, "animation": {"frametime": 2}})", {}},
        {R"({"gui":{"scaling":{"type":"stretch","width":5}}})", {}},
        {R"({"gui":{"scaling":{"width":16,"height":16,"type":"tile"}}})", tile(16, 16)},
        {R"({"gui":{"scaling":{"type":"nine_slice","width":200,"height":20,"border":4}}})",
         nine(200, 20, 4, 4, 4, 4)},
        {R"({"gui":{"scaling":{"type":"nine_slice","width":8,"height":8,"stretch_inner":true,
            "border":{"left":1,"top":2,"right":3,"bottom":4,"extra":[1]}}}})",
         nine(8, 8, 1, 2, 3, 4, true)},
        {R"({"gui":{"scaling":{"type":"tile","width":-3,"height":0}}})", tile(-3, 0)},
        {R"({"gui":{"scaling":["tile",8,8]}})", tile(8, 8)},
        {R"({"gui":{"scaling":["nine_slice",10,12,{"left":1,"top":1,"right":2,"bottom":2}]}})",
         nine(10, 12, 1, 1, 2, 2)},
        {R"([{"scaling":["stretch"]}])", {}},
        {R"([null])", {}},
        {R"([[["tile",4,5]]])", tile(4, 5)},
        {"  {\"gui\":{}} \r\n\t", {}},
    };
    for (const Case& c : cases) {
        auto got = parse_sprite_meta(c.text);
        // Stops at the first refused text, since dereferencing the result below needs a value.
        ASSERT_TRUE(got) << c.text << ": " << got.error().display();
        EXPECT_EQ(*got, c.expected) << c.text;
    }
}

TEST(SpriteMeta, RefusesWhatIsNotTheFormatWithTheReadersMessage) {
    struct Case {
        std::string text;
        std::string message;
    };
    // The position shows when a fault is noticed. Fields of scaling are judged once its object is
    // complete: in the first case the brace that closes scaling is character 45, and the width too
    // large for i32 is likewise reported at that brace, column 63, not at the number. A repeated
    // `type` or `gui` is caught as soon as its key is read, at the colon behind it. Lengths of
    // arrays leave out the type, so ["tile",8] has length 1.
    const Case cases[] = {
        {R"({"gui":{"scaling":{"type":"tile","height":16}}})",
         "missing field `width` at line 1 column 45"},
        {R"({"gui":{"scaling":{"type":"nine_slice"}}})",
         "missing field `width` at line 1 column 39"},
        {R"({"gui":{"scaling":{"type":"nine_slice","width":1,"height":1,"border":{"left":1,"top":1,"right":1}}}})",
         "data did not match any variant of untagged enum BorderMeta at line 1 column 98"},
        {R"({"gui":{"scaling":{"type":"nine_slice","width":1,"height":1,"border":4.0}}})",
         "data did not match any variant of untagged enum BorderMeta at line 1 column 73"},
        {R"({"gui":{"scaling":{"type":"nine_slice","width":1,"height":1,"border":[1,1,1,1]}}})",
         "data did not match any variant of untagged enum BorderMeta at line 1 column 79"},
        {R"({"gui":{"scaling":{"type":"Tile"}}})",
         "unknown variant `Tile`, expected one of `stretch`, `tile`, `nine_slice` at line 1 "
         "column 33"},
        {R"({"gui":{"scaling":{"type":3}}})",
         "invalid type: integer `3`, expected variant identifier at line 1 column 27"},
        {R"({"gui":{"scaling":{"type":"tile","width":2147483648,"height":1}}})",
         "invalid value: integer `2147483648`, expected i32 at line 1 column 63"},
        {R"({"gui":{"scaling":{"type":"tile","width":1.5,"height":1}}})",
         "invalid type: floating point `1.5`, expected i32 at line 1 column 56"},
        {R"({"gui":{"scaling":{"type":"tile","type":"tile"}}})",
         "duplicate field `type` at line 1 column 40"},
        {R"({"gui":{"scaling":{"type":"tile","width":1,"width":2,"height":1}}})",
         "duplicate field `width` at line 1 column 64"},
        {R"({"gui":{},"gui":{}})", "duplicate field `gui` at line 1 column 16"},
        {R"({"gui":{"scaling":{"type":"nine_slice","width":1,"height":1,"border":1,"stretch_inner":1}}})",
         "invalid type: integer `1`, expected a boolean at line 1 column 89"},
        {R"({"gui":{}} x)", "trailing characters at line 1 column 12"},
        {R"({"gui":{"scaling":["tile",8]}})",
         "invalid length 1, expected struct variant ScalingMeta::Tile with 2 elements at line 1 "
         "column 28"},
        {R"({"gui":{"scaling":["tile",8,8,8]}})",
         "invalid length 3, expected struct variant ScalingMeta::Tile with 2 elements at line 1 "
         "column 32"},
        {R"({"gui":{"scaling":["stretch",1]}})",
         "invalid length 1, expected struct variant ScalingMeta::Stretch with 0 elements at line "
         "1 column 31"},
        {R"({"gui":{"scaling":[]}})",
         "invalid length 0, expected internally tagged enum ScalingMeta at line 1 column 20"},
        {R"({"gui":{"scaling":"tile"}})",
         "invalid type: string \"tile\", expected internally tagged enum ScalingMeta at line 1 "
         "column 24"},
        {R"([])", "invalid length 0, expected struct Meta with 1 element at line 1 column 2"},
        {R"({"gui":[]})",
         "invalid length 0, expected struct GuiMeta with 1 element at line 1 column 9"},
        {R"([null,null])",
         "invalid length 2, expected struct Meta with 1 element at line 1 column 11"},
        {R"(5)", "invalid type: integer `5`, expected struct Meta at line 1 column 1"},
        {"{\n  \"gui\": {\n    \"scaling\": {\"type\": \"tile\"}\n  }\n}",
         "missing field `width` at line 3 column 31"},
    };
    for (const Case& c : cases) {
        auto got = parse_sprite_meta(c.text);
        ASSERT_FALSE(got) << c.text;
        // display() gives the message together with line and column, so a change in either the
        // wording or the position fails the case.
        EXPECT_EQ(got.error().display(), c.message) << c.text;
    }
}

// The text is well formed, with three objects around 200 nested arrays, so depth is the one thing
// to refuse. The arrays sit in a field that stretch has no use for, which shows that the limit
// also holds for skipped values.
TEST(SpriteMeta, NestingBeyondTheReadersLimitFails) {
    std::string deep = R"({"gui":{"scaling":{"type":"stretch","x":)";
    for (int i = 0; i < 200; ++i) deep += '[';
    for (int i = 0; i < 200; ++i) deep += ']';
    deep += "}}}";
    auto got = parse_sprite_meta(deep);
    ASSERT_FALSE(got);
    // Looks for the phrase alone, so the column at which the reader gives up is left open.
    EXPECT_NE(got.error().message.find("recursion limit exceeded"), std::string::npos);
}

// Stretch needs no size here, while a tile needs both sides to be at least 1. A nine-slice may
// have borders of 0 but not a negative one, and its own size must be positive too.
TEST(SpriteMeta, DrawableSizesAndBorders) {
    EXPECT_TRUE(scaling_is_drawable({}));
    EXPECT_TRUE(scaling_is_drawable(tile(1, 1)));
    EXPECT_FALSE(scaling_is_drawable(tile(0, 4)));
    EXPECT_FALSE(scaling_is_drawable(tile(4, -1)));
    EXPECT_TRUE(scaling_is_drawable(nine(8, 8, 0, 0, 0, 0)));
    EXPECT_FALSE(scaling_is_drawable(nine(8, 8, 1, 1, -1, 1)));
    EXPECT_FALSE(scaling_is_drawable(nine(0, 8, 1, 1, 1, 1)));
}

namespace json = platform::json;

// Reads one provider from the whole text. The parser stops after its value, so finish() is what
// turns leftover characters into an error.
tl::expected<Provider, json::Error> provider_of(const std::string& text) {
    json::Reader reader(text);
    auto out = parse_font_provider(reader);
    // The end is checked after a successful parse alone, so the parser's own error is passed on
    // and not replaced by one about the rest of the text.
    if (out) {
        if (auto end = reader.finish(); !end) return tl::unexpected(end.error());
    }
    return out;
}

TEST(FontProviders, ReadsTheThreeKindsWithTheirDefaults) {
    using provider::Bitmap;
    using provider::Reference;
    using provider::Space;
    using provider::Unsupported;
    struct Case {
        std::string text;
        Provider expected;
    };
    // A bitmap without a height gets 8, but 0 and negative heights are kept as written. When a
    // space provider repeats a key the later advance wins, so "x" ends at 2. The types ttf and
    // unihex give Unsupported without a look at their fields, which is why a file of 7 passes. In
    // array form the filter may be left off the end, but the height before the ascent may not.
    const Case cases[] = {
        {R"({"type":"bitmap","file":"minecraft:font/ascii.png","ascent":7,"chars":["ab","cd"]})",
         Bitmap{"minecraft:font/ascii.png", 8, 7, {"ab", "cd"}, {}}},
        {R"({"file":"f.png","height":0,"ascent":-1,"shift":[1,2],"chars":[],"type":"bitmap"})",
         Bitmap{"f.png", 0, -1, {}, {}}},
        {R"({"type":"bitmap","file":"f","height":-2,"ascent":1,"chars":["x"],"filter":{"uniform":true,"jp":false}})",
         Bitmap{"f", -2, 1, {"x"}, {{"jp", false}, {"uniform", true}}}},
        {R"({"type":"space","advances":{" ":4,"\u200c":4.5,"x":1,"x":2}})",
         Space{{{" ", 4.0f}, {"\u200c", 4.5f}, {"x", 2.0f}}, {}}},
        {R"({"type":"reference","id":"minecraft:include/space"})",
         Reference{"minecraft:include/space", {}}},
        {R"({"type":"ttf","file":7,"size":"big"})", Unsupported{}},
        {R"(["bitmap","f",9,7,["a"]])", Bitmap{"f", 9, 7, {"a"}, {}}},
        {R"(["reference","x",{"uniform":false}])", Reference{"x", {{"uniform", false}}}},
        {R"(["space",{"a":1}])", Space{{{"a", 1.0f}}, {}}},
        {R"(["unihex"])", Unsupported{}},
    };
    for (const Case& c : cases) {
        auto got = provider_of(c.text);
        ASSERT_TRUE(got) << c.text << ": " << got.error().display();
        EXPECT_EQ(*got, c.expected) << c.text;
    }
}

// Covers absent, repeated and wrongly typed fields in object form, and wrong lengths in array
// form.
TEST(FontProviders, RefusesMalformedProvidersWithTheReadersMessage) {
    struct Case {
        std::string text;
        std::string message;
    };
    // When several fields are absent the first one is named: a bare bitmap lacks file, ascent and
    // chars, and the message speaks of file. For ["bitmap","f",7,["a"]] the length is reported
    // although a list stands in the ascent's place, so the length comes before the types. The
    // expected count includes the optional filter, hence 5 for a bitmap.
    const Case cases[] = {
        {R"({"type":"bitmap","file":"f","chars":[]})",
         "missing field `ascent` at line 1 column 39"},
        {R"({"type":"bitmap"})", "missing field `file` at line 1 column 17"},
        {R"({"file":"f"})", "missing field `type` at line 1 column 12"},
        {R"({"type":"space"})", "missing field `advances` at line 1 column 16"},
        {R"({"type":"reference","filter":{}})", "missing field `id` at line 1 column 32"},
        {R"({"type":"bitmap","file":"f","ascent":1,"chars":[1]})",
         "invalid type: integer `1`, expected a string at line 1 column 51"},
        {R"({"type":"bitmap","file":"f","ascent":1,"chars":"ab"})",
         "invalid type: string \"ab\", expected a sequence at line 1 column 52"},
        {R"({"type":"bitmap","file":"f","ascent":1,"chars":[],"filter":{"uniform":1}})",
         "invalid type: integer `1`, expected a boolean at line 1 column 73"},
        {R"({"type":"bitmap","file":"f","ascent":2147483648,"chars":[]})",
         "invalid value: integer `2147483648`, expected i32 at line 1 column 59"},
        {R"({"type":"space","advances":{"a":"wide"}})",
         "invalid type: string \"wide\", expected f32 at line 1 column 40"},
        {R"({"type":"space","advances":[]})",
         "invalid type: sequence, expected a map at line 1 column 30"},
        {R"({"type":"reference","id":"a","id":"b"})", "duplicate field `id` at line 1 column 38"},
        {R"({"type":"space","type":"space"})", "duplicate field `type` at line 1 column 23"},
        {R"(["bitmap","f",7,["a"]])",
         "invalid length 3, expected struct variant Provider::Bitmap with 5 elements at line 1 "
         "column 22"},
        {R"(["space"])",
         "invalid length 0, expected struct variant Provider::Space with 2 elements at line 1 "
         "column 9"},
        {R"(["reference","x",{},1])",
         "invalid length 3, expected struct variant Provider::Reference with 2 elements at line 1 "
         "column 22"},
    };
    for (const Case& c : cases) {
        auto got = provider_of(c.text);
        // error() may be read only when there is no value, so an accepted text has to end the test
        // here.
        ASSERT_FALSE(got) << c.text;
        EXPECT_EQ(got.error().display(), c.message) << c.text;
    }
}

}  // namespace
}  // namespace client::gui
