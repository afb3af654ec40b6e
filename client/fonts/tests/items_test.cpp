// Item icons: the node reader of item definitions, the icon cache's stages
// and limits, item textures and item names.

#include "client/fonts/item_icons.hpp"
#include "client/fonts/item_names.hpp"
#include "client/fonts/item_nodes.hpp"
#include "client/fonts/tests/fixture_files.hpp"
#include "client/fonts/tests/fixture_models.hpp"
#include "client/items/tests/icon_fixture.hpp"
#include "client/resources/tests/fixtures.hpp"

#include <gtest/gtest.h>

#include <fmt/format.h>

namespace client::fonts {
namespace {

using testing::FakeLayers;
using testing::FakeModels;
using testing::raw_of;

// Runs item icons and names end to end over in-memory packs. The first tests read item definitions
// into nodes and check what is kept, defaulted or refused. The icon tests then ask for a stack's
// icon: the cache maps the stack to a list of models, the list to a drawn entry, and the entry to
// a rectangle in the icon rows of the atlas. Results, failures included, are remembered until a
// limit, a scale change or a new reader clears them, so the read and render counts depend on the
// order of the calls. The last test covers display names.
RawNode read_node(std::string_view model, FakeModels& models) {
    auto node = read_items_file(fmt::format(R"({{"model":{}}})", model), models);
    EXPECT_TRUE(node) << node.error().display();
    return node ? raw_of(*node) : RawNode{};
}

TEST(ItemNodes, FieldsAreLenientAboutKinds) {
    FakeModels models;
    // The namespace prefix is cut from type and property, so later comparisons can use the bare
    // names. The unknown key is skipped together with its nested value.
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

    // Wrong kinds do not fail the read. A negative index becomes 0, the other scalars stay unset,
    // and an object under a node's own model key is not taken as a model name. The array given for
    // on_true still produces a child, but an empty one.
    n = read_node(R"({"type":5,"index":-1,"scale":"x","normalize":1,"model":{"type":"model"},
                     "models":"str","on_true":[1]})",
                  models);
    EXPECT_EQ(n.type, std::nullopt);
    EXPECT_EQ(n.index, 0u);
    EXPECT_EQ(n.scale, std::nullopt);
    EXPECT_EQ(n.normalize, std::nullopt);
    EXPECT_EQ(n.model, std::nullopt);
    EXPECT_TRUE(n.models.empty());
    EXPECT_EQ(raw_of(n.on_true).type, std::nullopt);  // the empty node

    n = read_node(R"({"type":"composite","models":["s",{"type":"model"}],
                     "entries":[{"model":{}},{"threshold":1,"model":{"type":"a"}},
                                {"threshold":"x","model":{}},{"threshold":2.5,"model":{"type":"b"}}]})",
                  models);
    ASSERT_EQ(n.models.size(), 2u);
    EXPECT_EQ(raw_of(n.models[0]).type, std::nullopt);
    EXPECT_EQ(raw_of(n.models[1]).type, "model");
    ASSERT_EQ(n.entries.size(), 2u);
    EXPECT_EQ(n.entries[1].threshold, 2.5f);
    EXPECT_EQ(raw_of(n.entries[1].model).type, "b");
}

