// The model and item-definition readers: what they accept, the records
// they give and the exact messages, with line and column, of what they
// refuse.
#include "client/items/item_definition.hpp"
#include "client/items/model_file.hpp"

#include <gtest/gtest.h>

#include <string>

namespace client::items {
namespace {

// Small JSON texts are read through `parse_model_json` or `parse_item_json`, and either the error
// text or the resulting record is checked. The message tables hold `Case` rows; `model_error` and
// `item_error` reduce a result to a string that is empty on success, so accepted and refused
// inputs share one comparison. The helpers that wrap a fragment in JSON put fixed text before it,
// and the expected columns count that text too. The record tests assert that a read succeeded
// before they look inside it. No state is shared between the tests, so they can run in any order.
struct Case {
    std::string input;
    std::string message;  // empty: the file reads
};

std::string model_error(const std::string& text) {
    auto r = parse_model_json(text);
    return r ? "" : r.error().display();
}

std::string item_error(const std::string& text) {
    auto r = parse_item_json(text);
    return r ? "" : r.error().display();
}

// Members start at column 45, so they must bring their own leading comma. With `,"faces":null` the
// null ends at column 57, the column the table expects. Changing even one character of this prefix
// shifts the expected columns of the rows built on it.
std::string element(const std::string& members) {
    return R"({"elements":[{"from":[0,0,0],"to":[16,16,16])" + members + "}]}";
}

// The fragment goes inside the `up` face and starts at column 61, without a leading comma. The 16
// characters of `"uv":[0,0,16,16]` therefore put the face's closing brace at column 77, where the
// missing `texture` is reported.
std::string face(const std::string& members) {
    return element(R"(,"faces":{"up":{)" + members + "}}");
}

// A node nested `levels` deep through `fallback`, the outermost being the
// definition's model.
std::string nested_fallbacks(int levels) {
    // The definition's own object is one more container, so `levels` nodes open `levels` + 1 of
    // them. The prefix takes 9 characters and each outer node 23: with 127 levels the innermost
    // brace is at 9 + 126 * 23 + 1 = 2908, the column at which the recursion limit is reported.
    std::string text = R"({"model":)";
    // The innermost node gets no `fallback`, which ends the chain with a complete node. `levels`
    // must be at least 1, or `model` would have no value at all.
    for (int i = 0; i < levels; ++i)
        text += i + 1 < levels ? R"({"type":"a","fallback":)" : R"({"type":"a")";
    for (int i = 0; i < levels; ++i) text += "}";
    return text + "}";
}

TEST(ModelFile, Messages) {
    // Null is not treated alike everywhere: `rotation` takes it as left out, while `textures`,
    // `faces`, a `display` entry and `rescale` refuse it. An array that is too short is reported
    // at its closing bracket, one that is too long at the first extra value: `[0,0]` in `from`
    // fails at column 26, `[0,0,0,0]` at the fourth number, column 29.
    const Case cases[] = {
        {"{}", ""},
        {"[]", ""},
        {R"({"gui_light":"front","texture_size":[[[{"x":null}]]]})", ""},
        {R"({"parent":"a","parent":"b"})", "duplicate field `parent` at line 1 column 23"},
        {R"({"textures":null})", "invalid type: unit value, expected a map at line 1 column 16"},
        {R"({"textures":{"a":5}})",
         "invalid type: integer `5`, expected doku adı ya da doku nesnesi at line 1 column 18"},
        {R"({"textures":{"a":[]}})",
         "invalid type: sequence, expected doku adı ya da doku nesnesi at line 1 column 17"},
        {R"({"display":{"gui":null}})",
         "invalid type: unit value, expected struct RawTransform at line 1 column 22"},
        {face(R"("uv":[0,0,16,16])"), "missing field `texture` at line 1 column 77"},
        {face(R"("texture":"#a","rotation":90.0)"),
         "invalid type: floating point `90.0`, expected i32 at line 1 column 90"},
        {face(R"("texture":"#a","tintindex":3000000000)"),
         "invalid value: integer `3000000000`, expected i32 at line 1 column 97"},
        {face(R"("texture":"#a","uv":[0,0,16])"),
         "invalid length 3, expected an array of length 4 at line 1 column 88"},
        {R"({"elements":[{"from":[0,0],"to":[1,1,1]}]})",
         "invalid length 2, expected an array of length 3 at line 1 column 26"},
        {R"({"elements":[{"from":[0,0,0,0],"to":[1,1,1]}]})",
         "trailing characters at line 1 column 29"},
        {element(R"(,"faces":null)"),
         "invalid type: unit value, expected struct RawFaces at line 1 column 57"},
        {element(R"(,"rotation":null)"), ""},
        {element(R"(,"rotation":{"rescale":null})"),
         "invalid type: unit value, expected a boolean at line 1 column 71"},
        {R"({"elements":[{"from":[1e39,0,0],"to":[1,1,1]}]})",
         "invalid value: floating point `1e39`, expected f32 at line 1 column 26"},
        {R"({"elements":[{"from":[-3.4028235e38,0,0],"to":[1,1,1]}]})", ""},
        // The array forms: left off at the end down to the required fields.
        {R"({"elements":[[[0,0,0]]]})",
         "invalid length 1, expected struct RawElement with 4 elements at line 1 column 22"},
        {R"({"elements":[[[0,0,0],[1,1,1]]]})", ""},
        {R"({"elements":[[[0,0,0],[1,1,1],null,[null,null,null,null,null]]]})",
         "invalid length 5, expected struct RawFaces with 6 elements at line 1 column 61"},
        {R"({"elements":[[[0,0,0],[1,1,1],null,[null,null,null,null,null,[null]]]]})",
         "invalid length 1, expected struct RawFace with 4 elements at line 1 column 67"},
        {R"({"elements":[[[0,0,0],[1,1,1],[],[null,null,null,null,null,[null,"#a"]]]]})", ""},
        {R"([null,{},null,{},1])", "trailing characters at line 1 column 18"},
        {"{} x", "trailing characters at line 1 column 4"},
        {R"({"parent":"a",})", "trailing comma at line 1 column 15"},
        {"{/* */}", "key must be a string at line 1 column 2"},
    };
    // The input is printed with a mismatch, since the rows have no names, and a failing row does
    // not stop the ones after it.
    for (const Case& c : cases) EXPECT_EQ(model_error(c.input), c.message) << c.input;
}

TEST(ModelFile, Records) {
    {
        const auto m = parse_model_json("{}");
        ASSERT_TRUE(m);
        EXPECT_FALSE(m->parent);
        EXPECT_TRUE(m->textures.empty());
        EXPECT_FALSE(m->elements);
        EXPECT_TRUE(m->display.empty());
    }
    {
        // An empty list and no list are different results: `[]` gives a present list without
        // entries, while null reads the same as leaving `elements` out.
        const auto m = parse_model_json(R"({"elements":[]})");
        ASSERT_TRUE(m && m->elements);
        EXPECT_TRUE(m->elements->empty());
        EXPECT_FALSE(parse_model_json(R"({"elements":null})")->elements);
    }
    {
        // The later of two entries of one name; both forms of a reference.
        const auto m = parse_model_json(
            R"({"textures":{"a":"x","a":"y","b":{"sprite":"s","force_translucent":true,"sprite":"t"},"c":{}}})");
        ASSERT_TRUE(m);
        EXPECT_EQ(m->textures.at("a").text, "y");
        // A repeated `sprite` inside one reference also takes the later value, `s` and then `t`,
        // whereas a repeated `parent` is refused in the message table.
        EXPECT_EQ(m->textures.at("b").text, "t");
        // A reference object without `sprite` is no error; it reads as an empty text.
        EXPECT_EQ(m->textures.at("c").text, "");
    }
    {
        const auto m = parse_model_json(face(R"("texture":"#a")"));
        ASSERT_TRUE(m);
        const RawElement& e = m->elements->at(0);
        EXPECT_FALSE(e.rotation);
        // Faces sit in fixed slots, and `up` is slot 1. The loop below checks that the other five
        // stay empty, so a face stored in the wrong slot fails here.
        ASSERT_TRUE(e.faces.face[1]);
        const RawFace& f = *e.faces.face[1];
        // A missing `uv` stays absent instead of becoming a default rectangle, so code that uses
        // the record can tell the two apart. `rotation` and `tintindex` do get defaults, 0 and -1.
        EXPECT_FALSE(f.uv);
        EXPECT_EQ(f.texture, "#a");
        EXPECT_EQ(f.rotation, 0);
        EXPECT_EQ(f.tintindex, -1);
        for (std::size_t i : {0u, 2u, 3u, 4u, 5u}) EXPECT_FALSE(e.faces.face[i]);
    }
    {
        // A display name is kept as written, whatever it is, and `[]` is a valid transform in
        // array form with everything left off.
        const auto m = parse_model_json(R"({"display":{"gui":{"rotation":[30,225,0]},"Any":[]}})");
        ASSERT_TRUE(m);
        const RawTransform& t = m->display.at("gui");
        EXPECT_EQ(t.rotation[1], 225.0f);
        // Parts left out of a transform get neutral values, zero for translation and one for
        // scale.
        EXPECT_EQ(t.translation[0], 0.0f);
        EXPECT_EQ(t.scale[2], 1.0f);
        EXPECT_TRUE(m->display.contains("Any"));
    }
    {
        const auto m = parse_model_json(element(R"(,"rotation":{"axis":"y"})"));
        ASSERT_TRUE(m);
        const RawRotation& r = *m->elements->at(0).rotation;
        // Only the axis is given, and the missing origin and angle stay absent instead of turning
        // into zeros; `rescale` alone falls back to a plain false.
        EXPECT_FALSE(r.origin);
        EXPECT_EQ(r.axis, "y");
        EXPECT_FALSE(r.angle);
        EXPECT_FALSE(r.rescale);
    }
}

TEST(ItemDefinition, Messages) {
    // The node already has its `type`, so members need a leading comma and start at column 25. In
    // `,"index":-1` the number ends at column 35, as the row expects.
    const auto node = [](const std::string& members) {
        return R"({"model":{"type":"model")" + members + "}}";
    };
    // The child nodes `fallback`, `on_true` and `on_false` may be null, but the lists `tints`,
    // `models`, `cases` and `entries` may not. `index` takes whole numbers that fit 32 unsigned
    // bits, so -1, 1.0 and 4294967296 are each refused, the second for its type and the others for
    // their value.
    const Case cases[] = {
        {R"({"model":{"type":"x"}})", ""},
        {R"({"hand_animation_on_swap":false})", "missing field `model` at line 1 column 32"},
        {R"({"model":null})",
         "invalid type: unit value, expected struct RawNode at line 1 column 13"},
        {R"({"model":{"property":"a"}})", "missing field `type` at line 1 column 25"},
        {R"({"model":{"type":5}})",
         "invalid type: integer `5`, expected metin at line 1 column 18"},
        {node(R"(,"property":true)"),
         "invalid type: boolean `true`, expected metin at line 1 column 40"},
        {node(R"(,"model":{"type":"special","x":[1]})"), ""},
        {node(R"(,"model":null)"),
         "invalid type: unit value, expected model adı ya da özel model nesnesi at line 1 column "
         "37"},
        {node(R"(,"model":["a"])"),
         "invalid type: sequence, expected model adı ya da özel model nesnesi at line 1 column 33"},
        {node(R"(,"index":-1)"), "invalid value: integer `-1`, expected u32 at line 1 column 35"},
        {node(R"(,"index":1.0)"),
         "invalid type: floating point `1.0`, expected u32 at line 1 column 36"},
        {node(R"(,"index":4294967296)"),
         "invalid value: integer `4294967296`, expected u32 at line 1 column 43"},
        {node(R"(,"fallback":null,"on_true":null,"on_false":null)"), ""},
        {node(R"(,"tints":null)"),
         "invalid type: unit value, expected a sequence at line 1 column 37"},
        {node(R"(,"models":null)"),
         "invalid type: unit value, expected a sequence at line 1 column 38"},
        {node(R"(,"cases":null)"),
         "invalid type: unit value, expected a sequence at line 1 column 37"},
        {node(R"(,"entries":null)"),
         "invalid type: unit value, expected a sequence at line 1 column 39"},
        {node(R"(,"cases":[{"when":"a","when":"b","model":{"type":"x"}}])"),
         "duplicate field `when` at line 1 column 53"},
        {node(R"(,"cases":[{"when":null,"model":{"type":"x"}}])"),
         "invalid type: unit value, expected değer ya da değer listesi at line 1 column 46"},
        {node(R"(,"cases":[{"model":{"type":"x"}}])"), "missing field `when` at line 1 column 56"},
        {node(R"(,"cases":[["a"]])"),
         "invalid length 1, expected struct RawCase with 2 elements at line 1 column 39"},
        {node(R"(,"entries":[[0.5]])"),
         "invalid length 1, expected struct RawEntry with 2 elements at line 1 column 41"},
        {node(R"(,"tints":[[]])"),
         "invalid length 0, expected struct RawTint with 4 elements at line 1 column 36"},
        {node(R"(,"tints":[{"type":"constant","value":"red"}])"),
         "invalid type: string \"red\", expected renk (tam sayı ya da üç sayı) at line 1 column "
         "66"},
        {node(R"(,"tints":[{"type":"constant","value":[1,"x"]}])"),
         "invalid type: string \"x\", expected f32 at line 1 column 67"},
        {node(R"(,"tints":[{"type":"constant","value":null,"default":null}])"), ""},
        {R"([{"type":"x"},true,1.5,0])", "trailing characters at line 1 column 24"},
        {R"([[]])",
         "invalid length 0, expected struct RawNode with 13 elements at line 1 column 3"},
        {"[]", "invalid length 0, expected struct ParsedItem with 3 elements at line 1 column 2"},
        // 127 containers open at once read; the 128th is refused.
        {nested_fallbacks(126), ""},
        {nested_fallbacks(127), "recursion limit exceeded at line 1 column 2908"},
    };
    for (const Case& c : cases) EXPECT_EQ(item_error(c.input), c.message) << c.input;
}

TEST(ItemDefinition, Records) {
    {
        const auto item = parse_item_json(R"({"model":{"type":"minecraft:select"}})");
        ASSERT_TRUE(item);
        const RawNode& n = item->model;
        EXPECT_EQ(n.type.view(), "minecraft:select");
        // A node with nothing but a type is complete: optional members are absent and the lists
        // are empty, with no error for either.
        EXPECT_FALSE(n.property || n.index || n.model.name || n.scale || n.normalize);
        EXPECT_TRUE(n.tints.empty() && n.models.empty() && n.cases.empty() && n.entries.empty());
        EXPECT_FALSE(n.fallback || n.on_true || n.on_false);
        // Left out, the swap animation is on and its scale is 1.
        EXPECT_TRUE(item->hand_animation_on_swap);
        EXPECT_EQ(item->swap_animation_scale, 1.0f);
    }
    {
        // Texts without escapes stay in the file's bytes; escaped ones are copies.
        const std::string text = R"({"model":{"type":"mo\u0064el","model":"item/a"}})";
        // `text` has to outlive `item`, because borrowed texts point into it; passing a temporary
        // string here would leave the views below dangling.
        const auto item = parse_item_json(text);
        ASSERT_TRUE(item);
        EXPECT_EQ(item->model.type.view(), "model");
        EXPECT_FALSE(item->model.type.is_borrowed());
        const std::string_view name = item->model.model.name->view();
        EXPECT_EQ(name, "item/a");
        EXPECT_TRUE(item->model.model.name->is_borrowed());
        // Comparing the characters would also pass for a copy; only the address range shows that
        // the view lies within the file's bytes.
        EXPECT_GE(name.data(), text.data());
        EXPECT_LE(name.data() + name.size(), text.data() + text.size());
    }
    {
        const auto item = parse_item_json(
            R"({"model":{"type":"select","cases":[{"when":["a",["b","c"],{"d":1},5,true],"model":{"type":"x"}},{"when":"e","model":{"type":"y"}},{"when":1,"model":{"type":"z"}}]}})");
        ASSERT_TRUE(item);
        const auto& cases = item->model.cases;
        ASSERT_EQ(cases.size(), 3u);
        std::vector<std::string_view> first;
        for (const ItemText& t : cases[0].when.values) first.push_back(t.view());
        // The nested list is flattened in order, and the object, the number and the boolean are
        // dropped without an error.
        EXPECT_EQ(first, (std::vector<std::string_view>{"a", "b", "c"}));
        ASSERT_EQ(cases[1].when.values.size(), 1u);
        // A bare number as `when` keeps its case but leaves it with no values, unlike null, which
        // the message table refuses.
        EXPECT_TRUE(cases[2].when.values.empty());
    }
}

TEST(ItemDefinition, Colours) {
    // A single number is cut towards zero and its low 24 bits are kept: 16777216 is 2^24 and gives
    // 0, and -1.5 becomes -1, all bits set. In a list each channel is held to 0..1, scaled by 255
    // and cut, so 0.5 gives 127 or 7F; missing channels are 0 and a fourth is ignored.
    const std::pair<std::string, std::uint32_t> cases[] = {
        {"16777215", 0xFFFFFF},
        {"-1", 0xFFFFFF},
        {"16777216", 0},
        {"[1,0.5,0]", 0xFF7F00},
        {"[1]", 0xFF0000},
        {"[0,0,1,1]", 0x0000FF},
        {"[]", 0},
        {"[2,-1,0.5]", 0xFF007F},
        {"255.9", 255},
        {"-1.5", 0xFFFFFF},
        {"1e30", 0xFFFFFF},
        {"-1e30", 0},
    };
    for (const auto& [json, rgb] : cases) {
        const auto item = parse_item_json(
            R"({"model":{"type":"model","tints":[{"type":"constant","value":)" + json + "}]}}");
        // The streamed error is evaluated only when the assertion fails, so `error()` is not
        // called on a successful result.
        ASSERT_TRUE(item) << json << ": " << item.error().display();
        ASSERT_TRUE(item->model.tints.at(0).value) << json;
        // The JSON was a temporary string, so a borrowed text in `item` could no longer be read
        // here; the colour is a plain number and does not depend on it.
        EXPECT_EQ(item->model.tints[0].value->rgb, rgb) << json;
    }
}

}  // namespace
}  // namespace client::items
