// Item icons: the icon cache's stages and limits, item textures and the
// packs' icons against the golden ones.

#include "client/fonts/item_icons.hpp"
#include "client/fonts/tests/fixture_files.hpp"
#include "client/fonts/tests/fixture_models.hpp"
#include "client/items/icon_raster.hpp"
#include "client/items/item_resolution.hpp"
#include "client/items/item_set_loader.hpp"
#include "client/items/missing_model.hpp"
#include "client/items/model_tables.hpp"
#include "client/items/tests/held_decodes.hpp"
#include "client/items/tests/icon_fixture.hpp"
#include "client/items/texts.hpp"
#include "client/resources/tests/fixtures.hpp"
#include "client/resources/tests/model_writer.hpp"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>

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
// each make a piece of it (a model, a texture, a stretch of the drawing)
// until it is drawn as it would be at once.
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
    EXPECT_GE(frames, 5);  // three models, the texture, then the drawing
    for (const char* name : {"item/a", "item/b", "item/c"}) EXPECT_EQ(models.model_loads[name], 1);
    ASSERT_EQ(area.pending.size(), 1u);
    EXPECT_EQ(area.pending[0].pixels[0], 90);
    work.time.start_frame(0ns);
    EXPECT_EQ(icon("three"), result);  // drawn icons need no time
}

// The stand-in's faces each cost a full block face: thirty-two cubes fill the
// area budget. Past it the list's models are loaded once and costed with
// every reference counted, nothing of theirs is baked, and the slot shows
// the missing model; each definition is warned about once.
TEST_F(IconFixture, AStackPastTheBudgetIsTheMissingModelWithOneWarning) {
    std::vector<std::string> lines;
    items::ItemWork work{{},
                         items::ModelRefusals([&](std::string_view l) { lines.emplace_back(l); })};
    cache.work = &work;
    put_model("item/cube", R"({"textures":["item/stick","item/stick","item/stick","item/stick",
                                            "item/stick","item/stick"]})");
    for (const auto& [id, n] : {std::pair{"thirty_two", 32},
                                {"thirty_three", 33},
                                {"thousand", 1000},
                                {"also_thousand", 1000}})
        put_item(id, resources::testing::composite_of("item/cube", n));

    EXPECT_EQ(icon("thirty_two").state, 2u);
    EXPECT_EQ(area.pending.back().pixels[0], 90);
    const ItemIconResult missing = icon("thirty_three");
    ASSERT_EQ(missing.state, 2u);
    const auto& pixels = area.pending.back().pixels;
    const auto& magenta = items::missing_texture()->pixels;
    EXPECT_TRUE(std::equal(magenta.begin(), magenta.begin() + 4, pixels.begin()));
    EXPECT_EQ(models.rendered_quads.back(), 6u);  // the missing cube alone

    const std::size_t drawn = models.rendered_sizes.size();
    EXPECT_EQ(icon("thousand").state, 2u);
    EXPECT_EQ(icon("thousand", 2).state, 2u);
    EXPECT_EQ(icon("also_thousand").state, 2u);  // the same list, drawn once
    EXPECT_EQ(models.rendered_sizes.size(), drawn + 1);
    EXPECT_EQ(models.rendered_quads.back(), 6u);
    EXPECT_EQ(models.model_loads["item/cube"], 1);
    const auto warning = [](std::string_view id) {
        return items::texts::stack_over_budget(fmt::format("assets/minecraft/items/{}.json", id));
    };
    EXPECT_EQ(lines, (std::vector<std::string>{warning("thirty_three"), warning("thousand"),
                                               warning("also_thousand")}));
}