TEST(ItemNodes, DisplayContextSelectKeepsTheGuiCases) {
    FakeModels models;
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
    EXPECT_EQ(raw_of(n.cases[1].model).type, "c");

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
    // Levels count the leaf: nested(1) is the leaf alone, and nested(3) wraps it twice.
    auto nested = [](int levels) {
        std::string text = R"({"type":"leaf"})";
        for (int i = 1; i < levels; ++i) text = R"({"type":"n","on_true":)" + text + "}";
        return text;
    };
    // At 64 levels, 63 steps along on_true reach the leaf. At 65 the read still succeeds, but the
    // node after 64 steps is empty: too deep a node is emptied, not refused.
    for (const int levels : {64, 65}) {
        IconNode node = *read_items_file(R"({"model":)" + nested(levels) + "}", models);
        for (int i = 1; i < levels; ++i) node = IconNode(raw_of(node).on_true);
        EXPECT_EQ(raw_of(node).type,
                  levels == 64 ? std::optional<std::string>("leaf") : std::nullopt);
    }
    // Through arrays the JSON reader's own budget of 128 ends first.
    std::string deep = R"({"type":"x"})";
    for (int i = 1; i < 64; ++i) deep = R"({"models":[)" + deep + "]}";
    EXPECT_FALSE(read_items_file(R"({"model":)" + deep + "}", models));

    EXPECT_EQ(raw_of(*read_items_file(R"([{"model":{"type":"a"}}])", models)).type, std::nullopt);
    EXPECT_EQ(raw_of(*read_items_file(R"({"x":1})", models)).type, std::nullopt);
    EXPECT_EQ(raw_of(*read_items_file(R"({"model":{"type":"a"}} trailing)", models)).type, "a");
    // Text that stops early or breaks the JSON grammar must give an error, so that a caller can
    // tell it from a definition that merely shows nothing.
    for (const std::string_view bad : {"", "  ", R"({"model":{"type":"a",}})", R"({"model":tru})",
                                       R"({"model":{"type":"a)", R"({"model" {}})"})
        EXPECT_FALSE(read_items_file(bad, models)) << bad;
}

// An icon cache wired to fake files and fake models, new for each test. The cache holds plain
// pointers to the two fakes, which are declared before it and so are destroyed after it.
struct IconFixture : ::testing::Test {
    FakeLayers files;
    FakeModels models;
    ItemIconCache cache;
    gui::GuiAtlas area = gui::gui_atlas_icon_area();

    // The stick needs the whole chain: the item file names the model, the model file names the
    // texture, and the texture supplies the pixels.
    IconFixture() {
        cache.reader = &files;
        cache.item_models = &models;
        put_item("stick", R"({"type":"model","model":"item/stick"})");
        put_model("item/stick", R"({"textures":["item/stick"]})");
        files.put("assets/minecraft/textures/item/stick.png",
                  resources::testing::solid_png(16, 16, 90, 60, 30));
    }
    void put_item(std::string_view id, std::string_view model) {
        files.put(fmt::format("assets/minecraft/items/{}.json", id),
                  fmt::format(R"({{"model":{}}})", model));
    }
    void put_model(std::string_view name, std::string_view json) {
        files.put(fmt::format("assets/minecraft/models/{}.json", name), json);
    }
    // The count is a parameter because it is part of the stack's key: another count gives another
    // key for the same picture.
    ItemIconResult icon(std::string id, std::uint32_t count = 1) {
        ItemSlotView slot;
        slot.item_id = std::move(id);
        slot.count = count;
        return gui_item_icon(cache, slot, area);
    }
};

TEST_F(IconFixture, StacksShareEntriesAndFailuresAreRemembered) {
    const ItemIconResult one = icon("minecraft:stick");
    // State 2 comes with a placed rectangle. Below, 1 stands for an icon that could not be made
    // and 0 for an item that has nothing to draw.
    EXPECT_EQ(one.state, 2u);
    EXPECT_EQ(one.rect, (gui::AtlasRect{0, 1280, 16, 16}));
    ASSERT_EQ(area.pending.size(), 1u);
    EXPECT_EQ(area.pending[0].pixels[0], 90);    // drawn with the stick's texture
    EXPECT_EQ(icon("minecraft:stick", 5), one);  // another key, the same entry
    EXPECT_EQ(cache.stack_keys.size(), 2u);
    EXPECT_EQ(cache.entries.size(), 1u);
    EXPECT_EQ(models.rendered_sizes.size(), 1u);

    put_item("nothing", R"({"type":"empty"})");
    put_item("special", R"({"type":"special"})");
    // Written directly because put_item would wrap the text in a valid outer object. The array is
    // valid JSON of the wrong shape and ends as 0; the cut-off text is a syntax error and ends as
    // 1.
    files.put("assets/minecraft/items/array.json", R"([{"model":{}}])");
    files.put("assets/minecraft/items/broken.json", R"({"model":)");
    // One model that cannot be loaded does not spoil a composite: the stick is still drawn, so the
    // state is 2. The same missing model alone, in the gone item, gives 1.
    put_item("two", R"({"type":"composite","models":[{"type":"model","model":"item/gone"},
                                                     {"type":"model","model":"item/stick"}]})");
    put_item("gone", R"({"type":"model","model":"item/gone"})");
    put_item("hollow", R"({"type":"model","model":"item/hollow"})");
    put_model("item/hollow", R"({"textures":[]})");
    const std::vector<std::pair<std::string, std::uint32_t>> states = {
        {"nothing", 0}, {"special", 1}, {"array", 0}, {"broken", 1},
        {"absent", 1},  {"two", 2},     {"gone", 1},  {"hollow", 0},
    };
    for (const auto& [id, state] : states) EXPECT_EQ(icon(id).state, state) << id;
    // The second pass must repeat the states from memory. The counts below prove it: the broken
    // file was read once, and the missing model was loaded once although two items name it.
    for (const auto& [id, state] : states) EXPECT_EQ(icon(id).state, state) << id;
    EXPECT_EQ(files.reads["assets/minecraft/items/broken.json"], 1);
    EXPECT_EQ(models.model_loads["item/gone"], 1);
    EXPECT_EQ(cache.entries.size(), 2u);  // stick, and stick after a failed model

    ItemIconCache readerless;
    readerless.item_models = &models;
    ItemSlotView slot;
    slot.item_id = "minecraft:stick";
    EXPECT_EQ(gui_item_icon(readerless, slot, area).state, 1u);
}

