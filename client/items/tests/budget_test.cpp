// What a pack's item models may cost on each road that reads them: model
// files past the element budget are refused with one warning for the run
// (the jar's copy read in their place where there is one), bakes wait while
// the frame's item time is spent, and the models one stack draws together
// are held to the stack budget, each costed once from its bake.

#include "client/items/entity_item_source.hpp"
#include "client/items/icon_model.hpp"
#include "client/items/item_resolution.hpp"
#include "client/items/missing_model.hpp"
#include "client/items/model_tables.hpp"
#include "client/items/tests/held_decodes.hpp"
#include "client/items/tests/memory_source.hpp"
#include "client/items/tests/weapon_fixture.hpp"
#include "client/items/texts.hpp"
#include "client/items/weapon_data.hpp"
#include "client/render/blocks/block_bake.hpp"
#include "client/resources/tests/fixtures.hpp"
#include "client/resources/tests/model_writer.hpp"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <thread>

namespace client::items {
namespace {

using namespace std::chrono_literals;
using testing::MemorySource;

// A pack over the jar: the pack's copy of a file covers the jar's.
struct JarAndPack final : resources::ResourceReader {
    MemorySource jar, pack;

    tl::expected<std::optional<resources::Bytes>, resources::ResourceError> read(
        std::string_view path) const override {
        auto top = pack.read(path);
        if (!top || *top) return top;
        return jar.read(path);
    }
    tl::expected<std::vector<resources::Bytes>, resources::ResourceError> read_every_layer(
        std::string_view path) const override {
        std::vector<resources::Bytes> out;
        for (const MemorySource* layer : {&jar, &pack})
            if (auto bytes = layer->read(path); bytes && *bytes) out.push_back(std::move(**bytes));
        return out;
    }
    std::vector<std::string> list_dir(std::string_view dir,
                                      std::string_view suffix) const override {
        std::set<std::string> out;
        for (const MemorySource* layer : {&jar, &pack})
            for (std::string& path : layer->list_dir(dir, suffix)) out.insert(std::move(path));
        return {out.begin(), out.end()};
    }
};

// A model of `elements` cubes, each drawn by its north and south faces.
std::string cubes(std::size_t elements, std::string_view parent = {}) {
    return resources::testing::Cubes(elements)
        .parent(std::string(parent))
        .faces({"north", "south"}, "#all", "")
        .json();
}

// Shared work whose warnings the test reads.
struct Printed {
    std::vector<std::string> lines;
    ItemWork work{{}, ModelRefusals([this](std::string_view line) { lines.emplace_back(line); })};
};

std::string refused(std::string_view model, bool jar_model) {
    using From = resources::ModelStandIn::From;
    return resources::model_refused(fmt::format("Oyun dosyası assets/minecraft/models/{}.json "
                                                "okunamadı: modelin öğe sayısı 256 sınırını aşıyor",
                                                model),
                                    {jar_model ? From::Jar : From::None, {}});
}

TEST(ItemModelBudget, FilesPastTheElementBudgetGiveWayToTheJarsOnTheIconAndHeldItemRoads) {
    JarAndPack files;
    files.jar.model("item/sword", cubes(2));
    files.pack.model("item/sword", cubes(max_model_elements + 1));
    files.pack.model("item/heavy", cubes(1000));
    files.pack.model("item/fits", cubes(max_model_elements));
    files.pack.model("item/child", R"({"parent":"item/heavy"})");
    files.jar.model("item/old", cubes(300));
    Printed out;
    ModelTables tables(files, nullptr, &out.work);

    const struct {
        std::string_view model;
        std::optional<std::size_t> elements;  // none: the model draws as the missing model
    } cases[] = {
        {"item/sword", 2},
        {"item/heavy", std::nullopt},
        {"item/fits", max_model_elements},
        {"item/child", std::nullopt},  // through its refused parent
        {"item/old", std::nullopt},    // the jar's own file is refused as well
    };
    for (const auto& c : cases) {
        const auto icon = load_gui_item_model(c.model, files, &out.work.refusals);
        const auto held = tables.bake_model(c.model);
        ASSERT_TRUE(icon) << c.model;
        ASSERT_NE(held, nullptr) << c.model;
        if (!c.elements) {
            EXPECT_EQ(held, missing_baked_model()) << c.model;
            ASSERT_EQ(icon->quads.size(), 6u) << c.model;
            EXPECT_EQ(icon->quads[0].texture, missing_texture_id) << c.model;
            continue;
        }
        EXPECT_EQ(icon->quads.size(), 2 * *c.elements) << c.model;
        EXPECT_EQ(held->quads.size(), 2 * *c.elements) << c.model;
    }
    // Each refused file once, whichever road met it first.
    EXPECT_EQ(out.lines,
              (std::vector<std::string>{refused("item/sword", true), refused("item/heavy", false),
                                        refused("item/old", false)}));
    EXPECT_TRUE(tables.take_messages().empty());
}

TEST(ItemModelBudget, TheWeaponDataReadsTheJarsCopyOfARefusedModel) {
    const std::string base = "weapons:item/rifle_base";
    const std::string heavy = cubes(max_model_elements + 1);
    JarAndPack layered;
    layered.jar = testing::weapon_pack();
    layered.pack.model(base, heavy);
    Printed out;
    WeaponLoadOptions options(testing::device_side);
    options.workers.processors = 1;
    options.print = [](std::string_view) {};
    options.refusals = &out.work.refusals;
    const auto data = load_weapon_data(layered, options);
    ASSERT_TRUE(data) << data.error().display();
    EXPECT_EQ(data->meshes.size(), 1u);  // the rifles' mesh, from the jar's base
    ASSERT_EQ(out.lines.size(), 1u);
    EXPECT_NE(out.lines[0].find("assets/weapons/models/item/rifle_base.json"), std::string::npos);
    // Another road meeting the file later does not report it again.
    EXPECT_TRUE(load_gui_item_model(base, layered, &out.work.refusals));
    EXPECT_EQ(out.lines.size(), 1u);

    // Without a copy below it the rifles, whose models name it as their
    // parent, have no mesh of their own but draw the missing model, which
    // the view model carries; the warning goes where the load prints when
    // nothing is shared.
    MemorySource alone = testing::weapon_pack();
    alone.model(base, heavy);
    std::vector<std::string> printed;
    options.refusals = nullptr;
    options.print = [&](std::string_view line) { printed.emplace_back(line); };
    const auto without = load_weapon_data(alone, options);
    ASSERT_TRUE(without) << without.error().display();
    EXPECT_TRUE(without->meshes.empty());
    std::set<std::string> missing;
    for (std::size_t id = 0; id < without->entries.size(); ++id)
        if (without->entries[id]) {
            EXPECT_EQ(without->entries[id]->mesh, missing_weapon_mesh);
            EXPECT_EQ(without->entries[id]->right, default_display_matrix());
            missing.insert(without->set->model_ids[id]);
        }
    EXPECT_EQ(missing,
              (std::set<std::string>{"weapons:item/rifle_blue", "weapons:item/rifle_red"}));
    EXPECT_EQ(std::count_if(printed.begin(), printed.end(),
                            [](const std::string& line) {
                                return line.find("rifle_base.json") != std::string::npos &&
                                       line.ends_with("eksik model olarak çizilecek.");
                            }),
              1);
}

TEST(ItemModelBudget, BakesWaitWhileTheFramesItemTimeIsSpent) {
    MemorySource files;
    files.model("item/a", cubes(1));
    auto set = std::make_shared<ItemModelSet>();
    const auto parsed = parse_item_json(R"({"model":{"type":"model","model":"item/a"}})");
    ASSERT_TRUE(parsed);
    set->items["minecraft:a"] = {set->intern_item_model_node(parsed->model), 1.0f, true};
    set->freeze();
    Printed out;
    ModelTables tables(files, set, &out.work);
    ItemView stack;
    stack.item = "minecraft:a";
    ItemModelList list;

    // Nothing is read on a frame without time; the stack is drawn once a
    // later frame has some.
    out.work.time.start_frame(0ns);
    item_model_for_stack(tables, stack, DisplayContext::Gui, list);
    EXPECT_FALSE(tables.bake_model("item/a"));
    EXPECT_TRUE(list.models.empty());
    EXPECT_EQ(files.model_reads("item/a"), 0);

    out.work.time.start_frame(1h);
    list.clear();
    item_model_for_stack(tables, stack, DisplayContext::Gui, list);
    ASSERT_EQ(list.models.size(), 1u);
    ASSERT_NE(list.models[0].model, nullptr);
    EXPECT_EQ(list.models[0].model->quads.size(), 2u);
    // Baked models stay drawn when the time runs out again.
    out.work.time.start_frame(0ns);
    EXPECT_TRUE(tables.bake_model("item/a"));
    EXPECT_EQ(files.model_reads("item/a"), 1);
}

TEST(StackBudget, QuadAreasAndTheMissingModelsCost) {
    struct Row {
        const char* name;
        std::array<render::Float3, 4> corners;
        double area;
    };
    const Row rows[] = {
        {"a full face", {{{0, 0, 0}, {16, 0, 0}, {16, 16, 0}, {0, 16, 0}}}, 256},
        {"a thin edge", {{{0, 0, 0}, {0.125f, 0, 0}, {0.125f, 0, 1}, {0, 0, 1}}}, 0.125},
        {"tilted", {{{0, 0, 0}, {3, 0, 4}, {3, 2, 4}, {0, 2, 0}}}, 10},
        {"a point", {{{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}}}, 0},
    };
    for (const Row& row : rows) EXPECT_NEAR(quad_area(row.corners), row.area, 1e-4) << row.name;

    // The cube's six faces, counted from its own quads (in blocks).
    StackCost counted;
    for (const ModelQuad& quad : missing_baked_model()->quads) {
        std::array<render::Float3, 4> corners;
        for (std::size_t k = 0; k < 4; ++k)
            corners[k] = {quad.vertices[k].x * 16, quad.vertices[k].y * 16,
                          quad.vertices[k].z * 16};
        counted += {1, quad_area(corners)};
        EXPECT_EQ(quad.texture, missing_texture_id);
    }
    EXPECT_EQ(counted, (StackCost{6, 6 * 256.0}));
    EXPECT_EQ(missing_baked_model()->cost, counted);
    EXPECT_TRUE(within_stack_budget(counted));
    EXPECT_TRUE(within_stack_budget({max_stack_quads, max_stack_area}));
    EXPECT_FALSE(within_stack_budget({max_stack_quads + 1, 0}));
    EXPECT_FALSE(within_stack_budget({0, max_stack_area + 1}));
}

TEST(StackBudget, TheMissingTextureIsServedWithoutAFile) {
    MemorySource files;
    ModelTables tables(files, nullptr);
    const auto image = tables.load_texture_image(missing_texture_id, nullptr);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image, missing_texture());
    ASSERT_EQ(image->width, 16u);
    ASSERT_EQ(image->height, 16u);
    const auto pixel = [&](std::uint32_t x, std::uint32_t y) {
        const std::size_t at = (std::size_t{y} * 16 + x) * 4;
        return std::array<std::uint8_t, 4>{image->pixels[at], image->pixels[at + 1],
                                           image->pixels[at + 2], image->pixels[at + 3]};
    };
    constexpr std::array<std::uint8_t, 4> magenta{248, 0, 248, 255}, black{0, 0, 0, 255};
    EXPECT_EQ(pixel(0, 0), magenta);
    EXPECT_EQ(pixel(15, 15), magenta);
    EXPECT_EQ(pixel(8, 0), black);
    EXPECT_EQ(pixel(0, 8), black);
    EXPECT_TRUE(files.reads.empty());
}

// Models of `count` cubes with all six faces, of `edge` pixels and `step`
// pixels apart, eight along x and the rows along z (0: each over the one
// before); the north faces name `north`, the others `others`.
std::string boxes(std::size_t count, float edge, float step, std::string_view north = "#all",
                  std::string_view others = "#all") {
    return resources::testing::Cubes(count)
        .side(edge)
        .at([step](std::size_t i) {
            return std::array<float, 3>{step * static_cast<float>(i % 8), 0,
                                        step * static_cast<float>(i / 8)};
        })
        .faces({"north"}, north, others)
        .json();
}

// Item definitions compiled into one set over the files.
struct Definitions {
    MemorySource files;
    std::shared_ptr<ItemModelSet> set = std::make_shared<ItemModelSet>();