// A texture whose ".mcmeta" has an "animation" shows its first frame, of
// the size it names (square by default); any other is used whole. The
// held items cut it by the same rule, from their own decode.
TEST_F(IconFixture, ItemTexturesCutToTheirFirstFrame) {
    items::ModelTables tables(files, nullptr);
    const std::string strip = resources::testing::solid_png(16, 64);
    struct Case {
        std::string meta;
        std::uint32_t w, h;
    };
    const std::vector<Case> cases = {
        {"", 16, 64},
        {R"({"animation":{}})", 16, 16},
        // A file that does not read as texture metadata keeps the whole image.
        {R"({"animation":true})", 16, 64},
        {R"({"animation":{"width":0}})", 1, 16},
        {R"({"animation":{"height":0}})", 16, 1},
        {R"({"animation":{"height":32}})", 16, 32},
        {R"({"animation":{"width":8,"height":4294967296}})", 16, 64},
        {R"({"animation":{"width":-1}})", 16, 64},
        {"not json", 16, 64},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const std::string name = fmt::format("item/t{}", i);
        files.put(fmt::format("assets/minecraft/textures/{}.png", name), strip);
        if (!cases[i].meta.empty())
            files.put(fmt::format("assets/minecraft/textures/{}.png.mcmeta", name), cases[i].meta);
        for (const auto& image :
             {load_item_texture(cache, name, nullptr), tables.load_texture_image(name, nullptr)}) {
            ASSERT_TRUE(image) << cases[i].meta;
            EXPECT_EQ(image->width, cases[i].w) << cases[i].meta;
            EXPECT_EQ(image->height, cases[i].h) << cases[i].meta;
        }
    }
    EXPECT_EQ(load_item_texture(cache, "item/none", nullptr), items::missing_texture());
    EXPECT_EQ(load_item_texture(cache, "item/none", nullptr), items::missing_texture());
    EXPECT_EQ(files.reads["assets/minecraft/textures/item/none.png"], 1);

    // A texture no layer has is drawn as the missing texture, as on the
    // other roads.
    put_model("item/half", R"({"textures":["item/none","item/stick"]})");
    put_item("half", R"({"type":"model","model":"item/half"})");
    EXPECT_EQ(icon("half").state, 2u);
    EXPECT_EQ(models.rendered_present.back(), 2u);
}

// The icons' textures are charged to the item roads' shared budget: past
// it a texture is the missing texture, and the run warns once.
TEST_F(IconFixture, ItemTexturesPastTheSharedBudgetAreTheMissingTexture) {
    std::vector<std::string> lines;
    items::ItemWork work{{},
                         items::ModelRefusals([&](std::string_view l) { lines.emplace_back(l); })};
    work.textures = items::ItemTextureBudget(items::item_image_most_kept);
    cache.work = &work;
    for (const char* name : {"a", "b", "c"})
        files.put(fmt::format("assets/minecraft/textures/item/{}.png", name),
                  resources::testing::solid_png(16, 16));
    const auto kept = load_item_texture(cache, "item/a", nullptr);
    ASSERT_NE(kept, nullptr);
    EXPECT_NE(kept, items::missing_texture());
    EXPECT_EQ(load_item_texture(cache, "item/b", nullptr), items::missing_texture());
    EXPECT_EQ(load_item_texture(cache, "item/c", nullptr), items::missing_texture());
    EXPECT_EQ(lines, std::vector<std::string>{items::texts::textures_over_budget("item/b")});
}

// The 16 × 16 icon of the missing model, as a refused stack's slot shows it.
std::vector<std::uint8_t> missing_icon_pixels() {
    items::IconMesh mesh;
    items::bake_gui_item_mesh(mesh, items::missing_icon_model(), {});
    const resources::RgbaImage* texture[] = {items::missing_texture().get()};
    return items::build_item_icon_image(mesh.quads, texture, 16).pixels;
}

// An icon cache over `files` in item work it may share with the other item
// roads, whose warnings the test reads.
struct IconRoad {
    std::vector<std::string> lines;
    items::ItemWork work{
        {}, items::ModelRefusals([this](std::string_view l) { lines.emplace_back(l); })};
    ItemIconCache cache;
    gui::GuiAtlas area = gui::gui_atlas_icon_area();

    explicit IconRoad(const ResourceReader& files) {
        cache.reader = &files;
        cache.work = &work;
    }
    ItemIconResult icon(std::string id) {
        ItemSlotView slot;
        slot.item_id = std::move(id);
        return gui_item_icon(cache, slot, area);
    }
};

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

