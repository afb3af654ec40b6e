/*
 * Resolves small models written as JSON in the tests and checks the elements, textures and flags
 * that come out. A resolver follows parents through the resource layers, merges their textures,
 * then follows texture variables to a sprite name. What goes wrong on the way is gathered in the
 * resolver's report sets, so the tests resolve first and read the reports afterwards. Two tests
 * hand the same work to bake workers, where neither the models nor the reports may depend on which
 * thread came first.
 */
#include "client/render/blocks/model_resolver.hpp"

#include "client/render/blocks/tests/layers_fixture.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace client::render {
namespace {

using testing::Files;
using testing::LayersFixture;
using testing::model_path;

// One face whose texture is a variable, so the textures of the model that uses this element decide
// what it shows.
const std::string cube_element =
    R"({"from":[0,0,0],"to":[16,16,16],"faces":{"north":{"texture":"#side"}}})";

TEST(ModelResolver, ParentChainsAndTextures) {
    LayersFixture f({
        {model_path("block/cube"), R"({"elements":[)" + cube_element + R"(],
            "textures":{"side":"#all","all":"block/dirt","particle":"#all"}})"},
        {model_path("block/stone"), R"({"parent":"block/cube","textures":{"all":"block/stone"}})"},
        {model_path("block/hollow"), R"({"parent":"minecraft:block/stone","elements":[]})"},
        {model_path("block/glass"),
         R"({"parent":"block/cube","textures":{"all":"#g","g":{"sprite":"quenk:glass","force_translucent":true}}})"},
    });
    const auto layers = f.layers();
    ModelResolver resolver(layers);

    // Only the parent defines `side`, as a reference to `all`. The variables are followed after
    // the merge, so #side goes to #all and ends at the child's block/stone, not at the parent's
    // block/dirt.
    const auto stone = resolver.resolve_model("minecraft:block/stone");
    ASSERT_EQ(stone->elements.size(), 1u);
    ASSERT_EQ(stone->elements[0].faces.size(), 1u);
    // The child's `all` wins over the parent's.
    EXPECT_EQ(stone->elements[0].faces[0].texture, (TextureRef{"minecraft:block/stone", false}));
    EXPECT_EQ(stone->particle, (TextureRef{"minecraft:block/stone", false}));
    EXPECT_EQ(resolver.resolve_model("minecraft:block/stone"), stone);  // shared, not rebuilt

    // A present, empty element list hides the parent's elements.
    const auto hollow = resolver.resolve_model("minecraft:block/hollow");
    EXPECT_TRUE(hollow->elements.empty());
    // Hiding the elements leaves the textures alone: the particle still comes down from block/cube
    // by way of block/stone.
    EXPECT_EQ(hollow->particle, (TextureRef{"minecraft:block/stone", false}));

    // The sprite form keeps its flag through every reference to it.
    const auto glass = resolver.resolve_model("minecraft:block/glass");
    // Three steps lead here: #side, #all, #g. The name has its own namespace, so no "minecraft:"
    // is put before it.
    EXPECT_EQ(glass->elements.at(0).faces.at(0).texture, (TextureRef{"quenk:glass", true}));

    EXPECT_TRUE(resolver.unreadable_models().empty());
    EXPECT_TRUE(resolver.parent_loops().empty());
    EXPECT_TRUE(resolver.texture_loops().empty());
}

TEST(ModelResolver, MissingFilesAreReportedOnceAndBuiltInsNever) {
    LayersFixture f({
        {model_path("block/a"), R"({"parent":"block/gone","textures":{"x":"block/x"}})"},
        {model_path("block/b"), R"({"parent":"block/gone"})"},
        {model_path("block/c"), R"({"parent":"builtin/entity"})"},
        {model_path("block/bad"), R"({"elements":5})"},
    });
    const auto layers = f.layers();
    ModelResolver resolver(layers);
    // The model itself can be read and only its parent is absent, so it resolves to an empty model
    // and the report names the parent, not block/a.
    const auto a = resolver.resolve_model("minecraft:block/a");
    EXPECT_TRUE(a->elements.empty());
    EXPECT_FALSE(a->particle);
    // Asks for the same absent parent a second time, which must not add a second entry.
    resolver.resolve_model("minecraft:block/b");
    resolver.resolve_model("minecraft:block/c");
    resolver.resolve_model("minecraft:block/bad");
    resolver.resolve_model("minecraft:builtin/generated");
    // block/bad is present but its elements are a number, and it is listed beside the absent file.
    // The two builtin names have no file either, yet they do not appear.
    EXPECT_EQ(resolver.unreadable_models(),
              (std::set<std::string>{"minecraft:block/bad", "minecraft:block/gone"}));
    // An absent file does not count as a broken one; that flag is checked in
    // ABrokenModelOfAPackIsToldApart.
    EXPECT_FALSE(a->broken_pack_file);
}

TEST(ModelResolver, LoopsEndAtTheLimitsAndAreReportedOnce) {
    LayersFixture f({
        {model_path("block/self"), R"({"parent":"block/self","elements":[)" + cube_element +
                                       R"(],"textures":{"side":"block/s"}})"},
        {model_path("block/p"), R"({"parent":"block/q","textures":{"side":"#top","top":"#side"}})"},
        {model_path("block/q"), R"({"parent":"block/p","elements":[)" + cube_element + "]}"},
        {model_path("block/p2"), R"({"parent":"block/p"})"},
    });
    const auto layers = f.layers();
    ModelResolver resolver(layers);
    // A model that is its own parent still keeps its one element and its texture; the loop is cut
    // without losing what was already read.
    const auto self = resolver.resolve_model("minecraft:block/self");
    ASSERT_EQ(self->elements.size(), 1u);
    EXPECT_EQ(self->elements[0].faces[0].texture.name, "minecraft:block/s");

    // p and q are each other's parent, and p2 enters that loop from outside. All three get q's
    // element, but #side and #top refer to each other, so the face falls back to the missing
    // sprite.
    for (const char* name : {"minecraft:block/p", "minecraft:block/q", "minecraft:block/p2"}) {
        const auto m = resolver.resolve_model(name);
        ASSERT_EQ(m->elements.size(), 1u) << name;
        EXPECT_EQ(m->elements[0].faces[0].texture.name, "quenk:missing") << name;
    }
    EXPECT_TRUE(resolver.unreadable_models().empty());
    // One line for each loop, not for each model that meets it: q would enter at its own name and
    // p2 from outside, yet only the line that starts at p is there.
    EXPECT_EQ(resolver.parent_loops(),
              (std::set<std::string>{"minecraft:block/p -> minecraft:block/q -> minecraft:block/p",
                                     "minecraft:block/self -> minecraft:block/self"}));
    ASSERT_EQ(resolver.texture_loops().size(), 1u);
    // The loop is the key and a model that shows it the value, so three models with the same loop
    // leave one entry, here under the first one resolved.
    EXPECT_EQ(resolver.texture_loops().begin()->first, "#side -> #top -> #side");
    EXPECT_EQ(resolver.texture_loops().begin()->second, "minecraft:block/p");
}

TEST(ModelResolver, TextureVariables) {
    std::map<std::string, resources::RawTexture> raw{
        {"side", {"#all"}},
        {"all", {"block/stone"}},
        {"empty", {""}},
        {"named", {"quenk:thing"}},
        {"sprite", {"#not_a_reference", true, false}},
    };
    // r0 -> r1 -> ... -> r32 -> a sprite: the 33rd lookup would be needed.
    for (int i = 0; i < 32; ++i)
        raw.emplace("r" + std::to_string(i), resources::RawTexture{"#r" + std::to_string(i + 1)});
    raw.emplace("r32", resources::RawTexture{"block/deep"});
    // Holds pointers to the values in `raw`, which must stay alive and in place while the map is
    // used. A std::map does not move its elements, so the addresses remain good.
    TextureMap map;
    for (const auto& [k, v] : raw) map.emplace(k, &v);
    // A name works with or without its leading #. An empty name still gets the default namespace,
    // and the sprite form is taken literally even when its name starts with #. The chain marks the
    // limit: #r1 needs 32 lookups, r1 to r32, and reaches block/deep, while #r0 needs 33 and gives
    // the missing sprite.
    const std::pair<const char*, TextureRef> cases[] = {
        {"#side", {"minecraft:block/stone", false}},
        {"side", {"minecraft:block/stone", false}},
        {"#named", {"quenk:thing", false}},
        {"#absent", {"quenk:missing", false}},
        {"#empty", {"minecraft:", false}},
        {"#sprite", {"minecraft:#not_a_reference", false}},
        {"#r1", {"minecraft:block/deep", false}},
        {"#r0", {"quenk:missing", false}},
    };
    for (const auto& [name, want] : cases)
        EXPECT_EQ(resolve_texture_variable(map, name), want) << name;
    // With no textures at all, a variable ends at the missing sprite like any other absent name.
    EXPECT_EQ(resolve_texture_variable({}, "#side"), (TextureRef{"quenk:missing", false}));
}

TEST(ModelResolver, FacesAndRotations) {
    auto element = resources::read_raw_model(R"({"elements":[{"from":[1,2,3],"to":[4,5,6],
        "rotation":{"axis":"y","angle":45,"rescale":true},"shade":false,
        "faces":{"bottom":{"texture":"#t","rotation":270,"cullface":"top","tintindex":0},
                 "top":{"texture":"t","rotation":-90,"cullface":"sideways","tintindex":-1},
                 "North":{"texture":"#t"},
                 "west":{"texture":"#t","rotation":45,"uv":[1,2,3,4]}}}]})");
    ASSERT_TRUE(element) << element.error().display();
    const resources::RawTexture t{"block/t"};
    const TextureMap map{{"t", &t}};
    // Takes one raw element and the texture map, with no resolver or layers involved, so faces and
    // rotations are checked apart from parent chains.
    const ResolvedElement e = resolve_element(element->elements->front(), map);
    ASSERT_EQ(e.faces.size(), 3u);  // "North" names no face
    EXPECT_EQ(e.faces[0].direction, 0);
    // Rotations are kept as quarter turns from 0 to 3: 270 gives 3, and -90 wraps round to 3 as
    // well.
    EXPECT_EQ(e.faces[0].rotation, 3);
    EXPECT_EQ(e.faces[0].cull, 1);
    EXPECT_TRUE(e.faces[0].tinted);
    EXPECT_EQ(e.faces[1].direction, 1);
    EXPECT_EQ(e.faces[1].rotation, 3);
    // "sideways" names no side, so the face is never culled; 255 is the same mark the baked quads
    // use.
    EXPECT_EQ(e.faces[1].cull, 255);
    // Index 0 above counts as tinted and -1 does not, so the test is on the sign and not on
    // whether the key is there.
    EXPECT_FALSE(e.faces[1].tinted);
    EXPECT_EQ(e.faces[1].tintindex, -1);
    EXPECT_EQ(e.faces[2].direction, 4);
    // 45 degrees is half a quarter turn and is rounded up to one.
    EXPECT_EQ(e.faces[2].rotation, 1);
    EXPECT_EQ(e.faces[2].uv, (std::array<float, 4>{1, 2, 3, 4}));
    EXPECT_EQ(e.faces[2].texture.name, "minecraft:block/t");
    EXPECT_FALSE(e.shade);
    EXPECT_EQ(e.from, (Float3{1, 2, 3}));

    ASSERT_TRUE(e.rotation);
    // Rescaling stretches the two axes across the rotation axis by 1 / cos(angle), about 1.414 at
    // 45 degrees, and leaves the y axis itself at 1.
    const float scale = 1.0f / std::cos(std::numbers::pi_v<float> / 4);
    EXPECT_NEAR(e.rotation->scale.x, scale, 1e-5f);
    EXPECT_EQ(e.rotation->scale.y, 1.0f);
    EXPECT_NEAR(e.rotation->scale.z, scale, 1e-5f);
    // The element gives no origin, so it turns about the middle of the block.
    EXPECT_EQ(e.rotation->origin, (Float3{8, 8, 8}));

    // Three angles: x is applied first, then y, then z; rescale is ignored.
    auto three = resources::read_raw_model(
        R"({"elements":[{"from":[0,0,0],"to":[1,1,1],"rotation":{"x":90,"y":90,"rescale":true}}]})");
    ASSERT_TRUE(three);
    const ResolvedElement r = resolve_element(three->elements->front(), map);
    ASSERT_TRUE(r.rotation);
    // The element asks for a rescale, but the form with separate angles keeps the scale at 1.
    EXPECT_EQ(r.rotation->scale, (Float3{1, 1, 1}));
    // at takes the row, then the column, so the three checks read column 1 from top to bottom, the
    // image of +Y.
    const auto& m = r.rotation->matrix;
    // +Y turns to +Z about X, then to +X about Y: column 1 is (1, 0, 0).
    EXPECT_NEAR(m.at(0, 1), 1, 1e-6f);
    EXPECT_NEAR(m.at(1, 1), 0, 1e-6f);
    EXPECT_NEAR(m.at(2, 1), 0, 1e-6f);
}