    void define(const std::string& id, const std::string& node) {
        const std::string text = R"({"model":)" + node + "}";
        const auto parsed = parse_item_json(text);
        ASSERT_TRUE(parsed) << parsed.error().display();
        set->items[id] = {set->intern_item_model_node(parsed->model), 1.0f, true};
    }
};

using resources::testing::composite;
using resources::testing::model_node;

std::string over_budget(std::string_view item) {
    return texts::stack_over_budget(fmt::format("assets/minecraft/items/{}.json", item));
}

TEST(StackBudget, TheModelsOfOneStackAreCostedTogether) {
    Definitions d;
    // A full cube: 6 quads over 1,536 px². Thirty-two fill the area budget.
    d.files.model("item/cube", boxes(1, 16, 0));
    // 256 full cubes over each other, one model within the element budget.
    d.files.model("item/stacked", boxes(256, 16, 0));
    // 256 cubes of one pixel spread apart: 1,536 quads over 1,536 px².
    d.files.model("item/small", boxes(256, 1, 2));
    const struct {
        const char* item;
        std::string node;
        std::size_t drawn;  // models; 0: the missing model alone
    } rows[] = {
        {"one", model_node("item/cube"), 1},
        {"at_the_area", composite({{"item/cube", 32}}), 32},
        {"past_the_area", composite({{"item/cube", 33}}), 0},
        {"stacked", model_node("item/stacked"), 0},
        {"thousand", composite({{"item/cube", 1000}}), 0},
        {"five_small", composite({{"item/small", 5}}), 5},
        {"past_the_quads", composite({{"item/small", 6}}), 0},
        {"nested",
         R"({"type":"composite","models":[)" + composite({{"item/cube", 16}}) + "," +
             composite({{"item/cube", 17}}) + "]}",
         0},
        {"light_then_stacked", composite({{"item/cube", 1}, {"item/stacked", 1}}), 0},
        {"with_a_gap", composite({{"item/cube", 15}, {"item/none", 50}}), 15},
    };
    for (const auto& row : rows) d.define(fmt::format("minecraft:{}", row.item), row.node);
    d.set->freeze();
    Printed out;
    ModelTables tables(d.files, d.set, &out.work);
    EntityItemSource source(d.files, d.set, &out.work);
    ItemModelList list;
    std::vector<std::string> expected;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.item);
        ItemView stack;
        stack.item = fmt::format("minecraft:{}", row.item);
        if (row.drawn == 0) expected.push_back(over_budget(row.item));
        // Frame after frame, the list gives the same and the warning stays
        // one, also for another road sharing the work.
        for (int frame = 0; frame < 2; ++frame) {
            list.clear();
            item_model_for_stack(tables, stack, DisplayContext::Ground, list);
            if (row.drawn == 0) {
                ASSERT_EQ(list.models.size(), 1u);
                EXPECT_EQ(list.models[0].model, missing_baked_model().get());
                EXPECT_EQ(list.models[0].tint_count, 0u);
            } else {
                ASSERT_EQ(list.models.size(), row.drawn);
                for (const auto& e : list.models) EXPECT_NE(e.model, missing_baked_model().get());
            }
            render::ItemModelList held;
            source.models_for_stack(stack, 2, held);
            ASSERT_EQ(held.size(), std::max<std::size_t>(row.drawn, 1));
            if (row.drawn == 0) {
                ASSERT_EQ(held[0].model->quads.size(), 6u);
                EXPECT_EQ(held[0].model->quads[0].texture, missing_texture_id);
            }
        }
    }
    EXPECT_EQ(out.lines, expected);
}