TEST_F(IconFixture, KeysAndEntriesStartOverWhenFull) {
    // Counts 0 to 4095 make 4096 keys and fill the map exactly, with nothing thrown away yet.
    for (std::uint32_t count = 0; count < max_icon_cache_keys; ++count) icon("stick", count);
    EXPECT_EQ(cache.stack_keys.size(), max_icon_cache_keys);
    EXPECT_EQ(icon("stick", 99999).state, 2u);  // the 4097th key empties the map first
    EXPECT_EQ(cache.stack_keys.size(), 1u);
    EXPECT_EQ(models.rendered_sizes.size(), 1u);  // found again through its model list

    // Every stack of its own model list: the entries start over at the
    // limit, with the icon rows.
    for (std::size_t i = 0; i < max_icon_cache_keys + 1; ++i) {
        // The texture is shared, but each item has its own model name. Entries are found by model
        // list, so each item that is asked for takes an entry of its own.
        put_model(fmt::format("item/s{}", i), R"({"textures":["item/stick"]})");
        put_item(fmt::format("s{}", i), fmt::format(R"({{"type":"model","model":"item/s{}"}})", i));
    }
    const std::uint64_t generation = cache.icon_generation;
    // Stops one short of the limit: s0 to s4094 are 4095 entries, and the stick's makes 4096. The
    // next new model list is the one that overflows.
    for (std::size_t i = 0; i + 1 < max_icon_cache_keys; ++i) icon(fmt::format("s{}", i));
    EXPECT_EQ(cache.entries.size(), max_icon_cache_keys);  // with the stick's
    const ItemIconResult after = icon(fmt::format("s{}", max_icon_cache_keys));
    EXPECT_EQ(cache.entries.size(), 1u);
    EXPECT_EQ(cache.model_list_keys.size(), 1u);
    // The counter moves because the rows are filled from the start again, so rectangles handed out
    // earlier no longer belong to their icons.
    EXPECT_EQ(cache.icon_generation, generation + 1);
    EXPECT_EQ(after.rect.y, 1280u);  // the icon rows start over too
}

TEST_F(IconFixture, ScaleAndAFullIconArea) {
    icon("stick");
    // A new scale drops the pending pictures, and the stick is drawn anew at 16 × 3 = 48 texels.
    set_icon_scale(cache, area, 3);
    EXPECT_TRUE(area.pending.empty());
    const ItemIconResult big = icon("stick");
    EXPECT_EQ(big.rect, (gui::AtlasRect{0, 1280, 48, 48}));
    EXPECT_EQ(models.rendered_sizes.back(), 48u);

    // No room left in the icon rows: no icon, and not tried again.
    set_icon_scale(cache, area, 1);
    // Moving the row position to the bottom edge makes the area look full without filling it with
    // icons.
    area.row_y = area.height;
    EXPECT_EQ(icon("stick").state, 1u);
    // There is room again, yet the answer stays 1, because the failure was remembered.
    area.row_y = gui::gui_atlas_packed_height;
    EXPECT_EQ(icon("stick").state, 1u);
    // The three renders are one at 16, one at 48 and one for the icon that found no room; the
    // repeated request drew nothing.
    EXPECT_EQ(models.rendered_sizes.size(), 3u);
    // Setting the reader again, even the same one, forgets the remembered failure, so the stick is
    // drawn.
    replace_icon_reader(cache, &files, area);
    EXPECT_EQ(cache.icon_scale, 1u);
    EXPECT_EQ(icon("stick").state, 2u);
}

