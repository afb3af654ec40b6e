// Model loading and baking through the caches, generated layers, and item
// stacks resolved to baked models with their tints and display transforms;
// the item set loader.
#include "client/items/entity_item_source.hpp"
#include "client/items/icon_mesh.hpp"
#include "client/items/item_resolution.hpp"
#include "client/items/item_set_loader.hpp"
#include "client/items/missing_model.hpp"
#include "client/items/model_tables.hpp"
#include "client/items/tests/held_decodes.hpp"
#include "client/items/tests/memory_source.hpp"
#include "client/items/tests/weapon_fixture.hpp"
#include "client/items/texts.hpp"
#include "client/items/weapon_data.hpp"
#include "client/resources/tests/fixtures.hpp"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <string>

namespace client::items {
namespace {

using testing::MemorySource;
namespace fixtures = resources::testing;

// Follows an item from its files to what is drawn: models and textures are read and baked once
// through the tables, item definitions choose which models a stack shows, and the entity source
// converts those into draws with one tint each. Files come from an in-memory source that counts
// reads, which is how the tests see that results and failures are remembered. Definitions are put
// into a shared item set before the tables or the source are built on it. The last tests load a
// whole directory of definitions and check that each failure is reported once and in a fixed
// order.
constexpr std::string_view generated_parent = R"("parent":"builtin/generated")";

// Takes raw RGBA, four bytes per pixel and row by row, and returns the encoded file.
std::string png(std::uint32_t w, std::uint32_t h, const std::string& rgba) {
    return fixtures::write_png(w, h, rgba);
}

// An image of w x h with the pixels listed opaque and every other one clear.
std::string pixels(std::uint32_t w, std::uint32_t h,
                   std::initializer_list<std::pair<int, int>> on) {
    // Zero bytes make each pixel transparent, and the loop then raises alpha alone, leaving the
    // colour black. For (3, 5) in a 16-wide image the byte is (5 * 16 + 3) * 4 + 3 = 335.
    // Coordinates are not checked, so they must lie inside the image.
    std::string rgba(std::size_t{w} * h * 4, '\0');
    for (const auto& [x, y] : on)
        rgba[(static_cast<std::size_t>(y) * w + static_cast<std::size_t>(x)) * 4 + 3] = '\xff';
    return png(w, h, rgba);
}

// Masks off the tint byte, so faces are counted by direction whichever layer they belong to. One
// vertex is enough because a quad's vertices share their normal.
std::size_t count_face(const BakedModel& m, std::uint32_t normal) {
    std::size_t n = 0;
    for (const ModelQuad& q : m.quads) n += (q.vertices[0].packed & 0xFFFFFF) == normal;
    return n;
}

TEST(ModelTables, ChainsAreReadOnce) {
    MemorySource files;
    // A chain longer than the limit of 32: the fortieth model names a parent that has no file,
    // which does not matter because the walk stops well before it.
    for (int i = 0; i < 40; ++i)
        files.model("m" + std::to_string(i), R"({"parent":"m)" + std::to_string(i + 1) + R"("})");
    // These two are each other's parent, one reference with the namespace and one without, so the
    // cycle is recognised only if ids are normalized first.
    files.model("a", R"({"parent":"minecraft:b","elements":[]})");
    files.model("b", R"({"parent":"a"})");
    files.model("item/g", R"({"parent":"builtin/generated"})");
    // The second argument is the item set, which tests that ask for models by id do not need.
    ModelTables tables(files, nullptr);

    tables.load_model_chain("m0");
    // From m0 the walk covers m0 to m31, so m31 is read once and the file of m32 is not touched at
    // all.
    EXPECT_EQ(tables.models().size(), 32u);
    EXPECT_EQ(files.model_reads("m31"), 1);
    EXPECT_EQ(files.model_reads("m32"), 0);

    const auto a = tables.bake_model("a");
    ASSERT_TRUE(a);
    EXPECT_EQ(files.model_reads("a"), 1);
    EXPECT_EQ(files.model_reads("b"), 1);
    EXPECT_EQ(a->model_id, "minecraft:a");
    // The same shared model under both forms of the id, read from nothing.
    EXPECT_EQ(tables.bake_model("minecraft:a"), a);
    EXPECT_EQ(files.model_reads("a"), 1);

    // The builtin/generated parent is a marker for the kind of model, not a file, so no read may
    // be tried for it.
    ASSERT_TRUE(tables.bake_model("item/g"));
    EXPECT_EQ(files.model_reads("builtin/generated"), 0);

    // A failure is remembered: no second read.
    EXPECT_FALSE(tables.bake_model("missing"));
    // The failure is kept under the normalized id, so asking with the namespace finds it as well.
    EXPECT_FALSE(tables.bake_model("minecraft:missing"));
    EXPECT_EQ(files.model_reads("missing"), 1);
    EXPECT_TRUE(tables.take_messages().empty());  // a missing file is no fault
}

TEST(ModelTables, ModelsThatDoNotReadAreReported) {
    MemorySource files;
    // The comma is character 20 and the closing brace character 21, which is the column the parser
    // names in the message.
    files.model("item/broken", R"({"parent":"item/ok",})");
    files.model("item/child", R"({"parent":"item/broken"})");
    files.model("item/ok", R"({"parent":"builtin/generated","textures":{"layer0":"item/ok"}})");
    // A file that exists but cannot be read is a fault and gets a message, unlike a missing one.
    files.unreadable.insert("assets/minecraft/models/item/damaged.json");
    ModelTables tables(files, nullptr);
    EXPECT_FALSE(tables.bake_model("item/broken"));
    EXPECT_FALSE(tables.bake_model("item/child"));  // its chain ends at the broken file
    EXPECT_FALSE(tables.bake_model("item/damaged"));
    EXPECT_TRUE(tables.bake_model("item/ok"));
    const auto messages = tables.take_messages();
    // Three bakes fail but two messages come out: the child runs into the broken parent that was
    // already reported.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0],
              "Model (minecraft:item/broken) okunamadı: trailing comma at line 1 column 21");
    EXPECT_EQ(messages[1], "Dosya işlemi başarısız: assets/minecraft/models/item/damaged.json");
    EXPECT_EQ(model_warning_lines(messages).at(0),
              "Uyarı: Model (minecraft:item/broken) okunamadı: trailing comma at line 1 column 21; "
              "bu model çizilmeyecek.");
    // Taking the messages empties the list, so a caller that polls does not print them twice.
    EXPECT_TRUE(tables.take_messages().empty());
}

TEST(ModelTables, GeneratedLayers) {
    MemorySource files;
    // Wraps the given texture members in a generated model; they are pasted in as raw JSON without
    // outer braces.
    const auto item = [&](const std::string& name, const std::string& textures) {
        files.model("item/" + name,
                    "{" + std::string(generated_parent) + R"(,"textures":{)" + textures + "}}");
    };
    // Skips layer1 on purpose, so that the layer after the gap can be seen to be ignored.
    item("gap", R"("layer0":"item/one","layer2":"item/one")");
    item("full", R"("layer0":"item/full")");
    item("one", R"("layer0":"item/one","layer1":"item/absent")");
    item("big", R"("layer0":"item/big")");
    item("limit", R"("layer0":"item/limit")");
    item("wide", R"("layer0":"item/wide")");
    item("strip", R"("layer0":"item/strip","particle":"item/p")");
    item("tall", R"("layer0":"item/tall")");
    item("six", R"("layer0":"item/x","layer1":"item/x","layer2":"item/x","layer3":"item/x",)"
                R"("layer4":"item/x","layer5":"item/x")");
    files.files["assets/minecraft/textures/item/full.png"] = fixtures::solid_png(16, 16);
    files.files["assets/minecraft/textures/item/one.png"] = pixels(16, 16, {{3, 5}});
    // One pixel more than the widest texture that is kept as it is.
    files.files["assets/minecraft/textures/item/big.png"] = fixtures::solid_png(257, 16);
    files.files["assets/minecraft/textures/item/limit.png"] = fixtures::solid_png(256, 256);
    files.files["assets/minecraft/textures/item/wide.png"] = pixels(2, 1, {{0, 0}, {1, 0}});
    files.files["assets/minecraft/textures/item/strip.png"] = fixtures::solid_png(16, 64);
    files.files["assets/minecraft/textures/item/strip.png.mcmeta"] = R"({"animation":{}})";
    // Taller than wide like the strip, but with no animation file beside it, so its whole height
    // must survive.
    files.files["assets/minecraft/textures/item/tall.png"] = fixtures::solid_png(16, 40);
    ModelTables tables(files, nullptr);

    // A layer is two cards, front and back, plus one quad for each edge between an opaque and a
    // clear pixel. A lone pixel has four such edges, giving six quads.
    EXPECT_EQ(tables.bake_model("item/gap")->quads.size(), 2u + 4u);  // layer 2 is not reached
    // No texture file: each layer is the missing texture, a full square.
    EXPECT_EQ(tables.bake_model("item/six")->quads.size(), 5u * (2u + 64u));
    const auto full = tables.bake_model("item/full");
    EXPECT_EQ(full->quads.size(), 2u + 64u);
    EXPECT_EQ(count_face(*full, 127u << 8), 16u);  // up faces along the top row
    // With no particle entry, the texture of layer0 is used for it.
    EXPECT_EQ(full->particle, "minecraft:item/full");

    // One opaque pixel at (3, 5): south, north, then its up, down, east, west faces.
    const auto one = tables.bake_model("item/one");
    ASSERT_EQ(one->quads.size(), 2u + 4u + 2u + 64u);  // layer 1 has no texture: the missing one
    // Normals as packed bytes, x lowest and z highest; 0x81 is -127 as a signed byte. In order
    // they are south, north, up, down, east, west.
    const std::array<std::uint32_t, 6> order{127u << 16, 0x81u << 16, 127u << 8,
                                             0x81u << 8, 127u,        0x81u};
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_EQ(one->quads[i].vertices[0].packed & 0xFFFFFF, order[i]) << i;
    // Image rows count down while y counts up, so the top of row 5 lies at (16 - 5) / 16 = 11 /
    // 16. The texture coordinates are pulled in by a tenth of a pixel, from 3.1 to 3.9, so the
    // edge samples inside its own pixel.
    const ModelQuad& up = one->quads[2];
    EXPECT_EQ(up.vertices[0].x, 3 / 16.0f);
    EXPECT_EQ(up.vertices[0].y, 11 / 16.0f);
    EXPECT_EQ(up.vertices[0].z, 7.5f / 16);
    EXPECT_FLOAT_EQ(up.vertices[0].u, 3.1f / 16);
    EXPECT_FLOAT_EQ(up.vertices[0].v, 5.1f / 16);
    EXPECT_FLOAT_EQ(up.vertices[2].x, 4 / 16.0f);
    EXPECT_FLOAT_EQ(up.vertices[2].u, 3.9f / 16);
    EXPECT_FLOAT_EQ(up.vertices[2].v, 5.9f / 16);
    // A layer's number becomes the tint index of its quads: 0 for the six quads of the first
    // layer, then 1 from quad 6 onwards.
    EXPECT_EQ(up.vertices[0].packed >> 24, 0u);
    EXPECT_EQ(one->quads[6].vertices[0].packed >> 24, 1u);
    // The quad keeps the id it asked for even though that file does not exist; the missing image
    // is supplied when the texture is loaded.
    EXPECT_EQ(one->quads[6].texture, "minecraft:item/absent");

    // A texture wider than 256 pixels is fitted to 256 when it is loaded, so
    // it has the edges of its fitted pixels, as one of 256 has its own.
    EXPECT_EQ(tables.bake_model("item/big")->quads.size(), 2u + 2u * 256u + 2u * 16u);
    EXPECT_EQ(tables.bake_model("item/limit")->quads.size(), 2u + 4u * 256u);

    // A non-square texture: each pixel is 8 units wide, 16 high.
    const auto wide = tables.bake_model("item/wide");
    // The two pixels touch, so the edge between them is not built: two up, two down, one east and
    // one west remain. The first pixel ends at 8 / 16, half the width.
    ASSERT_EQ(wide->quads.size(), 2u + 6u);
    EXPECT_FLOAT_EQ(wide->quads[2].vertices[2].x, 0.5f);

    // An animation strip, as its ".mcmeta" says, keeps its first square frame.
    EXPECT_EQ(tables.load_texture_image("item/strip", nullptr)->height, 16u);
    EXPECT_EQ(tables.load_texture_image("item/strip", nullptr)->pixels.size(), 16u * 16u * 4u);
    EXPECT_EQ(tables.load_texture_image("item/tall", nullptr)->height, 40u);
    // An explicit particle entry goes before the fallback to layer0.
    EXPECT_EQ(tables.bake_model("item/strip")->particle, "minecraft:item/p");

    // A texture is read once, whether its id names its namespace or not.
    tables.load_texture_image("item/full", nullptr);  // "minecraft:item/full" was the baked name
    EXPECT_EQ(files.reads["assets/minecraft/textures/item/full.png"], 1);
    // Both forms of the id return the one shared missing image, and the count below shows that the
    // file was looked for once.
    EXPECT_EQ(tables.load_texture_image("item/nothing", nullptr), missing_texture());
    EXPECT_EQ(tables.load_texture_image("minecraft:item/nothing", nullptr), missing_texture());
    EXPECT_EQ(files.reads["assets/minecraft/textures/item/nothing.png"], 1);
}

// A generated model draws its layers up to the first whose texture does
// not resolve, in the hand and in the slot alike: a later layer shows on
// neither.
TEST(ModelTables, GeneratedLayersStopAtTheFirstThatDoesNotResolveOnEveryRoad) {
    MemorySource files;
    files.files["assets/minecraft/textures/item/a.png"] = fixtures::solid_png(1, 1);
    files.files["assets/minecraft/textures/item/b.png"] = fixtures::solid_png(1, 1);
    // Three ways for layer1 not to resolve: a reference to an undefined name, an empty value and
    // no entry at all. Each text brings its own trailing comma, so the empty one still leaves
    // valid JSON.
    const struct {
        const char* model;
        const char* layer1;
    } cases[] = {
        {"item/undefined", R"("layer1":"#nothing",)"},
        {"item/empty", R"("layer1":"",)"},
        {"item/unnamed", ""},
    };
    for (const auto& c : cases)
        files.model(c.model, fmt::format(R"({{{},"textures":{{"layer0":"item/a",{})"
                                         R"("layer2":"item/b"}}}})",
                                         generated_parent, c.layer1));
    ModelTables tables(files, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        const auto held = tables.bake_model(c.model);
        ASSERT_TRUE(held);
        EXPECT_EQ(held->quads.size(), 2u + 4u);  // one opaque pixel's four edges
        for (const ModelQuad& quad : held->quads) EXPECT_EQ(quad.texture, "minecraft:item/a");

        // The icon is read directly from the files, not through the tables, so this checks a
        // second reader against the same rule.
        const auto icon = load_gui_item_model(c.model, files);
        ASSERT_TRUE(icon);
        EXPECT_EQ(icon->quads.size(), 2u);  // one card
        IconMesh mesh;
        bake_gui_item_mesh(mesh, *icon, {});
        // The mesh lists the textures it draws with; item/b appearing here would mean that the
        // layer after the gap got through.
        EXPECT_EQ(mesh.texture_names, std::vector<std::string>{"minecraft:item/a"});
    }
}

// A generated model is made from the images its layers' textures have when
// it is baked: one still decoding then has it wait, and baked again, whole,
// on a later frame. Here the blade's decode answers while the bake asks for
// the hilt's texture, after the blade's own ask, as a worker's answer may.
TEST(ModelTables, AGeneratedModelWaitsForEveryLayerAndKeepsTheirEdges) {
    MemorySource files;
    files.model("item/sword", "{" + std::string(generated_parent) +
                                  R"(,"textures":{"layer0":"item/blade","layer1":"item/hilt"}})");
    const std::string blade = "assets/minecraft/textures/item/blade.png";
    const std::string hilt = "assets/minecraft/textures/item/hilt.png";
    files.files[blade] = pixels(16, 16, {{3, 5}});
    files.files[hilt] = pixels(16, 16, {{1, 1}, {2, 1}});
    ItemWork work;
    // Holds decode jobs back until run is called, so the test decides at which moment the blade's
    // image becomes ready.
    testing::HeldDecodes decodes(work, files);
    ModelTables tables(files, nullptr, &work);
    // Another road (the slot's icon, say) asked for the blade first.
    bool decoding = false;
    // A null image together with the flag means that the decode is still under way and the caller
    // should ask again; a texture that does not exist gives the missing image instead.
    EXPECT_EQ(tables.load_texture_image("item/blade", &decoding), nullptr);
    EXPECT_TRUE(decoding);
    // From here each load runs at once, through the tables' files.
    work.images = resources::ImageLoader();
    // Runs when the hilt's file is read, in the middle of the bake, and finishes the one job that
    // is waiting. By then the bake has already been told that the blade is not ready.
    files.before_read[hilt] = [&] { EXPECT_EQ(decodes.run(), 1u); };

    // The blade is ready by the time this returns, yet the bake has to give nothing, because it
    // had already seen that layer without its image.
    EXPECT_EQ(tables.bake_model("item/sword"), nullptr);
    // The hook was used up, which shows that the bake went on to ask for the hilt although the
    // blade was not ready.
    EXPECT_TRUE(files.before_read.empty());
    // The null result must not be kept as a failure, or this second bake would give nothing as
    // well.
    const auto sword = tables.bake_model("item/sword");
    ASSERT_TRUE(sword);
    std::size_t blade_faces = 0;
    for (const ModelQuad& quad : sword->quads)
        blade_faces += quad.texture == "minecraft:item/blade";
    // Each layer's two cards and the edges of its opaque pixels: one pixel's
    // four, and two side by side's six, each one pixel square.
    EXPECT_EQ(blade_faces, 2u + 4u);
    EXPECT_EQ(sword->quads.size(), 2u + 4u + 2u + 6u);
    // The cost is the number of quads and their area in pixels: four cards of 256 each and ten
    // edges of one each, 1034 in all.
    EXPECT_EQ(sword->cost, (StackCost{14, 4 * 256.0 + 10}));
    EXPECT_EQ(files.reads[blade], 1);
    EXPECT_EQ(files.reads[hilt], 1);
}

TEST(ModelTables, ParticleAndElements) {
    MemorySource files;
    // The particle is itself a reference, so its id has to be followed to block/s just like the
    // texture of a face.
    files.model("block/cube",
                R"({"textures":{"particle":"#side","side":"block/s"},"elements":[)"
                R"({"from":[0,0,0],"to":[16,16,16],"faces":{"up":{"texture":"#side"}}}]})");
    files.model("block/none", R"({"textures":{"x":"y"}})");
    files.model("block/plain", R"({"elements":[]})");
    ModelTables tables(files, nullptr);
    const auto cube = tables.bake_model("block/cube");
    ASSERT_TRUE(cube);
    EXPECT_EQ(cube->particle, "minecraft:block/s");
    ASSERT_EQ(cube->quads.size(), 1u);
    EXPECT_EQ(cube->quads[0].texture, "minecraft:block/s");
    // Having textures is not enough: without elements and without a generated root there is
    // nothing to build, and the bake gives no model.
    EXPECT_FALSE(tables.bake_model("block/none"));  // no elements, not generated
    // An empty elements list does give a model, one with neither quads nor particle, which differs
    // from the null result above.
    const auto plain = tables.bake_model("block/plain");
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->particle);
}

// Keeps the files and the item set that a test shares with its tables. The tests add their models
// and definitions first and build the tables afterwards.
struct StackFixture {
    MemorySource files;
    std::shared_ptr<ItemModelSet> set = std::make_shared<ItemModelSet>();

    // Parses the node as a full definition and interns its root in the set. The id is stored as
    // written, so it must carry its namespace. A failed ASSERT here ends this helper alone, and
    // the test that called it goes on.
    void define(const std::string& id, const std::string& node) {
        const std::string text = R"({"model":)" + node + "}";
        auto parsed = parse_item_json(text);
        ASSERT_TRUE(parsed) << parsed.error().display();
        set->items[id] = {set->intern_item_model_node(parsed->model), 1.0f, true};
    }
    // Despite its name the second argument becomes layer0, and the particle follows from that. The
    // model has a gui rotation and a right-hand translation of 16, which is one whole unit once
    // divided by 16; the other slots are left unset.
    void flat_model(const std::string& id, const std::string& particle) {
        files.model(
            id,
            "{" + std::string(generated_parent) + R"(,"textures":{"layer0":")" + particle +
                R"("},"display":{"gui":{"rotation":[30,0,0]},"thirdperson_righthand":{"translation":[16,0,0]}}})");
    }
};

