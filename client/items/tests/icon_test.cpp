// The GUI icon path: its node tree and evaluation, icon model files, icon
// geometry and the rasteriser.
#include "client/items/icon_mesh.hpp"
#include "client/items/icon_model.hpp"
#include "client/items/icon_raster.hpp"
#include "client/items/icon_tree.hpp"
#include "client/items/model_tables.hpp"
#include "client/items/tests/memory_source.hpp"
#include "platform/json/reader.hpp"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace client::items {
namespace {

namespace json = platform::json;
using client_net::ItemView;

// Text that does not parse is reported as a failure and replaced by a default value, so the empty
// result is not dereferenced and the remaining rows of a table still run.
json::Value parsed(const std::string& text) {
    auto v = json::parse(text);
    EXPECT_TRUE(v) << text;
    return v ? std::move(*v) : json::Value{};
}

IconNode model_node(const std::string& id, std::vector<json::Value> tints = {}) {
    IconRawNode raw;
    raw.type = "model";
    raw.model = id;
    raw.tints = std::move(tints);
    return compile_item_model_node(std::move(raw));
}

// Flattens an evaluation to the model ids in drawing order, dropping the tints. The special flag
// is handed out on request, so most checks can compare a plain list.
std::vector<std::string> uses(const IconNode& node, const ItemView& view, bool* special = nullptr) {
    std::vector<ModelUse> out;
    bool flag = false;
    eval_item_model_node(node, view, out, flag);
    if (special != nullptr) *special = flag;
    std::vector<std::string> ids;
    for (const ModelUse& u : out) ids.push_back(u.model_id);
    return ids;
}

using Ids = std::vector<std::string>;

TEST(IconTree, CompileAndEvaluate) {
    {
        // The first case does not name "gui" and the second lists it as its second value, so a
        // case has to match on any of its values, and the fallback stays unused.
        IconRawNode select;
        select.type = "select";
        select.property = "display_context";
        select.cases.push_back({{"none"}, model_node("none")});
        select.cases.push_back({{"fixed", "gui"}, model_node("gui")});
        select.fallback = model_node("fallback");
        EXPECT_EQ(uses(compile_item_model_node(std::move(select)), {}), Ids{"gui"});
        IconRawNode without;
        without.type = "select";
        without.property = "display_context";
        without.cases.push_back({{"none"}, model_node("none")});
        // With no case for "gui" and no fallback, the compiled node itself is Empty: the display
        // context is settled while compiling, before there is an item to look at.
        const IconNode empty = compile_item_model_node(std::move(without));
        EXPECT_TRUE(std::holds_alternative<IconNode::Empty>(empty.value));
    }
    {
        // The thresholds are out of order and 1.0 appears twice. The entry with the highest
        // threshold reached must win whatever the file's order, and of two equal thresholds the
        // later one.
        const auto range = [](std::optional<bool> normalize) {
            IconRawNode r;
            r.type = "range_dispatch";
            r.property = "count";
            r.normalize = normalize;
            r.entries.push_back({1.0f, model_node("first one")});
            r.entries.push_back({0.5f, model_node("half")});
            r.entries.push_back({1.0f, model_node("second one")});
            r.fallback = model_node("fallback");
            return compile_item_model_node(std::move(r));
        };
        // Normalising is on when the file says nothing. With a full stack at 64, a count of 32
        // gives 0.5 and takes "half", 16 gives 0.25, below both thresholds, and takes the
        // fallback, and 100 still takes the top entry.
        const IconNode normalised = range(std::nullopt);
        for (const auto& [count, id] : std::initializer_list<std::pair<int, std::string>>{
                 {32, "half"}, {64, "second one"}, {100, "second one"}, {16, "fallback"}}) {
            ItemView view;
            view.count = count;
            EXPECT_EQ(uses(normalised, view), Ids{id}) << count;
        }
        ItemView one;
        one.count = 1;
        // Without normalising the count itself is compared, so 1 reaches the threshold 1.0; as a
        // share of 64 it would have taken the fallback.
        EXPECT_EQ(uses(range(false), one), Ids{"second one"});
    }
    {
        // No false branch is set, so a condition that does not hold yields no model, seen below as
        // an empty list.
        const auto condition = [](const std::string& property) {
            IconRawNode c;
            c.type = "condition";
            c.property = property;
            c.on_true = model_node("yes");
            return compile_item_model_node(std::move(c));
        };
        const IconNode broken = condition("broken"), damaged = condition("damaged");
        const auto with_damage = [](int damage, int maximum) {
            ItemView v;
            v.damage = client_net::ItemDamage{damage, maximum};
            return v;
        };
        // Broken means that one more point of damage reaches the maximum: 99 + 1 reaches 100,
        // while 98 + 1 does not. An item without damage data is neither broken nor damaged.
        EXPECT_EQ(uses(broken, with_damage(99, 100)), Ids{"yes"});
        EXPECT_EQ(uses(broken, with_damage(98, 100)), Ids{});
        EXPECT_EQ(uses(broken, with_damage(-1, -1)), Ids{"yes"});  // damage + 1 held at the top
        EXPECT_EQ(uses(broken, {}), Ids{});
        // Damaged needs a damage above zero; having a maximum is not enough.
        EXPECT_EQ(uses(damaged, with_damage(1, 100)), Ids{"yes"});
        EXPECT_EQ(uses(damaged, with_damage(0, 100)), Ids{});
        EXPECT_EQ(uses(damaged, {}), Ids{});
        ItemView flagged;
        // The flag at index 0 is false and the one at 1 is true, so the check fails if the index
        // is ignored.
        flagged.custom_model_data.flags = {false, true};
        IconRawNode c;
        c.type = "condition";
        c.property = "custom_model_data";
        c.index = 1;
        c.on_true = model_node("flag");
        EXPECT_EQ(uses(compile_item_model_node(std::move(c)), flagged), Ids{"flag"});
    }
    {
        // Main hand is always right; an unknown property always takes the fallback.
        IconRawNode hand;
        hand.type = "select";
        hand.property = "main_hand";
        // The case that must lose stands first, so taking the first case unseen would be noticed.
        hand.cases.push_back({{"left"}, model_node("left")});
        hand.cases.push_back({{"right"}, model_node("right")});
        EXPECT_EQ(uses(compile_item_model_node(std::move(hand)), {}), Ids{"right"});
        IconRawNode other;
        other.type = "select";
        other.property = "trim";
        other.cases.push_back({{""}, model_node("case")});
        other.fallback = model_node("fallback");
        EXPECT_EQ(uses(compile_item_model_node(std::move(other)), {}), Ids{"fallback"});
    }
    {
        // The special node sits between two models. It adds no id of its own but raises the flag,
        // and "b" after it must still be collected.
        IconRawNode composite;
        composite.type = "composite";
        composite.models.push_back(model_node("a"));
        IconRawNode special;
        special.type = "special";
        composite.models.push_back(compile_item_model_node(std::move(special)));
        composite.models.push_back(model_node("b"));
        bool flag = false;
        // The extra parentheses keep the comma inside the braces from splitting the macro's
        // arguments.
        EXPECT_EQ(uses(compile_item_model_node(std::move(composite)), {}, &flag), (Ids{"a", "b"}));
        EXPECT_TRUE(flag);
        IconRawNode unknown;
        // Type names are matched by exact case, so "Model" is an unknown type and draws nothing
        // although its model is set.
        unknown.type = "Model";
        unknown.model = "x";
        EXPECT_EQ(uses(compile_item_model_node(std::move(unknown)), {}), Ids{});
    }
    // The colon belongs to the prefix: a bare "minecraft:" becomes empty, and a name without the
    // colon is left as it is.
    EXPECT_EQ(strip_minecraft_prefix("minecraft:"), "");
    EXPECT_EQ(strip_minecraft_prefix("minecraft:model"), "model");
    EXPECT_EQ(strip_minecraft_prefix("minecraftmodel"), "minecraftmodel");
}

TEST(IconTree, TintsAndColours) {
    // Integers give their low 24 bits: -1 is white, 16711935 is 0xFF00FF, and 2^32 leaves black.
    // 2^64 - 1 exceeds a signed 64-bit integer and is refused, as is a fraction. Arrays hold
    // shares of 255, held between 0 and 1 and rounded: 0.5 gives 127.5, so 128, and 0.2 gives 51.
    // A fourth number is ignored, while fewer than three, or one that is no number, refuses the
    // whole colour.
    const std::pair<std::string, std::optional<Rgb>> colours[] = {
        {"-1", Rgb{255, 255, 255}},
        {"16711935", Rgb{255, 0, 255}},
        {"4294967296", Rgb{0, 0, 0}},
        {"18446744073709551615", std::nullopt},
        {"16.5", std::nullopt},
        {"[1.0,0.5,0]", Rgb{255, 128, 0}},
        {"[2,-1,0.2,9]", Rgb{255, 0, 51}},
        {"[1,1]", std::nullopt},
        {"[1,\"a\",1]", std::nullopt},
        {"\"red\"", std::nullopt},
    };
    for (const auto& [text, rgb] : colours) EXPECT_EQ(color_from_json(parsed(text)), rgb) << text;

    // Each expected tint starts with 1 for custom_model_data and 0 for a fixed colour, then the
    // colour and the index. A constant with an unreadable value turns white and does not use its
    // default (255 would be blue). A negative index becomes 0. Grass has a fixed colour whatever
    // its default, while dye, or an object without a type, takes the default: 65280 is 0x00FF00,
    // green. A value that is no object is white.
    const std::pair<std::string, IconTint> tints[] = {
        {R"({"type":"minecraft:constant","value":[1.0,0.5,0]})", {0, {255, 128, 0}, 0}},
        {R"({"type":"constant","value":16.5,"default":255})", {0, {255, 255, 255}, 0}},
        {R"({"type":"custom_model_data","index":2,"default":255})", {1, {0, 0, 255}, 2}},
        {R"({"type":"custom_model_data","index":-2})", {1, {255, 255, 255}, 0}},
        {R"({"type":"grass","default":0})", {0, {124, 189, 107}, 0}},
        {R"({"type":"dye","default":65280})", {0, {0, 255, 0}, 0}},
        {R"({"default":65280})", {0, {0, 255, 0}, 0}},
        {"[1,2,3]", {0, {255, 255, 255}, 0}},
    };
    for (const auto& [text, tint] : tints) EXPECT_EQ(compile_icon_tint(parsed(text)), tint) << text;

    ItemView two;
    // The cast is needed because 0xFF445566 does not fit a signed 32-bit integer and braces refuse
    // to narrow it. Its top byte must not reach the colour.
    two.custom_model_data.colors = {0x112233, static_cast<std::int32_t>(0xFF445566)};
    std::vector<ModelUse> out;
    bool special = false;
    eval_item_model_node(
        model_node("m", {parsed(R"({"type":"custom_model_data","index":2,"default":255})"),
                         parsed(R"({"type":"custom_model_data","index":1})")}),
        two, out, special);
    ASSERT_EQ(out.size(), 1u);
    // Index 2 lies past the two colours, so the first tint falls back to its default 255, blue;
    // index 1 finds 0x445566.
    EXPECT_EQ(out[0].tints, (std::vector<Rgb>{{0, 0, 255}, {0x44, 0x55, 0x66}}));
    // The key has to tell apart the same model with and without tints, and two models from a
    // single one whose id contains characters that look like a separator.
    EXPECT_NE(model_use_key(out), model_use_key({{"m", {}}}));
    EXPECT_NE(model_use_key({{"a", {}}, {"b", {}}}), model_use_key({{"a;1:b", {}}}));
}

TEST(IconModelFiles, ChainsAndMerging) {
    testing::MemorySource files;
    files.model("item/generated", R"({"parent":"builtin/generated","gui_light":"front"})");
    files.model(
        "item/two",
        R"({"parent":"minecraft:item/generated","textures":{"layer0":"a","layer1":"b","layer3":"d"}})");
    // An empty element list is still a list: it replaces the generated card inherited from
    // item/two.
    files.model("item/none", R"({"parent":"item/two","elements":[]})");
    // Layer 0 is written as an object with a sprite instead of a plain string; both forms must
    // give a texture name.
    files.model(
        "item/shown",
        R"({"parent":"item/two","display":{"gui":{"translation":[0,100,0]}},"textures":{"layer0":{"sprite":"c"}}})");
    files.model("item/upper", R"({"parent":"item/shown","gui_light":"FRONT"})");
    files.model("item/entity", R"({"parent":"builtin/entity","textures":{"particle":"p"}})");
    files.model("item/orphan", R"({"parent":"item/nowhere"})");
    // Forty files, each naming a texture of its own, and a loop of two.
    for (int i = 1; i < 40; ++i)
        files.model(fmt::format("long/{}", i),
                    fmt::format(R"({{"parent":"long/{}","textures":{{"t{}":"x"}}}})", i + 1, i));
    // The two faces straddle the cut. Counting long/0 as the first file, long/31 is the 32nd, so
    // #t31 is found and #t32 is not.
    files.model("long/0",
                R"({"parent":"long/1","elements":[{"from":[0,0,0],"to":[16,16,16],"faces":{)"
                R"("north":{"texture":"#t31"},"south":{"texture":"#t32"}}}]})");
    // Each file of the loop holds half of what is needed, the texture here and the element in
    // loop/b, so both must be merged before the loop is cut.
    files.model("loop/a", R"({"parent":"loop/b","textures":{"all":"item/x"}})");
    files.model(
        "loop/b",
        R"({"parent":"loop/a","elements":[{"from":[0,0,0],"to":[16,16,16],"faces":{"north":{"texture":"#all"}}}]})");

    // The prefix on the parent's name must make no difference, and the front light comes from
    // item/generated.
    const auto two = load_gui_item_model("item/two", files);
    ASSERT_TRUE(two);
    EXPECT_TRUE(two->generated);
    EXPECT_EQ(two->gui_light, GuiLight::Front);
    // layer2 is missing: layer3 is not reached.
    EXPECT_EQ(two->layers, (std::vector<std::string>{"minecraft:a", "minecraft:b"}));
    ASSERT_EQ(two->quads.size(), 4u);  // a card of two faces per layer
    // Faces are grouped by layer, so quads 0 and 1 belong to layer 0 and quad 2 is the first of
    // layer 1.
    EXPECT_EQ(two->quads[2].texture, "minecraft:b");
    // The top byte of the packed word holds the tint index.
    EXPECT_EQ(two->quads[2].vertices[0].packed >> 24, 1u);  // tinted by its layer
    EXPECT_FALSE(two->display.present);

    // A model with nothing to draw is still a loaded model, unlike the refused ones further down,
    // which give no value.
    const auto none = load_gui_item_model("minecraft:item/none", files);
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->generated);
    EXPECT_TRUE(none->quads.empty());

    const auto shown = load_gui_item_model("item/shown", files);
    ASSERT_TRUE(shown && shown->display.present);
    // Translations are held to 80 model units and divided by 16: 100 becomes 80, then 5. The
    // scale, not given, is 1.
    EXPECT_EQ(shown->display.translation, (render::Float3{0, 5, 0}));
    EXPECT_EQ(shown->display.scale, (render::Float3{1, 1, 1}));
    // Textures merge name by name: "c" comes from the file itself and "b" from its parent.
    EXPECT_EQ(shown->layers, (std::vector<std::string>{"minecraft:c", "minecraft:b"}));

    // The nearest file that names a light holds, by its exact name.
    const auto upper = load_gui_item_model("item/upper", files);
    ASSERT_TRUE(upper && upper->display.present);
    // "FRONT" is not a known name, yet it counts as naming a light: the result is Side, and the
    // "front" of item/generated further up is not consulted.
    EXPECT_EQ(upper->gui_light, GuiLight::Side);
    EXPECT_EQ(upper->display.translation, (render::Float3{0, 5, 0}));

    // Neither has elements nor ends in the generated model: nothing is drawn.
    EXPECT_FALSE(load_gui_item_model("item/entity", files));
    // A parent that cannot be found leaves the chain with no elements.
    EXPECT_FALSE(load_gui_item_model("item/orphan", files));
    // Both are cut after 32 files, as on the held road, and drawn from those.
    const auto cut = load_gui_item_model("long/0", files);
    ASSERT_TRUE(cut);
    ASSERT_EQ(cut->quads.size(), 1u);
    EXPECT_EQ(cut->quads[0].texture, "minecraft:x");
    // The read counts fix the limit from both sides: the 32nd file is read once and the 33rd not
    // at all.
    EXPECT_EQ(files.model_reads("long/31"), 1);
    EXPECT_EQ(files.model_reads("long/32"), 0);
    const auto loop = load_gui_item_model("loop/a", files);
    ASSERT_TRUE(loop);
    ASSERT_EQ(loop->quads.size(), 1u);
    EXPECT_EQ(loop->quads[0].texture, "minecraft:item/x");
}

// A model file has one outcome in the slot and in the hand: a file the
// held road's reader refuses draws nothing in either, said once whichever
// road met it first, in the held road's words; one it reads is drawn from
// the same faces, which cost the stack the same.
TEST(IconModelFiles, OneOutcomeOnEveryRoad) {
    // Completes several of the cases below, whose text opens the object and ends in a comma before
    // this is appended.
    const std::string cube =
        R"("elements":[{"from":[0,0,0],"to":[16,16,16],"faces":{"south":{"texture":"#t"}}}])";
    // The order matters: the six refused files come first, item/case6 is looked up by number
    // further down, and odd and even positions decide which road meets a file first. A new case is
    // best added at the end, with the count of six raised if it is refused.
    const struct {
        const char* what;
        std::string model;
        bool drawn;
    } cases[] = {
        {"a face turned by a number with a fraction",
         R"({"textures":{"t":"block/a"},"elements":[{"from":[0,0,0],"to":[16,16,16],)"
         R"("faces":{"south":{"texture":"#t","rotation":90.0}}}]})",
         false},
        {"a GUI scale of two numbers",
         R"({"display":{"gui":{"scale":[1,2]}},"textures":{"t":"block/a"},)" + cube + "}", false},
        {"a face without its texture",
         R"({"elements":[{"from":[0,0,0],"to":[16,16,16],"faces":{"south":{}}}]})", false},
        {"a texture given as a number", R"({"textures":{"t":5},)" + cube + "}", false},
        {"a parent given twice", R"({"parent":"block/p","parent":"block/p"})", false},
        {"a trailing comma", R"({"parent":"block/p",})", false},
        {"a child over its parent's textures",
         R"({"parent":"block/p","textures":{"t":"block/near"}})", true},
        {"a texture written without '#'",
         R"({"elements":[{"from":[0,0,0],"to":[16,16,16],"faces":{"south":{"texture":"block/b"}}}]})",
         true},
        {"a turn in the three-angle form, rescaled",
         R"({"textures":{"t":"block/a"},"elements":[{"from":[0,0,8],"to":[16,16,8],)"
         R"("rotation":{"origin":[8,8,8],"y":45,"rescale":true},"faces":{"south":{"texture":"#t"}}}]})",
         true},
    };
    testing::MemorySource files;
    // The file lists south before north and gives each a texture of its own, so that the merged
    // case can show which texture was replaced and in what order the faces are baked.
    files.model("block/p", R"({"textures":{"t":"block/far","u":"block/kept"},)"
                           R"("elements":[{"from":[0,0,0],"to":[16,16,16],"faces":{)"
                           R"("south":{"texture":"#t"},"north":{"texture":"#u"}}}]})");
    for (std::size_t i = 0; i < std::size(cases); ++i)
        files.model(fmt::format("item/case{}", i), cases[i].model);

    // The words of the held road, from a record of its own.
    std::vector<std::string> words;
    {
        // No shared work record is passed, so this table refuses each file by itself and gives the
        // full set of lines to compare with.
        ModelTables alone(files, nullptr);
        for (std::size_t i = 0; i < std::size(cases); ++i)
            alone.bake_model(fmt::format("item/case{}", i));
        words = model_warning_lines(alone.take_messages());
    }

    std::vector<std::string> printed;
    // Collects the lines printed through the shared record of refusals. The callback refers to
    // printed, and tables below keeps a pointer to work, so they are declared in this order and
    // outlive their users.
    ItemWork work{{}, ModelRefusals([&](std::string_view l) { printed.emplace_back(l); })};
    ModelTables tables(files, nullptr, &work);
    std::vector<std::string> said;
    const auto no_textures = [](std::string_view, bool*) {
        return std::shared_ptr<const TextureImage>();
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        const std::string id = fmt::format("item/case{}", i);
        // Half the files are met by the slot first.
        std::optional<IconModel> icon;
        if (i % 2 == 0) icon = load_gui_item_model(id, files, &work.refusals);
        const auto held = tables.bake_model(id);
        if (i % 2 == 1) icon = load_gui_item_model(id, files, &work.refusals);
        // Messages are taken after each file; lines from the held road gather in said, those from
        // the slot in printed.
        for (std::string& m : model_warning_lines(tables.take_messages()))
            said.push_back(std::move(m));
        ASSERT_EQ(icon.has_value(), cases[i].drawn);
        ASSERT_EQ(held != nullptr, cases[i].drawn);
        // A refused file has given neither road a model, so there are no faces or costs to
        // compare.
        if (!cases[i].drawn) continue;
        ASSERT_EQ(icon->quads.size(), held->quads.size());
        for (std::size_t q = 0; q < held->quads.size(); ++q) {
            EXPECT_EQ(icon->quads[q].texture, held->quads[q].texture);
            EXPECT_EQ(icon->quads[q].vertices, held->quads[q].vertices);
        }
        // The cost is worked out here from the slot's model and there while baking; they must
        // agree, or a stack would be charged differently by road.
        EXPECT_EQ(icon_model_cost(*icon, no_textures), held->cost);
    }
    // The child's texture replaces its parent's of the same name; the other stays.
    const auto merged = tables.bake_model("item/case6");
    ASSERT_TRUE(merged && merged->quads.size() == 2);
    // North is baked before south although the parent's file lists south first, so quad 0 carries
    // "u" and quad 1 the replaced "t".
    EXPECT_EQ(merged->quads[0].texture, "minecraft:block/kept");
    EXPECT_EQ(merged->quads[1].texture, "minecraft:block/near");

    // Each refused file said once, on one road or the other.
    ASSERT_EQ(words.size(), 6u);
    // Which road spoke depends on the position of the file, so both lists are joined and sorted.
    // Comparing whole lists also catches a line said twice, which a set would hide.
    said.insert(said.end(), printed.begin(), printed.end());
    std::sort(said.begin(), said.end());
    std::sort(words.begin(), words.end());
    EXPECT_EQ(said, words);
}

// Both arguments are pieces of JSON that must end in a comma, since they are placed before
// "elements". "all" reaches its texture through "#side", while "top" leads to a name that does not
// exist, which leaves the west face without a texture. The result is dereferenced unchecked, so
// the pieces must form a model that loads.
IconModel cube_model(const std::string& display = "", const std::string& light = "") {
    testing::MemorySource files;
    files.model(
        "block/cube",
        R"({"textures":{"all":"#side","side":"block/stone","top":"#nothing"},)" + display + light +
            R"("elements":[{"from":[0,0,0],"to":[16,16,16],"faces":{)"
            R"("down":{"texture":"#all"},"up":{"texture":"#all","tintindex":0},"north":{"texture":"#all"},)"
            R"("south":{"texture":"#all","uv":[2,4,10,14],"rotation":90,"tintindex":1},)"
            R"("west":{"texture":"#top"},"east":{"texture":"#all","tintindex":5}}}]})");
    return *load_gui_item_model("block/cube", files);
}

// Index 0 is white and index 1 coloured; the cube's east face asks for index 5, beyond the end.
constexpr Rgb tints[] = {{255, 255, 255}, {200, 100, 50}};

// A stack's cost is taken from the faces the bake will draw (their
// texture resolves and they have an area), by their area in model pixels
// after the element's rotation; a generated model has five layers at most,
// however many a pack names.
TEST(IconModelCost, FacesThatResolveByTheirArea) {
    // No texture reads: a generated layer keeps its two flat faces.
    const auto no_textures = [](std::string_view, bool*) {
        return std::shared_ptr<const TextureImage>();
    };
    // West leads nowhere.
    EXPECT_EQ(icon_model_cost(cube_model(), no_textures), (StackCost{5, 5 * 256.0}));

    testing::MemorySource files;
    // The card's edge (up) has no area across its thin side.
    files.model("item/small",
                R"({"textures":{"t":"block/stone"},"elements":[{"from":[1,2,3],"to":[3,6,3],)"
                R"("faces":{"south":{"texture":"#t"},"north":{"texture":"#gone"},)"
                R"("up":{"texture":"#t"}}}]})");
    // A flat card turned by 45 degrees and rescaled becomes 16 times the square root of two wide
    // and stays 16 high, about 362 in area.
    files.model("item/turned",
                R"({"textures":{"t":"block/stone"},"elements":[{"from":[0,0,8],"to":[16,16,8],)"
                R"("rotation":{"origin":[8,8,8],"axis":"y","angle":45,"rescale":true},)"
                R"("faces":{"south":{"texture":"#t"}}}]})");
    std::string layers = R"({"parent":"builtin/generated","textures":{)";
    // The comma goes before each entry but the first, so the long list stays valid JSON.
    for (int i = 0; i < 12000; ++i)
        layers += fmt::format(R"({}"layer{}":"item/l")", i ? "," : "", i);
    files.model("item/layers", layers + "}}");
    EXPECT_EQ(icon_model_cost(*load_gui_item_model("item/small", files), no_textures),
              (StackCost{1, 8}));
    // Rescaled by the square root of two across the turn.
    const StackCost turned =
        icon_model_cost(*load_gui_item_model("item/turned", files), no_textures).value();
    EXPECT_EQ(turned.quads, 1u);
    EXPECT_NEAR(turned.area, 256 * std::sqrt(2.0), 1e-3);

    const auto generated = load_gui_item_model("item/layers", files);
    ASSERT_TRUE(generated);
    // The cap holds in the model itself, not just in the cost: 5 layers of two faces give 10 quads
    // and an area of 2560.
    EXPECT_EQ(generated->layers.size(), 5u);
    EXPECT_EQ(generated->quads.back().texture, "minecraft:item/l");
    EXPECT_EQ(icon_model_cost(*generated, no_textures), (StackCost{2 * 5, 2 * 256.0 * 5}));
}

TEST(IconMesh, FacesShadesAndTextures) {
    {
        IconMesh mesh;
        bake_gui_item_mesh(mesh, cube_model(), tints);
        ASSERT_EQ(mesh.quads.size(), 1u);  // the south face alone faces the viewer
        const IconQuad& q = mesh.quads[0];
        // Sixteen model pixels become 1, with y growing downwards, so the corners run top left,
        // bottom left, bottom right, top right. The south face lies at depth 0.5, and a larger z
        // is nearer the viewer.
        EXPECT_EQ(q.position[0], (std::array<float, 3>{0, 0, 0.5f}));
        EXPECT_EQ(q.position[1], (std::array<float, 3>{0, 1, 0.5f}));
        EXPECT_EQ(q.position[2], (std::array<float, 3>{1, 1, 0.5f}));
        EXPECT_EQ(q.position[3], (std::array<float, 3>{1, 0, 0.5f}));
        // uv (2, 4, 10, 14) turned once.
        EXPECT_EQ(q.uv[0], (std::array<float, 2>{0.125f, 0.875f}));
        EXPECT_EQ(q.uv[1], (std::array<float, 2>{0.625f, 0.875f}));
        EXPECT_EQ(q.uv[2], (std::array<float, 2>{0.625f, 0.25f}));
        EXPECT_EQ(q.uv[3], (std::array<float, 2>{0.125f, 0.25f}));
        // Tint 1 times the side shade of a south face: 200 / 255 is 0.7843, the shade is 0.4 + 0.6
        // * 0.18845 = 0.5131, and their product is 0.4024. The other channels follow with 100 and
        // 50.
        EXPECT_NEAR(q.colour[0], 0.4024f, 1e-4f);
        EXPECT_NEAR(q.colour[1], 0.2012f, 1e-4f);
        EXPECT_NEAR(q.colour[2], 0.1006f, 1e-4f);
        EXPECT_EQ(mesh.texture_names, std::vector<std::string>{"minecraft:block/stone"});
    }
    {
        IconMesh mesh;
        bake_gui_item_mesh(mesh, cube_model("", R"("gui_light":"front",)"), tints);
        ASSERT_EQ(mesh.quads.size(), 1u);
        EXPECT_NEAR(mesh.quads[0].colour[0], 200 / 255.0f, 1e-6f);  // shade 1
    }
    {
        // The block display: up, north and east show (west has no texture).
        IconMesh mesh;
        bake_gui_item_mesh(
            mesh,
            cube_model(R"("display":{"gui":{"rotation":[30,225,0],"scale":[0.625,0.625,0.625]}},)"),
            tints);
        // The shade depends on the display's turn: east gets 0.6505 here, while the formula of
        // side_shade below gives 0.4 without a display.
        ASSERT_EQ(mesh.quads.size(), 3u);
        EXPECT_NEAR(mesh.quads[0].colour[0], 1.0f, 1e-4f);     // up
        EXPECT_NEAR(mesh.quads[1].colour[0], 0.4f, 1e-4f);     // north
        EXPECT_NEAR(mesh.quads[2].colour[0], 0.6505f, 1e-4f);  // east: tint 5 of two is white
        EXPECT_EQ(mesh.texture_names, std::vector<std::string>{"minecraft:block/stone"});
        // Quads refer to textures by their place in texture_names, and faces with the same texture
        // share one entry.
        EXPECT_EQ(mesh.quads[2].texture, 0u);
    }
    {
        IconMesh flat, mirrored;
        // A scale of zero squeezes the south face to no height, so no quad is left.
        bake_gui_item_mesh(flat, cube_model(R"("display":{"gui":{"scale":[1,0,1]}},)"), tints);
        EXPECT_TRUE(flat.quads.empty());
        // Mirroring along one axis reverses the order of the corners on screen, so the face that
        // passes as front is now north, and south is dropped.
        bake_gui_item_mesh(mirrored, cube_model(R"("display":{"gui":{"scale":[-1,1,1]}},)"), tints);
        ASSERT_EQ(mirrored.quads.size(), 1u);
        EXPECT_EQ(mirrored.quads[0].position[0][2], -0.5f);  // the north face, at the back
    }
}

TEST(IconMesh, RotatedElementsAreShadedByTheirTurnedNormal) {
    // Bakes a cube that has just a south face, without tints, so the red channel is the shade
    // itself. If the face were not drawn, at(0) would throw instead of reading past the end.
    const auto shade_of_south = [](float angle) {
        testing::MemorySource files;
        files.model("m", R"({"textures":{"t":"x"},"elements":[{"from":[0,0,0],"to":[16,16,16],)"
                         R"("rotation":{"origin":[8,8,8],"axis":"y","angle":)" +
                             std::to_string(angle) + R"(},"faces":{"south":{"texture":"#t"}}}]})");
        IconMesh mesh;
        bake_gui_item_mesh(mesh, *load_gui_item_model("m", files), {});
        return mesh.quads.at(0).colour[0];
    };
    // Works out the expected shade apart from the code under test: 0.4 plus 0.6 times the light
    // from two directions, where a light behind the face adds nothing and the sum is capped at 1.
    // The axes are in the order down, up, north, south, west, east.
    const auto side_shade = [](std::size_t direction) {
        constexpr std::array<std::array<float, 3>, 2> light{
            {{-0.10357136f, 0.97660685f, 0.18844642f}, {-0.93343925f, 0.26269472f, -0.24430017f}}};
        const std::array<std::array<float, 3>, 6> axes{
            {{0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}, {-1, 0, 0}, {1, 0, 0}}};
        float sum = 0;
        for (const auto& l : light) {
            const auto& a = axes[direction];
            sum += std::max(0.0f, a[0] * l[0] + a[1] * l[1] + a[2] * l[2]);
        }
        return std::min(1.0f, 0.4f + 0.6f * sum);
    };
    // A turned face is shaded as the axis nearest its normal. At 30 degrees that is still south,
    // about 0.5131; at 46, just past halfway, it is east, which both lights miss, so 0.4.
    EXPECT_FLOAT_EQ(shade_of_south(30), side_shade(3));
    EXPECT_FLOAT_EQ(shade_of_south(46), side_shade(5));
}

resources::RgbaImage image(std::uint32_t w, std::uint32_t h, std::vector<std::uint8_t> rgba) {
    resources::RgbaImage i;
    i.width = w;
    i.height = h;
    i.pixels = std::move(rgba);
    return i;
}

// Builds a quad the way the bake does: corners from top left, down, across and up, with y growing
// downwards. uv is given as left, top, right, bottom and defaults to the whole texture.
IconQuad square(float x0, float y0, float x1, float y1, float z, std::uint64_t texture = 0,
                std::array<float, 4> uv = {0, 0, 1, 1}) {
    IconQuad q;
    q.position = {{{x0, y0, z}, {x0, y1, z}, {x1, y1, z}, {x1, y0, z}}};
    q.uv = {{{uv[0], uv[1]}, {uv[0], uv[3]}, {uv[2], uv[3]}, {uv[2], uv[1]}}};
    q.texture = texture;
    return q;
}

std::array<std::uint8_t, 4> pixel(const resources::RgbaImage& i, std::uint32_t x, std::uint32_t y) {
    // One operand is widened first so the product is formed in std::size_t. The position is not
    // checked against the image.
    const std::size_t at = (std::size_t{y} * i.width + x) * 4;
    return {i.pixels[at], i.pixels[at + 1], i.pixels[at + 2], i.pixels[at + 3]};
}

using Px = std::array<std::uint8_t, 4>;

TEST(IconRaster, PixelCases) {
    const auto four =
        image(2, 2, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255});
    const resources::RgbaImage* textures[] = {&four};
    {
        const auto out = build_item_icon_image(std::vector{square(0, 0, 1, 1, 0)}, textures, 4);
        // Four by four pixels of 4 bytes. Each texel of the 2 by 2 texture fills 2 by 2 pixels, so
        // the four reads below land one in each colour.
        ASSERT_EQ(out.pixels.size(), 64u);
        EXPECT_EQ(pixel(out, 1, 1), (Px{255, 0, 0, 255}));
        EXPECT_EQ(pixel(out, 2, 0), (Px{0, 255, 0, 255}));
        EXPECT_EQ(pixel(out, 0, 3), (Px{0, 0, 255, 255}));
        EXPECT_EQ(pixel(out, 3, 3), (Px{255, 255, 255, 255}));
    }
    // Coverage: 8 of 16 samples draw the pixel, 4 do not.
    EXPECT_EQ(pixel(build_item_icon_image(std::vector{square(0, 0, 0.375f, 1, 0, 0, {0, 0, 0, 0})},
                                          textures, 1),
                    0, 0),
              (Px{255, 0, 0, 255}));
    // A strip a quarter wide catches 4 of the 16 samples, and the pixel stays wholly empty:
    // coverage decides whether a pixel is drawn and does not become its alpha.
    EXPECT_EQ(
        pixel(build_item_icon_image(std::vector{square(0, 0, 0.25f, 1, 0)}, textures, 1), 0, 0),
        (Px{0, 0, 0, 0}));

    const auto faint = image(1, 1, {255, 255, 255, 20});
    const auto glass = image(1, 1, {0, 0, 255, 128});
    const auto red = image(1, 1, {255, 0, 0, 255});
    const resources::RgbaImage* layered[] = {&faint, &glass, &red};
    // Draws into a single pixel; the last argument of each square picks 0 for faint, 1 for glass
    // or 2 for red.
    const auto one = [&](std::vector<IconQuad> quads) {
        return pixel(build_item_icon_image(quads, layered, 1), 0, 0);
    };
    // An alpha of 20, about 0.08, is dropped outright instead of leaving a faint white.
    EXPECT_EQ(one({square(0, 0, 1, 1, 0, 0)}), (Px{0, 0, 0, 0}));
    EXPECT_EQ(one({square(0, 0, 1, 1, 0, 1)}), (Px{0, 0, 255, 128}));
    // The list order counts when quads blend. With red drawn first, glass mixes over it: 127 / 255
    // of red and 128 / 255 of blue.
    EXPECT_EQ(one({square(0, 0, 1, 1, -1, 2), square(0, 0, 1, 1, 0, 1)}), (Px{127, 0, 128, 255}));
    // The same two quads the other way round: glass has already set the depth, so the red one
    // behind it is rejected and the pixel keeps its alpha of 128.
    EXPECT_EQ(one({square(0, 0, 1, 1, 0, 1), square(0, 0, 1, 1, -1, 2)}), (Px{0, 0, 255, 128}));
    // Equal depth: the later wins; behind: not drawn.
    EXPECT_EQ(one({square(0, 0, 1, 1, 0, 1), square(0, 0, 1, 1, 0, 2)}), (Px{255, 0, 0, 255}));
    EXPECT_EQ(one({square(0, 0, 1, 1, 1, 2), square(0, 0, 1, 1, 0, 1)}), (Px{255, 0, 0, 255}));
    // Also where the weights of the samples round, over a large icon: the
    // earlier shows through nowhere, along the diagonal neither.
    {
        // Corners that are not exact in binary, with the same depth for both quads. Glass lies
        // under opaque red, so a sample where the later quad lost the tie would show as a colour
        // that is not pure red.
        const IconQuad under = square(0.01f, 0.02f, 0.99f, 0.97f, 0.1f, 1);
        const IconQuad over = square(0.01f, 0.02f, 0.99f, 0.97f, 0.1f, 2);
        const auto later = build_item_icon_image(std::vector{under, over}, layered, 32);
        std::size_t red_pixels = 0, others = 0;
        for (std::uint32_t y = 0; y < 32; ++y)
            for (std::uint32_t x = 0; x < 32; ++x) {
                const Px p = pixel(later, x, y);
                red_pixels += p == Px{255, 0, 0, 255};
                others += p != Px{255, 0, 0, 255} && p != Px{0, 0, 0, 0};
            }
        // Times 32 the square spans 0.32 to 31.68 across and 0.64 to 31.04 down, so columns 1 to
        // 30 and rows 1 to 30 lie wholly inside. The bound asks for one row fewer than that.
        EXPECT_GE(red_pixels, 30u * 29u);
        EXPECT_EQ(others, 0u);
    }

    // No image: the checkerboard, its top-left square magenta.
    const auto checker = build_item_icon_image(std::vector{square(0, 0, 1, 1, 0, 7)}, textures, 2);
    EXPECT_EQ(pixel(checker, 0, 0), (Px{248, 0, 248, 255}));
    EXPECT_EQ(pixel(checker, 1, 0), (Px{0, 0, 0, 255}));
    EXPECT_EQ(pixel(checker, 1, 1), (Px{248, 0, 248, 255}));

    // Texture coordinates beyond 1 take the last texel; a NaN corner draws nothing.
    const auto clamped =
        build_item_icon_image(std::vector{square(0, 0, 1, 1, 0, 0, {1, 0, 3, 0.4f})}, textures, 1);
    EXPECT_EQ(pixel(clamped, 0, 0), (Px{0, 255, 0, 255}));
    IconQuad nan = square(0, 0, 1, 1, 0);
    // A single coordinate of one corner is enough to drop the quad, although the other corners
    // cover the whole pixel.
    nan.position[2][2] = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(pixel(build_item_icon_image(std::vector{nan}, textures, 1), 0, 0), (Px{0, 0, 0, 0}));

    // Three texels across eight pixels: a border pixel mixes its neighbours.
    const auto rgb = image(3, 1, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255});
    const resources::RgbaImage* strip[] = {&rgb};
    // A texel is 8 / 3 pixels wide, so the first border falls at 2.67, inside pixel 2. Three of
    // its four sample columns are red and one green: 191.25 and 63.75, rounded to 191 and 64.
    // Pixel 1 lies wholly in red.
    const auto mixed = build_item_icon_image(std::vector{square(0, 0, 1, 1, 0)}, strip, 8);
    EXPECT_EQ(pixel(mixed, 2, 0), (Px{191, 64, 0, 255}));
    EXPECT_EQ(pixel(mixed, 1, 0), (Px{255, 0, 0, 255}));
    // Colour factors multiply the texel.
    IconQuad dim = square(0, 0, 1, 1, 0);
    dim.colour = {0.5f, 1, 0};
    // White times (0.5, 1, 0) gives 127.5, rounded to 128, then 255 and 0; alpha is not scaled.
    EXPECT_EQ(pixel(build_item_icon_image(std::vector{dim}, textures, 2), 1, 1),
              (Px{128, 255, 0, 255}));
    EXPECT_EQ(pixel(build_item_icon_image(std::vector{dim}, textures, 2), 0, 0),
              (Px{128, 0, 0, 255}));
}

// A drawing whose time is spent draws one quad a call and ends with the
// image of one drawn whole, blends and depth included.
TEST(IconRaster, DrawnAStretchAtATimeLikeAtOnce) {
    const auto faint = image(1, 1, {255, 255, 255, 20});
    const auto glass = image(1, 1, {0, 0, 255, 128});
    const auto four =
        image(2, 2, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255});
    const resources::RgbaImage* layered[] = {&faint, &glass, &four};
    // Chosen so that the state kept between calls matters: an opaque quad at the back, glass
    // blended over part of it, a faint one that draws nothing, and the checkerboard in front.
    const std::vector<IconQuad> quads = {
        square(0, 0, 1, 1, -1, 2), square(0.25f, 0, 1, 0.75f, 0, 1), square(0, 0.5f, 0.5f, 1, 1, 0),
        square(0.5f, 0.5f, 1, 1, 2, 7)};
    IconRaster raster(4);
    // The earliest time point is a deadline long past, so each call stops after one quad. Counting
    // starts at 1 because the call that returns true ends the loop without being counted in it.
    std::size_t calls = 1;
    while (!raster.draw(quads, layered, std::chrono::steady_clock::time_point::min())) ++calls;
    // Four quads take four calls: the call that draws the last quad also reports the end, with no
    // empty call after it.
    EXPECT_EQ(calls, quads.size());
    EXPECT_EQ(raster.image().pixels, build_item_icon_image(quads, layered, 4).pixels);
}

}  // namespace
}  // namespace client::items