TEST(StackBudget, ModelsCostTheirQuadsAndAreaFromTheBake) {
    MemorySource files;
    files.model("item/cube", boxes(1, 16, 0));
    files.model("item/half",
                R"({"textures":{"all":"block/stone"},"elements":[)"
                R"({"from":[0,0,8],"to":[16,8,8],"faces":{"north":{"texture":"#all"}}},)"
                R"({"from":[0,0,0],"to":[16,16,16],"rotation":{"angle":45,"axis":"y",)"
                R"("origin":[8,8,8]},"faces":{"up":{"texture":"#all"}}}]})");
    files.model("item/flat", R"({"parent":"builtin/generated","textures":{"layer0":"item/f"}})");
    std::string rgba(4 * 4 * 4, '\0');
    rgba[3] = '\xff';  // one opaque pixel of 4 × 4: four edges of 4 × 1 pixels
    files.files["assets/minecraft/textures/item/f.png"] = resources::testing::write_png(4, 4, rgba);
    ModelTables tables(files, nullptr);
    const struct {
        const char* model;
        StackCost cost;
    } rows[] = {
        {"item/cube", {6, 6 * 256}},
        {"item/half", {2, 128 + 256}},  // a turn about y keeps the top's area
        {"item/flat", {6, 2 * 256 + 4 * 4}},
    };
    for (const auto& row : rows) {
        const auto baked = tables.bake_model(row.model);
        ASSERT_TRUE(baked) << row.model;
        EXPECT_EQ(baked->cost.quads, row.cost.quads) << row.model;
        EXPECT_NEAR(baked->cost.area, row.cost.area, 1e-3) << row.model;
    }
    EXPECT_EQ(missing_baked_model()->cost, (StackCost{6, 6 * 256.0}));

    // The weapon meshes are costed at load the same way: the rifles' base
    // is one carrier element of two full faces.
    WeaponLoadOptions options(testing::device_side);
    options.workers.processors = 1;
    options.print = [](std::string_view) {};
    const auto data = load_weapon_data(testing::weapon_pack(), options);
    ASSERT_TRUE(data) << data.error().display();
    ASSERT_EQ(data->meshes.size(), 1u);
    EXPECT_EQ(data->meshes[0].cost.quads, 2u);
    EXPECT_NEAR(data->meshes[0].cost.area, 2 * 256, 1e-3);
}

// A face whose texture does not resolve is drawn on no road, so it costs
// nothing on any: six models of 256 small cubes that each draw one face of
// six fit the budget and are drawn on every road, each road taking the same
// figure; with no face that resolves they draw nothing on any. Neither is
// warned about.
TEST(StackBudget, FacesThatAreNotDrawnCostNothingOnEveryRoad) {
    Definitions d;
    // 1,536 faces each, of which 256 of 4 px² resolve.
    d.files.model("item/part", boxes(256, 2, 2, "#all", "#undefined"));
    d.files.model("item/blank", boxes(256, 2, 2, "#undefined", "#undefined"));
    d.define("minecraft:part", composite({{"item/part", 6}}));
    d.define("minecraft:blank", composite({{"item/blank", 6}}));
    d.set->freeze();
    Printed out;
    ModelTables tables(d.files, d.set, &out.work);
    EntityItemSource source(d.files, d.set, &out.work);
    const struct {
        const char* item;
        const char* model;
        StackCost cost;  // of one model
    } rows[] = {
        {"minecraft:part", "item/part", {256, 256 * 4}},
        {"minecraft:blank", "item/blank", {0, 0}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.item);
        const auto baked = tables.bake_model(row.model);
        ASSERT_TRUE(baked);
        EXPECT_EQ(baked->cost, row.cost);
        const auto icon = load_gui_item_model(row.model, d.files, &out.work.refusals);
        ASSERT_TRUE(icon);
        EXPECT_EQ(icon_model_cost(*icon,
                                  [&](std::string_view name, bool* decoding) {
                                      return item_texture(out.work, d.files, name, decoding);
                                  }),
                  row.cost);

        ItemView stack;
        stack.item = row.item;
        ItemModelList held;
        item_model_for_stack(tables, stack, DisplayContext::ThirdPersonRightHand, held);
        ASSERT_EQ(held.models.size(), 6u);
        for (const auto& e : held.models) EXPECT_EQ(e.model->quads.size(), row.cost.quads);
        // In the hand of an entity and on the ground, the parts sum to what
        // the bakes cost.
        for (const std::uint8_t context : {std::uint8_t{2}, std::uint8_t{7}}) {
            render::ItemModelList drawn;
            source.models_for_stack(stack, context, drawn);
            ASSERT_EQ(drawn.size(), row.cost.quads == 0 ? 0u : 6u);
            StackCost sum;
            for (const auto& part : drawn) {
                EXPECT_EQ(part.model->quads.size(), row.cost.quads);
                sum += part.model->cost;
            }
            EXPECT_EQ(sum, (StackCost{6 * row.cost.quads, 6 * row.cost.area}));
        }
    }
    EXPECT_TRUE(out.lines.empty());
}

// A generated layer gives a face per exposed pixel edge, and a stack is
// judged by the stack budget alone however many its model has: a
// checkerboard of 64² pixels (8,194 faces) passes it as one of 256²
// (131,074) does, whose bake keeps only what shows that. An entity's block
// model, in no stack, is held to the same budget by itself.
TEST(StackBudget, AGeneratedLayerIsJudgedByTheStackBudgetAlone) {
    const auto checkerboard = [](std::uint32_t size) {
        std::string rgba(std::size_t{size} * size * 4, '\0');
        for (std::uint32_t y = 0; y < size; ++y)
            for (std::uint32_t x = (y & 1); x < size; x += 2)
                rgba[(std::size_t{y} * size + x) * 4 + 3] = '\xff';
        return resources::testing::write_png(size, size, rgba);
    };
    const struct {
        std::uint32_t size;
        bool drawn;
    } rows[] = {{32, true}, {64, false}, {256, false}};
    Definitions d;
    for (const auto& row : rows) {
        d.files.model(
            fmt::format("item/board{}", row.size),
            fmt::format(R"({{"parent":"builtin/generated","textures":{{"layer0":"b{}"}}}})",
                        row.size));
        d.files.files[fmt::format("assets/minecraft/textures/b{}.png", row.size)] =
            checkerboard(row.size);
        d.define(fmt::format("minecraft:board{}", row.size),
                 model_node(fmt::format("item/board{}", row.size)));
    }
    d.set->freeze();
    Printed out;
    ModelTables tables(d.files, d.set, &out.work);
    EntityItemSource source(d.files, d.set, &out.work);
    std::vector<std::string> expected;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.size);
        const std::size_t faces = 2 + std::size_t{row.size} * row.size / 2 * 4;
        const auto baked = tables.bake_model(fmt::format("item/board{}", row.size));
        ASSERT_TRUE(baked);
        EXPECT_EQ(baked->quads.size(), std::min(faces, max_stack_quads + 1));
        ItemView stack;
        stack.item = fmt::format("minecraft:board{}", row.size);
        ItemModelList list;
        item_model_for_stack(tables, stack, DisplayContext::Ground, list);
        ASSERT_EQ(list.models.size(), 1u);
        EXPECT_EQ(list.models[0].model == missing_baked_model().get(), !row.drawn);
        if (!row.drawn) expected.push_back(over_budget(fmt::format("board{}", row.size)));
    }
    const auto frame = source.block_model("item/board256");
    ASSERT_TRUE(frame);
    ASSERT_EQ(frame->quads.size(), 6u);
    EXPECT_EQ(frame->quads[0].texture, missing_texture_id);
    EXPECT_EQ(source.block_model("item/board256"), frame);
    EXPECT_EQ(source.block_model("item/board32")->quads.size(), 2u + 32 * 32 / 2 * 4);
    expected.push_back(texts::stack_over_budget("assets/minecraft/models/item/board256.json"));
    EXPECT_EQ(out.lines, expected);
}

