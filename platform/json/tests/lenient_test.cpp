/*
 * Checks how a JSON tree becomes a record when bad parts are forgiven instead of reported. The
 * text is parsed strictly into a tree, then read into a Box by the lenient conversion. A bad value
 * falls back to its member's default or to an empty optional, and a bad list or map entry is
 * dropped, while an unusable required field costs the whole record.
 */
#include "platform/json/lenient.hpp"

#include <gtest/gtest.h>

#include <cfloat>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace json = platform::json;

namespace {

enum class Light { Side, Front };
constexpr auto json_enum(Light) {
    return std::array{json::Variant{Light::Side, "side"}, json::Variant{Light::Front, "front"}};
}

struct Face {
    std::string texture;
    std::optional<std::uint32_t> tint;
    std::int32_t turn = 0;

    static constexpr std::string_view json_name = "Face";
    void fields(auto& v) {
        v("texture", texture);
        v("tint", tint);
        v("turn", turn, json::defaulted);
    }
};

struct Box {
    std::array<float, 3> from{};
    std::array<float, 3> origin{8, 8, 8};
    std::vector<Face> faces;
    std::map<std::string, double> weights;
    std::optional<Light> light;

    static constexpr std::string_view json_name = "Box";
    void fields(auto& v) {
        v("from", from);
        v("origin", origin, json::defaulted);
        v("faces", faces, json::defaulted);
        v("weights", weights, json::defaulted);
        v("light", light);
    }
};

// Text with a syntax error throws at value(), so an empty result here means that the tree was read
// but no Box could be made of it.
std::optional<Box> box(std::string_view text) {
    return json::from_value_lenient<Box>(json::parse(text).value());
}

TEST(JsonLenient, AValueOfTheWrongKindCostsOnlyItself) {
    const auto b = box(R"({"from": [1, 2.5, 1e300], "origin": "centre", "light": 3,
        "faces": [{"texture": "a", "tint": -1, "turn": 1.5}, {"tint": 2}, 7,
                  {"texture": "b", "tint": 4294967295, "turn": -90}],
        "weights": {"x": 1, "y": "heavy", "z": -0.5}, "other": [1, {}]})");
    ASSERT_TRUE(b.has_value());
    // A float takes any number, held to the float's range.
    EXPECT_EQ(b->from, (std::array<float, 3>{1, 2.5f, FLT_MAX}));
    EXPECT_EQ(b->origin, (std::array<float, 3>{8, 8, 8}));
    EXPECT_FALSE(b->light.has_value());
    // The face without its texture and the number are left out.
    ASSERT_EQ(b->faces.size(), 2u);
    EXPECT_EQ(b->faces[0].texture, "a");
    // -1 does not fit an unsigned tint and 1.5 is no integer, so this face keeps an empty tint and
    // the default turn of 0.
    EXPECT_FALSE(b->faces[0].tint.has_value());
    EXPECT_EQ(b->faces[0].turn, 0);
    EXPECT_EQ(b->faces[1].tint, 4294967295u);
    EXPECT_EQ(b->faces[1].turn, -90);
    EXPECT_EQ(b->weights, (std::map<std::string, double>{{"x", 1}, {"z", -0.5}}));
}

TEST(JsonLenient, ARequiredFieldOrAWholeValueMakesTheRecordUnreadable) {
    struct Case {
        const char* text;
        bool readable;
    };
    for (const Case& c : {
             // A fixed array must hold exactly three numbers: one bad element spoils it, where a
             // vector would just drop the element.
             Case{R"({"from": [0, 0, 0]})", true},
             Case{"{}", false},
             Case{R"({"from": [0, 0]})", false},
             Case{R"({"from": [0, 0, 0, 0]})", false},
             Case{R"({"from": [0, "0", 0]})", false},
             Case{R"([[0, 0, 0]])", false},
             Case{R"("box")", false},
         })
        EXPECT_EQ(box(c.text).has_value(), c.readable) << c.text;
    const auto lit = box(R"({"from": [0, 0, 0], "light": "front", "faces": null})");
    ASSERT_TRUE(lit.has_value());
    EXPECT_EQ(lit->light, Light::Front);
    // The null is forgiven, so the list stays empty.
    EXPECT_TRUE(lit->faces.empty());
}

}  // namespace