// Extra members are pasted after the model id and must start with a comma.
std::string model_node(const std::string& id, const std::string& more = "") {
    return R"({"type":"model","model":")" + id + "\"" + more + "}";
}

TEST(ItemResolution, Stacks) {
    StackFixture f;
    f.flat_model("item/a", "item/ta");
    f.flat_model("item/b", "item/tb");
    f.flat_model("item/c", "item/tc");
    f.define("minecraft:stick", model_node("item/a"));
    // Four tint sources in a row: an index with a default, the same index without one, an index
    // that the stack fills, and a constant with all bits set.
    f.define("minecraft:tinted",
             model_node(
                 "item/a",
                 R"(,"tints":[{"type":"custom_model_data","index":2,"default":255},)"
                 R"({"type":"custom_model_data","index":2},{"type":"custom_model_data","index":0},)"
                 R"({"type":"constant","value":-1}])"));
    f.define("minecraft:crossbow",
             R"({"type":"select","property":"charge_type","cases":[{"when":"arrow","model":)" +
                 model_node("item/b") + R"(}],"fallback":)" + model_node("item/c") + "}");
    f.define("minecraft:three", R"({"type":"composite","models":[)" + model_node("item/a") + "," +
                                    model_node("item/missing") + "," + model_node("item/b") + "," +
                                    model_node("item/c") + "]}");
    ModelTables tables(f.files, f.set);

    // Reduces the resolved models to their ids in drawing order, so that the cases below compare
    // plain lists.
    const auto ids = [&](const ItemView& view, DisplayContext context = DisplayContext::Gui) {
        std::vector<std::string> out;
        for (const auto& r : item_model_for_stack(tables, view, context))
            out.push_back(r.model->model_id);
        return out;
    };
    using Ids = std::vector<std::string>;
    ItemView stick;
    stick.item = "minecraft:stick";
    EXPECT_EQ(ids(stick), Ids{"minecraft:item/a"});
    ItemView overridden = stick;
    overridden.model = "minecraft:nothing";
    // A model override naming no definition gives nothing; the lookup does not go back to the
    // item's own definition.
    EXPECT_EQ(ids(overridden), Ids{});

    ItemView crossbow;
    crossbow.item = "minecraft:crossbow";
    // A crossbow whose view says nothing more takes the arrow case, not the fallback.
    EXPECT_EQ(ids(crossbow), Ids{"minecraft:item/b"});
    crossbow.model = "crossbow";
    EXPECT_EQ(ids(crossbow), Ids{"minecraft:item/b"});
    ItemView as_crossbow = stick;
    as_crossbow.model = "crossbow";
    // The override selects the crossbow's definition, but the stack is still a stick, so the
    // charge does not read as an arrow and the fallback is taken.
    EXPECT_EQ(ids(as_crossbow), Ids{"minecraft:item/c"});

    ItemView tinted;
    tinted.item = "minecraft:tinted";
    tinted.custom_model_data.colors = {0x7F123456, 0x00ABCDEF};
    const auto resolved = item_model_for_stack(tables, tinted, DisplayContext::Ground);
    ASSERT_EQ(resolved.size(), 1u);
    // Index 2 lies beyond the two colours given, so the first tint takes its default 255 and the
    // second turns white. Index 0 loses its top byte and becomes 0x123456, and the constant -1 is
    // cut to 0xFFFFFF in the same way.
    EXPECT_EQ(resolved[0].tints, (std::vector<std::uint32_t>{255, 0xFFFFFF, 0x123456, 0xFFFFFF}));

    // A missing model is left out; the particle of a ground model by index.
    ItemView three;
    three.item = "minecraft:three";
    EXPECT_EQ(ids(three), (Ids{"minecraft:item/a", "minecraft:item/b", "minecraft:item/c"}));
    // Gives the particle texture, not the model id. Three models resolve here: 0 lands on the
    // first, and 5, though past the end, lands on the last.
    EXPECT_EQ(pick_model_variant(tables, three, 5), "minecraft:item/tc");
    EXPECT_EQ(pick_model_variant(tables, three, 0), "minecraft:item/ta");
    ItemView nothing;
    nothing.item = "minecraft:unknown";
    EXPECT_FALSE(pick_model_variant(tables, nothing, 1));

    // The list kept between frames is refilled without growing.
    ItemModelList list;
    for (int frame = 0; frame < 3; ++frame) {
        // The calls below append, so the list has to be cleared for each frame; otherwise the
        // second pass would find eight models instead of four.
        list.clear();
        item_model_for_stack(tables, three, DisplayContext::Gui, list);
        item_model_for_stack(tables, tinted, DisplayContext::Gui, list);
        ASSERT_EQ(list.models.size(), 4u);
        // The tinted stack came second, so its model is the fourth; its tints are looked up
        // through the list, and a model without tints gets an empty range.
        EXPECT_EQ(list.tints_of(list.models[3]).size(), 4u);
        EXPECT_EQ(list.tints_of(list.models[0]).size(), 0u);
    }
}