TEST_F(IconFixture, ItemTexturesCutToTheirFirstFrame) {
    const std::string strip = resources::testing::solid_png(16, 64);
    struct Case {
        std::string meta;
        std::uint32_t w, h;
    };
    // The strip is 16 wide and 64 high. Without metadata, or with metadata that is not JSON, it
    // stays whole. An animation key cuts it to a frame even when its value is no object. Sizes of
    // 0 or -1 do not count as frame sizes, and a height of 4294967296, one more than 32 bits hold,
    // still gives a frame 16 high beside the width of 8.
    const std::vector<Case> cases = {
        {"", 16, 64},
        {R"({"animation":{}})", 16, 16},
        {R"({"animation":true})", 16, 16},
        {R"({"animation":{"width":0}})", 16, 16},  // the height (64), cut to the width
        {R"({"animation":{"height":0}})", 16, 16},
        {R"({"animation":{"height":32}})", 16, 32},
        {R"({"animation":{"width":8,"height":4294967296}})", 8, 16},
        {R"({"animation":{"width":-1}})", 16, 16},
        {"not json", 16, 64},
    };
    // Each case has its own texture name, so a result kept for an earlier case cannot answer for a
    // later one.
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const std::string name = fmt::format("item/t{}", i);
        files.put(fmt::format("assets/minecraft/textures/{}.png", name), strip);
        if (!cases[i].meta.empty())
            files.put(fmt::format("assets/minecraft/textures/{}.png.mcmeta", name), cases[i].meta);
        const auto image = load_item_texture(cache, name);
        ASSERT_TRUE(image) << cases[i].meta;
        EXPECT_EQ(image->width, cases[i].w) << cases[i].meta;
        EXPECT_EQ(image->height, cases[i].h) << cases[i].meta;
    }
    EXPECT_EQ(load_item_texture(cache, "item/none"), nullptr);
    EXPECT_EQ(load_item_texture(cache, "item/none"), nullptr);
    // The missing file is looked for once; the second null comes from memory.
    EXPECT_EQ(files.reads["assets/minecraft/textures/item/none.png"], 1);

    // A missing texture leaves its place empty; the icon is drawn anyway.
    put_model("item/half", R"({"textures":["item/none","item/stick"]})");
    put_item("half", R"({"type":"model","model":"item/half"})");
    EXPECT_EQ(icon("half").state, 2u);
    EXPECT_EQ(models.rendered_present.back(), 1u);
}

// With the packs' item models (a cache's own unless it is given others),
// the fixture items come out as the item models library draws them; the
// trees reach their models through nested nodes and the stack's damage.
TEST(PackItemIcons, MatchTheGoldenIcons) {
    items::testing::MemorySource files = items::testing::icon_fixture_files();
    // The two branches name different models, so a wrong choice would fail to draw the ruby.
    files.files["assets/minecraft/items/ruby.json"] =
        R"({"model":{"type":"minecraft:condition","property":"damaged",
                     "on_true":{"type":"model","model":"item/missing"},
                     "on_false":{"type":"model","model":"item/ruby"}}})";
    // The gui case sits inside a list of contexts and leads through a composite, so the crate is
    // reached only if the list is searched and the nested node followed.
    files.files["assets/minecraft/items/crate.json"] =
        R"({"model":{"type":"select","property":"display_context","cases":[
              {"when":"ground","model":{"type":"model","model":"item/ruby"}},
              {"when":["gui","fixed"],"model":{"type":"composite","models":[
                  {"type":"model","model":"block/crate"}]}}]}})";
    ItemIconCache cache;
    cache.reader = &files;
    gui::GuiAtlas area = gui::gui_atlas_icon_area();
    const struct {
        std::string id;
        const std::vector<std::string>& rows;
        const items::testing::Palette& palette;
    } cases[] = {
        {"minecraft:ruby", items::testing::ruby_rows, items::testing::ruby_colours},
        {"minecraft:crate", items::testing::crate_icon_rows, items::testing::crate_icon_palette},
    };
    for (const auto& c : cases) {
        ItemSlotView slot;
        slot.item_id = c.id;
        // Damage 0 of 250 is an undamaged stack, so the ruby's condition takes on_false.
        slot.damage = std::pair{0, 250u};
        ASSERT_EQ(gui_item_icon(cache, slot, area).state, 2u) << c.id;
        ASSERT_FALSE(area.pending.empty());
        // The reference points into the pending list, which the next icon may grow, so it is used
        // within the same round.
        const gui::AtlasRegion& placed = area.pending.back();
        items::testing::expect_icon_pixels(placed.width, placed.pixels, c.rows, c.palette);
    }
    // The branch not taken must not load its model at all.
    EXPECT_EQ(files.model_reads("item/missing"), 0);
}

