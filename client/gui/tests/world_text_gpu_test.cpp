// Text in the world on the real driver: the world text's uniform buffers,
// and name tags and text displays drawn with the packs' own text shaders or
// the client's.

#include "client/gui/hud_math.hpp"
#include "client/gui/scoreboard.hpp"
#include "client/gui/tests/fixture_fonts.hpp"
#include "client/gui/tests/gui_gpu_fixture.hpp"
#include "client/gui/world_text_renderer.hpp"
#include "client/pack_shaders/tests/fixture_pack.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace client::gui {
namespace {

namespace gpu_api = platform::gpu;
using gpu_api::testing::must_ok;
using testing::GuiGpuFixture;
using testing::must;
using testing::NearRgba;
using testing::Rgba;

TEST_F(GuiGpuFixture, WorldTextUniformsSkipTheSecondSlot) {
    // Five sizes give four buffers: index 1 is left out and the others keep their own index as the
    // pair's first value. So buffers[1] carries 2, and buffers[3] is the last size, 256.
    const auto buffers = must(create_world_text_uniform_buffers(
        device, gpu_api::BufferUsage::Uniform | gpu_api::BufferUsage::CopyDst,
        {160, 64, 64, 256, 256}));
    ASSERT_EQ(buffers.size(), 4u);
    EXPECT_EQ(buffers[1].first, 2u);
    EXPECT_EQ(buffers[0].second.size(), 160u);
    EXPECT_EQ(buffers[3].second.size(), 256u);
}

// Collects what a call prints.
struct Printed {
    char* text = nullptr;
    std::size_t size = 0;
    // Must be declared after text and size: the stream keeps their addresses and writes to them,
    // and initializers running later would overwrite its values. For the same reason the object
    // has to stay where it was constructed.
    std::FILE* file = open_memstream(&text, &size);
    ~Printed() {
        // Closed before the buffer is freed, since closing still writes out what is pending and
        // may move the buffer.
        if (file) std::fclose(file);
        std::free(text);
    }
    std::string read() {
        // The stream brings text and size up to date only on a flush or close; without this the
        // string could miss the latest output.
        std::fflush(file);
        return std::string(text, size);
    }
};

TEST_F(GuiGpuFixture, APackWhoseTextShadersFailDrawsWithTheBuiltInOnesAfterAWarning) {
    auto broken = client::shaders::testing::core_shader_pack();
    // Only the background's fragment shader is taken away, so a single pipeline of the pack fails
    // and the rest can still be built.
    broken.files.erase("assets/minecraft/shaders/core/text_background.fsh");
    Printed printed;
    // The renderer must still be created: a failing pack shader costs a warning, not the world's
    // text.
    EXPECT_TRUE(create_world_text_renderer(
        device, device.queue(), gpu_api::TextureFormat::Rgba8Unorm,
        gpu_api::TextureFormat::Depth32Float, broken.reader(), printed.file));
    const std::string warnings = printed.read();
    // Only the beginning is compared, because the reason in the parentheses depends on the
    // failure.
    EXPECT_TRUE(
        warnings.starts_with("Uyarı: paketin pipeline/text_background shader'ları "
                             "kullanılamadı, yerleşik shader'lar çiziyor ("))
        << warnings;
    // The trailing space matters: without it the search would also match
    // "pipeline/text_background", which the warning does name.
    EXPECT_EQ(warnings.find("pipeline/text "), std::string::npos) << warnings;
}

// Name tags and text displays drawn with the pack's text shaders, and with
// the client's own where no layer has any (the stand-in jar's case), which
// is no fault to warn of.
TEST_F(GuiGpuFixture, NameTagsAreDrawnWithThePacksTextShadersOrTheBuiltInOnes) {
    const auto colour = gpu_api::TextureFormat::Rgba8Unorm;
    const auto depth = gpu_api::TextureFormat::Depth32Float;
    // The second case has no files at all, so its reader stands for layers without any text
    // shader.
    struct {
        const char* name;
        client::shaders::testing::FixtureFiles files;
    } cases[] = {{"the pack's", client::shaders::testing::core_shader_pack()}, {"built-in", {}}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        Printed printed;
        WorldTextState world;
        world.renderer = must(WorldTextRenderer::create(device, device.queue(), colour, depth,
                                                        c.files.reader(), printed.file));
        // Checked right after creation and in both cases: neither a complete pack nor missing
        // shaders may print a warning.
        EXPECT_EQ(printed.read(), "");
        testing::FixtureFonts fonts;
        GuiTextState text;
        text.fonts = &fonts;
        HudScoreboard board;
        apply_team_update(board, "red", client_net::proxy::team::AddPlayers{{"ayse"}});
        GuiFrameBuilder builder(GuiClock::now());
        prepare_gui_frame(world, builder, board, {0, 0, 0, 1}, std::nullopt);
        // Queues the tag in world.name_tags, so it has to come before prepare_world_text, which
        // turns the queue into draws.
        cached_text_layout(world.name_tags, {text, board, nullptr},
                           NameTagRequest{"ayse", {-0.3f, 0.1f, 0.5f}, 1, false, true}, false);
        // A text display without background draws no background quad.
        TextDisplayRequest display;
        // The request holds only a pointer to this text, so it must live until prepare_world_text
        // has run.
        const HudText tabela = literal_text("tabela");
        display.text = &tabela;
        // Half a unit down, which keeps the display apart from the tag at y 0.1.
        display.transform = Mat4::translation(0, -0.5f, 0.5f);
        const Mat4 camera;
        must(prepare_world_text(*world.renderer, device, device.queue(), world.name_tags,
                                world.displays, text, nullptr, std::span(&display, 1), camera,
                                nullptr));
        // Preparing used up the queued tag, so it cannot show again in a later frame by itself.
        EXPECT_TRUE(world.name_tags.instances.empty());
        // The tag's see-through background and glyphs, its depth-tested
        // glyphs, the display's glyphs.
        const auto draws = world.renderer->draws();
        // Order is part of the check: the tag's draws come first and the display's glyphs last.
        // draws[1] has no expected pipeline of its own; the loop below only rules out 2 for it.
        ASSERT_EQ(draws.size(), 4u);
        EXPECT_EQ(draws[0].pipeline, 1);
        EXPECT_EQ(draws[2].pipeline, 4);
        EXPECT_EQ(draws[3].pipeline, 0);
        for (const WorldTextDraw& d : draws) EXPECT_NE(d.pipeline, 2);

        const gpu_api::Texture texture = target(colour, 64, 64);
        // Same size as the colour target and the format the renderer was created with; a pass's
        // attachments have to agree with each other and with the pipelines used in it.
        const gpu_api::Texture depth_texture = must_ok(device.create_texture(
            {"depth", {64, 64, 1}, 1, depth, gpu_api::TextureUsage::RenderAttachment}));
        const gpu_api::TextureView depth_view = must_ok(depth_texture.create_view());
        // Set inside the callback and compared after the frame, so the count is known to come from
        // a pass that was really recorded.
        std::uint32_t recorded = 0;
        auto pixels =
            frame(texture, [&](gpu_api::CommandEncoder& e, const gpu_api::TextureView& v) {
                // Load keeps what the target already holds, so the text is drawn over the grey
                // background that the corner pixel is compared with.
                gpu_api::RenderPassDescriptor d{"dünya", {{&v, gpu_api::LoadOp::Load, {}}}, {}};
                d.depth_stencil_attachment = gpu_api::RenderPassDepthAttachment{&depth_view};
                gpu_api::RenderPass pass = e.begin_render_pass(d);
                // Records the draws prepared above, so its count has to equal draws().size(), 4.
                recorded = record_gui_batch_draws(world, pass);
                pass.end();
            });
        EXPECT_EQ(recorded, 4u);
        // Counts pixels whose red is above 200. The background's 64 never counts, so more than 20
        // such pixels show that glyphs reached the target and were not merely recorded.
        int lit = 0;
        for (std::uint32_t y = 0; y < 64; ++y)
            for (std::uint32_t x = 0; x < 64; ++x) lit += pixel(pixels, 64, x, y)[0] > 200;
        EXPECT_GT(lit, 20);
        // A corner away from both texts keeps the background's colour, so nothing was painted
        // across the whole target.
        EXPECT_THAT(pixel(pixels, 64, 1, 1), NearRgba(Rgba{64, 64, 64, 255}));
    }
}

TEST_F(GuiGpuFixture, NoRendererRecordsNoWorldText) {
    const gpu_api::Texture texture = target(gpu_api::TextureFormat::Rgba8Unorm, 64, 64);
    // Its renderer is never set; recording must then do nothing and return 0.
    WorldTextState without;
    gpu_api::CommandEncoder encoder = must_ok(device.create_command_encoder("none"));
    {
        // The inner block releases the pass and the view before the encoder is finished.
        const gpu_api::TextureView v = must_ok(texture.create_view());
        gpu_api::RenderPass pass =
            encoder.begin_render_pass({"dünya", {{&v, gpu_api::LoadOp::Load, {}}}, std::nullopt});
        EXPECT_EQ(record_gui_batch_draws(without, pass), 0u);
        pass.end();
    }
    // Submitting shows that the pass without draws is still accepted by the device.
    must_ok(device.queue().submit({must_ok(encoder.finish())}));
}

}  // namespace
}  // namespace client::gui