TEST(ModelResolver, ABrokenModelOfAPackIsToldApart) {
    // The second set of files is the pack, laid over the first. Its block/cube is cut off in the
    // middle of a list and hides the good copy below it.
    LayersFixture f(
        {
            {model_path("block/cube"), R"({"elements":[)" + cube_element + "]}"},
            {model_path("block/lamp"), R"({"parent":"block/cube"})"},
        },
        {{model_path("block/cube"), R"({"elements":[}")"}});
    const auto layers = f.layers();
    ModelResolver resolver(layers);
    const auto lamp = resolver.resolve_model("minecraft:block/lamp");
    // The flag comes up from the parent: block/lamp itself is fine. The good cube underneath is
    // not used instead, so no elements are left either.
    EXPECT_TRUE(lamp->broken_pack_file);
    EXPECT_TRUE(lamp->elements.empty());
    // A pack's broken file has its own report, and the same file must not appear in both.
    EXPECT_TRUE(resolver.unreadable_models().empty());
    ASSERT_EQ(resolver.broken_pack_files().size(), 1u);
    EXPECT_EQ(resolver.broken_pack_files().begin()->first, model_path("block/cube"));
    // Only the start is compared, since the parser's own message follows it.
    EXPECT_TRUE(resolver.broken_pack_files().begin()->second.starts_with(
        "Oyun dosyası " + model_path("block/cube") + " okunamadı: "));
}

TEST(ModelResolver, ResolvingOnWorkersGivesWhatOneThreadGives) {
    Files files;
    std::vector<std::string> names;
    for (int i = 0; i < 40; ++i) {
        // Parents point to about half the number, so chains share their upper parts: m7 goes to m3
        // and then m1. Every fourth model has the absent parent instead, which many of them report
        // at once.
        const std::string parent = i % 4 == 0 ? "block/gone" : "block/m" + std::to_string(i / 2);
        // The element list is always present: filled for every third model, empty for the others,
        // which hides whatever the parent has.
        files[model_path("block/m" + std::to_string(i))] =
            R"({"parent":")" + parent + R"(","textures":{"side":"block/t)" + std::to_string(i) +
            R"("},"elements":[)" + (i % 3 == 0 ? cube_element : "") + "]}";
        names.push_back("minecraft:block/m" + std::to_string(i));
    }
    // Replaces two models made above with a pair that are each other's parent. Chains such as m7,
    // m3, m1, m2, m1 run into that loop from outside.
    files[model_path("block/m1")] = R"({"parent":"block/m2","textures":{"side":"#side"}})";
    files[model_path("block/m2")] = R"({"parent":"block/m1"})";
    LayersFixture f(files);
    const auto layers = f.layers();
    ModelResolver one(layers);
    // The reference: one resolver takes the names in order on this thread.
    for (const auto& name : names) one.resolve_model(name);

    std::vector<resources::ResourceLayers> instances;
    // The workers get layer stacks of their own, apart from the one both resolvers were built
    // with.
    for (int i = 0; i < 3; ++i) instances.push_back(f.layers());
    const BakeWorkers workers(std::move(instances));
    ModelResolver many(layers);
    many.resolve_all(names, workers);
    for (const auto& name : names) {
        const auto a = one.resolve_model(name), b = many.resolve_model(name);
        // Has to stop the test on a difference, because the loop below indexes b's elements by a's
        // count.
        ASSERT_EQ(a->elements.size(), b->elements.size()) << name;
        for (std::size_t i = 0; i < a->elements.size(); ++i)
            for (std::size_t k = 0; k < a->elements[i].faces.size(); ++k)
                EXPECT_EQ(a->elements[i].faces[k].texture, b->elements[i].faces[k].texture) << name;
        EXPECT_EQ(a->particle, b->particle) << name;
    }
    // The names of loops and of the models that show them must not depend on which worker met them
    // first.
    EXPECT_EQ(one.unreadable_models(), many.unreadable_models());
    EXPECT_EQ(one.parent_loops(), many.parent_loops());
    EXPECT_EQ(one.texture_loops(), many.texture_loops());
    // Two empty reports would also be equal, so this makes sure that the loop of m1 and m2 was
    // really met.
    EXPECT_FALSE(many.parent_loops().empty());
}

