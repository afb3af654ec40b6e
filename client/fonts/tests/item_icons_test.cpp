// Item icons: the icon cache's stages and limits, item textures and the
// packs' icons against the golden ones.

#include "client/fonts/item_icons.hpp"
#include "client/fonts/tests/fixture_files.hpp"
#include "client/fonts/tests/fixture_models.hpp"
#include "client/items/tests/icon_fixture.hpp"
#include "client/items/texts.hpp"
#include "client/resources/tests/fixtures.hpp"

#include <gtest/gtest.h>

#include <fmt/format.h>

namespace client::fonts {
namespace {

using testing::FakeLayers;
using testing::FakeModels;

struct IconFixture : ::testing::Test {
    FakeLayers files;
    FakeModels models;
    ItemIconCache cache;
    gui::GuiAtlas area = gui::gui_atlas_icon_area();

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
    ItemIconResult icon(std::string id, std::uint32_t count = 1) {
        ItemSlotView slot;
        slot.item_id = std::move(id);
        slot.count = count;
        return gui_item_icon(cache, slot, area);
    }
};

TEST_F(IconFixture, StacksShareEntriesAndFailuresAreRemembered) {
    const ItemIconResult one = icon("minecraft:stick");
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
    files.put("assets/minecraft/items/array.json", R"([{"model":{}}])");
    files.put("assets/minecraft/items/broken.json", R"({"model":)");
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
    for (std::uint32_t count = 0; count < max_icon_cache_keys; ++count) icon("stick", count);
    EXPECT_EQ(cache.stack_keys.size(), max_icon_cache_keys);
    EXPECT_EQ(icon("stick", 99999).state, 2u);  // the 4097th key empties the map first
    EXPECT_EQ(cache.stack_keys.size(), 1u);
    EXPECT_EQ(models.rendered_sizes.size(), 1u);  // found again through its model list

    // Every stack of its own model list: the entries start over at the
    // limit, with the icon rows.
    for (std::size_t i = 0; i < max_icon_cache_keys + 1; ++i) {
        put_model(fmt::format("item/s{}", i), R"({"textures":["item/stick"]})");
        put_item(fmt::format("s{}", i), fmt::format(R"({{"type":"model","model":"item/s{}"}})", i));
    }
    const std::uint64_t generation = cache.icon_generation;
    for (std::size_t i = 0; i + 1 < max_icon_cache_keys; ++i) icon(fmt::format("s{}", i));
    EXPECT_EQ(cache.entries.size(), max_icon_cache_keys);  // with the stick's
    const ItemIconResult after = icon(fmt::format("s{}", max_icon_cache_keys));
    EXPECT_EQ(cache.entries.size(), 1u);
    EXPECT_EQ(cache.model_list_keys.size(), 1u);
    EXPECT_EQ(cache.icon_generation, generation + 1);
    EXPECT_EQ(after.rect.y, 1280u);  // the icon rows start over too
}

TEST_F(IconFixture, ScaleAndAFullIconArea) {
    icon("stick");
    set_icon_scale(cache, area, 3);
    EXPECT_TRUE(area.pending.empty());
    const ItemIconResult big = icon("stick");
    EXPECT_EQ(big.rect, (gui::AtlasRect{0, 1280, 48, 48}));
    EXPECT_EQ(models.rendered_sizes.back(), 48u);

    // No room left in the icon rows: no icon, and not tried again.
    set_icon_scale(cache, area, 1);
    area.packer.fill();
    EXPECT_EQ(icon("stick").state, 1u);
    area.packer.restart(gui::gui_atlas_packed_height);
    EXPECT_EQ(icon("stick").state, 1u);
    EXPECT_EQ(models.rendered_sizes.size(), 3u);
    replace_icon_reader(cache, &files, area);
    EXPECT_EQ(cache.icon_scale, 1u);
    EXPECT_EQ(icon("stick").state, 2u);
}

// A frame without item time leaves the icon waiting; frames with a little
// each make a piece of it (a model, a stretch of the drawing) until it is
// drawn as it would be at once.
TEST_F(IconFixture, IconsWaitForFramesWithItemTime) {
    using namespace std::chrono_literals;
    items::ItemWork work;
    cache.work = &work;
    put_item("three", R"({"type":"composite","models":[{"type":"model","model":"item/a"},
                          {"type":"model","model":"item/b"},{"type":"model","model":"item/c"}]})");
    for (const char* name : {"item/a", "item/b", "item/c"})
        put_model(name, R"({"textures":["item/stick"]})");
    work.time.start_frame(0ns);
    EXPECT_EQ(icon("three").state, icon_waiting);
    EXPECT_TRUE(models.model_loads.empty());

    int frames = 0;
    ItemIconResult result;
    do {
        work.time.start_frame(1ns);
        result = icon("three");
        ++frames;
    } while (result.state == icon_waiting && frames < 100);
    EXPECT_EQ(result.state, 2u);
    EXPECT_GE(frames, 4);  // three models, then the drawing
    for (const char* name : {"item/a", "item/b", "item/c"}) EXPECT_EQ(models.model_loads[name], 1);
    ASSERT_EQ(area.pending.size(), 1u);
    EXPECT_EQ(area.pending[0].pixels[0], 90);
    work.time.start_frame(0ns);
    EXPECT_EQ(icon("three"), result);  // drawn icons need no time
}

TEST_F(IconFixture, AnIconPastTheQuadBudgetIsMissingWithOneWarning) {
    std::vector<std::string> lines;
    items::ItemWork work{{},
                         items::ModelRefusals([&](std::string_view l) { lines.emplace_back(l); })};
    cache.work = &work;
    std::string half = R"({"textures":[)";
    for (std::size_t i = 0; i < items::max_item_mesh_quads / 2; ++i)
        half += i ? R"(,"item/stick")" : R"("item/stick")";
    put_model("item/half", half + "]}");
    const std::string two_halves =
        R"({"type":"model","model":"item/half"},{"type":"model","model":"item/half"})";
    put_item("full", R"({"type":"composite","models":[)" + two_halves + "]}");
    put_item("over", R"({"type":"composite","models":[)" + two_halves +
                         R"(,{"type":"model","model":"item/stick"}]})");
    EXPECT_EQ(icon("full").state, 2u);
    EXPECT_EQ(icon("over").state, 1u);
    EXPECT_EQ(icon("over", 2).state, 1u);
    EXPECT_EQ(lines, (std::vector<std::string>{items::texts::mesh_over_budget(
                         "assets/minecraft/items/over.json", items::max_item_mesh_quads + 1)}));
}

TEST_F(IconFixture, ItemTexturesCutToTheirFirstFrame) {
    const std::string strip = resources::testing::solid_png(16, 64);
    struct Case {
        std::string meta;
        std::uint32_t w, h;
    };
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
    files.files["assets/minecraft/items/ruby.json"] =
        R"({"model":{"type":"minecraft:condition","property":"damaged",
                     "on_true":{"type":"model","model":"item/missing"},
                     "on_false":{"type":"model","model":"item/ruby"}}})";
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
        slot.damage = std::pair{0, 250u};
        ASSERT_EQ(gui_item_icon(cache, slot, area).state, 2u) << c.id;
        ASSERT_FALSE(area.pending.empty());
        const gui::AtlasRegion& placed = area.pending.back();
        items::testing::expect_icon_pixels(placed.width, placed.pixels, c.rows, c.palette);
    }
    EXPECT_EQ(files.model_reads("item/missing"), 0);
}

}  // namespace
}  // namespace client::fonts
