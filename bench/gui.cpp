// The GUI's CPU work: placing draw-list items, laying out a styled line, and
// a steady GUI frame in which every slot is reused (goal: under 100 µs with
// no allocation). Allocations are counted by a replaced operator new.

#include "bench/allocation_counter.hpp"
#include "client/gui/gui_renderer.hpp"
#include "client/gui/gui_state.hpp"
#include "client/gui/tests/fixture_fonts.hpp"

#include <benchmark/benchmark.h>

namespace client::gui {
namespace {

// Describes the hotbar as 182 x 22, the size at which BenchHud draws it. Other ids, such as the
// heart, get a default sprite.
struct Sprites final : SpriteSource {
    DrawSprite sprite(std::string_view id) override {
        if (id == "hud/hotbar")
            return {{ScalingKind::NineSlice, false, 182, 22, 3, 3, 3, 3}, 0, 0.1f, 0, 0.01f, 0};
        return {};
    }
};

// The store outlives the loop and is reset for each list, so every iteration places the same 2,000
// items from an empty start.
void BM_PlaceDrawListItems(benchmark::State& state) {
    testing::FixtureFonts fonts;
    std::uint32_t random = 0;
    Sprites sprites;
    DrawListState store;
    for (auto _ : state) {
        reset_draw_list(store, std::nullopt);
        GuiDrawList list(store, {&fonts, &random}, &sprites, 640, 360);
        // 50 columns 12 apart and 40 rows 9 apart stay inside 640 x 360: the last row starts at y
        // 351. Item 10 moves from x 120 to 126 and its fill ends at 136, over item 11 that starts
        // at 132, so the placing has real overlaps to order.
        for (std::int32_t i = 0; i < 2000; ++i) {
            // A grid of fills with every tenth one over its neighbour.
            const std::int32_t x = (i % 50) * 12 + (i % 10 == 0 ? 6 : 0), y = (i / 50) * 9;
            if (i % 3 == 0)
                list.sprite(GuiPipeline::Textured, "hud/heart", x, y, 9, 9, 0xFFFFFFFF);
            else
                list.quad(GuiPipeline::Plain, x + 10, y + 8, x, y, 0x80000000, 0x80000000);
        }
        // The list holds fills and sprites but no text, so an empty key is enough for the glyph
        // callback.
        auto done = finish_draw_list(
            store, [](const GlyphQuad&, void*) { return TextureKey(); }, nullptr);
        benchmark::DoNotOptimize(done.batches.data());
    }
    state.SetItemsProcessed(state.iterations() * 2000);
}
BENCHMARK(BM_PlaceDrawListItems);

// Ten pieces of ten letters cycle through bold, then italic with underline, then a reset. Codes
// add up until the reset, so the second piece is bold as well. The resize fixes the length at the
// 100 characters that BM_LayoutStyledLine reports per iteration.
std::vector<StyledChar> styled_line() {
    std::string text;
    for (int i = 0; i < 10; ++i)
        text += (i % 3 == 0   ? "\u00A7l"
                 : i % 3 == 1 ? "\u00A7o\u00A7n"
                              : "\u00A7r") +
                std::string("Mesaj 1234");
    auto chars = apply_section_codes(spans_from_str(text));
    chars.resize(100);
    return chars;
}

void BM_LayoutStyledLine(benchmark::State& state) {
    testing::FixtureFonts fonts;
    std::uint32_t random = 0;
    // Parsed once outside the loop, so the section codes are not part of the layout time.
    const std::vector<StyledChar> line = styled_line();
    for (auto _ : state) {
        TextLayout layout =
            layout_text_glyphs({&fonts, &random}, line, 2, 2, 0xFFFFFFFF, true, false, 0x40000000);
        benchmark::DoNotOptimize(layout.glyphs.data());
    }
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_LayoutStyledLine);

// A HUD of eight elements, texts and fills, unchanged after the first frame.
struct BenchHud final : HudElements {
    // True until the first compose, which must report its layers as changed because nothing has
    // been drawn yet to reuse.
    bool first = true;
    void tick(const std::optional<std::string>&) override {}
    void compose(HudLayers& layers, const HudInput&, float) override {
        const bool unchanged = !first;
        first = false;
        hud_layer(layers, 0, unchanged,
                  [&](GuiDrawList& l) { draw_crosshair(l, layers.gui_width, layers.gui_height); });
        hud_layer(layers, 1, unchanged, [&](GuiDrawList& l) {
            l.sprite(GuiPipeline::Textured, "hud/hotbar", 120, 218, 182, 22, 0xFFFFFFFF);
            // Nine items 20 apart, from x 123 to 283, begin 3 pixels inside the hotbar's left and
            // top edges. The counts run from 2 to 10.
            for (std::int32_t i = 0; i < 9; ++i) {
                l.item({0, 0.1f, 0, 0.1f}, 123 + 20 * i, 221);
                l.item_decorations(static_cast<std::uint32_t>(i + 2), DurabilityBar{7, 0xFFFF00},
                                   123 + 20 * i, 221);
            }
        });
        // Slots 2 to 7 complete the eight, 0 and 1 being the crosshair and hotbar. Each holds ten
        // rows of a fill with a text over it, 60 of both in total.
        for (std::uint8_t slot = 2; slot < 8; ++slot)
            hud_layer(layers, slot, unchanged, [&](GuiDrawList& l) {
                for (std::int32_t row = 0; row < 10; ++row) {
                    l.quad(GuiPipeline::Plain, 200, 10 + row * 9 + 9, 2, 10 + row * 9, 0x40000000,
                           0x40000000);
                    l.plain_text("\u00A7eOyuncu\u00A7r: merhaba 42", 4, 10 + row * 9, 0xFFFFFFFF,
                                 true);
                }
            });
    }
    void draw_open_chat(HudLayers&, const HudInput&) override {}
};

void BM_SteadyGuiFrame(benchmark::State& state) {
    testing::FixtureFonts fonts;
    Sprites sprites;
    // Time is simulated from this point in steps of 16 ms, so the ticks a run meets do not depend
    // on how fast the machine is.
    const auto start = GuiClock::now();
    // The builder is given plain pointers to the fonts and sprites, which are declared before it
    // and so outlive it. The HUD is handed over for good.
    GuiFrameBuilder builder(start);
    builder.set_fonts(&fonts);
    builder.set_sprites(&sprites);
    builder.set_hud(std::make_unique<BenchHud>());
    const GuiFrameLayout layout = gui_layout_for(1280, 720, 0);
    const HudInput input;
    // The first frame does the full drawing, and its dirty state is taken too, so neither counts
    // towards the steady frames.
    builder.build_frame(layout, input, builder.tick(start, std::nullopt), std::nullopt, 0);
    builder.take_dirty();
    auto at = start;
    // Read after the setup and again after the loop, so the counter shows the steady frames'
    // allocations alone.
    const auto before = bench_allocations::calls.load();
    for (auto _ : state) {
        at += std::chrono::milliseconds(16);
        const float partial = builder.tick(at, std::nullopt);
        builder.build_frame(layout, input, partial, GuiPoint{10, 10}, 0);
        benchmark::DoNotOptimize(builder.take_dirty());
    }
    state.counters["allocations/frame"] =
        static_cast<double>(bench_allocations::calls.load() - before) /
        static_cast<double>(state.iterations());
    state.counters["batches"] = static_cast<double>(builder.geometry().batches.size());
}
BENCHMARK(BM_SteadyGuiFrame);

}  // namespace
}  // namespace client::gui

BENCHMARK_MAIN();