TEST(ItemResolution, DisplayTransforms) {
    StackFixture f;
    f.flat_model("item/stick", "item/stick");
    f.define("minecraft:stick", model_node("item/stick"));
    ModelTables tables(f.files, f.set);
    ItemView stick;
    stick.item = "minecraft:stick";
    const auto model = item_model_for_stack(tables, stick, DisplayContext::Gui).at(0).model;

    DisplayTransform gui;
    gui.rotation = {30, 0, 0};
    DisplayTransform hand;
    // The 16 in the model file arrives as 1, because display translations are divided by 16 when
    // they are read.
    hand.translation = {1, 0, 0};
    EXPECT_EQ(baked_display_transform(*model, DisplayContext::Gui),
              display_transform_matrix(gui, false));
    EXPECT_EQ(baked_display_transform(*model, DisplayContext::ThirdPersonRightHand),
              display_transform_matrix(hand, false));
    // The left hand reads the mirrored set's right-hand fallback.
    EXPECT_EQ(baked_display_transform(*model, DisplayContext::ThirdPersonLeftHand),
              display_transform_matrix(hand, true));
    // None has no slot to read and Head has a slot that this model leaves unset; both give the
    // default matrix.
    EXPECT_EQ(baked_display_transform(*model, DisplayContext::None), default_display_matrix());
    EXPECT_EQ(baked_display_transform(*model, DisplayContext::Head), default_display_matrix());

    EXPECT_EQ(item_display_transform(tables, "stick", DisplayContext::Gui),
              display_transform_matrix(gui, false));
    EXPECT_EQ(
        item_display_transform(tables, "minecraft:stick", DisplayContext::ThirdPersonLeftHand),
        display_transform_matrix(hand, true));
    // An id with no definition gives the default matrix too, so callers need no separate check for
    // unknown items.
    EXPECT_EQ(item_display_transform(tables, "other:thing", DisplayContext::Gui),
              default_display_matrix());

    // Bytes beyond the last context, 9, fall back to None instead of being cast to a value outside
    // the enum.
    for (const auto& [byte, context] :
         {std::pair{0, DisplayContext::None}, std::pair{1, DisplayContext::ThirdPersonLeftHand},
          std::pair{9, DisplayContext::OnShelf}, std::pair{10, DisplayContext::None},
          std::pair{255, DisplayContext::None}})
        EXPECT_EQ(display_context_from_byte(static_cast<std::uint8_t>(byte)), context);
    EXPECT_EQ(display_context_name(DisplayContext::OnShelf), "on_shelf");
}

