// The fonts' hot and cold paths: a cached glyph lookup (goal: under 20 ns,
// no allocation) and a lookup no font answers, the width of a 100-character
// styled line and breaking a line of the menu font, the first obfuscated
// lookup in an outline font (every glyph of the face drawn and bucketed),
// and 46 item icons made from nothing at GUI scale 3. The fonts are the
// stand-in client jar's (ASCII page, DejaVu Sans for the rest); the item
// models are a stand-in that draws each icon from its texture, until the
// item models library joins the icon cache.

#include "bench/allocation_counter.hpp"
#include "client/fonts/font_glyphs.hpp"
#include "client/fonts/glyph_lookup.hpp"
#include "client/fonts/item_icons.hpp"
#include "client/fonts/menu_font.hpp"
#include "client/fonts/tests/fixture_files.hpp"
#include "client/fonts/tests/fixture_models.hpp"
#include "client/gui/text_measure.hpp"
#include "client/resources/tests/fixtures.hpp"
#include "platform/base/text.hpp"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <filesystem>
#include <optional>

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
    const gui::LayerGuiResources files(*standin());
    gui::GuiAtlas atlas;
    auto font = create_menu_font(files, atlas);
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

// The stand-in renderer: the icon is its first texture scaled to n × n.
struct SampledModels final : GuiItemModels {
    testing::FakeModels fake;
    IconNode compile(RawNode node) override { return fake.compile(std::move(node)); }
    void evaluate(const IconModelNode& tree, const ItemSlotView& slot,
                  std::vector<ModelReference>& out, bool& special) override {
        fake.evaluate(tree, slot, out, special);
    }
    std::shared_ptr<const GuiItemModel> load_model(std::string_view name,
                                                   const ResourceReader& reader) override {
        return fake.load_model(name, reader);
    }
    std::unique_ptr<IconMesh> new_mesh() override { return fake.new_mesh(); }
    void bake(IconMesh& mesh, const GuiItemModel& model, std::span<const Rgb> tints) override {
        fake.bake(mesh, model, tints);
    }
    RgbaImage render(const IconMesh&, std::span<const std::shared_ptr<const RgbaImage>> textures,
                     std::uint32_t n) override {
        RgbaImage out{n, n, std::vector<std::uint8_t>(std::size_t{n} * n * 4)};
        const RgbaImage* t = textures.empty() ? nullptr : textures.front().get();
        if (t == nullptr || t->width == 0 || t->height == 0) return out;
        for (std::uint32_t y = 0; y < n; ++y)
            for (std::uint32_t x = 0; x < n; ++x)
                std::copy_n(
                    &t->pixels[(std::size_t{y * t->height / n} * t->width + x * t->width / n) * 4],
                    4, &out.pixels[(std::size_t{y} * n + x) * 4]);
        return out;
    }
};

void BM_ColdGuiIcons46AtScale3(benchmark::State& state) {
    testing::FakeLayers files;
    for (int i = 0; i < 46; ++i) {
        files.put(fmt::format("assets/minecraft/items/item{}.json", i),
                  fmt::format(R"({{"model":{{"type":"minecraft:model","model":"item/item{}",
                                  "tints":[]}}}})",
                              i));
        files.put(fmt::format("assets/minecraft/models/item/item{}.json", i),
                  fmt::format(R"({{"textures":["item/item{}"]}})", i));
        files.put(fmt::format("assets/minecraft/textures/item/item{}.png", i),
                  resources::testing::solid_png(16, 16, static_cast<std::uint8_t>(i * 5), 40, 90));
    }
    SampledModels models;
    for (auto _ : state) {
        state.PauseTiming();
        ItemIconCache cache;
        cache.reader = &files;
        cache.item_models = &models;
        gui::GuiAtlas area = gui::gui_atlas_icon_area();
        set_icon_scale(cache, area, 3);
        state.ResumeTiming();
        for (int i = 0; i < 46; ++i) {
            ItemSlotView slot;
            slot.item_id = fmt::format("minecraft:item{}", i);
            benchmark::DoNotOptimize(gui_item_icon(cache, slot, area));
        }
    }
}
BENCHMARK(BM_ColdGuiIcons46AtScale3)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace client::fonts

BENCHMARK_MAIN();
