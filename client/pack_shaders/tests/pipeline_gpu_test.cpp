// Pack pipelines drawn on the software driver: a pack's own GUI shader
// shows in the picture, a broken one falls back to the built-in shaders
// with one warning, and the world-text pipelines read their lightmap
// through the signed vertex pairs and the third sampler slot.

#include "client/pack_shaders/pack_pipeline.hpp"
#include "client/pack_shaders/tests/fixture_pack.hpp"
#include "client/pack_shaders/tests/shaders.hpp"
#include "platform/gpu/tests/gpu_fixture.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>

namespace client::shaders {
namespace {

namespace gpu = platform::gpu;
using gpu::testing::bytes_of;
using gpu::testing::must_ok;
using testing::FixtureFiles;

// Unwraps a result or ends the whole test process. There is no T to return on failure, so the
// error is reported first and then abort stops the run. It takes the result by value and moves the
// content out, which also suits types that cannot be copied.
template <class T, class E>
T must(tl::expected<T, E> r) {
    if (!r) {
        ADD_FAILURE() << r.error().display();
        std::abort();
    }
    return std::move(*r);
}

// These are GUI stages only, which is why the tests that draw with the fallback use pipeline/gui.
const BuiltinStages builtin{client_pack_shaders_test_shaders::builtin_gui_vert,
                            client_pack_shaders_test_shaders::builtin_gui_frag};

// Collects what a build prints.
struct Warnings {
    // text and size must be declared before file, whose initialiser hands their addresses to
    // open_memstream; in another order their own initialisers would run after the stream was
    // opened.
    char* text = nullptr;
    std::size_t size = 0;
    std::FILE* file = open_memstream(&text, &size);
    ~Warnings() {
        // Closing comes first because the stream may still write to the buffer and move it. After
        // that the buffer belongs to this object and has to be freed.
        if (file) std::fclose(file);
        std::free(text);
    }
    std::string read() {
        // text and size are only up to date after a flush. Reading does not clear the stream, so
        // each call returns everything printed so far.
        std::fflush(file);
        return std::string(text, size);
    }
};

// The target is 4 by 4 pixels, so a read-back holds 16 pixels or 64 bytes.
constexpr std::uint32_t side = 4;

// Holds what every draw shares. Members are built in the order they are declared, after the base
// fixture has its device: the layouts and buffers must stay above the bind group that points to
// them. A failure in any of these initialisers aborts through must or must_ok.
struct PackPipelineTest : gpu::testing::GpuFixture {
    PackBindGroupLayouts layouts = must(PackBindGroupLayouts::create(device));
    gpu::Buffer transforms = uniform("DynamicTransforms", dynamic_transforms());
    gpu::Buffer projection = uniform("Projection", identity());
    // 256 zero bytes stand behind the last three uniform bindings, more than Globals or Fog needs.
    // A zero FogColor.a makes apply_fog return the colour unchanged, so the expected pixels need
    // no fog term.
    gpu::Buffer zeros = uniform("zeros", std::array<float, 64>{});
    // All five bindings are filled whatever the shader uses, because the layout of group 0 is the
    // same for every pipeline here.
    gpu::BindGroup uniforms =
        must_ok(device.create_bind_group({"uniforms",
                                          &layouts.uniforms,
                                          {{0, gpu::BufferBinding{&transforms}},
                                           {1, gpu::BufferBinding{&projection}},
                                           {2, gpu::BufferBinding{&zeros}},
                                           {3, gpu::BufferBinding{&zeros}},
                                           {4, gpu::BufferBinding{&zeros}}}}));
    gpu::Sampler sampler = must_ok(device.create_sampler({"nearest"}));

