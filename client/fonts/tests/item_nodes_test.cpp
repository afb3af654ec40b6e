// The node reader of item definitions: lenient about the kinds of fields,
// the display-context cases it keeps, its depth limit and syntax errors.

#include "client/fonts/item_nodes.hpp"
#include "client/fonts/tests/fixture_models.hpp"

#include <gtest/gtest.h>

#include <fmt/format.h>

namespace client::fonts {
namespace {

using testing::FakeModels;
using testing::raw_of;

// Feeds small JSON texts to the item definition reader and inspects the node tree it returns. The
// helper wraps a node's JSON in the outer object with its model key, reads it and hands back the
// raw fields, or an empty node after reporting a failure. The tests separate three outcomes: a
// field of the wrong kind is dropped or defaulted, a wrong shape gives an empty node, and broken
// syntax or too deep JSON gives an error.
RawNode read_node(std::string_view model, FakeModels& models) {
    auto node = read_items_file(fmt::format(R"({{"model":{}}})", model), models);
    // The streamed message is evaluated only when the check fails, so error() is not called on a
    // result that holds a value.
    EXPECT_TRUE(node) << node.error().display();
    return node ? raw_of(*node) : RawNode{};
}

TEST(ItemNodes, FieldsAreLenientAboutKinds) {
    FakeModels models;
    RawNode n = read_node(R"({"type":"minecraft:model","property":"minecraft:damaged","index":3,
                             "scale":2,"normalize":false,"model":"item/stick","unknown":{"x":[1]},
                             "tints":[{"type":"constant"}],"tints":{"not":"an array"}})",
                          models);
    EXPECT_EQ(n.type, "model");
    EXPECT_EQ(n.property, "damaged");
    EXPECT_EQ(n.index, 3u);
    EXPECT_EQ(n.scale, 2.0f);
    EXPECT_EQ(n.normalize, false);
    EXPECT_EQ(n.model, "item/stick");
    EXPECT_EQ(n.tints.size(), 1u);  // the later value is no array: the array stays

    n = read_node(R"({"type":5,"index":-1,"scale":"x","normalize":1,"model":{"type":"model"},
                     "models":"str","on_true":[1]})",
                  models);
    EXPECT_EQ(n.type, std::nullopt);
    EXPECT_EQ(n.index, 0u);
    EXPECT_EQ(n.scale, std::nullopt);
    EXPECT_EQ(n.normalize, std::nullopt);
    EXPECT_EQ(n.model, std::nullopt);
    EXPECT_TRUE(n.models.empty());
    EXPECT_EQ(raw_of(*n.on_true).type, std::nullopt);  // the empty node

    // A list of models keeps a place for a wrong element, so the string becomes an empty node and
    // the size stays 2. Entries are dropped instead: the first has no threshold and the third has
    // a text, which leaves 1 and 2.5.
    n = read_node(R"({"type":"composite","models":["s",{"type":"model"}],
                     "entries":[{"model":{}},{"threshold":1,"model":{"type":"a"}},
                                {"threshold":"x","model":{}},{"threshold":2.5,"model":{"type":"b"}}]})",
                  models);
    ASSERT_EQ(n.models.size(), 2u);
    EXPECT_EQ(raw_of(n.models[0]).type, std::nullopt);
    EXPECT_EQ(raw_of(n.models[1]).type, "model");
    ASSERT_EQ(n.entries.size(), 2u);
    EXPECT_EQ(n.entries[1].threshold, 2.5f);
    EXPECT_EQ(raw_of(n.entries[1].node).type, "b");
}

TEST(ItemNodes, DisplayContextSelectKeepsTheGuiCases) {
    FakeModels models;
    // The select and its property come first, so cases are filtered while they are read. The first
    // names gui and stays. The third stays because its model is read before its when is known. The
    // others go: no gui among their contexts, no model, or no object at all.
    const RawNode n = read_node(R"({"type":"select","property":"display_context","cases":[
        {"when":["gui","ground"],"model":{"type":"a"}},
        {"when":"ground","model":{"type":"b"}},
        {"model":{"type":"c"},"when":"ground"},
        {"when":1.5,"model":{"type":"d"}},
        {"when":[true,null,"x",{}],"model":{"type":"e"}},
        {"when":"gui"}, 7]})",
                                models);
    ASSERT_EQ(n.cases.size(), 2u);
    EXPECT_EQ(n.cases[0].when, (std::vector<std::string>{"gui", "ground"}));
    EXPECT_EQ(n.cases[1].when, (std::vector<std::string>{"ground"}));  // model read before when
    EXPECT_EQ(raw_of(n.cases[1].node).type, "c");

    // A property after the cases does not select; the when lists' texts.
    const RawNode late = read_node(R"({"cases":[{"when":1.5,"model":{}},
        {"when":[true,null,"x"],"model":{}},{"when":"ground","model":{}}],
        "property":"display_context"})",
                                   models);
    ASSERT_EQ(late.cases.size(), 3u);
    EXPECT_EQ(late.cases[0].when, (std::vector<std::string>{"1.5"}));
    EXPECT_EQ(late.cases[1].when, (std::vector<std::string>{"true", "x"}));
}

TEST(ItemNodes, DepthAndSyntax) {
    FakeModels models;
    auto nested = [](int levels) {
        std::string text = R"({"type":"leaf"})";
        for (int i = 1; i < levels; ++i) text = R"({"type":"n","on_true":)" + text + "}";
        return text;
    };
    for (const int levels : {64, 65}) {
        IconNode node = *read_items_file(R"({"model":)" + nested(levels) + "}", models);
        for (int i = 1; i < levels; ++i) node = IconNode(*raw_of(node).on_true);
        EXPECT_EQ(raw_of(node).type,
                  levels == 64 ? std::optional<std::string>("leaf") : std::nullopt);
    }
    // Through arrays the JSON reader's own budget of 128 ends first.
    std::string deep = R"({"type":"x"})";
    // The 63 wraps add an object and an array each, 126 levels; with the innermost object and the
    // outer one that makes 128, and the read fails. The nodes themselves number 64, which the loop
    // above shows to be within the node limit.
    for (int i = 1; i < 64; ++i) deep = R"({"models":[)" + deep + "]}";
    EXPECT_FALSE(read_items_file(R"({"model":)" + deep + "}", models));

    // Valid JSON of the wrong shape is no error: an array at the top, or an object without a
    // model, reads as the empty node.
    EXPECT_EQ(raw_of(*read_items_file(R"([{"model":{"type":"a"}}])", models)).type, std::nullopt);
    EXPECT_EQ(raw_of(*read_items_file(R"({"x":1})", models)).type, std::nullopt);
    EXPECT_EQ(raw_of(*read_items_file(R"({"model":{"type":"a"}} trailing)", models)).type, "a");
    for (const std::string_view bad : {"", "  ", R"({"model":{"type":"a",}})", R"({"model":tru})",
                                       R"({"model":{"type":"a)", R"({"model" {}})"})
        EXPECT_FALSE(read_items_file(bad, models)) << bad;
}

}  // namespace
}  // namespace client::fonts