TEST(EntityItemSource, StacksBlockModelsAndTextures) {
    StackFixture f;
    f.flat_model("item/stick", "item/stick");
    f.files.files["assets/minecraft/textures/item/stick.png"] = fixtures::solid_png(16, 16);
    f.define("minecraft:stick", model_node("item/stick"));
    // The same model twice with a missing one between, to show that both conversions are shared
    // and the gap adds no entry.
    f.define("minecraft:two", R"({"type":"composite","models":[)" + model_node("item/stick") + "," +
                                  model_node("item/missing") + "," + model_node("item/stick") +
                                  "]}");
    f.files.model("block/cube", R"({"elements":[{"from":[0,0,0],"to":[16,16,16],"faces":{)"
                                R"("up":{"texture":"#all"},"down":{"texture":"#none"}}}],)"
                                R"("textures":{"all":"block/stone"}})");
    f.files.model("item/broken", "{");
    EntityItemSource source(f.files, f.set);

    ItemView stick;
    stick.item = "minecraft:stick";
    render::ItemModelList out;
    source.models_for_stack(stick, 2, out);
    ASSERT_EQ(out.size(), 1u);
    // A stack without tints draws white, which leaves the texture's own colours as they are.
    EXPECT_EQ(out[0].tint, 0xFFFFFFu);
    const render::BakedItemModel& m = *out[0].model;
    EXPECT_EQ(m.name, "minecraft:item/stick#0");  // a generated layer carries its tint index
    ASSERT_FALSE(m.quads.empty());
    for (const render::BakedItemQuad& q : m.quads) {
        EXPECT_EQ(q.texture, "minecraft:item/stick");
        // Normals are stored as bytes up to 127 and have to come out as unit vectors here; the
        // squared length is enough to check that.
        EXPECT_NEAR(q.normal.x * q.normal.x + q.normal.y * q.normal.y + q.normal.z * q.normal.z,
                    1.0f, 1e-5f);
        for (const auto& uv : q.uvs) {
            EXPECT_GE(uv[0], 0.0f);
            EXPECT_LE(uv[0], 1.0f);
            EXPECT_GE(uv[1], 0.0f);
            EXPECT_LE(uv[1], 1.0f);
        }
    }
    // Every context carries the tables' own transform, mirrored on the left.
    DisplayTransform hand;
    hand.translation = {1, 0, 0};
    // These slots are numbered by context byte: 0 is None, 1 the left hand and 2 the right in
    // third person. The resolved models number theirs differently, so the two kinds of index must
    // not be mixed.
    EXPECT_EQ(m.display[2], display_transform_matrix(hand, false));
    EXPECT_EQ(m.display[1], display_transform_matrix(hand, true));
    EXPECT_EQ(m.display[0], default_display_matrix());

    // The same baked model is converted once; stacks append, missing models
    // and unknown items add nothing.
    ItemView two;
    two.item = "minecraft:two";
    ItemView unknown;
    unknown.item = "minecraft:unknown";
    // The output list is not cleared between the calls, so the stick's entry stays first and the
    // two found models follow it, three in all.
    source.models_for_stack(two, 7, out);
    source.models_for_stack(unknown, 7, out);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[1].model, out[0].model);
    EXPECT_EQ(out[2].model, out[0].model);

    // A face without a resolved texture is dropped; the other keeps its
    // upward normal.
    const auto cube = source.block_model("minecraft:block/cube");
    ASSERT_TRUE(cube);
    ASSERT_EQ(cube->quads.size(), 1u);
    EXPECT_EQ(cube->quads[0].texture, "minecraft:block/stone");
    EXPECT_NEAR(cube->quads[0].normal.y, 1.0f, 1e-5f);
    // Asking again returns the same converted model, compared by pointer.
    EXPECT_EQ(source.block_model("minecraft:block/cube"), cube);

    EXPECT_EQ(source.special_display_transform("stick", 2), display_transform_matrix(hand, false));
    const auto image = source.texture_image("minecraft:item/stick", nullptr);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 16u);
    EXPECT_EQ(source.texture_image("minecraft:item/none", nullptr), missing_texture());

    // Accepts either no model or one without quads for the broken file; what matters is that
    // nothing is drawn from it.
    EXPECT_FALSE(source.block_model("minecraft:item/broken") &&
                 !source.block_model("minecraft:item/broken")->quads.empty());
    // The broken model may be asked for twice above, yet one line comes out, and the missing
    // models and textures add none. Taking the lines also clears them.
    EXPECT_EQ(source.take_warning_lines().size(), 1u);
    EXPECT_TRUE(source.take_warning_lines().empty());
}