TEST(StackBudget, AStackWithModelsWaitingShowsNothingUntilItIsWhole) {
    Definitions d;
    d.files.model("item/cube", boxes(1, 16, 0));
    d.files.model("item/other", boxes(1, 8, 0));
    d.files.model("item/stacked", boxes(256, 16, 0));
    d.define("minecraft:cube", model_node("item/cube"));
    d.define("minecraft:stacked", model_node("item/stacked"));
    d.define("minecraft:pair", composite({{"item/cube", 1}, {"item/other", 1}}));
    d.define("minecraft:heavy_pair", composite({{"item/stacked", 1}, {"item/other", 1}}));
    d.set->freeze();
    Printed out;
    ModelTables tables(d.files, d.set, &out.work);
    const auto models_of = [&](const char* item) {
        ItemView stack;
        stack.item = item;
        ItemModelList list;
        item_model_for_stack(tables, stack, DisplayContext::Gui, list);
        return list.models;
    };
    // Baked on a frame with time: the cube (drawn) and the stacked cubes
    // (over the budget, reported).
    out.work.time.start_frame(1h);
    EXPECT_EQ(models_of("minecraft:cube").size(), 1u);
    ASSERT_EQ(models_of("minecraft:stacked").size(), 1u);
    ASSERT_EQ(out.lines, (std::vector<std::string>{over_budget("stacked")}));

    // Without time for the other model: the pair waits whole, while the
    // heavy pair is already past the budget and is judged at once.
    out.work.time.start_frame(0ns);
    EXPECT_TRUE(models_of("minecraft:pair").empty());
    const auto heavy = models_of("minecraft:heavy_pair");
    ASSERT_EQ(heavy.size(), 1u);
    EXPECT_EQ(heavy[0].model, missing_baked_model().get());
    EXPECT_EQ(out.lines.size(), 2u);

    out.work.time.start_frame(1h);
    EXPECT_EQ(models_of("minecraft:pair").size(), 2u);
}

