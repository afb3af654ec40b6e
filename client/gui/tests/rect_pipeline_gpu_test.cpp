// The GUI's rectangle pipeline on the real driver: rectangles drawn layer
// by layer with the inverting crosshair, and colours on an sRGB target.

#include "client/gui/gui_state.hpp"
#include "client/gui/rect_pipeline.hpp"
#include "client/gui/tests/gui_gpu_fixture.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace client::gui {
namespace {

namespace gpu_api = platform::gpu;
using gpu_api::testing::must_ok;
using testing::GuiGpuFixture;
using testing::jar_with_crosshair;
using testing::must;
using testing::NearRgba;
using testing::Rgba;

// Clip space of a rectangle in pixels of a w × h target.
std::array<float, 4> clip_rect(float x0, float y0, float x1, float y1, float w, float h) {
    return {2 * x0 / w - 1, 1 - 2 * y0 / h, 2 * x1 / w - 1, 1 - 2 * y1 / h};
}

TEST_F(GuiGpuFixture, RectanglesLayerByLayerWithTheInvertingCrosshair) {
    testing::FakeResources files = jar_with_crosshair();
    GuiState state = must(build_gui_atlas(device, device.queue(),
                                          gpu_api::TextureFormat::Rgba8Unorm, files, nullptr));
    EXPECT_TRUE(state.atlas.pending.empty());
    const GuiSprite& cross = state.sprites[0];
    const float w = width, h = height;
    const auto uv = [](const AtlasRect& r) {
        return std::array<float, 4>{float(r.x), float(r.y), float(r.x + r.width),
                                    float(r.y + r.height)};
    };
    // The crosshair over the middle, at 2 pixels a texel; a grey veil in
    // layer 2 over the left edge, made from the white patch.
    state.rect_layers[0].push_back(
        GuiRectInstance::make(clip_rect(412, 225, 442, 255, w, h), uv(cross.rect), 0xFFFFFFFF));
    state.rect_layers[2].push_back(
        GuiRectInstance::make(clip_rect(0, 0, 100, 480, w, h), {0, 0, 2, 2}, 0x80000000));
    state.rect_changed = {true, false, true, false, false};
    const gpu_api::Texture texture = target();
    auto pixels = frame(texture, [&](gpu_api::CommandEncoder& e, const gpu_api::TextureView& v) {
        must(draw_gui_pass(state, device, device.queue(), e, v, {{}, width, height, 1, 0}));
    });
    EXPECT_THAT(pixel(pixels, width, 427, 240), NearRgba(Rgba{191, 191, 191, 255}));  // inverted
    EXPECT_THAT(pixel(pixels, width, 414, 227), NearRgba(Rgba{64, 64, 64, 255}));     // empty texel
    EXPECT_THAT(pixel(pixels, width, 50, 100), NearRgba(Rgba{32, 32, 32, 255}));
    EXPECT_THAT(pixel(pixels, width, 700, 100), NearRgba(Rgba{64, 64, 64, 255}));
    EXPECT_EQ(state.rects->counters().layer_writes, 2u);

    // Layer 1 grows by one: the layers behind it move and are written again.
    state.rect_layers[1].push_back(
        GuiRectInstance::make(clip_rect(0, 0, 1, 1, w, h), {0, 0, 2, 2}, 0xFF000000));
    state.rect_layers[4].push_back(state.rect_layers[1].back());
    state.rect_changed = {false, true, false, false, false};
    must(state.rects->upload(device, device.queue(), state.rect_layers, state.rect_changed));
    EXPECT_EQ(state.rects->counters().layer_writes, 2u + 3);
    EXPECT_EQ(state.rects->layer_counts(), (std::array<std::uint32_t, 5>{1, 1, 1, 0, 1}));

    // 4097 instances outgrow the buffer: it doubles and every layer is written.
    state.rect_layers[3].assign(4093, state.rect_layers[1].back());
    must(state.rects->upload(device, device.queue(), state.rect_layers, {}));
    EXPECT_EQ(state.rects->capacity(), 8192u);
    EXPECT_EQ(state.rects->counters().layer_writes, 5u + 5);

    // Five empty layers record no pass at all: the target keeps its clear colour.
    for (auto& layer : state.rect_layers) layer.clear();
    must(state.rects->upload(device, device.queue(), state.rect_layers,
                             {true, true, true, true, true}));
    auto empty = frame(
        texture,
        [&](gpu_api::CommandEncoder& e, const gpu_api::TextureView& v) { state.rects->draw(e, v); },
        {1, 0, 0, 1});
    EXPECT_THAT(pixel(empty, width, 427, 240), NearRgba(Rgba{255, 0, 0, 255}));
}

TEST_F(GuiGpuFixture, OnAnSrgbTargetColoursShowAsWritten) {
    auto rects = must(GuiRectPipeline::create(device, gpu_api::TextureFormat::Rgba8UnormSrgb));
    std::vector<AtlasRegion> white{{std::vector<std::uint8_t>(16, 255), 0, 0, 2, 2}};
    must(rects.upload_atlas_regions(device.queue(), white));
    RectLayers layers;
    layers[1].push_back(GuiRectInstance::make({-1, 1, 1, -1}, {0, 0, 2, 2}, 0xFF808080));
    must(rects.upload(device, device.queue(), layers, {false, true, false, false, false}));
    const gpu_api::Texture texture = target(gpu_api::TextureFormat::Rgba8UnormSrgb, 8, 8);
    auto pixels = frame(texture, [&](gpu_api::CommandEncoder& e, const gpu_api::TextureView& v) {
        rects.draw(e, v);
    });
    EXPECT_THAT(pixel(pixels, 8, 4, 4), NearRgba(Rgba{128, 128, 128, 255}));
}

}  // namespace
}  // namespace client::gui
