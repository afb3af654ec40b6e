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

// The frame's allowance bounds what the glyph pages and textures write in
// it: a region larger than what is left goes on in the next frames, by
// rows, and what comes after it waits its turn.
TEST_F(GuiGpuFixture, UploadsBeyondTheAllowanceSpreadOverFrames) {
    testing::StandInShaders shaders(pack_shaders());
    GuiGpu gui = must(GuiGpu::create(device, gpu_api::TextureFormat::Rgba8Unorm, shaders));
    constexpr std::uint64_t row = 8 * 4, frame_bytes = 4 * row;
    gpu_api::UploadAllowance allowance(frame_bytes, std::chrono::hours(1));
    std::vector<GlyphPageWrite> glyphs{{0, 0, 0, 8, 6, std::vector<std::uint8_t>(6 * row, 3)}};
    std::vector<GuiTextureUpload> uploads{
        {std::uint16_t{0}, "", 16, 16, 8, 10, std::vector<std::uint8_t>(10 * row, 1)},
        {std::nullopt, "skin:b", 0, 0, 8, 2, std::vector<std::uint8_t>(2 * row, 2)}};
    struct Written {
        std::uint32_t glyph_rows, region_rows;
        std::size_t uploads_left;
        bool operator==(const Written&) const = default;
    };
    std::vector<Written> frames;
    while ((!glyphs.empty() || !uploads.empty()) && frames.size() < 10) {
        allowance.start_frame();
        must(gui.upload_glyph_pages(device, device.queue(), glyphs, &allowance));
        must(gui.upload_textures(device, device.queue(), uploads, &allowance));
        EXPECT_LE(allowance.spent_bytes(), frame_bytes);
        frames.push_back({glyphs.empty() ? 6 : glyphs.front().written,
                          uploads.size() < 2 ? 10 : uploads.front().written, uploads.size()});
    }
    EXPECT_EQ(frames,
              (std::vector<Written>{{4, 0, 2}, {6, 2, 2}, {6, 6, 2}, {6, 10, 1}, {6, 10, 0}}));
    EXPECT_EQ(gui.find_texture(TextureKey::named("skin:b"))->height, 2u);
    EXPECT_EQ(gui.counters().texture_writes, 6u);
}

// A whole texture wider than the device allows would fail its texture and
// the frame with it: it is the missing texture, said once.
TEST_F(GuiGpuFixture, AWholeTextureBeyondTheDeviceIsTheMissingTexture) {
    testing::StandInShaders shaders(pack_shaders());
    GuiGpu gui = must(GuiGpu::create(device, gpu_api::TextureFormat::Rgba8Unorm, shaders));
    const std::uint32_t side = device.limits().max_texture_dimension_2d;
    const std::uint32_t wide = std::max(16384u, side + 1);
    std::vector<GuiTextureUpload> uploads{
        {std::nullopt, "pack:wide", 0, 0, wide, 1000,
         std::vector<std::uint8_t>(std::size_t{wide} * 1000 * 4, 9)},
        {std::nullopt, "skin:after", 0, 0, 2, 2, std::vector<std::uint8_t>(16, 9)}};
    ::testing::internal::CaptureStderr();
    const auto done = gui.upload_textures(device, device.queue(), uploads);
    const std::string said = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(done) << done.error().display();
    EXPECT_TRUE(uploads.empty());
    ASSERT_NE(gui.find_texture(TextureKey::named("pack:wide")), nullptr);
    EXPECT_EQ(gui.find_texture(TextureKey::named("pack:wide"))->width, 16u);
    EXPECT_NE(gui.find_texture(TextureKey::named("skin:after")), nullptr);
    EXPECT_EQ(said, fmt::format("Uyarı: arayüz dokusu pack:wide ({} × 1000) ekran kartının "
                                "sınırından ({}) büyük; yerine eksik doku çiziliyor.\n",
                                wide, side));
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