TEST(EntityItemSource, TintedFacesDrawAsOneModelPerTint) {
    StackFixture f;
    f.files.model("item/leather",
                  "{" + std::string(generated_parent) +
                      R"(,"textures":{"layer0":"item/leather","layer1":"item/overlay"}})");
    f.files.files["assets/minecraft/textures/item/leather.png"] = fixtures::solid_png(16, 16);
    f.files.files["assets/minecraft/textures/item/overlay.png"] = fixtures::solid_png(16, 16);
    // One tint only: the overlay's index 1 lies beyond the list.
    f.define("minecraft:leather",
             model_node("item/leather", R"(,"tints":[{"type":"constant","value":1122867}])"));
    f.define("minecraft:plain", model_node("item/leather"));
    EntityItemSource source(f.files, f.set);

    ItemView leather;
    leather.item = "minecraft:leather";
    render::ItemModelList out;
    source.models_for_stack(leather, 7, out);
    // One baked model becomes two draws, since a draw carries a single tint; the number in the
    // name is the tint index of its faces.
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].model->name, "minecraft:item/leather#0");
    EXPECT_EQ(out[0].tint, 0x112233u);
    EXPECT_EQ(out[1].model->name, "minecraft:item/leather#1");
    EXPECT_EQ(out[1].tint, 0xFFFFFFu);
    // Each layer has its own texture, so a part that mixed textures would show that faces had been
    // put under the wrong tint.
    for (const auto& draw : out) {
        ASSERT_FALSE(draw.model->quads.empty());
        const std::string texture = draw.model->quads[0].texture;
        for (const auto& q : draw.model->quads) EXPECT_EQ(q.texture, texture);
    }
    EXPECT_NE(out[0].model->quads[0].texture, out[1].model->quads[0].texture);

    // The same model without tints draws its layers white, from the same
    // converted parts.
    ItemView plain;
    plain.item = "minecraft:plain";
    render::ItemModelList white;
    source.models_for_stack(plain, 7, white);
    ASSERT_EQ(white.size(), 2u);
    // The tint belongs to the draw and not to the converted part, so two items using the same
    // model can share its parts by pointer.
    EXPECT_EQ(white[0].model, out[0].model);
    EXPECT_EQ(white[0].tint, 0xFFFFFFu);
}

