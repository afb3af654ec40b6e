// The game GUI's pipelines on the real driver, from a stand-in for the
// packs' shaders: every definition and vertex format they need, and
// textures and buffers that grow only when they must.

#include "client/gui/gui_gpu.hpp"
#include "client/gui/tests/gui_gpu_fixture.hpp"
#include "client/gui/texts.hpp"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace client::gui {
namespace {

namespace gpu_api = platform::gpu;
using gpu_api::testing::must_ok;
using testing::GuiGpuFixture;
using testing::must;
using testing::NearRgba;
using testing::pack_shaders;
using testing::Rgba;

TEST_F(GuiGpuFixture, GamePipelinesNeedEveryDefinitionAndFormat) {
    testing::StandInShaders shaders(pack_shaders());
    shaders.definitions.erase("pipeline/crosshair");
    auto missing = GuiGpu::create(device, gpu_api::TextureFormat::Rgba8Unorm, shaders);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().display(), "Boru hattı tanımı yok: pipeline/crosshair");
    EXPECT_EQ(texts::game_gui_fallback(missing.error()),
              "Uyarı: oyunun arayüz yolu kurulamadı, eski gösterge çizilecek (Boru hattı tanımı "
              "yok: pipeline/crosshair).");
    testing::StandInShaders odd(pack_shaders());
    odd.definitions["pipeline/gui"].vertex_format = "NEW_FORMAT";
    EXPECT_EQ(GuiGpu::create(device, gpu_api::TextureFormat::Rgba8Unorm, odd).error().display(),
              "Köşe biçimi yok: NEW_FORMAT");
}

TEST_F(GuiGpuFixture, TexturesAndBuffersGrowOnlyWhenTheyMust) {
    testing::StandInShaders shaders(pack_shaders());
    GuiGpu gui = must(GuiGpu::create(device, gpu_api::TextureFormat::Rgba8Unorm, shaders));
    std::vector<GuiTextureUpload> uploads{
        {std::nullopt, "skin:a", 0, 0, 2, 2, std::vector<std::uint8_t>(16, 9)}};
    must(gui.upload_textures(device, device.queue(), uploads));
    EXPECT_TRUE(uploads.empty());
    const std::uint64_t first = gui.find_texture(TextureKey::named("skin:a"))->generation;
    uploads = {{std::nullopt, "skin:a", 0, 0, 2, 2, std::vector<std::uint8_t>(16, 7)}};
    must(gui.upload_textures(device, device.queue(), uploads));
    EXPECT_EQ(gui.find_texture(TextureKey::named("skin:a"))->generation, first);
    uploads = {{std::nullopt, "skin:a", 0, 0, 4, 2, std::vector<std::uint8_t>(32, 7)}};
    must(gui.upload_textures(device, device.queue(), uploads));
    EXPECT_GT(gui.find_texture(TextureKey::named("skin:a"))->generation, first);
    // A zero-sized region makes its texture but writes nothing.
    const auto writes = gui.counters().texture_writes;
    uploads = {{std::uint16_t{3}, "", 5, 5, 0, 4, {}}};
    must(gui.upload_textures(device, device.queue(), uploads));
    ASSERT_NE(gui.find_texture(TextureKey::gui_page(3)), nullptr);
    EXPECT_EQ(gui.find_texture(TextureKey::gui_page(3))->width, gui_atlas_size);
    EXPECT_EQ(gui.counters().texture_writes, writes);

    GuiGeometry geometry;
    geometry.vertex_bytes.resize(1000 * 4 * 16);
    geometry.batches.push_back({0, geometry.vertex_bytes.size(), {}, 1000, {}, GuiPipeline::Plain});
    must(gui.upload_geometry(device, device.queue(), geometry, 1));
    EXPECT_EQ(gui.index_capacity(), 1024u);
    EXPECT_EQ(gui.vertex_capacity(), 65536u);
    // An empty frame keeps the buffers.
    must(gui.upload_geometry(device, device.queue(), GuiGeometry{}, 2));
    EXPECT_EQ(gui.index_capacity(), 1024u);

    // A minimised window records nothing.
    gpu_api::CommandEncoder encoder = must_ok(device.create_command_encoder("none"));
    const gpu_api::Texture texture = target();
    const gpu_api::TextureView view = must_ok(texture.create_view());
    must(gui.upload_geometry(device, device.queue(), geometry, 3));
    must(gui.draw(device.queue(), encoder, view, {0, 0, 2, 0}));
    EXPECT_EQ(gui.counters().passes, 0u);
    // A batch whose clip lies beyond the target is dropped.
    geometry.batches[0].clip = PixelRect{1000, 0, 10, 10};
    must(gui.upload_geometry(device, device.queue(), geometry, 4));
    must(gui.draw(device.queue(), encoder, view, {width, height, 2, 0}));
    EXPECT_TRUE(gui.commands().empty());
    must_ok(device.queue().submit({must_ok(encoder.finish())}));
}

// A frame of more text than any screen shows (a pack's 5 MiB title): the
// upload keeps the batches below the limit, cuts the one across it to its
// whole quads, drops the rest, warns once and fails nothing.
TEST_F(GuiGpuFixture, GeometryBeyondTheVertexLimitIsCutToWhatFits) {
    testing::StandInShaders shaders(pack_shaders());
    GuiGpu gui = must(GuiGpu::create(device, gpu_api::TextureFormat::Rgba8Unorm, shaders));
    constexpr std::uint64_t quad = 64, half = max_gui_vertex_bytes / 2;
    GuiGeometry geometry;
    geometry.vertex_bytes.resize(max_gui_vertex_bytes + 64 * quad);
    const std::uint64_t end = geometry.vertex_bytes.size();
    geometry.batches = {
        {0, half, {}, static_cast<std::uint32_t>(half / quad), {}, GuiPipeline::Plain},
        {half,
         end - 32 * quad,
         {},
         static_cast<std::uint32_t>((end - 32 * quad - half) / quad),
         {},
         GuiPipeline::Plain},
        {end - 32 * quad, end, {}, 32, {}, GuiPipeline::Plain},
    };
    ::testing::internal::CaptureStderr();
    must(gui.upload_geometry(device, device.queue(), geometry, 1));
    must(gui.upload_geometry(device, device.queue(), geometry, 2));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              fmt::format("Uyarı: arayüzün köşe verisi ({} bayt) sınırı ({} bayt) aşıyor; sığan "
                          "kısmı çiziliyor.\n",
                          end, max_gui_vertex_bytes));
    EXPECT_EQ(gui.vertex_capacity(), max_gui_vertex_bytes);

    gpu_api::CommandEncoder encoder = must_ok(device.create_command_encoder("cut"));
    const gpu_api::Texture texture = target();
    const gpu_api::TextureView view = must_ok(texture.create_view());
    must(gui.draw(device.queue(), encoder, view, {width, height, 2, 0}));
    must_ok(device.queue().submit({must_ok(encoder.finish())}));
    ASSERT_EQ(gui.commands().size(), 2u);
    EXPECT_EQ(gui.commands()[0].quad_count, half / quad);
    EXPECT_EQ(gui.commands()[1].first_byte, half);
    EXPECT_EQ(gui.commands()[1].end_byte, max_gui_vertex_bytes);
    EXPECT_EQ(gui.commands()[1].quad_count, half / quad);
}

// The HUD of the tests: the crosshair and the hotbar with its selection,
// the hotbar redrawn only when the selected slot changes.

}  // namespace
}  // namespace client::gui