// A pack's models past the element budget, read at once by the bake's
// workers through one record of refusals: each takes the jar's copy where
// it has one within the budget and is drawn flat where it has none, and
// each file has its one line, with neither the broken nor the unreadable.
TEST(ModelResolver, RefusedModelsTakeTheirCopiesOnTheWorkers) {
    std::string heavy = R"({"elements":[)";
    // The bound is inclusive, which makes the model exactly one element larger than the budget.
    for (std::size_t i = 0; i <= resources::max_model_elements; ++i)
        heavy += (i ? "," : "") + cube_element;
    heavy += R"(],"textures":{"side":"block/heavy"}})";
    Files jar, pack;
    std::vector<std::string> names;
    for (int i = 0; i < 48; ++i) {
        const std::string name = "block/m" + std::to_string(i);
        // Models 0, 3, 6 and so on have no copy in the jar, 16 of the 48; the other 32 have one
        // with a texture of their own.
        if (i % 3 != 0)
            jar[model_path(name)] = R"({"elements":[)" + cube_element +
                                    R"(],"textures":{"side":"block/t)" + std::to_string(i) +
                                    R"("}})";
        // The pack covers every name, so each model meets the refused file before any copy in the
        // jar.
        pack[model_path(name)] = heavy;
        names.push_back("minecraft:" + name);
    }
    LayersFixture f(jar, pack);
    std::vector<resources::ResourceLayers> instances;
    for (int i = 0; i < 8; ++i) instances.push_back(f.layers());
    const BakeWorkers workers(std::move(instances));
    const auto layers = f.layers();
    ModelResolver resolver(layers);
    resolver.resolve_all(names, workers);
    for (int i = 0; i < 48; ++i) {
        SCOPED_TRACE(names[i]);
        const auto model = resolver.resolve_model(names[i]);
        const bool jar_copy = i % 3 != 0;
        // A refused file counts as broken only when nothing could take its place.
        EXPECT_EQ(model->broken_pack_file, !jar_copy);
        ASSERT_EQ(model->elements.size(), jar_copy ? 1u : 0u);
        if (jar_copy) {
            // The texture name is different for each model and never block/heavy, so it proves
            // that the element came from the right jar copy.
            EXPECT_EQ(model->elements[0].faces.at(0).texture.name,
                      "minecraft:block/t" + std::to_string(i));
        }
        const auto line = resolver.refused_files().find(model_path("block/m" + std::to_string(i)));
        ASSERT_NE(line, resolver.refused_files().end());
        // The ending of the line tells the player which of the two outcomes applies: the game's
        // own model, or a flat colour.
        EXPECT_TRUE(line->second.ends_with(jar_copy ? "oyunun kendi modeliyle çizilecek."
                                                    : "blok düz renkle, eşya eksik model olarak "
                                                      "çizilecek."))
            << line->second;
    }
    // Exactly one line for each of the 48 files, although eight layer stacks were read side by
    // side.
    EXPECT_EQ(resolver.refused_files().size(), 48u);
    EXPECT_TRUE(resolver.broken_pack_files().empty());
    EXPECT_TRUE(resolver.unreadable_models().empty());
}

}  // namespace
}  // namespace client::render
