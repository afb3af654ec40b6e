/*
 * Checks how block model JSON becomes RawModel records, how a model file is found through the jar
 * and the packs above it, and what happens to one with too many elements. The record tests run
 * read_raw_model on bare text and compare whole records or error texts. The file tests write zips
 * into a temporary directory, build layers from them and read through those, with a ModelRefusals
 * object that carries refusals and warnings from one read to the next. The last test runs the
 * element count scan alone, on text that need not be well formed.
 */
#include "client/resources/block_model.hpp"

#include "client/resources/layers.hpp"
#include "client/resources/tests/fixtures.hpp"
#include "client/resources/tests/model_writer.hpp"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <cmath>
#include <limits>

namespace client::resources {
namespace {

// Sets `to` and leaves the rest at the record's defaults. The tests compare it with text that
// writes `from` as zeros and omits shade, rotation and faces, so a changed default in RawElement
// shows up as a mismatch.
RawElement cube_element() {
    RawElement e;
    e.to = {16, 16, 16};
    return e;
}

RawModel with_element(RawElement e) {
    RawModel m;
    m.elements = std::vector<RawElement>{std::move(e)};
    return m;
}

// The face is stored under `north`, and faces compare by name as well as content, so JSON matched
// against this builder has to use the same key.
RawModel with_face(RawFace f) {
    RawElement e = cube_element();
    e.faces.emplace("north", std::move(f));
    return with_element(std::move(e));
}

RawModel with_rotation(RawRotation r) {
    RawElement e = cube_element();
    e.rotation = std::move(r);
    return with_element(std::move(e));
}

RawModel with_textures(std::map<std::string, RawTexture, std::less<>> t) {
    RawModel m;
    m.textures = std::move(t);
    return m;
}

// Whole records are compared, so a field the text leaves out is checked too, against its default.
TEST(BlockModelRecords, Accepted) {
    const std::string cube = R"("from":[0,0,0],"to":[16,16,16])";
    const auto element = [&](std::string more) {
        return R"({"elements":[{)" + cube + more + "}]}";
    };
    RawModel parent_only;
    parent_only.parent = "block/cube";
    // A list that is present but empty is set explicitly, unlike the record expected for `{}`,
    // where `elements` is left alone.
    RawModel empty_elements;
    empty_elements.elements = std::vector<RawElement>{};
    // Coordinates have neither a range nor an order at this stage: 1000 and -20 are kept, and `to`
    // may lie below `from`, as 40, -20, 0 does against 0, 0.5, 1000 on two axes.
    RawElement unlimited;
    unlimited.from = {0, 0.5f, 1000};
    unlimited.to = {40, -20, 0};
    RawElement unshaded = cube_element();
    unshaded.shade = false;
    // Face names are kept as written and are case sensitive, so `north` and `North` stay two
    // entries. Folding the case would lose one of them.
    RawElement two_faces = cube_element();
    two_faces.faces.emplace("north", RawFace{.texture = "#n"});
    two_faces.faces.emplace("North", RawFace{.texture = "#N"});

    // Unknown keys such as display are skipped whatever they hold. A record may also be written as
    // an array of its fields in order, with null for an optional one. A texture name given twice
    // keeps the last value, block/dirt, because textures are a map; a record's own field given
    // twice is an error in the Refused test. The first flag of a texture tells the object form
    // from a plain string: it is true for `#g` although that object has no force_translucent.
    const std::pair<std::string, RawModel> cases[] = {
        {"{}", {}},
        {R"({"parent":null})", {}},
        {R"( {"display":{"gui":[1,2]},"gui_light":"side","ambientocclusion":false} )", {}},
        {R"({"parent":"block/cube"})", parent_only},
        {R"({"elements":[]})", empty_elements},
        {R"([null, {}, null])", {}},
        {element(""), with_element(cube_element())},
        {R"({"elements":[{"from":[0,0.5,1e3],"to":[40,-20,0]}]})", with_element(unlimited)},
        {element(R"(,"shade":false)"), with_element(unshaded)},
        {R"({"elements":[[[0,0,0],[16,16,16],null]]})", with_element(cube_element())},
        {element(R"(,"rotation":{"axis":"y","angle":45})"),
         with_rotation(RawRotation{.axis = "y", .angle = 45})},
        {element(R"(,"rotation":{"x":90})"), with_rotation(RawRotation{.x = 90})},
        {element(R"(,"rotation":{"origin":[1,2,3],"z":-22.5,"rescale":true})"),
         with_rotation(RawRotation{.origin = {1, 2, 3}, .z = -22.5f, .rescale = true})},
        {element(R"(,"faces":{"north":{"texture":"#side"}})"), with_face({.texture = "#side"})},
        {element(R"(,"faces":{"north":{"texture":"side","tintindex":-1,"cullface":"up",
                    "rotation":90,"uv":[0,1,2,3]}})"),
         with_face({.uv = std::array<float, 4>{0, 1, 2, 3},
                    .texture = "side",
                    .cullface = "up",
                    .rotation = 90,
                    .tintindex = -1})},
        {element(R"(,"faces":{"north":{"texture":"#n"},"North":{"texture":"#N"}})"),
         with_element(two_faces)},
        {R"({"textures":{"all":"block/stone","all":"block/dirt"}})",
         with_textures({{"all", {"block/dirt"}}})},
        {R"({"textures":{"g":{"sprite":"block/glass","force_translucent":true}}})",
         with_textures({{"g", {"block/glass", true, true}}})},
        {R"({"textures":{"g":{"sprite":"#g","other":[1,{"x":2}]}}})",
         with_textures({{"g", {"#g", true, false}}})},
    };
    // ASSERT leaves the test at the first text that is refused, because the comparison after it
    // dereferences the result.
    for (const auto& [text, expected] : cases) {
        auto model = read_raw_model(text);
        ASSERT_TRUE(model) << text << ": " << model.error().display();
        EXPECT_EQ(*model, expected) << text;
    }
}

// A float field takes the nearest f32 down to the smallest subnormal, and
// refuses a number whose nearest f32 is infinite, wherever the field is,
// naming the number's last character.
TEST(BlockModelRecords, FloatsMustFitAnF32) {
    // Doubled braces print as single ones in fmt, and the one plain pair takes the number. It then
    // starts at column 23, so the four characters of 1e39 end at column 26, the position the error
    // has to give.
    const auto from = [](std::string_view x) {
        return fmt::format(R"({{"elements":[{{"from":[{},0,0],"to":[0,0,0]}}]}})", x);
    };
    // The smallest subnormal is about 1.4e-45, so 1.5e-45 rounds to it, while 1e-50 is far below
    // half of it and becomes zero. Underflow is thus accepted and only overflow is refused.
    const std::pair<std::string_view, float> fit[] = {
        {"3.4028235e38", std::numeric_limits<float>::max()},
        {"-3.40282356e38", -std::numeric_limits<float>::max()},  // just short of halfway to 2^128
        {"1.5e-45", std::numeric_limits<float>::denorm_min()},
        {"1e-50", 0.0f},
        {"16", 16.0f},
    };
    for (const auto& [text, value] : fit) {
        auto model = read_raw_model(from(text));
        ASSERT_TRUE(model) << text << ": " << model.error().display();
        EXPECT_EQ(model->elements->front().from[0], value) << text;
    }
    // -0.0 compares equal to 0.0, so the table's EXPECT_EQ could not see a lost sign; signbit can.
    auto negative_zero = read_raw_model(from("-0.0"));
    ASSERT_TRUE(negative_zero);
    EXPECT_TRUE(std::signbit(negative_zero->elements->front().from[0]));

    // This prefix is 60 characters long and the texture with its comma takes 15 more. `"uv":[0,0,`
    // adds 10 and 3e104 five, which ends at column 90; `"rotation":` adds 11 and 1e39 four, which
    // ends there too. A change to the prefix shifts both expected columns.
    const std::string face = R"({"elements":[{"from":[0,0,0],"to":[16,16,16],"faces":{"up":{)";
    const std::pair<std::string, std::string> refused[] = {
        {from("1e39"), "invalid value: floating point `1e39`, expected f32 at line 1 column 26"},
        {from("-3.4028235677973366e38"),  // halfway rounds to the even neighbour, the infinity
         "invalid value: floating point `-3.4028235677973366e38`, expected f32 at line 1 column "
         "44"},
        {face + R"("texture":"#a","uv":[0,0,3e104,16]}}}]})",
         "invalid value: floating point `3e104`, expected f32 at line 1 column 90"},
        {face + R"("texture":"#a","rotation":1e39}}}]})",
         "invalid value: floating point `1e39`, expected f32 at line 1 column 90"},
        {R"({"elements":[{"from":[0,0,0],"to":[0,0,0],"rotation":{"angle":-1e39}}]})",
         "invalid value: floating point `-1e39`, expected f32 at line 1 column 67"},
        {R"({"elements":[[[0,0,0],[0,0,1e39],null]]})",
         "invalid value: floating point `1e39`, expected f32 at line 1 column 31"},
    };
    // The full text is compared here, position included, since the column is part of what this
    // test pins down.
    for (const auto& [text, message] : refused) {
        auto model = read_raw_model(text);
        ASSERT_FALSE(model) << text;
        EXPECT_EQ(model.error().display(), message) << text;
    }
}

TEST(BlockModelRecords, Refused) {
    const std::string cube = R"("from":[0,0,0],"to":[16,16,16])";
    const auto element = [&](std::string more) {
        return R"({"elements":[{)" + cube + more + "}]}";
    };
    // With the object around it, 127 brackets make 128 levels of nesting, which is already
    // refused. Both texts that use it put it under a key the reader skips, so skipped values count
    // towards the depth as well.
    std::string deep;
    for (int i = 0; i < 127; ++i) deep += "[";
    // A count that is too short is reported by its length, but one too many gives trailing
    // characters, as the uv lists of three and five values show. The integer field takes neither
    // 1.0 nor 2147483648, one past the largest i32. Faults inside a texture value, be it a missing
    // sprite, a repeated key or a wrong type, share the single raw_texture_mismatch text; only the
    // recursion limit comes through under its own name.
    const std::pair<std::string, std::string> cases[] = {
        {R"({"textures":null})", "invalid type: null, expected a map at line 1 column 16"},
        {element(R"(,"shade":null)"), "invalid type: null, expected a boolean"},
        {element(R"(,"shade":"false")"), "invalid type: string \"false\", expected a boolean"},
        {R"({"elements":[{"to":[16,16,16]}]})", "missing field `from`"},
        {element(R"(,"faces":{"up":{"uv":[0,0,16,16]}})"), "missing field `texture`"},
        {element(R"(,"faces":{"up":{"texture":"#a","tintindex":1.0}})"),
         "invalid type: floating point `1.0`, expected i32"},
        {element(R"(,"faces":{"up":{"texture":"#a","tintindex":2147483648}})"),
         "invalid value: integer `2147483648`, expected i32"},
        {element(R"(,"faces":{"up":{"texture":"#a","uv":[0,0,16]}})"),
         "invalid length 3, expected an array of length 4"},
        {element(R"(,"faces":{"up":{"texture":"#a","uv":[0,0,16,16,1]}})"), "trailing characters"},
        {R"({"elements":[{"from":[0,0,0],"to":[1,1,1],"from":[0,0,0]}]})",
         "duplicate field `from`"},
        {R"({"elements":[[[0,0,0],[16,16,16]]]})",
         "invalid length 2, expected struct RawElement with 5 elements"},
        {R"([null,{}])", "invalid length 2, expected struct RawModel with 3 elements"},
        {R"([null])", "invalid length 1, expected struct RawModel with 3 elements"},
        {R"([null,{},null,1])", "trailing characters"},
        {R"({"textures":{"a":{"force_translucent":true}}})", std::string(raw_texture_mismatch)},
        {R"({"textures":{"a":5}})", std::string(raw_texture_mismatch)},
        {R"({"textures":{"a":{"sprite":"x","sprite":"x"}}})", std::string(raw_texture_mismatch)},
        {R"({"textures":{"a":{"sprite":"x","force_translucent":1}}})",
         std::string(raw_texture_mismatch)},
        {R"({"textures":{"a":["block/stone"]}})", std::string(raw_texture_mismatch)},
        {R"({"elements":[],})", "trailing comma"},
        {R"({"elements":[)", "EOF while parsing a list"},
        {R"({} x)", "trailing characters"},
        {"\xEF\xBB\xBF{}", "expected value"},
        {"5", "invalid type: integer `5`, expected struct RawModel"},
        {R"({"display":)" + deep + std::string(127, ']') + "}", "recursion limit exceeded"},
        {R"({"textures":{"a":{"sprite":"x","skipped":)" + deep + std::string(127, ']') + "}}}",
         "recursion limit exceeded"},
    };
    for (const auto& [text, message] : cases) {
        auto model = read_raw_model(text);
        ASSERT_FALSE(model) << text;
        // Most entries give just the start of the message, so the position is not compared but
        // only required to exist.
        EXPECT_TRUE(model.error().display().starts_with(message))
            << text << ": " << model.error().display();
        EXPECT_TRUE(model.error().has_position()) << text;
    }
}

TEST(BlockModelFile, ReadThroughTheLayersAndToldApartByLayer) {
    testing::TempDir dir;
    const std::string models = "assets/minecraft/models/block/";
    // Both copies of dirt.json are faulty, each in its own way: the jar's is broken JSON, the
    // pack's has a number as parent. The error text therefore shows which of them was read.
    testing::write_file(dir / "jar.zip", testing::ZipWriter()
                                             .add(models + "stone.json", R"({"parent":"cube"})")
                                             .add(models + "dirt.json", R"({"elements":[}")")
                                             .finish());
    testing::write_file(
        dir / "pack.zip",
        testing::ZipWriter().add(models + "dirt.json", "{\n  \"parent\": 5}").finish());
    auto layers = build_resource_layers({dir / "jar.zip", {dir / "pack.zip"}, std::nullopt});
    ASSERT_TRUE(layers) << layers.error().display();
    ModelRefusals refusals;

    // The result has two levels: the outer one fails on an error, the inner one is empty when no
    // layer has the file. Both are checked before the model is used.
    auto stone = read_block_model_json(*layers, models + "stone.json", refusals);
    ASSERT_TRUE(stone && *stone);
    EXPECT_EQ((*stone)->parent, "cube");
    EXPECT_FALSE(layers->from_pack(models + "stone.json"));

    // A missing file is a success without a model, not an error.
    auto absent = read_block_model_json(*layers, models + "absent.json", refusals);
    ASSERT_TRUE(absent);
    EXPECT_FALSE(*absent);

    // The pack's copy covers the jar's.
    auto dirt = read_block_model_json(*layers, models + "dirt.json", refusals);
    ASSERT_FALSE(dirt);
    // The 5 is the thirteenth character of the second line, after two spaces, the quoted key, the
    // colon and a space. A file that cannot be parsed is an error even with another copy below it,
    // whereas one past the element budget gives way to the copy below.
    EXPECT_EQ(dirt.error().display(),
              "Oyun dosyası assets/minecraft/models/block/dirt.json okunamadı: invalid type: "
              "integer `5`, expected a string at line 2 column 13");
    EXPECT_TRUE(layers->from_pack(models + "dirt.json"));
}

// A model of `elements` full cubes without faces or textures.
std::string cubes(std::size_t elements) {
    return testing::Cubes(elements).faces({}, "", "").textures({}).json();
}

// A pack's 1.4 KB file of a thousand cubes would cost every block drawing
// it a thousand times a cube's faces: a model is refused past its budget,
// and with no copy below it nothing is read in its place.
TEST(BlockModelFile, ModelsBeyondTheElementBudgetAreRefused) {
    testing::TempDir dir;
    const std::string models = "assets/minecraft/models/block/";
    // The jar holds no models, so a refused pack model has nothing below it to fall back on.
    testing::write_file(dir / "jar.zip", testing::ZipWriter().add("version.json", "{}").finish());
    testing::write_file(dir / "pack.zip",
                        testing::ZipWriter()
                            .add(models + "fits.json", cubes(max_model_elements), true)
                            .add(models + "heavy.json", cubes(1000), true)
                            .finish());
    auto layers = build_resource_layers({dir / "jar.zip", {dir / "pack.zip"}, std::nullopt});
    ASSERT_TRUE(layers) << layers.error().display();
    std::vector<std::string> lines;
    // The callback gets a string_view, so each line is copied into a string that lasts until the
    // comparison at the end.
    ModelRefusals refusals([&](std::string_view line) { lines.emplace_back(line); });
    // A model with exactly max_model_elements cubes is accepted: the budget includes its last
    // element.
    auto fits = read_block_model_json(*layers, models + "fits.json", refusals);
    ASSERT_TRUE(fits && *fits);
    EXPECT_EQ((*fits)->elements->size(), max_model_elements);
    EXPECT_FALSE(refusals.stand_in(models + "fits.json"));
    // The second read must give the same empty result without a second warning, which the
    // comparison of `lines` with a single entry checks after the loop.
    for (int read = 0; read < 2; ++read) {
        auto heavy = read_block_model_json(*layers, models + "heavy.json", refusals);
        ASSERT_TRUE(heavy) << heavy.error().display();
        EXPECT_FALSE(*heavy);
    }
    // The refusal stays on record after the reads, so a later user can ask whether the path was
    // left without any copy.
    EXPECT_TRUE(refusals.without_copy(models + "heavy.json"));
    EXPECT_EQ(lines, std::vector<std::string>{
                         "Uyarı: Oyun dosyası assets/minecraft/models/block/heavy.json okunamadı: "
                         "modelin öğe sayısı 256 sınırını aşıyor; blok düz renkle, eşya eksik "
                         "model olarak çizilecek."});
}

// In place of a refused file the topmost copy below it within the budget
// is read, and the one warning names where it comes from: the jar, or the
// lower pack by its name.
TEST(ModelRefusals, TheCopyBelowAndItsOriginInTheWarning) {
    const std::string path = "assets/minecraft/models/block/stone.json";
    // With the budget at 256, the 300 cubes of `heavy` are past it, while `fits` sits exactly on
    // it. The three differ in length, so comparing the text read tells which copy it was.
    const std::string light = cubes(1), fits = cubes(max_model_elements), heavy = cubes(300);
    const std::string refusal =
        "Uyarı: Oyun dosyası assets/minecraft/models/block/stone.json okunamadı: modelin öğe "
        "sayısı 256 sınırını aşıyor; ";
    // Layers go from jar to lower to upper, and the upper copy is heavy in every case. With light,
    // heavy, heavy the search passes over the lower pack's copy as well and ends at the jar's,
    // still with one warning. `read` is the text that must come back, empty when no copy is within
    // the budget, and `ending` is the part of the warning that depends on the origin.
    const struct {
        const char* name;
        std::optional<std::string> jar, lower, upper;  // the copies: none where a layer has none
        std::optional<std::string> read;
        std::string ending;
    } cases[] = {
        {"the lower pack's", light, fits, heavy, fits,
         "alttaki lower.zip paketinin modeliyle çizilecek."},
        {"the jar's below two", light, heavy, heavy, light, "oyunun kendi modeliyle çizilecek."},
        {"the jar's past a pack without one", light, std::nullopt, heavy, light,
         "oyunun kendi modeliyle çizilecek."},
        {"a pack's over no jar's", std::nullopt, light, heavy, light,
         "alttaki lower.zip paketinin modeliyle çizilecek."},
        {"none", heavy, std::nullopt, heavy, std::nullopt,
         "blok düz renkle, eşya eksik model olarak çizilecek."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing::TempDir dir;
        // version.json goes into every archive, so a layer without a copy of the model is still a
        // zip with an entry in it.
        const auto write = [&](std::string_view name, const std::optional<std::string>& copy) {
            testing::ZipWriter zip;
            zip.add("version.json", "{}");
            if (copy) zip.add(path, *copy, true);
            testing::write_file(dir / name, zip.finish());
        };
        write("jar.zip", c.jar);
        write("lower.zip", c.lower);
        write("upper.zip", c.upper);
        auto layers = build_resource_layers(
            {dir / "jar.zip", {dir / "lower.zip", dir / "upper.zip"}, std::nullopt});
        ASSERT_TRUE(layers) << layers.error().display();
        std::vector<std::string> lines;
        ModelRefusals refusals([&](std::string_view line) { lines.emplace_back(line); });
        // Unlike read_block_model_json, this returns the bytes of the chosen file, so they can be
        // compared with the text that was written.
        const auto read = read_model_file(*layers, path, refusals);
        ASSERT_TRUE(read) << read.error().display();
        ASSERT_EQ(read->has_value(), c.read.has_value());
        if (c.read) {
            EXPECT_EQ(testing::to_string(**read), *c.read);
        }
        EXPECT_EQ(lines, std::vector<std::string>{refusal + c.ending});
    }
}

// Every use refuses a file past the budget from a scan of its text that
// stops one past the budget, before reading its elements.
TEST(ModelFile, ElementsPastTheBudgetAreFoundAsWritten) {
    // Joins n copies of the entry with commas: two of the default give `[{},{}]`, and zero gives
    // an empty list.
    const auto list = [](std::size_t n, std::string_view entry = "{}") {
        std::string out = "[";
        for (std::size_t i = 0; i < n; ++i) out += fmt::format("{}{}", i ? "," : "", entry);
        return out + "]";
    };
    const std::string over = list(max_model_elements + 1), fits = list(max_model_elements);
    // Only the model's own elements count, so a long list inside textures is ignored, as is one in
    // the array form's second place. The scan gives its answer at entry 257, which is why an
    // unfinished `{` after that changes nothing. In `[{},{` followed by more entries the fault
    // comes after one whole entry, so the text is not refused here.
    const struct {
        std::string text;
        bool refused;
    } cases[] = {
        {R"({"elements":)" + fits + "}", false},
        {R"({"elements":)" + over + "}", true},
        {R"({"elements":)" + list(max_model_elements + 1, "3") + "}", true},  // entries of any kind
        {R"({"parent":"x","textures":{"elements":)" + over + R"(},"elements":[]})", false},
        {R"({"elements":)" + over + R"(,"elements":[]})", true},  // a key twice: either list
        {R"({"elements":[],"elements":)" + over + "}", true},
        {R"(["item/x",{},)" + over + "]", true},  // the array form's third value
        {R"(["item/x",)" + over + "]", false},
        {R"({"elements":)" + over.substr(0, over.size() - 1) + ",{", true},  // faults past it
        {R"({"elements":[{},{)" + over.substr(1), false},  // a fault before it: the reader's
        // A member that is no list is passed over, and the scan goes on.
        {R"({"elements":{"a":1},"elements":)" + over + "}", true},
        {"not json " + over, false},  // left to the reader
    };
    // The texts run to hundreds of entries, so a failure prints only the first 60 characters.
    for (const auto& c : cases)
        EXPECT_EQ(lists_too_many_elements(c.text), c.refused) << c.text.substr(0, 60);
}

}  // namespace
}  // namespace client::resources
