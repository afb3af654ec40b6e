// Item models on the processor: resolving 1,000 drawn stacks per frame
// against warm caches (goal: under 100 µs and no allocation per stack), one
// GUI icon rendered at n = 64, baking a generated layer from textures of
// 16² and 256² pixels, the cost per element of an icon's and a held item's
// model up to the element budget, the refusal of a model past it, and an
// icon stack's cost per quad and per covered area (its load, costing and
// bake, and its drawing at GUI scale 3) for stacked full cubes and for
// small cubes apart; and the held road's frames while a generated model's
// layers of 4096² textures are decoded, on the decode workers or in the
// frame. Allocations are counted by a replaced operator new.

#include "bench/allocation_counter.hpp"
#include "bench/item_frames.hpp"
#include "client/items/icon_mesh.hpp"
#include "client/items/icon_model.hpp"
#include "client/items/icon_raster.hpp"
#include "client/items/item_resolution.hpp"
#include "client/items/model_budget.hpp"
#include "client/items/tests/memory_source.hpp"
#include "client/resources/tests/fixtures.hpp"
#include "client/resources/tests/model_writer.hpp"

#include <benchmark/benchmark.h>

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace client::items {
namespace {

using client_net::ItemView;
namespace fixtures = resources::testing;

// An RGBA image of a disc on a clear background, as item textures are shaped.
std::string disc_png(std::uint32_t size) {
    std::string rgba(std::size_t{size} * size * 4, '\0');
    const float r = static_cast<float>(size) * 0.45f, c = static_cast<float>(size) / 2;
    for (std::uint32_t y = 0; y < size; ++y)
        for (std::uint32_t x = 0; x < size; ++x) {
            const float dx = static_cast<float>(x) + 0.5f - c,
                        dy = static_cast<float>(y) + 0.5f - c;
            if (dx * dx + dy * dy > r * r) continue;
            char* p = &rgba[(std::size_t{y} * size + x) * 4];
            p[0] = static_cast<char>(x * 255 / size);
            p[1] = static_cast<char>(y * 255 / size);
            p[2] = 90;
            p[3] = static_cast<char>(255);
        }
    return fixtures::write_png(size, size, rgba);
}

// Draws the mesh at n pixels with a 16² texture, once per iteration.
void draw_icon_each_iteration(benchmark::State& state, const IconMesh& mesh, std::uint32_t n) {
    const std::string png = disc_png(16);
    const auto image = decode_texture_png("block/crate", resources::Bytes(png.begin(), png.end()));
    const resources::RgbaImage* images[] = {&*image};
    for (auto _ : state) {
        auto icon = build_item_icon_image(mesh.quads, images, n);
        benchmark::DoNotOptimize(icon.pixels.data());
    }
}

std::string model(const std::string& id, const std::string& more = "") {
    return R"({"type":"model","model":")" + id + "\"" + more + "}";
}

constexpr int item_kinds = 200;

// Item definitions shaped like a game's: a select on the display context,
// a damage range, a custom-model-data condition and tints.
struct StackWorld {
    testing::MemorySource files;
    std::shared_ptr<ItemModelSet> set = std::make_shared<ItemModelSet>();
    std::vector<ItemView> stacks;

    StackWorld() {
        files.model("item/generated", R"({"parent":"builtin/generated"})");
        files.model(
            "item/handheld",
            R"({"parent":"item/generated","display":{"thirdperson_righthand":)"
            R"({"rotation":[0,-90,55],"translation":[0,4,0.5],"scale":[0.85,0.85,0.85]}}})");
        for (int i = 0; i < item_kinds; ++i) {
            const std::string n = std::to_string(i);
            for (const char* v : {"", "_gui", "_worn", "_marked"}) {
                files.model(
                    "item/i" + n + v,
                    R"({"parent":"item/handheld","textures":{"layer0":"item/t)" + n + R"("}})");
            }
            files.files["assets/minecraft/textures/item/t" + n + ".png"] =
                fixtures::solid_png(16, 16);
            const std::string node =
                R"({"type":"select","property":"display_context","cases":[{"when":["gui","fixed"],"model":)" +
                model("item/i" + n + "_gui") +
                R"(}],"fallback":{"type":"range_dispatch","property":"damage","entries":[{"threshold":0.5,"model":)" +
                model("item/i" + n + "_worn") +
                R"(}],"fallback":{"type":"condition","property":"custom_model_data","on_true":)" +
                model("item/i" + n + "_marked",
                      R"(,"tints":[{"type":"custom_model_data","index":0,"default":16777215}])") +
                R"(,"on_false":)" +
                model("item/i" + n, R"(,"tints":[{"type":"constant","value":[1,0.5,0]}])") + "}}}";
            const std::string text = R"({"model":)" + node + "}";
            auto parsed = parse_item_json(text);
            set->items["minecraft:item" + n] = {set->intern_item_model_node(parsed->model), 1.0f,
                                                true};
        }
        set->freeze();
        for (int i = 0; i < 1000; ++i) {
            ItemView v;
            v.item = "minecraft:item" + std::to_string((i * 37) % item_kinds);
            v.count = 1 + i % 64;
            if (i % 3 == 0) v.damage = client_net::ItemDamage{i % 100, 100};
            if (i % 5 == 0) {
                v.custom_model_data.flags = {true};
                v.custom_model_data.colors = {0x336699};
            }
            stacks.push_back(std::move(v));
        }
    }
};

DisplayContext context_of(std::size_t i) {
    constexpr DisplayContext contexts[] = {
        DisplayContext::ThirdPersonRightHand, DisplayContext::Ground, DisplayContext::Fixed,
        DisplayContext::Gui, DisplayContext::ThirdPersonLeftHand};
    return contexts[i % std::size(contexts)];
}

void BM_ResolveThousandStacks(benchmark::State& state) {
    StackWorld world;
    ModelTables tables(world.files, world.set);
    ItemModelList list;
    const auto frame = [&] {
        list.clear();
        for (std::size_t i = 0; i < world.stacks.size(); ++i)
            item_model_for_stack(tables, world.stacks[i], context_of(i), list);
    };
    frame();  // the caches fill on the first frame
    frame();
    std::int64_t allocations = 0;
    for (auto _ : state) {
        const std::int64_t before = bench_allocations::calls.load(std::memory_order_relaxed);
        frame();
        allocations += bench_allocations::calls.load(std::memory_order_relaxed) - before;
        benchmark::DoNotOptimize(list.models.data());
    }
    state.counters["models"] = static_cast<double>(list.models.size());
    state.counters["allocations_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(world.stacks.size()));
}
BENCHMARK(BM_ResolveThousandStacks);

void BM_IconAt64(benchmark::State& state) {
    testing::MemorySource files;
    files.model(
        "block/block",
        R"({"gui_light":"side","display":{"gui":{"rotation":[30,225,0],"scale":[0.625,0.625,0.625]}}})");
    files.model("block/crate",
                fixtures::Cubes().parent("block/block").textures({{"all", "block/crate"}}).json());
    const auto icon_model = load_gui_item_model("block/crate", files);
    IconMesh mesh;
    bake_gui_item_mesh(mesh, *icon_model, {});
    draw_icon_each_iteration(state, mesh, 64);
}
BENCHMARK(BM_IconAt64)->Unit(benchmark::kMicrosecond);

void BM_BakeGeneratedLayer(benchmark::State& state) {
    const auto size = static_cast<std::uint32_t>(state.range(0));
    testing::MemorySource files;
    files.model("item/disc", R"({"parent":"builtin/generated","textures":{"layer0":"item/disc"}})");
    files.files["assets/minecraft/textures/item/disc.png"] = disc_png(size);
    std::size_t quads = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto tables = std::make_unique<ModelTables>(files, nullptr);
        tables->load_texture_image("minecraft:item/disc", nullptr);  // decoded here: not the bake
        state.ResumeTiming();
        quads = tables->bake_model("item/disc")->quads.size();
        state.PauseTiming();
        tables.reset();
        state.ResumeTiming();
    }
    state.counters["quads"] = static_cast<double>(quads);
}
BENCHMARK(BM_BakeGeneratedLayer)->Arg(16)->Arg(256)->Unit(benchmark::kMicrosecond);

// A model of `elements` cubes with all six faces, drawn in the GUI as blocks
// are: full cubes over each other, or smaller ones of `side` pixels on a
// grid apart.
std::string cube_model(std::int64_t elements, float side = 16) {
    const auto row = static_cast<std::size_t>(std::max(1.0f, std::floor(8 / side)));
    const auto at = [side, row](std::size_t n) {
        return side < 16 ? static_cast<float>(n % row) * 2 * side : 0.0f;
    };
    return fixtures::Cubes(static_cast<std::size_t>(elements))
        .side(side)
        .at([at, row](std::size_t i) {
            return std::array{at(i), at(i / row), at(i / (row * row))};
        })
        .textures({{"all", "block/crate"}})
        .display(R"({"gui":{"rotation":[30,225,0],"scale":[0.625,0.625,0.625]}})")
        .json();
}

// The icon's load and bake of one model file, per element.
void BM_IconModelElements(benchmark::State& state) {
    testing::MemorySource files;
    files.model("item/heavy", cube_model(state.range(0)));
    for (auto _ : state) {
        const auto model = load_gui_item_model("item/heavy", files);
        IconMesh mesh;
        bake_gui_item_mesh(mesh, *model, {});
        benchmark::DoNotOptimize(mesh.quads.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_IconModelElements)->Arg(16)->Arg(256)->Unit(benchmark::kMicrosecond);

// The icon's drawing at GUI scale 3 (48 pixels), per element: the cost a
// frame's item time spreads over frames.
void BM_IconDrawElements(benchmark::State& state) {
    testing::MemorySource files;
    files.model("item/heavy", cube_model(state.range(0)));
    IconMesh mesh;
    bake_gui_item_mesh(mesh, *load_gui_item_model("item/heavy", files), {});
    draw_icon_each_iteration(state, mesh, 48);
    state.counters["quads"] = static_cast<double>(mesh.quads.size());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_IconDrawElements)->Arg(16)->Arg(256)->Unit(benchmark::kMicrosecond);

// A held item's load and bake of one model file, per element.
void BM_ItemModelElements(benchmark::State& state) {
    testing::MemorySource files;
    files.model("item/heavy", cube_model(state.range(0)));
    for (auto _ : state) {
        ModelTables tables(files, nullptr);
        const auto baked = tables.bake_model("item/heavy");
        benchmark::DoNotOptimize(baked.get());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ItemModelElements)->Arg(16)->Arg(256)->Unit(benchmark::kMicrosecond);

// One stack as the icon road takes it: `copies` references to one model of
// range(0) cubes of range(1) / 4 pixels, the model loaded once and costed per
// reference, then every reference baked. The counters: the stack's quads and
// area (square model pixels) and the time per quad and per unit of area.
struct IconStack {
    testing::MemorySource files;
    std::int64_t copies;
    StackCost cost;
    explicit IconStack(const benchmark::State& state) : copies(state.range(2)) {
        files.model("item/stack",
                    cube_model(state.range(0), static_cast<float>(state.range(1)) / 4));
        files.files["assets/minecraft/textures/block/crate.png"] = disc_png(16);
    }
    IconMesh load_and_bake() {
        const auto model = load_gui_item_model("item/stack", files);
        // Its faces' cost needs no texture.
        const StackCost one = *icon_model_cost(
            *model, [](std::string_view, bool*) { return std::shared_ptr<const TextureImage>(); });
        cost = {};
        for (std::int64_t i = 0; i < copies; ++i) cost += one;
        IconMesh mesh;
        for (std::int64_t i = 0; i < copies; ++i) bake_gui_item_mesh(mesh, *model, {});
        return mesh;
    }
    void count(benchmark::State& state) const {
        using C = benchmark::Counter;
        state.counters["quads"] = static_cast<double>(cost.quads);
        state.counters["area"] = cost.area;
        state.counters["s_per_quad"] =
            C(static_cast<double>(cost.quads), C::kIsIterationInvariantRate | C::kInvert);
        state.counters["s_per_area"] = C(cost.area, C::kIsIterationInvariantRate | C::kInvert);
    }
};

void BM_IconStackLoadBake(benchmark::State& state) {
    IconStack stack(state);
    for (auto _ : state) {
        const IconMesh mesh = stack.load_and_bake();
        benchmark::DoNotOptimize(mesh.quads.data());
    }
    stack.count(state);
}

void BM_IconStackDraw(benchmark::State& state) {
    IconStack stack(state);
    const IconMesh mesh = stack.load_and_bake();
    draw_icon_each_iteration(state, mesh, 48);
    stack.count(state);
    state.counters["drawn_quads"] = static_cast<double>(mesh.quads.size());
}

// Stacked full cubes (area-bound: 32 fill the area budget, 256 are one
// heavy model), and small cubes apart (quad-bound: five copies of 256 quarter-
// pixel cubes are 7,680 quads), as {cubes, side in quarter pixels, copies}.
void icon_stacks(benchmark::internal::Benchmark* b) {
    b->ArgNames({"cubes", "side4", "copies"});
    for (const std::int64_t cubes : {1, 32, 256}) b->Args({cubes, 64, 1});
    b->Args({256, 4, 1})->Args({256, 4, 5})->Args({256, 1, 5});
    b->Args({256, 8, 5});
    b->Unit(benchmark::kMicrosecond);
}
BENCHMARK(BM_IconStackLoadBake)->Apply(icon_stacks);
BENCHMARK(BM_IconStackDraw)->Apply(icon_stacks);

// The refusal of a 12 MB file of 60,000 elements, as every road reads it
// (the file's read from memory included).
void BM_RefuseModelElements(benchmark::State& state) {
    testing::MemorySource files;
    files.model("item/heavy", cube_model(state.range(0)));
    for (auto _ : state) {
        ModelRefusals refusals([](std::string_view) {});
        const auto read =
            read_model_file(files, "assets/minecraft/models/item/heavy.json", refusals);
        benchmark::DoNotOptimize(read->has_value());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RefuseModelElements)->Arg(60000)->Unit(benchmark::kMicrosecond);

// A held sword of eight generated layers, each a texture of 4096 x 4096
// (the five the layers read hold 320 MiB, one past the item textures'
// budget). Arg: the decode workers; with none the frame decodes them itself.
void BM_LargeLayersArrive(benchmark::State& state) {
    static const testing::MemorySource files = [] {
        testing::MemorySource out;
        const std::string image = fixtures::solid_png(4096, 4096, 140, 90, 40);
        std::string layers;
        for (int i = 0; i < 8; ++i) {
            layers += fmt::format(R"({}"layer{}":"item/l{}")", i ? "," : "", i, i);
            out.files[fmt::format("assets/minecraft/textures/item/l{}.png", i)] = image;
        }
        out.model("item/sword", R"({"parent":"builtin/generated","textures":{)" + layers + "}}");
        return out;
    }();
    auto set = std::make_shared<ItemModelSet>();
    const auto parsed = parse_item_json(R"({"model":{"type":"model","model":"item/sword"}})");
    if (parsed)
        set->items["minecraft:sword"] = {set->intern_item_model_node(parsed->model), 1.0f, true};
    set->freeze();
    ItemView stack;
    stack.item = "minecraft:sword";
    bench_items::frames_until_drawn(state, bench_items::static_reader(files), [&](ItemWork& work) {
        return [tables = std::make_unique<ModelTables>(files, set, &work), &stack,
                list = ItemModelList{}]() mutable {
            list.clear();
            item_model_for_stack(*tables, stack, DisplayContext::ThirdPersonRightHand, list);
            return !list.models.empty();
        };
    });
}
BENCHMARK(BM_LargeLayersArrive)
    ->Arg(0)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

}  // namespace
}  // namespace client::items

BENCHMARK_MAIN();