// The packs' own models against the stack budget, by the picture in the
// slot: a full block face covers 256 square model pixels, so thirty-two full
// cubes fill the area budget; tiny cubes reach the quad budget first. Past
// either the slot shows the missing model, whose heavy models are read once
// and not baked. A generated model draws its first five layers, however
// many it names. Faces whose texture does not resolve are not drawn and
// cost nothing, as on the other roads: six models whose cubes draw one face
// of six fit, and six that draw none leave the slot empty.
TEST(PackItemIcons, StacksPastTheBudgetAreTheMissingModel) {
    FakeLayers files;
    files.put("assets/minecraft/textures/block/stone.png",
              resources::testing::solid_png(16, 16, 90, 60, 30));
    files.put("assets/minecraft/textures/item/layer.png",
              resources::testing::solid_png(16, 16, 90, 60, 30));
    // Full cubes over each other, smaller ones sixteen by sixteen apart;
    // the south faces name `south`, the others `others`.
    const auto cubes = [](std::size_t count, float side, std::string_view south = "#all",
                          std::string_view others = "#all") {
        resources::testing::Cubes model(count);
        model.side(side).faces({"south"}, south, others);
        if (side < 16)
            model.at([](std::size_t i) {
                return std::array<float, 3>{static_cast<float>(i % 16),
                                            static_cast<float>(i / 16 % 16), 0};
            });
        return model.json();
    };
    const auto layers = [](int count) {
        std::string out = R"({"parent":"builtin/generated","textures":{)";
        for (int i = 0; i < count; ++i)
            out += fmt::format(R"({}"layer{}":"item/layer")", i ? "," : "", i);
        return out + "}}";
    };
    const auto copies = [](std::string_view model, std::size_t n) {
        return resources::testing::item_definition(resources::testing::composite_of(model, n));
    };
    files.put("assets/minecraft/models/item/cubes32.json", cubes(32, 16));
    files.put("assets/minecraft/models/item/cubes33.json", cubes(33, 16));
    files.put("assets/minecraft/models/item/heavy.json", cubes(256, 16));
    files.put("assets/minecraft/models/item/tiny.json", cubes(256, 0.25f));
    files.put("assets/minecraft/models/item/layers12000.json", layers(12000));
    files.put("assets/minecraft/models/item/part.json", cubes(256, 0.25f, "#all", "#undefined"));
    files.put("assets/minecraft/models/item/blank.json",
              cubes(256, 0.25f, "#undefined", "#undefined"));
    const struct {
        std::string item, definition;
        bool drawn;
    } cases[] = {
        {"cubes32", copies("item/cubes32", 1), true},
        {"cubes33", copies("item/cubes33", 1), false},
        {"heavy_thousand", copies("item/heavy", 1000), false},
        {"tiny_five", copies("item/tiny", 5), true},  // 7,680 quads
        {"tiny_six", copies("item/tiny", 6), false},  // 9,216 quads
        {"layers12000", copies("item/layers12000", 1), true},
        {"part_six", copies("item/part", 6), true},  // 1,536 quads drawn of 9,216
    };
    IconRoad road(files);
    const std::vector<std::string>& lines = road.lines;
    const std::vector<std::uint8_t> missing = missing_icon_pixels();
    for (const auto& c : cases) {
        files.put(fmt::format("assets/minecraft/items/{}.json", c.item), c.definition);
        ASSERT_EQ(road.icon("minecraft:" + c.item).state, 2u) << c.item;
        const std::vector<std::uint8_t>& pixels = road.area.pending.back().pixels;
        EXPECT_EQ(pixels == missing, !c.drawn) << c.item;
        if (c.drawn && c.item != "tiny_five" && c.item != "part_six") {  // the pack's brown, shaded
            EXPECT_TRUE(pixels[0] > pixels[1] && pixels[1] > pixels[2]) << c.item;
        }
        const std::string warning =
            items::texts::stack_over_budget(fmt::format("assets/minecraft/items/{}.json", c.item));
        EXPECT_EQ(std::count(lines.begin(), lines.end(), warning), c.drawn ? 0 : 1) << c.item;
    }
    EXPECT_EQ(files.reads["assets/minecraft/models/item/heavy.json"], 1);

    files.put("assets/minecraft/items/blank_six.json", copies("item/blank", 6));
    EXPECT_EQ(road.icon("minecraft:blank_six").state, 0u);
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("blank") != l.npos; }),
              0);
}