    static std::array<float, 16> identity() {
        // The identity is symmetric, so it reads the same by rows or by columns.
        return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    }
    // Model-view matrix, colour modulator, model offset (padded), texture matrix.
    static std::array<float, 40> dynamic_transforms() {
        // Zero from the start, which leaves the model offset in floats 20 to 22 and the padding in
        // float 23 at zero.
        std::array<float, 40> b{};
        const auto m = identity();
        std::copy(m.begin(), m.end(), b.begin());
        // A colour modulator of ones leaves colours as the shader computed them.
        b[16] = b[17] = b[18] = b[19] = 1.0f;
        // Float 24 is byte 96, where std140 places the texture matrix after the padded vec3.
        std::copy(m.begin(), m.end(), b.begin() + 24);
        return b;
    }
    gpu::Buffer uniform(std::string label, const auto& values) {
        return must_ok(device.create_buffer_init(std::move(label), gpu::BufferUsage::Uniform,
                                                 bytes_of(values)));
    }

    // Makes a texture one row high, so rgba must hold width * 4 bytes.
    gpu::Texture texture(std::uint32_t width, std::span<const std::uint8_t> rgba) {
        return must_ok(device.create_texture_with_data(
            {"texture",
             {width, 1, 1},
             1,
             gpu::TextureFormat::Rgba8Unorm,
             gpu::TextureUsage::TextureBinding | gpu::TextureUsage::CopyDst},
            std::as_bytes(rgba)));
    }