TEST(ItemNames, CustomNameLanguagesAndTitleCase) {
    FakeLayers files;
    files.put("assets/minecraft/lang/en_us.json",
              R"j({"block.minecraft.oak_planks":"Oak Planks","item.minecraft.bread":"Bread",
                  "item.example.tools.big_hammer":"Big Hammer (en)","item.":"short",
                  "item.minecraft.apple":7,"tag.minecraft.x":"no"})j");
    files.put("assets/minecraft/lang/tr_tr.json", R"({"item.minecraft.bread":"Ekmek"})");
    files.put("assets/example/lang/tr_tr.json", R"({"item.example.saw":"Testere"})");
    files.put("assets/other/lang/en_us.json", R"(["not", "an object"])");
    ItemIconCache cache;
    cache.reader = &files;
    auto name = [&](std::string id, std::optional<std::string> custom = std::nullopt) {
        ItemSlotView slot;
        slot.item_id = std::move(id);
        slot.custom_name = std::move(custom);
        return item_display_name(cache, slot);
    };
    EXPECT_EQ(name("minecraft:diamond_sword"), "Diamond Sword");
    EXPECT_EQ(name("oak_planks"), "Oak Planks");
    EXPECT_EQ(name("minecraft:bread"), "Ekmek");
    EXPECT_EQ(name("example:tools/big_hammer"), "Big Hammer (en)");  // the minecraft table first
    EXPECT_EQ(name("example:saw"), "Testere");
    EXPECT_EQ(name("example:tools/big_anvil"), "Big Anvil");
    // The part after the last slash is used, and empty pieces between underscores drop out: __x__
    // becomes X. This namespace's language file is an array and gives no names.
    EXPECT_EQ(name("other:a/__x__"), "X");
    EXPECT_EQ(name("minecraft:apple"), "Apple");
    // An empty custom name is still a custom name and is returned as it is, without falling back
    // to the id.
    EXPECT_EQ(name("minecraft:stick", ""), "");
    EXPECT_EQ(name("minecraft:stick", "Değnek"), "Değnek");
    // Several lookups went through this table, but it was read once.
    EXPECT_EQ(files.reads["assets/minecraft/lang/tr_tr.json"], 1);
    // Ids of ever new namespaces: the tables start over at the limit.
    for (std::size_t i = 0; i <= max_icon_cache_keys; ++i) name(fmt::format("ns{}:thing", i));
    EXPECT_LE(cache.name_tables.size(), max_icon_cache_keys);
    // Whether or not its table was dropped in the loop, the name must come out the same, since a
    // dropped table is read again.
    EXPECT_EQ(name("minecraft:bread"), "Ekmek");

    files.put("assets/minecraft/lang/tr_tr.json", R"({"item.minecraft.oak_planks":"Meşe"})");
    ItemIconCache fresh;
    fresh.reader = &files;
    ItemSlotView planks;
    planks.item_id = "minecraft:oak_planks";
    EXPECT_EQ(item_display_name(fresh, planks), "Meşe");  // the item key before the block key

    for (const auto& [path, title] :
         std::vector<std::pair<std::string, std::string>>{{"_", ""},
                                                          {"a__b", "A B"},
                                                          {"\xC3\x9F"
                                                           "ig",
                                                           "SSig"},
                                                          {"\xC3\xA7ift_ok",
                                                           "\xC3\x87"
                                                           "ift Ok"},
                                                          {"iron_ingot", "Iron Ingot"}})
        EXPECT_EQ(title_case_id(path), title) << path;
}

}  // namespace
}  // namespace client::fonts