// An icon's textures are decoded on the workers, all of them started by
// the frame that first asks, those of every model of a composite: the slot
// waits meanwhile, and the icon is drawn once the last is done.
TEST(PackItemIcons, AnIconWaitsWhileItsTexturesDecode) {
    constexpr int layers = 5;
    FakeLayers files;
    // Three layers in the first model, two in the second.
    std::array<std::string, 2> models;
    for (int i = 0; i < layers; ++i) {
        files.put(fmt::format("assets/minecraft/textures/item/big{}.png", i),
                  resources::testing::solid_png(512, 512, 90, 60, 30));
        std::string& model = models[i < 3 ? 0 : 1];
        model += fmt::format(R"({}"layer{}":"item/big{}")", model.empty() ? "" : ",",
                             i < 3 ? i : i - 3, i);
    }
    for (std::size_t m = 0; m < models.size(); ++m)
        files.put(fmt::format("assets/minecraft/models/item/big{}.json", m == 0 ? "" : "_more"),
                  fmt::format(R"({{"parent":"builtin/generated","textures":{{{}}}}})", models[m]));
    files.put("assets/minecraft/items/big.json",
              R"({"model":{"type":"composite","models":[{"type":"model","model":"item/big"},)"
              R"({"type":"model","model":"item/big_more"}]}})");
    items::ItemWork work;
    items::testing::HeldDecodes decodes(work, files);
    ItemIconCache cache;
    cache.reader = &files;
    cache.work = &work;
    gui::GuiAtlas area = gui::gui_atlas_icon_area();
    ItemSlotView slot;
    slot.item_id = "minecraft:big";
    const auto frame = [&] {
        work.time.start_frame();
        return gui_item_icon(cache, slot, area).state;
    };
    EXPECT_EQ(frame(), icon_waiting);
    EXPECT_EQ(decodes.jobs.size(), std::size_t{layers});
    EXPECT_EQ(frame(), icon_waiting);
    EXPECT_EQ(decodes.run(layers - 1), std::size_t{layers - 1});
    EXPECT_EQ(frame(), icon_waiting);
    EXPECT_EQ(decodes.run(), 1u);
    EXPECT_EQ(frame(), 2u);
    for (int i = 0; i < layers; ++i)
        EXPECT_EQ(files.reads[fmt::format("assets/minecraft/textures/item/big{}.png", i)], 1) << i;
    // Drawn with the layers' brown.
    ASSERT_FALSE(area.pending.empty());
    const std::vector<std::uint8_t>& pixels = area.pending.back().pixels;
    EXPECT_TRUE(pixels[0] > pixels[1] && pixels[1] > pixels[2]);
}