TEST(ItemSetLoader, DefinitionsAndMessages) {
    // The id is the namespace plus the path below items without its ending, so folders stay in it
    // and a bare .json gives an empty name. Another folder, another ending or a folder that merely
    // starts with items gives no id.
    const std::pair<std::string, std::optional<std::string>> paths[] = {
        {"assets/weapons/items/rifle.json", "weapons:rifle"},
        {"assets/minecraft/items/tools/axe.json", "minecraft:tools/axe"},
        {"assets/minecraft/items/.json", "minecraft:"},
        {"assets/minecraft/models/item/x.json", std::nullopt},
        {"assets/x.json", std::nullopt},
        {"assets/minecraft/items/a.png", std::nullopt},
        {"assets/minecraft/itemsx/a.json", std::nullopt},
    };
    for (const auto& [path, id] : paths) EXPECT_EQ(item_id_from_path(path), id) << path;

    MemorySource files;
    files.files["assets/minecraft/items/good.json"] =
        R"({"model":{"type":"model","model":"item/good"},"swap_animation_scale":0.5})";
    // Starting at 100 keeps the numbers three digits long, so alphabetical path order is also
    // numerical order.
    for (int i = 0; i < 20; ++i)
        files.files["assets/minecraft/items/bad" + std::to_string(100 + i) + ".json"] =
            R"({"model":})";
    files.unreadable.insert("assets/minecraft/items/damaged.json");
    files.files["assets/minecraft/items/zz.json"] = R"({"model":{"type":"empty"}})";
    // With one processor or eight the outcome must be identical, including the order in which
    // failures are told.
    for (const unsigned processors : {1u, 8u}) {
        SCOPED_TRACE(processors);
        ItemCompileOptions options;
        options.workers.processors = processors;
        std::vector<std::string> told;
        options.failed = [&](std::string_view m) { told.emplace_back(m); };
        const auto compiled = compile_item_definitions(files, options);
        // Single files that fail do not fail the load; they are counted and reported while the
        // others are still compiled.
        ASSERT_TRUE(compiled);
        const ItemSetLoad& load = *compiled;
        ASSERT_TRUE(load.set);
        EXPECT_EQ(load.items_compiled, 2u);
        ASSERT_NE(find_model_by_id(*load.set, "good"), nullptr);
        EXPECT_EQ(find_model_by_id(*load.set, "good")->swap_animation_scale, 0.5f);
        // A definition of the empty type draws nothing but is still a valid entry, so it can be
        // found and counts as compiled.
        EXPECT_NE(find_model_by_id(*load.set, "zz"), nullptr);
        ASSERT_EQ(load.messages.size(), max_kept_messages);
        EXPECT_EQ(
            load.messages[0],
            "Eşya tanımı (assets/minecraft/items/bad100.json) okunamadı: expected value at line 1 "
            "column 10");
        // There are 21 failures, twenty broken files and one unreadable; sixteen messages are kept
        // and the other five are counted.
        EXPECT_EQ(load.more_failures, 5u);  // four more broken ones and the damaged file
        // Every failure is handed on, the ones past the kept sixteen too, in path order.
        ASSERT_EQ(told.size(), 21u);
        EXPECT_EQ(told.front(), load.messages.front());
        // Paths are told in order and damaged sorts after the bad ones, so the unreadable file
        // comes last.
        EXPECT_NE(told[20].find("damaged.json"), std::string::npos) << told[20];
    }
}