// A pack's heavy block model that an item model names as its parent has
// one outcome on every road and one warning for the run: the block bake
// (on several workers) meets it first and warns at the start, and the item
// roads take the same copy after it: the jar's where it has one, which the
// block and the item both draw; without one the block is flat and the item
// the missing model.
TEST(ItemModelBudget, AHeavyBlockModelIsOneOutcomeForTheBlockAndTheItem) {
    namespace rt = resources::testing;
    const std::string stone = "assets/minecraft/models/block/stone.json";
    for (const bool jar_model : {true, false}) {
        SCOPED_TRACE(jar_model ? "with the jar's copy" : "with no copy");
        rt::TempDir dir;
        rt::ZipWriter jar, pack;
        if (jar_model) jar.add(stone, cubes(1));
        jar.add("assets/minecraft/models/item/stone.json", R"({"parent":"block/stone"})")
            .add("assets/minecraft/blockstates/stone.json",
                 R"({"variants":{"":{"model":"block/stone"}}})")
            .add("assets/minecraft/textures/block/stone.png", rt::solid_png(16, 16));
        pack.add(stone, cubes(max_model_elements + 1), true);
        rt::write_file(dir / "jar.zip", jar.finish());
        rt::write_file(dir / "pack.zip", pack.finish());
        const resources::LayerInputs inputs{dir / "jar.zip", {dir / "pack.zip"}, std::nullopt};

        const std::vector<render::BlockStateDescription> states{{"minecraft:stone", {}, false}};
        const auto baked = render::bake_block_models({inputs, 4}, states);
        ASSERT_TRUE(baked) << baked.error().display();
        // The jar's model draws its two faces; a flat cube six.
        EXPECT_EQ(baked->info(0).quad_count, jar_model ? 2u : 6u);
        EXPECT_EQ(baked->warnings.refused_models,
                  (std::map<std::string, std::string>{{stone, refused("block/stone", jar_model)}}));
        EXPECT_TRUE(baked->warnings.broken_pack_files.empty());
        EXPECT_TRUE(baked->warnings.unreadable_models.empty());

        auto layers = resources::build_resource_layers(inputs);
        ASSERT_TRUE(layers) << layers.error().display();
        Printed out;
        take_bake_refusals(out.work, baked->warnings);
        ModelTables tables(*layers, nullptr, &out.work);
        const auto held = tables.bake_model("item/stone");
        const auto icon = load_gui_item_model("item/stone", *layers, &out.work.refusals);
        ASSERT_NE(held, nullptr);
        ASSERT_TRUE(icon);
        if (jar_model) {
            EXPECT_EQ(held->quads.size(), 2u);
            EXPECT_EQ(icon->quads.size(), 2u);
        } else {
            EXPECT_EQ(held, missing_baked_model());
            EXPECT_EQ(icon->quads.at(0).texture, missing_texture_id);
        }
        EXPECT_TRUE(out.lines.empty());
        EXPECT_TRUE(tables.take_messages().empty());
    }
}

}  // namespace
}  // namespace client::items