// A generated model costs a stack the faces its held bake gives it, an
// edge face per exposed pixel edge of its layers, in the slot too, though
// the slot draws it as flat cards: a stack that is the missing model in the
// hand is the missing model in the slot, and the two roads warn once.
TEST(PackItemIcons, AGeneratedStackHasOneOutcomeInTheHandAndTheSlot) {
    items::testing::MemorySource files;
    const auto checkerboard = [](std::uint32_t size) {
        std::string rgba(std::size_t{size} * size * 4, '\0');
        for (std::uint32_t y = 0; y < size; ++y)
            for (std::uint32_t x = y & 1; x < size; x += 2)
                rgba[(std::size_t{y} * size + x) * 4 + 3] = '\xff';
        return resources::testing::write_png(size, size, rgba);
    };
    for (const std::uint32_t size : {32u, 256u}) {
        files.files[fmt::format("assets/minecraft/textures/item/board{}.png", size)] =
            checkerboard(size);
        files.model(
            fmt::format("item/board{}", size),
            fmt::format(
                R"({{"parent":"builtin/generated","textures":{{"layer0":"item/board{}"}}}})",
                size));
    }
    const auto boards = [](std::string_view model, int n) {
        std::string list;
        for (int i = 0; i < n; ++i)
            list += fmt::format(R"({}{{"type":"model","model":"{}"}})", i ? "," : "", model);
        return fmt::format(R"({{"model":{{"type":"composite","models":[{}]}}}})", list);
    };
    const struct {
        const char* item;
        std::string definition;
        bool drawn;
    } cases[] = {
        {"board32", boards("item/board32", 1), true},     // 2,050 faces
        {"board256", boards("item/board256", 1), false},  // 131,074
        {"boards3", boards("item/board32", 3), true},     // 6,150
        {"boards4", boards("item/board32", 4), false},    // 8,200
    };
    for (const auto& c : cases)
        files.files[fmt::format("assets/minecraft/items/{}.json", c.item)] = c.definition;
    items::ItemCompileOptions options;
    options.workers.processors = 1;
    const auto definitions = items::compile_item_definitions(files, options);
    ASSERT_TRUE(definitions);

    IconRoad road(files);
    items::ModelTables tables(files, definitions->set, &road.work);
    const std::vector<std::uint8_t> missing = missing_icon_pixels();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        client_net::ItemView stack;
        stack.item = fmt::format("minecraft:{}", c.item);
        items::ItemModelList held;
        items::item_model_for_stack(tables, stack, items::DisplayContext::ThirdPersonRightHand,
                                    held);
        ASSERT_FALSE(held.models.empty());
        EXPECT_EQ(held.models[0].model == items::missing_baked_model().get(), !c.drawn);

        ASSERT_EQ(road.icon(stack.item).state, 2u);
        EXPECT_EQ(road.area.pending.back().pixels == missing, !c.drawn);
        const std::string warning =
            items::texts::stack_over_budget(fmt::format("assets/minecraft/items/{}.json", c.item));
        EXPECT_EQ(std::count(road.lines.begin(), road.lines.end(), warning), c.drawn ? 0 : 1);
    }
    EXPECT_EQ(road.lines.size(), 2u);
}

// The icons and the held items take their textures from one cache in the
// work they share: a texture that both draw, under either form of its id,
// is read and decoded once and charged to the budget once, and both roads
// hold the same image.
TEST(PackItemIcons, TheRoadsShareOneDecodeOfATexture) {
    items::testing::MemorySource files;
    for (const char* name : {"shared", "other"})
        files.files[fmt::format("assets/minecraft/textures/item/{}.png", name)] =
            resources::testing::solid_png(16, 16, 90, 60, 30);
    files.model("item/shared",
                R"({"parent":"builtin/generated","textures":{"layer0":"item/shared"}})");
    files.files["assets/minecraft/items/shared.json"] =
        R"({"model":{"type":"model","model":"item/shared"}})";
    IconRoad road(files);
    // Room for one of the two textures.
    road.work.textures = items::ItemTextureBudget(items::item_image_most_kept);
    items::testing::HeldDecodes decodes(road.work, files);
    items::ModelTables tables(files, nullptr, &road.work);

    bool decoding = false;
    EXPECT_EQ(tables.load_texture_image("minecraft:item/shared", &decoding), nullptr);
    EXPECT_TRUE(decoding);
    road.work.time.start_frame();
    EXPECT_EQ(road.icon("minecraft:shared").state, icon_waiting);
    EXPECT_EQ(decodes.run(), 1u);
    road.work.time.start_frame();
    EXPECT_EQ(road.icon("minecraft:shared").state, 2u);
    const auto held = tables.load_texture_image("minecraft:item/shared", nullptr);
    ASSERT_NE(held, nullptr);
    EXPECT_NE(held, items::missing_texture());
    EXPECT_EQ(load_item_texture(road.cache, "item/shared", nullptr), held);
    EXPECT_EQ(files.reads["assets/minecraft/textures/item/shared.png"], 1);
    EXPECT_TRUE(road.lines.empty());
    // The one charge filled the budget.
    EXPECT_EQ(load_item_texture(road.cache, "item/other", nullptr), items::missing_texture());
    EXPECT_EQ(road.lines,
              std::vector<std::string>{items::texts::textures_over_budget("item/other")});
}

}  // namespace
}  // namespace client::fonts
