// Parent chains, display transforms and their matrices, and element quads.
#include "client/items/element_quads.hpp"
#include "client/items/icon_model.hpp"
#include "client/items/item_model_set.hpp"
#include "client/items/model_resolution.hpp"
#include "client/items/tests/memory_source.hpp"
#include "client/render/blocks/model_resolver.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>
#include <string>
#include <utility>

namespace client::items {
namespace {

// Checks how a JSON model becomes something drawable, step by step: a parent chain is merged into
// one resolved model, its display entries become matrices, and its elements become quads with
// packed normals and tints. The tests build small model tables in memory from JSON text, resolve
// one id and compare the result with values worked out by hand. Ids and parents are normalized
// when a table is built, because the chain walk looks parents up by their full id. The last test
// feeds one texture chain to three separate readers and expects them to stop at the same length.
ModelTable table_of(std::initializer_list<std::pair<std::string, std::string>> models) {
    ModelTable table;
    for (const auto& [id, json] : models) {
        auto parsed = parse_model_json(json);
        EXPECT_TRUE(parsed) << id << ": " << (parsed ? "" : parsed.error().display());
        if (parsed->parent) parsed->parent = normalize_model_id(*parsed->parent);
        table.emplace(normalize_model_id(id), std::move(*parsed));
    }
    return table;
}

// Compares by component with a tolerance of 1e-5, since turned points carry rounding from sine and
// cosine; the label tells apart checks that share this helper.
void expect_near(Float3 a, Float3 b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-5f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-5f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-5f) << what;
}

TEST(ModelResolution, Chains) {
    // The extra members are pasted straight after b's parent, so the argument must be empty or
    // begin with a comma.
    const auto generated_chain = [](const std::string& b_members) {
        return table_of({{"item/a", R"({"parent":"item/b"})"},
                         {"item/b", R"({"parent":"minecraft:item/generated")" + b_members + "}"},
                         {"item/generated", R"({"parent":"builtin/generated"})"}});
    };
    {
        // No model in this chain has elements and its last parent is builtin/generated, so the
        // result is generated and no model owns elements.
        const ResolvedModel r = resolve_model_chain(generated_chain(""), "minecraft:item/a");
        EXPECT_TRUE(r.generated);
        EXPECT_FALSE(r.elements_owner);
    }
    {
        // An empty elements list still counts as elements: b becomes the owner, and the generated
        // root further up no longer decides the kind.
        const ResolvedModel r =
            resolve_model_chain(generated_chain(R"(,"elements":[])"), "minecraft:item/a");
        EXPECT_FALSE(r.generated);
        EXPECT_EQ(r.elements_owner, "minecraft:item/b");
    }
    {
        // Forty models, each naming a texture of its own: only 32 are consulted.
        ModelTable table;
        // Model m0 names t0 and has m1 as parent, and so on. Thirty-two models are m0 to m31, so
        // t31 is the last texture merged and t32 is the first left out. The ids are written in
        // full because this loop bypasses table_of.
        for (int i = 0; i < 40; ++i) {
            RawModel m;
            m.parent = "minecraft:m" + std::to_string(i + 1);
            m.textures["t" + std::to_string(i)] = {"x"};
            table.emplace("minecraft:m" + std::to_string(i), std::move(m));
        }
        const ResolvedModel r = resolve_model_chain(table, "minecraft:m0");
        EXPECT_TRUE(r.textures.contains(std::string_view("t31")));
        EXPECT_FALSE(r.textures.contains(std::string_view("t32")));
    }
    {
        // Two models that are each other's parent must still resolve. The nearer model wins a name
        // both define, so x comes from a, while y is inherited from b.
        const ModelTable cycle =
            table_of({{"a", R"({"parent":"b","textures":{"x":"item/a"}})"},
                      {"b", R"({"parent":"a","textures":{"x":"item/b","y":"item/c"}})"}});
        const ResolvedModel r = resolve_model_chain(cycle, "minecraft:a");
        EXPECT_EQ(r.textures.at("x"), "minecraft:item/a");
        EXPECT_EQ(r.textures.at("y"), "minecraft:item/c");
    }
}

TEST(ModelResolution, DisplaySlots) {
    {
        // The child gives a right-hand transform and the parent a left-hand one. The child's entry
        // fills both hands before the parent is considered, so the parent's 9, 9, 9 shows up
        // nowhere.
        const ResolvedModel r = resolve_model_chain(
            table_of(
                {{"child",
                  R"({"parent":"parent","display":{"firstperson_righthand":{"rotation":[1,2,3]}}})"},
                 {"parent", R"({"display":{"firstperson_lefthand":{"rotation":[9,9,9]}}})"}}),
            "minecraft:child");
        ASSERT_TRUE(r.display[2] && r.display[3] && r.firstperson_left && r.firstperson_right);
        EXPECT_EQ(r.display[2]->rotation, (Float3{1, 2, 3}));
        EXPECT_EQ(r.display[3]->rotation, (Float3{1, 2, 3}));
        // The separate first-person fields must agree with the slots: 2 is the left hand and 3 the
        // right.
        EXPECT_EQ(*r.firstperson_left, *r.display[2]);
        EXPECT_EQ(*r.firstperson_right, *r.display[3]);
    }
    {
        // The same fallback works for an inherited entry: a right-hand transform found on the
        // parent serves both third-person slots, while a slot that no model names stays empty.
        const ResolvedModel r = resolve_model_chain(
            table_of({{"child", R"({"parent":"parent"})"},
                      {"parent", R"({"display":{"thirdperson_righthand":{"rotation":[4,5,6]}}})"}}),
            "minecraft:child");
        ASSERT_TRUE(r.display[0] && r.display[1]);
        EXPECT_EQ(r.display[0]->rotation, (Float3{4, 5, 6}));
        EXPECT_FALSE(r.display[5]);
    }
    {
        // Translations are limited and then divided by 16: 100 comes out as 5, which is 80 / 16,
        // and 8 as 0.5. Scales are limited to 4 in either direction and not divided, so 10 gives 4
        // and 0.5 stays.
        const ResolvedModel r = resolve_model_chain(
            table_of(
                {{"m",
                  R"({"display":{"gui":{"translation":[100,-100,8],"scale":[10,-10,0.5]}}})"}}),
            "minecraft:m");
        ASSERT_TRUE(r.display[5]);
        EXPECT_EQ(r.display[5]->translation, (Float3{5, -5, 0.5f}));
        EXPECT_EQ(r.display[5]->scale, (Float3{4, -4, 0.5f}));
    }
}

TEST(ModelResolution, TextureReferences) {
    // References are followed after the chain is merged. layer0 goes through all to item/x; a and
    // b point at each other and end empty; lost points at an undefined name and ends empty too.
    // The child's mine hides the parent's even though it leads nowhere.
    const ResolvedModel r = resolve_model_chain(
        table_of(
            {{"child",
              R"({"parent":"parent","textures":{"layer0":"#all","all":"item/x","a":"#b","b":"#a",)"
              R"("lost":"#nothing","other":"other:block/y","mine":"#gone"}})"},
             {"parent", R"({"textures":{"mine":"item/parent","kept":"block/k"}})"}}),
        "minecraft:child");
    const std::pair<std::string, std::string> expected[] = {{"layer0", "minecraft:item/x"},
                                                            {"all", "minecraft:item/x"},
                                                            {"a", ""},
                                                            {"b", ""},
                                                            {"lost", ""},
                                                            {"other", "other:block/y"},
                                                            {"mine", ""},
                                                            {"kept", "minecraft:block/k"}};
    for (const auto& [name, id] : expected) EXPECT_EQ(r.textures.at(name), id) << name;
    // Names that do not resolve stay in the map with an empty id, so the count includes them and a
    // caller has to test for the empty string.
    EXPECT_EQ(r.textures.size(), std::size(expected));
}

TEST(ModelResolution, Matrices) {
    // A transform left at its defaults must give the same matrix as a slot with no transform.
    const Mat4 none = display_transform_matrix({}, false);
    EXPECT_EQ(none, default_display_matrix());

    // Turned about y by 90 degrees: +x goes to -z; mirrored, to +z.
    DisplayTransform turn;
    turn.rotation = {0, 90, 0};
    const Mat4 plain = display_transform_matrix(turn, false);
    const Mat4 mirrored = display_transform_matrix(turn, true);
    expect_near(plain.transform_vector({1, 0, 0}), {0, 0, -1}, "plain");
    expect_near(mirrored.transform_vector({1, 0, 0}), {0, 0, 1}, "mirrored");
    // The unit box stays centred on the origin.
    expect_near(plain.transform_point({0.5f, 0.5f, 0.5f}), {0, 0, 0}, "centre");

    // A scale of zero collapses the model to one point, so whatever goes in, the translation alone
    // comes out.
    DisplayTransform flat;
    flat.translation = {0.25f, 1, -2};
    flat.scale = {0, 0, 0};
    for (const Float3 p : {Float3{0, 0, 0}, Float3{1, 1, 1}, Float3{0.3f, 7, -4}})
        expect_near(display_transform_matrix(flat, false).transform_point(p), {0.25f, 1, -2},
                    "flat");
    // Mirroring moves the other way along x.
    expect_near(display_transform_matrix(flat, true).transform_point({}), {-0.25f, 1, -2},
                "flat mirrored");

    // Rotation order: z first, then y, then x.
    DisplayTransform xz;
    // With z first, +x turns to +y and the x turn then takes it to +z. The other way round, the x
    // turn would leave +x alone and the result would be +y.
    xz.rotation = {90, 0, 90};
    expect_near(display_transform_matrix(xz, false).transform_vector({1, 0, 0}), {0, 0, 1},
                "order");

    ResolvedModel model;
    model.display[5] = turn;
    // Empty slots are carried over as not present instead of being dropped, so the indices of the
    // set match those of the resolved model.
    const DisplaySet set = display_set_from_transforms(model, false);
    EXPECT_TRUE(set[5].present);
    EXPECT_FALSE(set[0].present);
    EXPECT_EQ(set[5].matrix, plain);

    // An id without a namespace falls under minecraft. The first colon alone separates the
    // namespace, so later colons stay in the path.
    EXPECT_EQ(model_file_path("item/stick"), "assets/minecraft/models/item/stick.json");
    EXPECT_EQ(texture_file_path("pack:a/b"), "assets/pack/textures/a/b.png");
    EXPECT_EQ(texture_file_path("a:b:c"), "assets/a/textures/b:c.png");
}

// The table is passed twice because the resolved model names the owner of the elements, whose JSON
// is still in the table.
std::vector<ModelQuad> quads_of(const std::string& model_json) {
    const ModelTable table = table_of({{"m", model_json}});
    return model_element_quads(table, resolve_model_chain(table, "minecraft:m"));
}

// Faces and rotation are pasted in as raw JSON. A rotation must bring its own leading comma and
// key, and the faces can refer to the one texture variable, t.
std::string cube(const std::string& from, const std::string& to, const std::string& faces,
                 const std::string& rotation = "") {
    return R"({"textures":{"t":"block/t"},"elements":[{"from":)" + from + R"(,"to":)" + to +
           rotation + R"(,"faces":)" + faces + "}]}";
}

const std::string all_faces =
    R"({"down":{"texture":"#t"},"up":{"texture":"#t"},"north":{"texture":"#t"},"south":{"texture":"#t"},"west":{"texture":"#t"},"east":{"texture":"#t"}})";

// Bytes 0 to 2 of the packed word hold the normal's x, y and z as signed values, and byte 3 holds
// the tint index, so i must lie in 0 to 3.
std::uint8_t normal_byte(const ModelVertex& v, int i) {
    return static_cast<std::uint8_t>(v.packed >> (8 * i));
}

TEST(ElementQuads, CubesAndFlatElements) {
    const auto full = quads_of(cube("[0,0,0]", "[16,16,16]", all_faces));
    ASSERT_EQ(full.size(), 6u);
    // Quads come out in the order down, up, north, south, west, east, and a unit normal is stored
    // as 127 or -127.
    const std::array<std::array<std::int8_t, 3>, 6> normals{
        {{0, -127, 0}, {0, 127, 0}, {0, 0, -127}, {0, 0, 127}, {-127, 0, 0}, {127, 0, 0}}};
    for (std::size_t f = 0; f < 6; ++f) {
        EXPECT_EQ(full[f].texture, "minecraft:block/t");
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_EQ(
                static_cast<std::int8_t>(normal_byte(full[f].vertices[0], static_cast<int>(i))),
                normals[f][i]);
        EXPECT_EQ(normal_byte(full[f].vertices[0], 3), 0xFF);
        for (const ModelVertex& v : full[f].vertices) {
            EXPECT_TRUE(v.u == 0 || v.u == 1) << f;
            EXPECT_TRUE(v.v == 0 || v.v == 1) << f;
        }
    }
    // The south face: corners and texture as the table gives them.
    const auto& south = full[3].vertices;
    // The packed word is taken from the vertex itself, so this line checks position and texture
    // coordinates; the next one also shows that opposite corners share the same normal and tint.
    EXPECT_EQ(south[0], (ModelVertex{0, 1, 1, 0, 0, south[0].packed}));
    EXPECT_EQ(south[2], (ModelVertex{1, 0, 1, 1, 1, south[0].packed}));

    // The box has no depth along z, so the four side faces have no area and are left out; north
    // and south remain, in that order.
    const auto flat = quads_of(cube("[0,0,8]", "[16,16,8]", all_faces));
    ASSERT_EQ(flat.size(), 2u);
    EXPECT_EQ(static_cast<std::int8_t>(normal_byte(flat[0].vertices[0], 2)), -127);
    EXPECT_EQ(static_cast<std::int8_t>(normal_byte(flat[1].vertices[0], 2)), 127);

    // Default rectangles from the box: a small box's north face.
    const auto small = quads_of(cube("[2,3,4]", "[10,12,14]", R"({"north":{"texture":"t"}})"));
    ASSERT_EQ(small.size(), 1u);
    EXPECT_FLOAT_EQ(small[0].vertices[0].u, 6 / 16.0f);   // 16 - to.x
    EXPECT_FLOAT_EQ(small[0].vertices[0].v, 4 / 16.0f);   // 16 - to.y
    EXPECT_FLOAT_EQ(small[0].vertices[2].u, 14 / 16.0f);  // 16 - from.x
    EXPECT_FLOAT_EQ(small[0].vertices[2].v, 13 / 16.0f);  // 16 - from.y
    EXPECT_EQ(small[0].texture, "minecraft:block/t");
}

TEST(ElementQuads, FaceRotationTintAndTexture) {
    struct Row {
        std::int32_t rotation;
        std::array<float, 2> vertex0, vertex3;
    };
    // uv (2, 4, 10, 14): c0 (2, 4), c1 (2, 14), c2 (10, 14), c3 (10, 4).
    const Row rows[] = {
        {0, {2, 4}, {10, 4}},     {90, {2, 14}, {2, 4}}, {450, {2, 14}, {2, 4}},
        {-90, {10, 4}, {10, 14}}, {45, {2, 4}, {10, 4}}, {270, {10, 4}, {10, 14}},
    };
    for (const Row& row : rows) {
        // The rectangle goes in as sixteenths of the texture and comes out as fractions, hence the
        // factor of 16 in the checks.
        const auto q = face_quad({0, 0, 0}, {16, 16, 16}, 1, {2, 4, 10, 14}, row.rotation, -1);
        EXPECT_FLOAT_EQ(q[0].u * 16, row.vertex0[0]) << row.rotation;
        EXPECT_FLOAT_EQ(q[0].v * 16, row.vertex0[1]) << row.rotation;
        EXPECT_FLOAT_EQ(q[3].u * 16, row.vertex3[0]) << row.rotation;
        EXPECT_FLOAT_EQ(q[3].v * 16, row.vertex3[1]) << row.rotation;
    }
    // Negative tints become 0xFF, meaning no tint, and larger ones are capped at 127, so a real
    // index cannot be mistaken for that marker.
    for (const auto& [tint, byte] : std::initializer_list<std::pair<int, int>>{
             {-1, 0xFF}, {-200, 0xFF}, {3, 3}, {127, 127}, {200, 127}})
        EXPECT_EQ(face_quad({}, {16, 16, 16}, 0, {0, 0, 16, 16}, 0, tint)[0].packed >> 24,
                  static_cast<std::uint32_t>(byte));

    const auto named = quads_of(
        cube("[0,0,0]", "[16,16,16]",
             R"({"up":{"texture":"#t"},"down":{"texture":"t"},"north":{"texture":"#missing"}})"));
    // A face whose texture does not resolve is not drawn, so it has no quad.
    ASSERT_EQ(named.size(), 2u);
    EXPECT_EQ(named[0].texture, "minecraft:block/t");
    EXPECT_EQ(named[1].texture, "minecraft:block/t");
}

TEST(ElementQuads, ElementRotation) {
    const std::string south = R"({"south":{"texture":"#t"}})";
    // Follows corner 0 of a south face lying at z = 16, which is (0, 1, 1) when nothing is turned.
    // The at(0) call throws if the face produced no quad.
    const auto first_corner = [&](const std::string& rotation) {
        const auto q =
            quads_of(cube("[0,0,16]", "[16,16,16]", south, R"(,"rotation":)" + rotation));
        return Float3{q.at(0).vertices[0].x, q[0].vertices[0].y, q[0].vertices[0].z};
    };
    // Not turned: two axes, and any rotation without an origin.
    for (const std::string r : {R"({"axis":"xy","angle":90,"origin":[0,0,0]})",
                                R"({"axis":"x","angle":90})", R"({"x":90})"})
        EXPECT_EQ(first_corner(r), (Float3{0, 1, 1})) << r;
    // Turned by nothing: an axis without an angle, and no angle at all.
    for (const std::string r : {R"({"axis":"x","origin":[0,0,0]})", R"({"origin":[0,0,0]})"})
        expect_near(first_corner(r), {0, 1, 1}, r.c_str());
    // (0, 1, 1) about x by 90 is (0, -1, 1), whether the axis is written in
    // capitals or the turn in the three-angle form.
    for (const std::string r :
         {R"({"axis":"x","angle":90,"origin":[0,0,0]})",
          R"({"axis":"X","angle":90,"origin":[0,0,0]})", R"({"x":90,"origin":[0,0,0]})"})
        expect_near(first_corner(r), {0, -1, 1}, r.c_str());
    // About the centre, (0, 1, 1) lies at offset (0.5, 0.5) in y and z; a quarter turn makes that
    // (-0.5, 0.5), which is (0, 0, 1) again in the box.
    expect_near(first_corner(R"({"axis":"x","angle":90,"origin":[0,8,8]})"), {0, 0, 1}, "centre");

    // Rescaled: x and z stretched by 1 / cos 22.5 about the origin; at 90 degrees nothing.
    const auto q =
        quads_of(cube("[16,0,0]", "[16,16,16]", R"({"east":{"texture":"#t"}})",
                      R"(,"rotation":{"axis":"y","angle":22.5,"rescale":true,"origin":[0,0,0]})"));
    ASSERT_EQ(q.size(), 1u);
    const float a = 22.5f * 0.017453292f;
    const Float3 p{q[0].vertices[3].x, q[0].vertices[3].y, q[0].vertices[3].z};  // (1, 1, 0) turned
    // The turn alone gives x = cos a and z = -sin a; dividing by cos a brings x back to 1 and z to
    // about -0.414. The height stays at 1 because y is the axis.
    expect_near(p, {std::cos(a) / std::cos(a), 1, -std::sin(a) / std::cos(a)}, "rescale");
    // The normal stays the face's own direction.
    EXPECT_EQ(q[0].vertices[0].packed & 0xFFFFFF, 127u);
    // At 90 degrees the cosine is zero and 1 / cos has no usable value, so the corner must come
    // out as turned, without any stretching.
    const auto right =
        quads_of(cube("[16,0,0]", "[16,16,16]", R"({"east":{"texture":"#t"}})",
                      R"(,"rotation":{"axis":"y","angle":90,"rescale":true,"origin":[0,0,0]})"));
    expect_near({right.at(0).vertices[3].x, right[0].vertices[3].y, right[0].vertices[3].z},
                {0, 1, -1}, "quarter");
}

// A chain of '#' references is followed as far on every road that reads
// model files: the held items, the icons and the block bake each resolve
// a face through 32 lookups and give up on 33.
TEST(ModelResolution, TextureChainsEndAtOneLengthOnEveryRoad) {
    // One length on each side of the limit. The names run from t0 to t(lookups - 1), each pointing
    // at the next, and the last holds a real id, so reaching it takes exactly that many lookups.
    for (const std::size_t lookups : {std::size_t{32}, std::size_t{33}}) {
        std::map<std::string, std::string> chain;
        for (std::size_t i = 0; i + 1 < lookups; ++i)
            chain["t" + std::to_string(i)] = "#t" + std::to_string(i + 1);
        chain["t" + std::to_string(lookups - 1)] = "block/end";
        const bool reaches = lookups <= resources::max_texture_references;

        std::string textures;
        for (const auto& [name, value] : chain)
            textures += (textures.empty() ? "" : ",") + ("\"" + name + "\":\"" + value + "\"");
        const std::string model = R"({"textures":{)" + textures +
                                  R"(},"elements":[{"from":[0,0,0],"to":[16,16,16],)"
                                  R"("faces":{"south":{"texture":"#t0"}}}]})";
        const ModelTable table = table_of({{"item/chain", model}});
        const auto held =
            model_element_quads(table, resolve_model_chain(table, "minecraft:item/chain"));
        // A chain that is too long leaves the face without a texture, so the quad is missing from
        // the result instead of the load failing.
        EXPECT_EQ(held.size(), reaches ? 1u : 0u) << lookups;

        testing::MemorySource files;
        files.model("item/chain", model);
        const auto icon = load_gui_item_model("minecraft:item/chain", files);
        ASSERT_TRUE(icon);
        EXPECT_EQ(icon->quads.size(), reaches ? 1u : 0u) << lookups;

        std::vector<resources::RawTexture> raw;
        // The map below keeps pointers into this vector, so room is reserved first; growing it
        // later would move the entries and leave those pointers dangling.
        raw.reserve(chain.size());
        render::TextureMap block;
        for (const auto& [name, value] : chain)
            block[name] = &raw.emplace_back(resources::RawTexture{value});
        // The block resolver reports giving up differently: it returns a texture with the name
        // quenk:missing instead of dropping the face.
        EXPECT_EQ(render::resolve_texture_variable(block, "#t0").name != "quenk:missing", reaches)
            << lookups;
    }
}

}  // namespace
}  // namespace client::items
