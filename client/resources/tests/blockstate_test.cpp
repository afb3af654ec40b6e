/*
 * Checks the path from blockstate JSON to the models drawn for a block's properties: keys and
 * model references are parsed into a definition, and select_blockstate_models then picks from it.
 * A variants definition yields one entry, either a fixed model or a weighted list, and falls back
 * to its first entry when none matches. A multipart definition yields a fixed model for each case
 * that holds. The helpers at the top turn text into a definition or an error message and flatten a
 * selection into names.
 */
#include "client/resources/blockstate.hpp"

#include "platform/json/reader.hpp"

#include <gtest/gtest.h>

namespace client::resources {
namespace {

namespace json = platform::json;

// The text has to be valid JSON, since only the step after that is under test. EXPECT is used
// because ASSERT works only in functions returning void; a refused definition is reported and
// replaced by an empty one.
BlockStateDefinition parse(std::string_view text) {
    auto value = json::parse(text);
    EXPECT_TRUE(value) << text;
    auto definition = parse_blockstate_definition(*value);
    EXPECT_TRUE(definition) << text << ": " << definition.error().display();
    return definition ? std::move(*definition) : BlockStateDefinition{};
}

// The counterpart of parse for text that is valid JSON but a faulty definition. An unexpected
// success is reported here and gives an empty string.
std::string parse_error(std::string_view text) {
    auto value = json::parse(text);
    EXPECT_TRUE(value) << text;
    auto definition = parse_blockstate_definition(*value);
    EXPECT_FALSE(definition) << text;
    return definition ? std::string() : definition.error().display();
}

// The models a state draws: fixed ones, else the weighted ones, by name.
std::vector<std::string> drawn(const ModelSelection& s) {
    std::vector<std::string> out;
    for (const ModelRef* r : s.fixed) out.push_back(r->model);
    // The tilde marks a weighted model, so one comparison of names also shows which of the two
    // lists it came from.
    for (const ModelRef& r : s.weighted) out.push_back("~" + r.model);
    return out;
}

TEST(VariantKeys, Conditions) {
    using C = ConditionList;
    // A key is cut at commas, with empty pieces dropped, and each piece at its first `=`: `a==b`
    // gives the name a and the value `=b`. Nothing is trimmed, so the spaces in `facing = north`
    // stay on both sides, and an empty name or value is allowed.
    const std::pair<const char*, C> cases[] = {
        {"facing=north,half=bottom", {{"facing", "north"}, {"half", "bottom"}}},
        {"", {}},
        {",", {}},
        {"powered=true,,lit=false", {{"powered", "true"}, {"lit", "false"}}},
        {"a==b", {{"a", "=b"}}},
        {"=x", {{"", "x"}}},
        {"a=", {{"a", ""}}},
        {"facing = north", {{"facing ", " north"}}},
    };
    for (const auto& [key, conditions] : cases)
        EXPECT_EQ(parse_variant_key(key).value(), conditions) << key;
    const auto no_equals = parse_variant_key("facing=north,half");
    ASSERT_FALSE(no_equals);
    // The error carries the whole key, not just the piece `half` that lacks the sign.
    EXPECT_EQ(no_equals.error(),
              (BlockStateError{BlockStateError::Kind::KeyWithoutEquals, "facing=north,half"}));
    EXPECT_EQ(no_equals.error().display(), "`facing=north,half` anahtarında `=` yok");
}

TEST(BlockStateDefinitions, ModelReferences) {
    struct Case {
        const char* ref;
        ModelRef expected;
    };
    // The fields are model, x, y, uvlock and weight. Angles become quarter turns from 0 to 3,
    // rounded to the nearest: 450 is five turns and so 1, -90 is 3, 45 is half a turn and goes up
    // to 1, 135 is one and a half and gives 2. Values of the wrong type fall back to the default
    // instead of failing, as the strings "90" and "true" do. A weight must be written as a
    // positive integer, so 0, -3, 2.5 and 4.0 all give 1, and 100000 is cut to 65536.
    const Case cases[] = {
        {R"({"model":"block/stone"})", {"minecraft:block/stone", 0, 0, false, 1}},
        {R"({"model":"quenk:block/x","uvlock":true})", {"quenk:block/x", 0, 0, true, 1}},
        {R"({"model":"m","x":270,"y":-90})", {"minecraft:m", 3, 3, false, 1}},
        {R"({"model":"m","x":450,"y":45})", {"minecraft:m", 1, 1, false, 1}},
        {R"({"model":"m","y":135.0,"x":"90"})", {"minecraft:m", 0, 2, false, 1}},
        {R"({"model":"m","x":1e300,"uvlock":"true"})", {"minecraft:m", 3, 0, false, 1}},
        {R"({"model":"m","weight":0})", {"minecraft:m", 0, 0, false, 1}},
        {R"({"model":"m","weight":100000})", {"minecraft:m", 0, 0, false, 65536}},
        {R"({"model":"m","weight":65536})", {"minecraft:m", 0, 0, false, 65536}},
        {R"({"model":"m","weight":2.5})", {"minecraft:m", 0, 0, false, 1}},
        {R"({"model":"m","weight":-3})", {"minecraft:m", 0, 0, false, 1}},
        {R"({"model":"m","weight":4.0})", {"minecraft:m", 0, 0, false, 1}},
        {R"({"model":"m","weight":7})", {"minecraft:m", 0, 0, false, 7}},
    };
    for (const Case& c : cases) {
        auto value = json::parse(c.ref);
        ASSERT_TRUE(value);
        auto ref = parse_model_ref(*value);
        ASSERT_TRUE(ref) << c.ref;
        EXPECT_EQ(*ref, c.expected) << c.ref;
    }
}

TEST(BlockStateDefinitions, ParseErrors) {
    // When both variants and multipart have the wrong type, variants is the one reported. One bad
    // entry in a model list refuses the whole definition, and a fault nested in a condition, such
    // as AND inside OR, surfaces with its own message.
    const std::pair<const char*, const char*> cases[] = {
        {"[]", "`variants` da `multipart` da yok"},
        {"{}", "`variants` da `multipart` da yok"},
        {R"({"other":1})", "`variants` da `multipart` da yok"},
        {R"({"variants":[],"multipart":[]})", "`variants` nesne değil"},
        {R"({"multipart":{}})", "`multipart` dizi değil"},
        {R"({"multipart":[{"when":{}}]})", "`multipart` parçasında `apply` yok"},
        {R"({"multipart":[5]})", "`multipart` parçasında `apply` yok"},
        {R"({"multipart":[{"apply":[]}]})", "model listesi boş"},
        {R"({"variants":{"":[]}})", "model listesi boş"},
        {R"({"variants":{"":{"model":5}}})", "`model` yok"},
        {R"({"variants":{"":[{"model":"a"},"b"]}})", "`model` yok"},
        {R"({"variants":{"facing=north,half":{"model":"a"}}})",
         "`facing=north,half` anahtarında `=` yok"},
        {R"({"multipart":[{"apply":{"model":"a"},"when":[]}]})", "`when` nesne değil"},
        {R"({"multipart":[{"apply":{"model":"a"},"when":{"AND":{}}}]})", "`AND` dizi değil"},
        {R"({"multipart":[{"apply":{"model":"a"},"when":{"OR":[{"AND":5}]}}]})",
         "`AND` dizi değil"},
        {R"({"multipart":[{"apply":{"model":"a"},"when":{"OR":[5]}}]})", "`when` nesne değil"},
        {R"({"multipart":[{"apply":{"model":"a"},"when":{"north":null}}]})",
         "`when` içindeki `north` değeri okunamadı"},
        {R"({"multipart":[{"apply":{"model":"a"},"when":{"north":["a"]}}]})",
         "`when` içindeki `north` değeri okunamadı"},
    };
    for (const auto& [text, error] : cases) EXPECT_EQ(parse_error(text), error) << text;
}

TEST(BlockStateDefinitions, VariantSelection) {
    const auto empty_key = parse(R"({"variants":{"":{"model":"block/stone"}}})");
    // The empty key has no conditions, so it matches with no properties as well as with ones it
    // does not name.
    for (const ConditionList& props : {ConditionList{}, ConditionList{{"facing", "west"}}}) {
        const auto s = select_blockstate_models(empty_key, props);
        ASSERT_EQ(s.fixed.size(), 1u);
        EXPECT_EQ(*s.fixed[0], (ModelRef{"minecraft:block/stone", 0, 0, false, 1}));
        EXPECT_TRUE(s.weighted.empty());
        EXPECT_FALSE(s.no_match);
    }

    // Entries are tried in byte order of their keys, not the file's order.
    const auto facing = parse(
        R"({"variants":{"facing=north":{"model":"n"},"facing=east":{"model":"e"},
            "facing=south,lit=true":[{"model":"s1"},{"model":"s2","weight":3}],
            "facing=up,facing=down":{"model":"never"}}})");
    struct Case {
        ConditionList properties;
        std::vector<std::string> drawn;
        bool no_match;
    };
    // In byte order facing=east comes first, so it is drawn whenever nothing matches, with
    // no_match set to tell this from a real match. Properties may come in another order than in
    // the key. The key with facing twice can never match: the first facing property is up, which
    // fails its second condition.
    const Case cases[] = {
        {{{"facing", "north"}}, {"minecraft:n"}, false},
        {{{"lit", "true"}, {"facing", "south"}}, {"~minecraft:s1", "~minecraft:s2"}, false},
        {{{"facing", "west"}}, {"minecraft:e"}, true},
        {{}, {"minecraft:e"}, true},
        {{{"facing", "up"}, {"facing", "down"}}, {"minecraft:e"}, true},
        // The first property of a name counts.
        {{{"facing", "north"}, {"facing", "east"}}, {"minecraft:n"}, false},
    };
    for (const Case& c : cases) {
        const auto s = select_blockstate_models(facing, c.properties);
        EXPECT_EQ(drawn(s), c.drawn);
        EXPECT_EQ(s.no_match, c.no_match);
    }
    // A list of models goes into `weighted` in the file's order, so the second entry is s2 with
    // its weight of 3.
    const auto weighted = select_blockstate_models(facing, {{"facing", "south"}, {"lit", "true"}});
    ASSERT_EQ(weighted.weighted.size(), 2u);
    EXPECT_EQ(weighted.weighted[1].weight, 3u);