namespace client::items {
namespace {

// The item textures of every road share one budget, charged the most an
// image keeps when its load is handed over: loads running at once cannot
// pass it together, and a texture handed over without that room is not
// read but draws as the missing texture, with one warning for the run. Each
// image is fitted to 256 a side on its worker and an animation strip is cut
// to its frame, and what an image does not keep is given back once its
// answer is taken: so which textures are refused is the same whatever order
// the answers come in, and the frame's thread reads no file.
TEST(ItemTextureBudget, LoadsAreChargedTheirMostAtHandOverAndKeepTheirFittedSize) {
    namespace rt = resources::testing;
    MemorySource files;
    const auto path = [](std::string_view name) {
        return fmt::format("assets/minecraft/textures/item/{}.png", name);
    };
    for (int i = 0; i < 8; ++i)
        files.files[path(fmt::format("big{}", i))] =
            rt::solid_png(2048, 1024, static_cast<std::uint8_t>(20 * i), 7, 9);
    files.files[path("strip")] = rt::solid_png(16, 64);
    files.files[path("strip") + ".mcmeta"] = R"({"animation":{}})";
    files.files[path("small")] = rt::solid_png(16, 16);
    for (const bool reversed : {false, true}) {
        SCOPED_TRACE(reversed ? "answers in reverse" : "answers in order");
        files.reads.clear();
        Printed out;
        out.work.textures = ItemTextureBudget(4 * item_image_most_kept);
        testing::HeldDecodes decodes(out.work, files);
        ModelTables tables(files, nullptr, &out.work);
        // 'd' loading, 'm' the missing texture, 'i' an image, '-' none.
        const auto ask = [&](std::string_view name) {
            bool decoding = false;
            const auto image =
                tables.load_texture_image(fmt::format("minecraft:item/{}", name), &decoding);
            return decoding ? 'd' : image == missing_texture() ? 'm' : image ? 'i' : '-';
        };
        const auto asked = [&](std::initializer_list<std::string_view> names) {
            std::string states;
            for (const std::string_view name : names) states += ask(name);
            return states;
        };
        const auto run = [&] {
            std::vector<resources::ImageJob> jobs;
            while (auto job = decodes.jobs.try_take()) jobs.push_back(std::move(*job));
            if (reversed) std::reverse(jobs.begin(), jobs.end());
            for (resources::ImageJob& job : jobs) resources::run_image_job(files, std::move(job));
        };

        EXPECT_EQ(asked({"big0", "strip", "big1", "small", "big2"}), "ddddm");
        EXPECT_EQ(files.reads[path("big0")], 0);
        run();
        EXPECT_EQ(asked({"big0", "strip", "big1", "small", "big2"}), "iiiim");
        for (const auto& [name, red] : {std::pair{"big0", 0}, std::pair{"big1", 20}}) {
            const auto image =
                tables.load_texture_image(fmt::format("minecraft:item/{}", name), nullptr);
            ASSERT_EQ(image->width, 256u);
            ASSERT_EQ(image->height, 128u);
            EXPECT_EQ(image->pixels[0], red);
        }
        EXPECT_EQ(tables.load_texture_image("minecraft:item/strip", nullptr)->height, 16u);
        // Back: half of each large one's charge, and all but a frame of 16 x
        // 16 of the strip's and the small one's: room for two more.
        EXPECT_EQ(asked({"big3", "big4", "big5"}), "ddm");
        run();
        EXPECT_EQ(asked({"big3", "big4", "big6"}), "iid");
        run();
        EXPECT_EQ(asked({"big6", "big7"}), "id");
        EXPECT_EQ(out.lines,
                  std::vector<std::string>{texts::textures_over_budget("minecraft:item/big2")});
        for (const char* name : {"big0", "big1", "big3", "strip", "small"})
            EXPECT_EQ(files.reads[path(name)], 1) << name;
        EXPECT_EQ(files.reads[path("big2")], 0);
    }
}

// A pack whose items name 123 textures of 1024 x 1024 keeps each at 256 a
// side, 31 MiB in all, well within the budget: every one is drawn with its
// own colour and none is refused.
TEST(ItemTextureBudget, ManyLargeTexturesAreAllKeptFitted) {
    namespace rt = resources::testing;
    MemorySource files;
    constexpr int count = 123;
    for (int i = 0; i < count; ++i)
        files.files[fmt::format("assets/minecraft/textures/item/t{}.png", i)] = rt::solid_png(
            1024, 1024, static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(2 * i), 50);
    Printed out;
    testing::HeldDecodes decodes(out.work, files);
    ModelTables tables(files, nullptr, &out.work);
    for (int i = 0; i < count; ++i) {
        bool decoding = false;
        EXPECT_EQ(tables.load_texture_image(fmt::format("minecraft:item/t{}", i), &decoding),
                  nullptr);
        EXPECT_TRUE(decoding) << i;
    }
    EXPECT_EQ(decodes.run(), std::size_t{count});
    std::uint64_t kept = 0;
    for (int i = 0; i < count; ++i) {
        const auto image = tables.load_texture_image(fmt::format("minecraft:item/t{}", i), nullptr);
        ASSERT_NE(image, nullptr) << i;
        ASSERT_NE(image, missing_texture()) << i;
        EXPECT_EQ(image->width, 256u);
        EXPECT_EQ(image->pixels[0], i);
        EXPECT_EQ(image->pixels[1], 2 * i);
        kept += image->pixels.size();
    }
    EXPECT_EQ(kept, std::uint64_t{count} * item_image_most_kept);
    EXPECT_EQ(kept >> 20, 30u);
    EXPECT_TRUE(out.lines.empty());
}

// A stack whose textures are still being decoded shows nothing, on the held
// and the dropped item's roads alike, and appears once they are done; a
// generated layer is baked only then, since its edge faces follow its
// pixels.
TEST(ItemTextureBudget, StacksWaitWhileTheirTexturesDecode) {
    namespace rt = resources::testing;
    MemorySource files;
    files.model("item/cube", cubes(1));
    files.model("item/flat", R"({"parent":"builtin/generated","textures":{"layer0":"item/flat"}})");
    files.files["assets/minecraft/textures/block/stone.png"] = rt::solid_png(16, 16);
    files.files["assets/minecraft/textures/item/flat.png"] = rt::solid_png(2, 2);
    auto set = std::make_shared<ItemModelSet>();
    const auto parsed = parse_item_json(
        R"({"model":{"type":"composite","models":[{"type":"model","model":"item/cube"},)"
        R"({"type":"model","model":"item/flat"}]}})");
    ASSERT_TRUE(parsed);
    set->items["minecraft:a"] = {set->intern_item_model_node(parsed->model), 1.0f, true};
    set->freeze();
    Printed out;
    testing::HeldDecodes decodes(out.work, files);
    EntityItemSource source(files, set, &out.work);
    ItemView stack;
    stack.item = "minecraft:a";
    constexpr std::uint8_t hand = 2, ground = 7;
    const auto models = [&](std::uint8_t context) {
        render::ItemModelList list;
        out.work.time.start_frame(1h);
        source.models_for_stack(stack, context, list);
        return list;
    };

    for (const std::uint8_t context : {hand, ground})
        EXPECT_TRUE(models(context).empty()) << +context;
    EXPECT_EQ(decodes.run(1), 1u);  // one texture of two done: still nothing
    for (const std::uint8_t context : {hand, ground})
        EXPECT_TRUE(models(context).empty()) << +context;
    EXPECT_EQ(decodes.run(), 1u);
    for (const std::uint8_t context : {hand, ground}) {
        const render::ItemModelList list = models(context);
        ASSERT_EQ(list.size(), 2u) << +context;
        EXPECT_EQ(list[0].model->quads.size(), 2u);
        // Two faces and the eight outer edges of the four opaque pixels.
        EXPECT_EQ(list[1].model->quads.size(), 10u);
    }
    EXPECT_EQ(files.reads["assets/minecraft/textures/block/stone.png"], 1);
    EXPECT_EQ(files.reads["assets/minecraft/textures/item/flat.png"], 1);
    EXPECT_TRUE(out.lines.empty());
}

}  // namespace
}  // namespace client::items
