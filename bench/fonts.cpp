// The fonts' hot and cold paths: a cached glyph lookup (goal: under 20 ns,
// no allocation) and a lookup no font answers, the width of a 100-character
// styled line and breaking a line of the menu font, the first obfuscated
// lookup in an outline font (every glyph of the face drawn and bucketed),
// the glyphs of a 512x pack's ASCII page once it arrived, and 46 item icons
// made from nothing at GUI scale 3 through the item models. The fonts are
// the stand-in client jar's (ASCII page, DejaVu Sans for the rest).

#include "bench/allocation_counter.hpp"
#include "client/fonts/font_glyphs.hpp"
#include "client/fonts/glyph_lookup.hpp"
#include "client/fonts/item_icons.hpp"
#include "client/fonts/menu_font.hpp"
#include "client/fonts/tests/fixture_files.hpp"
#include "client/gui/gui_state.hpp"
#include "client/gui/text_measure.hpp"
#include "client/resources/image_fit.hpp"
#include "client/resources/png.hpp"
#include "client/resources/tests/fixtures.hpp"
#include "client/resources/tests/scaled_pack.hpp"
#include "platform/base/text.hpp"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <filesystem>
#include <optional>
#include <string>

namespace client::fonts {
namespace {

const std::optional<resources::ResourceLayers>& standin() {
    static const std::optional<resources::ResourceLayers> layers =
        []() -> std::optional<resources::ResourceLayers> {
        if (!std::filesystem::exists(QUENK_STANDIN_JAR)) return std::nullopt;
        auto built = resources::build_resource_layers({QUENK_STANDIN_JAR, {}, {}});
        if (!built) return std::nullopt;
        return std::move(*built);
    }();
    return layers;
}

#define NEED_STANDIN(state)                                              \
    if (!standin()) {                                                    \
        (state).SkipWithError("no stand-in client jar (scripts/setup)"); \
        return;                                                          \
    }

void BM_GlyphLookupHit(benchmark::State& state) {
    NEED_STANDIN(state);
    FontStore store = new_font_store();
    const std::u32string text = U"Çağrı gönder: şimdi İzmir'e 123";
    for (char32_t c : text) glyph_for_char(store, *standin(), "minecraft:default", c);
    std::size_t i = 0;
    const auto before = bench_allocations::calls.load();
    for (auto _ : state) {
        benchmark::DoNotOptimize(glyph_for_char(store, *standin(), "minecraft:default", text[i]));
        i = i + 1 == text.size() ? 0 : i + 1;
    }
    state.counters["allocations/lookup"] =
        benchmark::Counter(static_cast<double>(bench_allocations::calls.load() - before),
                           benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_GlyphLookupHit);

// A code point no provider has, each time another one: the font's providers
// are walked (the outline face is asked) and the missing glyph cached.
void BM_GlyphLookupMiss(benchmark::State& state) {
    NEED_STANDIN(state);
    FontStore store = new_font_store();
    glyph_for_char(store, *standin(), "minecraft:default", U'a');
    char32_t c = 0xE000;  // private use: nothing draws it
    for (auto _ : state) {
        benchmark::DoNotOptimize(glyph_for_char(store, *standin(), "minecraft:default", c));
        if (++c == 0xF900) c = 0x30000;
    }
}
BENCHMARK(BM_GlyphLookupMiss);

std::vector<gui::StyledChar> styled_line(std::size_t n) {
    const std::string_view words = "Kırmızı takım kazandı! Skor: 13-7, en iyi oyuncu Şükrü. ";
    std::vector<gui::StyledChar> out;
    const gui::SpanStyle plain = gui::SpanStyle();
    gui::TextStyle bold_style;
    bold_style.span.bold = true;
    const gui::SpanStyle bold = gui::SpanStyle(bold_style);
    std::string_view rest = words;
    while (out.size() < n) {
        if (rest.empty()) rest = words;
        const auto d = platform::text::decode_utf8(rest);
        rest.remove_prefix(d.length);
        out.push_back({d.code_point, out.size() % 17 < 5 ? bold : plain});
    }
    return out;
}

void BM_StyledLineWidth(benchmark::State& state) {
    NEED_STANDIN(state);
    FontGlyphs fonts(*standin());
    std::uint32_t random = 0;
    const auto line = styled_line(100);
    benchmark::DoNotOptimize(gui::styled_width({&fonts, &random}, line));
    for (auto _ : state) benchmark::DoNotOptimize(gui::styled_width({&fonts, &random}, line));
}
BENCHMARK(BM_StyledLineWidth);

void BM_MenuLineWrap(benchmark::State& state) {
    NEED_STANDIN(state);
    gui::GuiAtlas atlas;
    auto font = create_menu_font(*standin(), atlas);
    if (!font) {
        state.SkipWithError(font.error().display().c_str());
        return;
    }
    std::string text;
    while (text.size() < 100) text += "Red team won the round! Score 13-7, best player ";
    text.resize(100);
    for (auto _ : state) {
        int lines = 0;
        gui::wrap_menu_text(*font, text, 120, [&](std::string_view, bool) { ++lines; });
        benchmark::DoNotOptimize(lines);
    }
}
BENCHMARK(BM_MenuLineWrap);

// A fresh store each time: the width buckets of the outline font are built
// from every code point of DejaVu Sans.
void BM_FirstObfuscatedLookupOutline(benchmark::State& state) {
    NEED_STANDIN(state);
    std::size_t glyphs = 0, pages = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::optional<FontStore> store(new_font_store());
        state.ResumeTiming();
        benchmark::DoNotOptimize(
            random_glyph_same_width(*store, *standin(), "minecraft:include/outline", 6, 12345));
        state.PauseTiming();
        glyphs = store->fonts.at("minecraft:include/outline").glyphs.size();
        pages = store->atlas.pages.size();
        store.reset();
        state.ResumeTiming();
    }
    state.counters["glyphs"] = static_cast<double>(glyphs);
    state.counters["pages"] = static_cast<double>(pages);
}
BENCHMARK(BM_FirstObfuscatedLookupOutline)->Unit(benchmark::kMillisecond)->Iterations(3);

const std::string ascii_page_path = "assets/minecraft/textures/font/ascii.png";

// The stand-in jar's ASCII page as a 512x pack draws it: 4096 × 4096,
// each texel a square of 32 × 32.
const resources::RgbaImage& page_at_32x() {
    static const resources::RgbaImage page = [] {
        auto bytes = standin()->read(ascii_page_path);
        if (!bytes || !*bytes) return resources::RgbaImage{};
        auto small = resources::decode_png_rgba8(**bytes);
        if (!small) return resources::RgbaImage{};
        auto large = resources::decode_png_rgba8(
            resources::testing::to_bytes(resources::testing::nearest_scaled_png(*small, 32)));
        return large ? std::move(*large) : resources::RgbaImage{};
    }();
    return page;
}

// That page arriving from the image loader and the 94 printable ASCII
// glyphs looked up on the main thread, as the first chat line after it
// does, in a 1920 × 1080 window; the worker's part (the road's shaping of
// the page) is not timed.
void BM_AsciiGlyphsOfA32xPage(benchmark::State& state) {
    NEED_STANDIN(state);
    const resources::RgbaImage& full = page_at_32x();
    if (full.pixels.empty()) {
        state.SkipWithError("no ASCII page in the stand-in jar");
        return;
    }
    const resources::ImageSize size{full.width, full.height};
    const auto size_multiple =
        resources::jar_multiple(size, resources::jar_image_size(*standin(), ascii_page_path));
    const std::optional<std::uint32_t> multiple = resources::texel_multiple_of(full, size_multiple);
    std::size_t texels = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto [to_jobs, jobs] = platform::rt::channel<resources::ImageJob>();
        resources::ImageLoader loader(std::move(to_jobs));
        std::optional<FontStore> store(new_font_store(gui::gui_scale_for(1920, 1080, 0)));
        store->loader = &loader;
        glyph_for_char(*store, *standin(), "minecraft:default", U'!');
        std::optional<resources::ImageJob> job = jobs.try_take();
        if (!job) {
            state.SkipWithError("the page was not asked for");
            return;
        }
        resources::RgbaImage page = full;
        if (job->request.shape)
            job->request.shape(page, resources::ImageOrigin{*standin(), multiple, size_multiple});
        resources::LoadedImage answer;
        answer.tag = job->request.tag;
        answer.outcome = resources::ImageOutcome::Loaded;
        answer.decoded_size = size;
        answer.texel_multiple = multiple;
        answer.image = std::make_shared<const resources::RgbaImage>(std::move(page));
        (void)job->answer.send(std::move(answer));
        state.ResumeTiming();
        take_font_pages(*store);
        for (char32_t c = 0x21; c < 0x7F; ++c)
            benchmark::DoNotOptimize(glyph_for_char(*store, *standin(), "minecraft:default", c));
        state.PauseTiming();
        texels = 0;
        for (const GlyphUpload& u : store->atlas.uploads) texels += std::size_t{u.w} * u.h;
        store.reset();
        state.ResumeTiming();
    }
    state.counters["texels_uploaded"] = static_cast<double>(texels);
}
BENCHMARK(BM_AsciiGlyphsOfA32xPage)->Unit(benchmark::kMicrosecond)->Iterations(20);

// 46 item icons at GUI scale 3 (48² pixels), from an empty cache: 40 flat
// items of one generated layer each and 6 cube blocks under the block
// display, as a hotbar and an inventory show them.
void BM_ColdGuiIcons46AtScale3(benchmark::State& state) {
    testing::FakeLayers files;
    files.put("assets/minecraft/models/item/generated.json",
              R"({"parent":"builtin/generated","gui_light":"front"})");
    files.put("assets/minecraft/models/block/block.json",
              R"({"gui_light":"side","display":{"gui":{"rotation":[30,225,0],)"
              R"("translation":[0,0,0],"scale":[0.625,0.625,0.625]}}})");
    files.put(
        "assets/minecraft/models/block/cube_all.json",
        R"({"parent":"block/block","elements":[{"from":[0,0,0],"to":[16,16,16],"faces":{)"
        R"("down":{"texture":"#all"},"up":{"texture":"#all"},"north":{"texture":"#all"},)"
        R"("south":{"texture":"#all"},"west":{"texture":"#all"},"east":{"texture":"#all"}}}]})");
    constexpr int icons = 46, blocks = 6;
    for (int i = 0; i < icons; ++i) {
        const bool block = i >= icons - blocks;
        const std::string model = fmt::format("{}/thing{}", block ? "block" : "item", i);
        files.put(fmt::format("assets/minecraft/items/thing{}.json", i),
                  fmt::format(R"({{"model":{{"type":"minecraft:model","model":"{}"}}}})", model));
        files.put(
            fmt::format("assets/minecraft/models/{}.json", model),
            block ? fmt::format(R"({{"parent":"block/cube_all","textures":{{"all":"{}"}}}})", model)
                  : fmt::format(R"({{"parent":"item/generated","textures":{{"layer0":"{}"}}}})",
                                model));
        // A round item on a transparent ground, a solid block face.
        files.put(fmt::format("assets/minecraft/textures/{}.png", model),
                  testing::png_of(16, 16, [&](std::uint32_t x, std::uint32_t y) -> std::uint32_t {
                      const int dx = static_cast<int>(x) - 8, dy = static_cast<int>(y) - 8;
                      if (!block && dx * dx + dy * dy > 36) return 0;
                      return (static_cast<std::uint32_t>(i * 5) << 24) | 0x00'80'40'FFu;
                  }));
    }
    for (auto _ : state) {
        state.PauseTiming();
        ItemIconCache cache;
        cache.reader = &files;
        gui::GuiAtlas area = gui::gui_atlas_icon_area();
        set_icon_scale(cache, area, 3);
        state.ResumeTiming();
        for (int i = 0; i < icons; ++i) {
            ItemSlotView slot;
            slot.item_id = fmt::format("minecraft:thing{}", i);
            benchmark::DoNotOptimize(gui_item_icon(cache, slot, area));
        }
        state.PauseTiming();
        if (area.pending.size() != icons) state.SkipWithError("an icon was not drawn");
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ColdGuiIcons46AtScale3)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace client::fonts

BENCHMARK_MAIN();