// A texture that does not decode is said once, by whichever road meets it
// first and in its words: the weapon data's load at the start, else the
// item roads. The item roads draw it as the missing texture either way.
TEST(ItemTextures, AnUndecodableTextureIsSaidOnceByTheRoadThatMetIt) {
    MemorySource files;
    files.model("item/torch",
                R"({"textures":{"t":"item/huge"},"elements":[{"from":[0,0,0],"to":[16,16,16],)"
                R"("faces":{"south":{"texture":"#t"}}}]})");
    files.files["assets/minecraft/items/torch.json"] =
        R"({"model":{"type":"model","model":"item/torch"}})";
    // Just a header that claims 5000 x 5000 pixels, with no image data, which is enough for the
    // decoder to turn it down.
    const std::string huge = fixtures::png_header_only(5000, 5000);
    files.files["assets/minecraft/textures/item/huge.png"] = huge;
    // The expected wording is taken from the decoder itself, so the test does not repeat the text
    // of its error.
    const std::string refused =
        decode_texture_png("minecraft:item/huge",
                           {reinterpret_cast<const std::uint8_t*>(huge.data()), huge.size()})
            .error()
            .display();

    std::vector<std::string> lines;
    const auto print = [&](std::string_view line) { lines.emplace_back(line); };
    {
        ItemWork work{{}, ModelRefusals(print)};
        WeaponLoadOptions options(testing::device_side);
        options.print = print;
        // The weapon load and the tables share this record of refused textures; that is how the
        // second one to meet the texture knows it has been reported.
        options.refusals = &work.refusals;
        // The texture that cannot be decoded is left out, and the load as a whole still succeeds.
        ASSERT_TRUE(load_weapon_data(files, options));
        ModelTables tables(files, nullptr, &work);
        EXPECT_EQ(tables.load_texture_image("item/huge", nullptr), missing_texture());
        EXPECT_EQ(lines, std::vector<std::string>{texts::weapon_texture_left_out(refused)});
    }
    lines.clear();
    // A fresh record that has seen nothing, so this time the tables meet the texture first and
    // report it in their own words.
    ItemWork work{{}, ModelRefusals(print)};
    ModelTables tables(files, nullptr, &work);
    EXPECT_EQ(tables.load_texture_image("item/huge", nullptr), missing_texture());
    // The other form of the same id must not lead to a second line.
    EXPECT_EQ(tables.load_texture_image("minecraft:item/huge", nullptr), missing_texture());
    EXPECT_EQ(lines, std::vector<std::string>{texts::texture_not_decoded("minecraft:item/huge")});
}

}  // namespace
}  // namespace client::items