    // The empty key sorts before all others and matches everything, so it wins even over an exact
    // facing=north.
    const auto empty_sorts_first =
        parse(R"({"variants":{"facing=north":{"model":"n"},"":{"model":"all"}}})");
    EXPECT_EQ(drawn(select_blockstate_models(empty_sorts_first, {{"facing", "north"}})),
              std::vector<std::string>{"minecraft:all"});

    // With no entries there is nothing to fall back on: the selection is empty and no_match stays
    // false.
    for (const char* nothing : {R"({"variants":{}})", R"({"multipart":[]})"}) {
        const auto s = select_blockstate_models(parse(nothing), {{"facing", "north"}});
        EXPECT_TRUE(s.fixed.empty() && s.weighted.empty() && !s.no_match) << nothing;
    }
}

TEST(BlockStateDefinitions, MultipartConditions) {
    struct Case {
        const char* when;
        ConditionList properties;
        bool holds;
    };
    // The `!` negates the whole list of alternatives, so `!none|low` holds for tall but for
    // neither none nor low. It still needs the property to be there: `!low` fails when north is
    // missing. An empty alternative, as in `a||b`, matches an empty value. An empty OR fails and
    // an empty AND holds, and AND decides alone, so the north condition beside it is not looked
    // at. Lower case `and` is an ordinary property name.
    const Case cases[] = {
        {R"({"north":true})", {{"north", "true"}}, true},
        {R"({"north":true})", {{"north", "false"}}, false},
        {R"({"level":3})", {{"level", "3"}}, true},
        {R"({"level":-3})", {{"level", "-3"}}, true},
        {R"({"north":"!none|low"})", {{"north", "tall"}}, true},
        {R"({"north":"!none|low"})", {{"north", "low"}}, false},
        {R"({"north":"!none|low"})", {{"north", "none"}}, false},
        {R"({"north":"a||b"})", {{"north", ""}}, true},
        {R"({"north":""})", {{"north", ""}}, true},
        {R"({"north":""})", {{"north", "x"}}, false},
        {R"({"north":"!"})", {{"north", "x"}}, true},
        {R"({"north":"!"})", {{"north", ""}}, false},
        {R"({"north":"!low"})", {{"east", "low"}}, false},
        {R"({"north":"!low"})", {}, false},
        {R"({})", {}, true},
        {R"({"OR":[]})", {{"north", "x"}}, false},
        {R"({"AND":[]})", {}, true},
        {R"({"AND":[],"north":"x"})", {{"north", "y"}}, true},
        {R"({"OR":[{"north":"x"},{"east":"y"}]})", {{"east", "y"}}, true},
        {R"({"AND":[{"north":"x"},{"east":"y"}]})", {{"east", "y"}, {"north", "x"}}, true},
        {R"({"AND":[{"north":"x"},{"east":"y"}]})", {{"east", "y"}}, false},
        {R"({"and":"x"})", {{"and", "x"}}, true},
        {R"({"north":"x","east":"y"})", {{"north", "x"}, {"east", "y"}}, true},
    };
    for (const Case& c : cases) {
        const std::string text =
            std::string(R"({"multipart":[{"apply":{"model":"a"},"when":)") + c.when + "}]}";
        // The definition is a temporary and `fixed` holds pointers, so only the number of models
        // is looked at afterwards.
        const auto s = select_blockstate_models(parse(text), c.properties);
        EXPECT_EQ(s.fixed.size(), c.holds ? 1u : 0u) << c.when;
    }

    // Only the first reference of an apply list is drawn; a case without
    // "when" always holds.
    const auto parts = parse(R"({"multipart":[{"apply":[{"model":"a"},{"model":"b"}]},
                                {"when":{"up":"true"},"apply":{"model":"c","x":90}}]})");
    const auto s = select_blockstate_models(parts, {{"up", "true"}});
    // Model b is dropped, and both cases add to `fixed` in the file's order. Unlike in variants, a
    // list here does not become a weighted choice.
    EXPECT_EQ(drawn(s), (std::vector<std::string>{"minecraft:a", "minecraft:c"}));
    // The 90 degrees in the file are one quarter turn.
    EXPECT_EQ(s.fixed[1]->x, 1);
    EXPECT_TRUE(s.weighted.empty());
}

}  // namespace
}  // namespace client::resources