    // Draws two triangles over the whole target and reads the target back.
    std::vector<std::uint8_t> draw(const PackPipeline& p, std::span<const std::byte> vertices,
                                   const gpu::BindGroup* samplers = nullptr, bool depth = false) {
        // CopySrc is what allows the target to be copied out for read_pixels after the pass.
        gpu::Texture target = must_ok(device.create_texture(
            {"target",
             {side, side, 1},
             1,
             gpu::TextureFormat::Rgba8Unorm,
             gpu::TextureUsage::RenderAttachment | gpu::TextureUsage::CopySrc}));
        gpu::TextureView view = must_ok(target.create_view());
        gpu::Texture depth_texture =
            must_ok(device.create_texture({"depth",
                                           {side, side, 1},
                                           1,
                                           gpu::TextureFormat::Depth32Float,
                                           gpu::TextureUsage::RenderAttachment}));
        gpu::TextureView depth_view = must_ok(depth_texture.create_view());
        gpu::Buffer buffer =
            must_ok(device.create_buffer_init("vertices", gpu::BufferUsage::Vertex, vertices));
        gpu::CommandEncoder encoder = must_ok(device.create_command_encoder("draw"));
        {
            // Clears to opaque black, so a pixel the triangles miss stays black and fails the
            // colour check.
            gpu::RenderPassDescriptor pass{"pass", {{&view, gpu::LoadOp::Clear, {0, 0, 0, 1}}}, {}};
            // The pass must match the pipeline: attach depth only for a pipeline built with a
            // depth format, and leave it out otherwise.
            if (depth) pass.depth_stencil_attachment = gpu::RenderPassDepthAttachment{&depth_view};
            gpu::RenderPass rp = encoder.begin_render_pass(pass);
            rp.set_pipeline(p.pipeline);
            rp.set_bind_group(0, uniforms);
            // Group 1 holds the samplers. A pipeline without any is drawn with a null pointer
            // here.
            if (samplers) rp.set_bind_group(1, *samplers);
            rp.set_vertex_buffer(0, buffer);
            // Six vertices, the number quad produces; a vertex span with fewer would be read past
            // its end.
            rp.draw(6);
            rp.end();
        }
        // The pass has ended and its scope is closed before the encoder is finished. The buffer,
        // textures and views are locals that live until the pixels have been read back.
        must_ok(device.queue().submit({must_ok(encoder.finish())}));
        return read_pixels(target);
    }
};

// Position, then the format's other attributes, per corner of two
// counter-clockwise triangles over the target.
template <class Rest>
std::vector<std::byte> quad(const Rest& rest) {
    // Clip-space corners: with identity matrices the shaders pass them through unchanged, and the
    // two triangles cover the whole target.
    const float corners[6][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
    std::vector<std::byte> out;
    for (const auto& c : corners) {
        const float position[3] = {c[0], c[1], 0.0f};
        const auto* p = reinterpret_cast<const std::byte*>(position);
        out.insert(out.end(), p, p + sizeof position);
        const auto* r = reinterpret_cast<const std::byte*>(&rest);
        // The struct's bytes are copied as they lie, right after 12 bytes of position. Rest
        // therefore has to be free of padding, with its fields in the order the vertex format
        // expects. The same values go to all six corners, so interpolation cannot change them.
        out.insert(out.end(), r, r + sizeof rest);
    }
    return out;
}

// With the position, 16 bytes per vertex.
struct ColourVertex {
    std::uint8_t colour[4];
};
// With the position, 24 bytes per vertex.
struct TexColourVertex {
    float uv[2];
    std::uint8_t colour[4];
};
// With the position, 28 bytes per vertex. The light pair is signed 16-bit, to match the ivec2 UV2
// that the text shaders read.
struct TexLightColourVertex {
    float uv[2];
    std::int16_t light[2];
    std::uint8_t colour[4];
};

// Allows a difference of 1 per channel for rounding: 0.5 * 255 is 127.5 and may be stored as 127
// or 128. An ASSERT in this helper leaves only the helper, so the calling test goes on after a
// failure.
void expect_every_pixel(const std::vector<std::uint8_t>& pixels, std::array<int, 4> rgba) {
    ASSERT_EQ(pixels.size(), std::size_t{side} * side * 4);
    for (std::size_t i = 0; i < pixels.size(); i += 4)
        for (std::size_t c = 0; c < 4; ++c)
            ASSERT_NEAR(pixels[i + c], rgba[c], 1) << "pixel " << i / 4 << " channel " << c;
}

// No depth format, which goes with the default depth = false in draw.
const PipelineTarget gui_target{gpu::TextureFormat::Rgba8Unorm, std::nullopt};

TEST_F(PackPipelineTest, APacksGuiShaderTintsWhatItDraws) {
    FixtureFiles pack = testing::core_shader_pack();
    // Replaces only the fragment file; the vertex stage still comes from the fixture pack. White
    // times 1, 0.5 and 0.25 gives about 255, 128 and 64, a tint the built-in shader does not
    // produce, so the picture itself shows whose shader ran.
    pack.put("assets/minecraft/shaders/core/gui.fsh",
             "#version 150\nin vec4 vertexColor;\nout vec4 fragColor;\nvoid main() {\n"
             "    fragColor = vertexColor * vec4(1.0, 0.5, 0.25, 1.0);\n}\n");
    Warnings warnings;
    const PackPipeline p =
        must(build_pack_pipeline(device, "minecraft:pipeline/gui", layouts, gui_target,
                                 pack.reader(), builtin, warnings.file));
    EXPECT_TRUE(p.from_pack);
    EXPECT_EQ(warnings.read(), "");
    // The new fragment source declares no block, so both flags come from gui.vsh.
    EXPECT_EQ(p.uses_block, (std::array<bool, 5>{true, true}));
    expect_every_pixel(draw(p, quad(ColourVertex{{255, 255, 255, 255}})), {255, 128, 64, 255});
}

TEST_F(PackPipelineTest, ABrokenShaderFallsBackWithOneWarning) {
    // One row for each stage at which a pack can fail. The third row compiles and fails only
    // against the vertex format, so its message names the pipeline and not a file. An empty text
    // means the file is erased, which leaves the pack with half a pair.
    const struct {
        std::string_view why;
        std::string path, text;
        std::string warning_end;
    } table[] = {
        {"does not parse", "assets/minecraft/shaders/core/gui.fsh",
         "#version 150\nout vec4 fragColor;\nvoid main() { fragColor = ; }\n",
         "Shader (assets/minecraft/shaders/core/gui.fsh) okunamadı: glsl:"},
        {"is refused by the rewrite", "assets/minecraft/shaders/core/gui.vsh",
         "#version 150\nuniform mat4 ProjMat;\nvoid main() {}\n",
         "assets/minecraft/shaders/core/gui.vsh: Shader'da desteklenmeyen uniform bildirimi: "
         "uniform mat4 ProjMat)"},
        {"reads what the vertex format lacks", "assets/minecraft/shaders/core/gui.vsh",
         "#version 150\nin vec3 Position;\nin vec2 UV0;\nvoid main() {\n    gl_Position = "
         "vec4(Position.xy, UV0);\n}\n",
         "Shader (pipeline/gui) okunamadı: köşe girdisi 2 bu köşe biçiminde yok)"},
        {"is missing", "assets/minecraft/shaders/core/gui.vsh", "",
         "Shader dosyası yok: assets/minecraft/shaders/core/gui.vsh)"},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.why);
        // A fresh pack for each row, so the file broken in one row is whole again in the next.
        FixtureFiles pack = testing::core_shader_pack();
        if (row.text.empty())
            pack.files.erase(row.path);
        else
            pack.put(row.path, row.text);
        Warnings warnings;
        const PackPipeline p = must(build_pack_pipeline(device, "pipeline/gui", layouts, gui_target,
                                                        pack.reader(), builtin, warnings.file));
        EXPECT_FALSE(p.from_pack);
        const std::string text = warnings.read();
        EXPECT_TRUE(
            text.starts_with("Uyarı: paketin pipeline/gui shader'ları kullanılamadı, "
                             "yerleşik shader'lar çiziyor ("))
            << text;
        EXPECT_NE(text.find(row.warning_end), std::string::npos) << text;
        // The search starts at 1 to skip the leading word, so a second warning in the stream would
        // be found.
        EXPECT_EQ(text.find("Uyarı", 1), std::string::npos) << text;
        EXPECT_TRUE(text.ends_with(")\n")) << text;
        // The built-in shader draws the vertex colour as it is.
        expect_every_pixel(draw(p, quad(ColourVertex{{255, 255, 255, 255}})), {255, 255, 255, 255});

        // A caller that makes the pipeline itself gets the built-in modules.
        Warnings again;
        // The other entry point has to choose the same fallback and print the same text, which is
        // compared below with the first warning.
        const PipelineShaders shaders = must(pipeline_shaders_or_builtin(
            device, "pipeline/gui", pack.reader(), builtin, again.file));
        EXPECT_FALSE(shaders.from_pack);
        // Flags are filled in for the built-in modules too, so a caller can bind by them whichever
        // shaders it was given.
        EXPECT_EQ(shaders.modules.uses_block, (std::array<bool, 5>{true, true}));
        EXPECT_EQ(again.read(), text);
    }
    // The counterpart: an intact pack goes through the same entry point and its own modules come
    // back.
    FixtureFiles good = testing::core_shader_pack();
    const PipelineShaders shaders = must(
        pipeline_shaders_or_builtin(device, "pipeline/gui_text", good.reader(), builtin, stderr));
    EXPECT_TRUE(shaders.from_pack);
    EXPECT_EQ(shaders.modules.uses_sampler, (std::array<bool, 8>{true}));
}

// A jar without shaders (the stand-in's) is no fault: the built-in ones draw
// without a word.
TEST_F(PackPipelineTest, LayersWithoutTheShaderFilesTakeTheBuiltInOnesSilently) {
    // Neither stage has a file, unlike the table above, where erasing just one of the pair does
    // bring a warning.
    FixtureFiles none;
    Warnings warnings;
    const PackPipeline p = must(build_pack_pipeline(device, "pipeline/gui", layouts, gui_target,
                                                    none.reader(), builtin, warnings.file));
    EXPECT_FALSE(p.from_pack);
    expect_every_pixel(draw(p, quad(ColourVertex{{255, 255, 255, 255}})), {255, 255, 255, 255});
    const PipelineShaders shaders = must(
        pipeline_shaders_or_builtin(device, "pipeline/gui", none.reader(), builtin, warnings.file));
    EXPECT_FALSE(shaders.from_pack);
    // Both calls wrote to the same stream, so this one check covers the two of them.
    EXPECT_EQ(warnings.read(), "");
}

TEST_F(PackPipelineTest, EveryGuiAndTextPipelineOfThePackBuilds) {
    FixtureFiles pack = testing::core_shader_pack();
    Warnings warnings;
    for (std::string_view id : testing::gui_and_text_pipelines) {
        SCOPED_TRACE(id);
        // A pipeline whose info carries depth is built against a depth format, the others against
        // colour only.
        const bool world = pipeline_shader_info(id)->depth.has_value();
        const PipelineTarget target{
            gpu::TextureFormat::Rgba8Unorm,
            world ? std::optional(gpu::TextureFormat::Depth32Float) : std::nullopt};
        const PackPipeline p = must(build_pack_pipeline(device, id, layouts, target, pack.reader(),
                                                        builtin, warnings.file));
        EXPECT_TRUE(p.from_pack);
        // The count is that of the pipeline's own table, not of the samplers the shader happens to
        // declare.
        EXPECT_EQ(p.sampler_count, pipeline_shader_info(id)->sampler_count);
    }
    // One stream collects the whole loop, so a warning from any id fails here, with its text
    // naming the pipeline.
    EXPECT_EQ(warnings.read(), "");
}

TEST_F(PackPipelineTest, TexturedPipelinesSampleEachSlotThroughItsOwnSampler) {
    FixtureFiles pack = testing::core_shader_pack();
    // A white texel multiplies to nothing, so what is drawn shows the other factors alone.
    const std::array<std::uint8_t, 4> white{255, 255, 255, 255};
    gpu::Texture texture0 = texture(1, white);
    gpu::TextureView view0 = must_ok(texture0.create_view());

    const PackPipeline gui = must(build_pack_pipeline(device, "pipeline/gui_textured", layouts,
                                                      gui_target, pack.reader(), builtin, stderr));
    ASSERT_TRUE(gui.from_pack);
    // The sampler layouts are indexed by how many samplers a pipeline has. Each slot takes two
    // bindings, the view first and its sampler after it.
    gpu::BindGroup one = must_ok(
        device.create_bind_group({"one", &layouts.samplers[1], {{0, &view0}, {1, &sampler}}}));
    // The red channel is 0 in the vertex colour only, so the result shows that the colour was
    // multiplied with the texel.
    expect_every_pixel(draw(gui, quad(TexColourVertex{{0.5f, 0.5f}, {0, 255, 255, 255}}), &one),
                       {0, 255, 255, 255});

    // The lightmap: texel 15 of 16 is green, the rest red; light 240 picks it.
    std::array<std::uint8_t, 64> light{};
    // Light 240 becomes texel 240 / 16 = 15, the only green one. A wrong offset, type or slot
    // would give red or white instead.
    for (std::size_t i = 0; i < 16; ++i) {
        light[i * 4] = i == 15 ? 0 : 255;
        light[i * 4 + 1] = i == 15 ? 255 : 0;
        // Alpha must be opaque: text.fsh discards anything below 0.1, and the lightmap's alpha is
        // part of the product.
        light[i * 4 + 3] = 255;
    }
    // The lightmap is one row high, so the second light value has to stay below 16; the vertices
    // use 0.
    gpu::Texture lightmap = texture(16, light);
    gpu::TextureView light_view = must_ok(lightmap.create_view());
    const PackPipeline text =
        must(build_pack_pipeline(device, "pipeline/text", layouts,
                                 {gpu::TextureFormat::Rgba8Unorm, gpu::TextureFormat::Depth32Float},
                                 pack.reader(), builtin, stderr));
    ASSERT_TRUE(text.from_pack);
    EXPECT_EQ(text.uses_sampler, (std::array<bool, 8>{true, false, true}));
    // Slot 1 is not declared by the shader, but the layout for three samplers has six bindings and
    // each needs an entry, so the white view fills the gap. The lightmap in slot 2 therefore sits
    // at bindings 4 and 5.
    gpu::BindGroup three = must_ok(device.create_bind_group({"three",
                                                             &layouts.samplers[3],
                                                             {{0, &view0},
                                                              {1, &sampler},
                                                              {2, &view0},
                                                              {3, &sampler},
                                                              {4, &light_view},
                                                              {5, &sampler}}}));
    // White text times the green texel gives green. Depth is on because this pipeline was built
    // with Depth32Float.
    expect_every_pixel(
        draw(text, quad(TexLightColourVertex{{0.5f, 0.5f}, {240, 0}, {255, 255, 255, 255}}), &three,
             true),
        {0, 255, 0, 255});
}

}  // namespace
}  // namespace client::shaders
