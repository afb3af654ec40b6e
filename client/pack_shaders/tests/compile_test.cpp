/*
 * Runs small GLSL vertex and fragment pairs, held in memory, through the pack shader translation
 * and checks what comes out, with no GPU device involved. A pair goes into a FixtureFiles map,
 * translate hands its reader to translate_pack_pipeline, and a test then looks at the error text,
 * the use flags or the list of paths that were read. A pair can translate and still not suit its
 * pipeline, so the later tests pass both reflected interfaces to interface_mismatch with a vertex
 * layout and a sampler count. The last test skips GLSL and gives reflect_spirv raw words.
 */
#include "client/pack_shaders/compile.hpp"

#include "client/pack_shaders/pack_pipeline.hpp"
#include "client/pack_shaders/tests/fixture_pack.hpp"

#include <gtest/gtest.h>

namespace client::shaders {
namespace {

using testing::FixtureFiles;

const std::string core = "assets/minecraft/shaders/core/";

// A vertex and a fragment file under core/<name>.
FixtureFiles pair_of(std::string vertex, std::string fragment, std::string name = "gui") {
    // The default name "gui" matches the default id "core/gui" in translate, so a test that names
    // neither gets files that are found. A caller that changes one must change the other.
    FixtureFiles files;
    files.put(core + name + ".vsh", std::move(vertex));
    files.put(core + name + ".fsh", std::move(fragment));
    return files;
}

// Reads Position alone and writes nothing but gl_Position, so it can be paired with a fragment
// shader that has no inputs, and a failure then comes from the other stage.
const std::string plain_vertex =
    "#version 150\nin vec3 Position;\nvoid main() {\n    gl_Position = vec4(Position, 1.0);\n}\n";
const std::string plain_fragment =
    "#version 150\nout vec4 fragColor;\nvoid main() {\n    fragColor = vec4(1.0);\n}\n";

// One id serves both stages, so the pair must share a name and differ only in its extension. The
// define list is empty. The reader is the FixtureFiles object itself, so its reads list can be
// checked after the call.
tl::expected<TranslatedPipeline, ShaderError> translate(FixtureFiles& files,
                                                        std::string_view id = "core/gui",
                                                        platform::gpu::Features features = {}) {
    return translate_pack_pipeline(id, id, {}, files.reader(), features);
}

TEST(Compile, IdsNameTheirFiles) {
    EXPECT_EQ(shader_file_path("core/gui", ShaderStage::Vertex), core + "gui.vsh");
    EXPECT_EQ(shader_file_path("minecraft:core/text", ShaderStage::Fragment), core + "text.fsh");
    // An id without a namespace falls under minecraft, while "foo:" moves the whole path to
    // assets/foo.
    EXPECT_EQ(shader_file_path("foo:core/x", ShaderStage::Vertex), "assets/foo/shaders/core/x.vsh");
    FixtureFiles files = pair_of(plain_vertex, plain_fragment);
    ASSERT_TRUE(translate(files));
    // The exact list pins three things: the vertex file is asked for first, each file is read
    // once, and nothing else is read, as neither source has an import.
    EXPECT_EQ(files.reads, (std::vector<std::string>{core + "gui.vsh", core + "gui.fsh"}));
}

TEST(Compile, AFailedVertexStageStopsBeforeTheFragmentFile) {
    FixtureFiles files;
    // Only the fragment file exists, so the vertex lookup is the one that fails.
    files.put(core + "gui.fsh", plain_fragment);
    auto out = translate(files);
    ASSERT_FALSE(out);
    EXPECT_EQ(out.error().display(), "Shader dosyası yok: " + core + "gui.vsh");
    // The fragment path must be absent here even though that file could have been read.
    EXPECT_EQ(files.reads, (std::vector<std::string>{core + "gui.vsh"}));
}

TEST(Compile, EachStepsFailureNamesTheFile) {
    const std::string fsh = core + "gui.fsh";
    // Each row breaks the fragment stage at a different point, beside a vertex stage that is good:
    // a sampler name the rewrite does not know, a missing semicolon, a capability that default
    // features do not allow, and a source without main. The rewrite's message starts with the path
    // itself, the others wrap it in "Shader (...)".
    const struct {
        std::string fragment;
        std::string starts;
    } table[] = {
        {"#version 150\nuniform sampler2D Sampler9;\nvoid main() {}\n",
         fsh + ": Shader'da tanınmayan örnekleyici: Sampler9"},
        {"#version 150\nout vec4 fragColor;\nvoid main() {\n    fragColor = vec4(1.0)\n}\n",
         "Shader (" + fsh + ") okunamadı: glsl:"},
        {"#version 150\nout vec4 fragColor;\nvoid main() {\n    fragColor = "
         "vec4(gl_SampleID);\n}\n",
         "Shader (" + fsh +
             ") okunamadı: bu ekran kartında desteklenmeyen shader yeteneği SampleRateShading"},
        {"#version 150\nout vec4 fragColor;\nvoid helper() {}\n",
         "Shader (" + fsh + ") okunamadı: glsl:"},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.fragment);
        FixtureFiles files = pair_of(plain_vertex, row.fragment);
        auto out = translate(files);
        // This has to be an ASSERT, because error() may be called only when there is no value. A
        // failure leaves the test at once, so later rows do not run.
        ASSERT_FALSE(out);
        // Only the start is compared, since what follows "glsl:" is the GLSL compiler's own
        // wording.
        EXPECT_TRUE(out.error().display().starts_with(row.starts)) << out.error().display();
    }
}

TEST(Compile, OptionalCapabilitiesPassWhereTheDeviceHasThem) {
    FixtureFiles files = pair_of(plain_vertex,
                                 "#version 150\nout vec4 fragColor;\nvoid main() {\n    fragColor "
                                 "= vec4(gl_SampleID);\n}\n");
    // The same gl_SampleID shader is refused in the table above, so this one feature flag is what
    // decides the outcome.
    EXPECT_TRUE(translate(files, "core/gui", {.sample_rate_shading = true}));
}

TEST(Compile, UseFlagsFollowTheDeclarations) {
    FixtureFiles samplers =
        pair_of(plain_vertex,
                "#version 150\nuniform sampler2D Sampler0;\nuniform sampler2D Sampler2;\nout vec4 "
                "fragColor;\nvoid main() {\n    fragColor = texture(Sampler0, vec2(0.0));\n}\n");
    auto a = translate(samplers);
    ASSERT_TRUE(a) << a.error().display();
    // Sampler2 is declared but never sampled and still sets its flag. The index is the number in
    // the sampler's name, and the five entries not written out are false.
    EXPECT_EQ(a->uses_sampler, (std::array<bool, 8>{true, false, true}));
    EXPECT_EQ(a->uses_block, (std::array<bool, 5>{}));

    FixtureFiles blocks = pair_of(
        "#version 150\nuniform Projection {\n    mat4 ProjMat;\n};\nin vec3 Position;\nvoid "
        "main() {\n    gl_Position = ProjMat * vec4(Position, 1.0);\n}\n",
        "#version 150\nuniform Globals {\n    float GameTime;\n};\nout vec4 fragColor;\nvoid "
        "main() {\n    fragColor = vec4(1.0);\n}\n");
    auto b = translate(blocks);
    ASSERT_TRUE(b) << b.error().display();
    // The flags of both stages are merged: Projection comes from the vertex file and gives index
    // 1, Globals from the fragment file and gives index 2. Globals counts although GameTime is
    // never read.
    EXPECT_EQ(b->uses_block, (std::array<bool, 5>{false, true, true, false, false}));
    EXPECT_EQ(b->uses_sampler, (std::array<bool, 8>{}));
}

TEST(Compile, TheFixturePacksPipelinesTranslateAndFit) {
    // Expected flags per pipeline; entries left out are false. Blocks run in the order
    // DynamicTransforms, Projection, Globals, Fog, so text_background, whose files do not import
    // globals.glsl, has a gap at index 2. The see-through rows lack sampler 2 because the vertex
    // shaders drop it under IS_SEE_THROUGH.
    const struct {
        std::string_view id;
        std::array<bool, 5> blocks;
        std::array<bool, 8> samplers;
    } table[] = {
        {"pipeline/gui", {true, true}, {}},
        {"pipeline/gui_invert", {true, true}, {}},
        {"pipeline/gui_text_highlight", {true, true}, {}},
        {"pipeline/gui_textured", {true, true}, {true}},
        {"pipeline/gui_textured_premultiplied_alpha", {true, true}, {true}},
        {"pipeline/crosshair", {true, true}, {true}},
        {"pipeline/gui_text", {true, true, true, true}, {true}},
        {"pipeline/gui_text_grayscale", {true, true, true, true}, {true}},
        {"pipeline/text", {true, true, true, true}, {true, false, true}},
        {"pipeline/text_polygon_offset", {true, true, true, true}, {true, false, true}},
        {"pipeline/text_see_through", {true, true, true, true}, {true}},
        {"pipeline/text_background", {true, true, false, true}, {false, false, true}},
        {"pipeline/text_background_see_through", {true, true, false, true}, {}},
    };
    // A pipeline added to the shared list without a row here fails at this line.
    ASSERT_EQ(std::size(table), testing::gui_and_text_pipelines.size());
    FixtureFiles pack = testing::core_shader_pack();
    for (const auto& row : table) {
        SCOPED_TRACE(row.id);
        const auto info = pipeline_shader_info(row.id);
        ASSERT_TRUE(info);
        // The defines of the pipeline choose the #if branches, which is how several pipelines
        // share one pair of files and still expect different samplers.
        auto out = translate_pack_pipeline(info->vertex_shader, info->fragment_shader,
                                           info->defines, pack.reader(), {});
        ASSERT_TRUE(out) << out.error().display();
        EXPECT_EQ(out->uses_block, row.blocks);
        EXPECT_EQ(out->uses_sampler, row.samplers);
        const VertexLayout layout =
            vertex_format_elements(*vertex_format_by_name(info->vertex_format));
        EXPECT_EQ(interface_mismatch(out->vertex.module.interface, out->fragment.module.interface,
                                     info->sampler_count, layout),
                  std::nullopt);
    }
}

TEST(Compile, StagesThatDoNotFitThePipelineAreNamed) {
    // The table keeps pointers to these two layouts, so they must outlive the loop.
    const VertexLayout position_color =
        vertex_format_elements(*vertex_format_by_name("POSITION_COLOR"));
    const VertexLayout lightmap =
        vertex_format_elements(*vertex_format_by_name("POSITION_COLOR_LIGHTMAP"));
    // Writes one vec4 named colour, which gets location 0. A fragment input is matched to it by
    // name: one called colour shares location 0, while one called other gets location 1, which
    // nothing writes.
    const std::string colour_out =
        "#version 150\nin vec3 Position;\nout vec4 colour;\nvoid main() {\n    colour = "
        "vec4(1.0);\n"
        "    gl_Position = vec4(Position, 1.0);\n}\n";
    // UV2 sits at vertex input 4. POSITION_COLOR does not have it, and the lightmap format takes
    // it as ivec2 but not as vec2. Between the stages the component kind must agree, so ivec4
    // against vec4 fails, yet a vec2 may read the front of a vec4. The last row puts a storage
    // buffer at group 0 binding 1, where the pipeline has a uniform block.
    const struct {
        std::string vertex, fragment;
        const VertexLayout* layout;
        // Sampler slot n takes bindings 2n and 2n + 1 of group 1. With a count of 1 only bindings
        // 0 and 1 exist, so Sampler1 at binding 2 is reported.
        std::uint32_t samplers;
        // Empty means the stages fit the pipeline.
        std::optional<std::string> mismatch;
    } table[] = {
        {"#version 150\nin vec3 Position;\nin ivec2 UV2;\nvoid main() {\n    gl_Position = "
         "vec4(Position, float(UV2.x));\n}\n",
         plain_fragment, &position_color, 0, "köşe girdisi 4 bu köşe biçiminde yok"},
        {"#version 150\nin vec3 Position;\nin vec2 UV2;\nvoid main() {\n    gl_Position = "
         "vec4(Position, UV2.x);\n}\n",
         plain_fragment, &lightmap, 0, "köşe girdisi 4 köşe biçimindeki türüyle uyuşmuyor"},
        {"#version 150\nin vec3 Position;\nin ivec2 UV2;\nin vec4 Color;\nvoid main() {\n    "
         "gl_Position = vec4(Position, float(UV2.x)) * Color;\n}\n",
         plain_fragment, &lightmap, 0, std::nullopt},
        // Declared and unused: the driver does not ask for it.
        {"#version 150\nin vec3 Position;\nin vec2 UV0;\nvoid main() {\n    gl_Position = "
         "vec4(Position, 1.0);\n}\n",
         plain_fragment, &position_color, 0, std::nullopt},
        {colour_out,
         "#version 150\nin vec4 other;\nout vec4 fragColor;\nvoid main() {\n    fragColor = "
         "other;\n}\n",
         &position_color, 0, "parça girdisi 1 köşe shader'ınca yazılmıyor"},
        {colour_out,
         "#version 150\nflat in ivec4 colour;\nout vec4 fragColor;\nvoid main() {\n    fragColor = "
         "vec4(colour);\n}\n",
         &position_color, 0, "parça girdisi 0 köşe shader'ının çıktısıyla aynı türde değil"},
        {colour_out,
         "#version 150\nin vec2 colour;\nout vec4 fragColor;\nvoid main() {\n    fragColor = "
         "colour.xyxy;\n}\n",
         &position_color, 0, std::nullopt},
        {plain_vertex,
         "#version 150\nout ivec4 fragColor;\nvoid main() {\n    fragColor = ivec4(1);\n}\n",
         &position_color, 0, "renk çıktısı kayan noktalı değil"},
        {plain_vertex,
         "#version 150\nuniform sampler2D Sampler1;\nout vec4 fragColor;\nvoid main() {\n    "
         "fragColor = texture(Sampler1, vec2(0.0));\n}\n",
         &position_color, 1, "grup 1 bağlama 2 boru hattının düzeninde yok ya da türü uymuyor"},
        {plain_vertex,
         "#version 150\nlayout(std430, set = 0, binding = 1) buffer Data {\n    vec4 "
         "values[];\n};\n"
         "out vec4 fragColor;\nvoid main() {\n    fragColor = values[0];\n}\n",
         &position_color, 0, "grup 0 bağlama 1 boru hattının düzeninde yok ya da türü uymuyor"},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.vertex + row.fragment);
        FixtureFiles files = pair_of(row.vertex, row.fragment);
        auto out = translate(files);
        // Every row must translate; the misfit may show up only in interface_mismatch below.
        ASSERT_TRUE(out) << out.error().display();
        EXPECT_EQ(interface_mismatch(out->vertex.module.interface, out->fragment.module.interface,
                                     row.samplers, *row.layout),
                  row.mismatch);
    }
}

TEST(Compile, MalformedSpirvIsRefused) {
    // The vector is a temporary and the span into it lasts only for the call. That is enough, as
    // the result holds vectors of its own.
    const auto not_spirv = reflect_spirv(std::vector<std::uint32_t>{1, 2, 3});
    ASSERT_FALSE(not_spirv);
    EXPECT_EQ(not_spirv.error().kind, SpirvError::Kind::NotSpirv);
    EXPECT_EQ(not_spirv.error().display(), "SPIR-V değil");
    // A header and one instruction that claims more words than there are.
    const auto overlong = reflect_spirv(
        std::vector<std::uint32_t>{0x07230203, 0x10600, 0, 10, 0, (9u << 16) | 17, 1});
    ASSERT_FALSE(overlong);
    EXPECT_EQ(overlong.error().kind, SpirvError::Kind::Damaged);
    EXPECT_EQ(overlong.error().display(), "SPIR-V bozuk");
    // Here the instruction word is 0 and claims a length of zero, with which a reader that steps
    // by length would never move on.
    EXPECT_FALSE(reflect_spirv(std::vector<std::uint32_t>{0x07230203, 0x10600, 0, 10, 0, 0}));
}

}  // namespace
}  // namespace client::shaders
