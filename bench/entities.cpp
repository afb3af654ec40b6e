// The entity side's per-frame work: preparing 1,000 and 5,000 entity
// instances for the GPU (goal: under 1 ms for 1,000), one tick of 16,384
// particles with collision (goal: under 2 ms), and walking and sorting 500
// block entities and 200 entities into draw records. Every benchmark counts
// the allocations of a steady frame (goal: none).
//
// What one item stack costs on the entity road: a frame of 1280 × 720 that
// draws a stack of N quads of small faces or of full faces over each other
// through the entity renderer, with the time per quad and per covered
// square model pixel; the item side's frame for stacks judged against the
// stack budget, a refused composite of 1,000 heavy models among them; and
// the item side's frames while a stack's eighteen large textures are
// decoded (goal: none over a few milliseconds with the decode workers).
//
// One large item texture written smaller for the entity road's item atlas,
// the piece of a frame's item time it takes once per texture.

#include "bench/allocation_counter.hpp"
#include "bench/bench_device.hpp"
#include "bench/item_frames.hpp"
#include "client-net/messages.hpp"
#include "client/items/entity_item_source.hpp"
#include "client/items/item_definition.hpp"
#include "client/items/tests/memory_source.hpp"
#include "client/render/entities/entity_drawing.hpp"
#include "client/render/entities/entity_renderer.hpp"
#include "client/render/entities/tests/entity_fixture.hpp"
#include "client/render/particles/particles.hpp"
#include "client/resources/image_fit.hpp"
#include "client/resources/tests/fixtures.hpp"
#include "client/resources/tests/model_writer.hpp"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <chrono>
#include <cstdio>
#include <map>

namespace client::render {
namespace {

namespace gpu = platform::gpu;
namespace look = client_net::entity_look;
using namespace std::chrono_literals;

const Clock::time_point t0 = Clock::time_point{} + 1000s;

void count_allocations(benchmark::State& state, std::int64_t before) {
    state.counters["allocations/frame"] =
        benchmark::Counter(static_cast<double>(bench_allocations::thread_calls - before) /
                           static_cast<double>(state.iterations()));
}

// Block entities in a row of chunks and entities of the drawn kinds around them.
struct Scene {
    RenderObjects world = init_render_objects(test::entity_bake());
    test::MapBlocks blocks;
    DrawScratch scratch;
    EntityDrawList list;
    ObjectDrawInputs in;

    Scene(int block_entities, int entities) {
        for (int i = 0; i < block_entities; ++i) {
            client_net::BlockEntityRecord r;
            r.x = (i % 50) * 2;
            r.z = (i / 50) * 2;
            put_block_entity(world, r);
            blocks.states[{r.x, 0, r.z}] = 1 + static_cast<std::uint32_t>(i % 5) * 2 % 9;
        }
        for (int i = 0; i < entities; ++i) {
            client_net::net_event::EntityAdded add;
            add.id = i;
            add.position.x = i % 40;
            add.position.z = i / 40;
            if (i % 2 == 0)
                add.look = look::ArmorStand{};
            else
                add.look = look::Chicken{"entity/chicken/chicken_temperate"};
            add_entity(world, add, t0);
        }
        tick_render_world(world, t0);
        in.now = t0 + 20ms;
        in.blocks = &blocks;
    }
    void draw() {
        list.clear();
        draw_render_world_objects(world, in, scratch, list);
    }
};

void BM_WalkAndSortObjects(benchmark::State& state) {
    Scene scene(500, 200);
    scene.draw();
    std::vector<std::pair<std::uint64_t, std::uint32_t>> order;
    sort_draw_order(scene.list.records(), order);
    const std::int64_t before = bench_allocations::thread_calls;
    for (auto _ : state) {
        scene.draw();
        sort_draw_order(scene.list.records(), order);
        benchmark::DoNotOptimize(order.data());
    }
    count_allocations(state, before);
    state.counters["records"] = static_cast<double>(scene.list.size());
}
BENCHMARK(BM_WalkAndSortObjects)->Unit(benchmark::kMicrosecond);

void BM_PrepareEntityInstances(benchmark::State& state) {
    static bench_gpu::BenchDevice shared;
    if (!shared.device) {
        state.SkipWithError("no Vulkan device");
        return;
    }
    const int entities = static_cast<int>(state.range(0));
    Scene scene(0, entities);
    auto renderer =
        EntityRenderer::create(*shared.device, {gpu::TextureFormat::Rgba8Unorm, nullptr,
                                                &scene.world.baked->block_entity_models,
                                                scene.world.baked, nullptr, nullptr, nullptr});
    if (!renderer) {
        state.SkipWithError(renderer.error().display().c_str());
        return;
    }
    Mat4 vp;
    scene.draw();
    renderer->prepare(vp, nullptr, scene.list);
    std::int64_t frame_allocations = 0;
    for (auto _ : state) {
        const std::int64_t before = bench_allocations::thread_calls;
        scene.draw();
        benchmark::DoNotOptimize(renderer->prepare(vp, nullptr, scene.list));
        frame_allocations += bench_allocations::thread_calls - before;
        // The staged writes go out with the frame's submission, as in the client.
        state.PauseTiming();
        shared.finish_frame();
        state.ResumeTiming();
    }
    state.counters["allocations/frame"] = benchmark::Counter(
        static_cast<double>(frame_allocations) / static_cast<double>(state.iterations()));
    state.SetItemsProcessed(state.iterations() * entities);
}
BENCHMARK(BM_PrepareEntityInstances)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);

class Ground : public ParticleWorld {
public:
    std::uint32_t state_at(std::int32_t, std::int32_t y, std::int32_t) const override {
        return y < 64 ? 1 : 0;
    }
    bool is_full_cube(std::uint32_t state) const override { return state == 1; }
};

void BM_ParticleTick(benchmark::State& state) {
    ParticleSystem system = new_particle_system(7);
    Ground ground;
    // Smoke-like particles drifting over the ground, some resting on it.
    for (std::size_t i = 0; i < max_live_particles; ++i) {
        const double x = static_cast<double>(i % 128) * 0.25,
                     z = static_cast<double>(i / 128) * 0.25;
        Particle p = init_particle_moving(system, {x, 64.0 + static_cast<double>(i % 7) * 0.3, z},
                                          {0, -0.05, 0}, {});
        p.lifetime = 1 << 30;
        p.gravity = 0.5f;
        system.live.push_back(p);
    }
    ParticleClock::time_point now = ParticleClock::time_point{} + 1000s;
    system.last_tick = now;
    // Every tick starts from the same falling particles, so each one tests
    // its cells instead of resting stopped on the ground.
    const std::vector<Particle> start = system.live;
    std::int64_t tick_allocations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        system.live = start;
        state.ResumeTiming();
        const std::int64_t before = bench_allocations::thread_calls;
        now += 50ms;
        tick_particles(system, now, &ground, {}, {});
        tick_allocations += bench_allocations::thread_calls - before;
        benchmark::DoNotOptimize(system.live.data());
    }
    state.counters["allocations/frame"] = benchmark::Counter(
        static_cast<double>(tick_allocations) / static_cast<double>(state.iterations()));
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(system.live.size()));
}
BENCHMARK(BM_ParticleTick)->Unit(benchmark::kMicrosecond);

// A stack's one model of `quads` faces towards the camera, each white and
// opaque: full block faces all over each other, or faces of half a model
// pixel side by side in rows of 192.
struct StackOfQuads final : ItemModelSource {
    std::shared_ptr<BakedItemModel> model = std::make_shared<BakedItemModel>();
    std::shared_ptr<resources::RgbaImage> white = std::make_shared<resources::RgbaImage>();
    double area = 0;  // square model pixels

    StackOfQuads(std::int64_t quads, bool full) {
        model->name = fmt::format("minecraft:bench_{}_{}", quads, full);
        for (std::int64_t i = 0; i < quads; ++i) {
            BakedItemQuad q;
            q.texture = "minecraft:item/white";
            const float side = full ? 1.0f : 0.5f / 16;
            const float x = full ? 0 : static_cast<float>(i % 192) * side;
            const float y = full ? 0 : static_cast<float>(i / 192) * side;
            q.positions = {Float3{x, y, 0}, Float3{x + side, y, 0}, Float3{x + side, y + side, 0},
                           Float3{x, y + side, 0}};
            q.uvs = {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}};
            q.normal = {0, 0, 1};
            model->quads.push_back(q);
            area += double{side} * side * 256;
        }
        white->width = white->height = 16;
        white->pixels.assign(16 * 16 * 4, 255);
    }
    void models_for_stack(const client_net::ItemView&, std::uint8_t,
                          ItemModelList& out) const override {
        out.push_back({model, 0xFFFFFF});
    }
    std::shared_ptr<const BakedItemModel> block_model(std::string_view) const override {
        return nullptr;
    }
    Mat4 special_display_transform(std::string_view, std::uint8_t) const override { return {}; }
    std::shared_ptr<const resources::RgbaImage> texture_image(std::string_view,
                                                              bool*) const override {
        return white;
    }
};

// Args: quads, and 1 for full faces or 0 for small ones. The stack stands
// 6 blocks before the camera, where a block is 90 pixels tall: a model
// pixel covers (90 / 16)² ≈ 31.6 screen pixels.
void BM_ItemStackOnTheEntityRoad(benchmark::State& state) {
    static bench_gpu::BenchDevice shared;
    if (!shared.device) {
        state.SkipWithError("no Vulkan device");
        return;
    }
    gpu::Device& device = *shared.device;
    constexpr std::uint32_t width = 1280, height = 720;
    const std::int64_t quads = state.range(0);
    const bool full = state.range(1) != 0;
    StackOfQuads items(quads, full);
    auto renderer = EntityRenderer::create(device, {gpu::TextureFormat::Rgba8Unorm, nullptr,
                                                    nullptr, nullptr, nullptr, nullptr, nullptr});
    if (!renderer) {
        state.SkipWithError(renderer.error().display().c_str());
        return;
    }
    const auto target = device.create_texture({"kare",
                                               {width, height, 1},
                                               1,
                                               gpu::TextureFormat::Rgba8Unorm,
                                               gpu::TextureUsage::RenderAttachment});
    const auto depth = device.create_texture({"derinlik",
                                              {width, height, 1},
                                              1,
                                              gpu::TextureFormat::Depth32Float,
                                              gpu::TextureUsage::RenderAttachment});
    if (!target || !depth) {
        state.SkipWithError("no target");
        return;
    }
    const auto target_view = target->create_view();
    const auto depth_view = depth->create_view();
    if (!target_view || !depth_view) {
        state.SkipWithError("no target view");
        return;
    }
    // Reverse depth, near plane 0.05, a focal length of 1.5 up and down.
    Mat4 projection;
    projection.m = {1.5f * height / width, 0, 0, 0, 0, 1.5f, 0, 0, 0, 0, 0, -1, 0, 0, 0.05f, 0};
    const float wide = full ? 1.0f : 6.0f, tall = full ? 1.0f : 4.0f;
    const Mat4 placed = Mat4::translation(-wide / 2, -tall / 2, -6);
    const client_net::ItemView stack;
    DrawScratch scratch;
    EntityDrawList list;
    const auto frame = [&] {
        list.clear();
        draw_held_item(items, stack, 0, placed, scratch, list);
        renderer->prepare(projection, &items, list);
        auto encoder = device.create_command_encoder("kare");
        if (!encoder) return false;
        {
            gpu::RenderPass pass = encoder->begin_render_pass(
                {"dünya",
                 {{&*target_view, gpu::LoadOp::Clear, {0, 0, 0, 1}}},
                 gpu::RenderPassDepthAttachment{&*depth_view, gpu::LoadOp::Clear, 0.0f,
                                                gpu::StoreOp::Discard}});
            renderer->draw(pass, 0);
            renderer->draw(pass, 1);
            pass.end();
        }
        auto commands = encoder->finish();
        return commands && device.queue().submit({std::move(*commands)}) && device.poll(true);
    };
    if (!frame()) {
        state.SkipWithError("the frame failed");
        return;
    }
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        if (!frame()) {
            state.SkipWithError("the frame failed");
            return;
        }
    const double ns =
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() /
        static_cast<double>(state.iterations());
    state.counters["quads"] = static_cast<double>(quads);
    state.counters["area_px2"] = items.area;
    state.counters["us/quad"] = ns / 1e3 / static_cast<double>(std::max<std::int64_t>(quads, 1));
    state.counters["ns/px2"] = ns / std::max(items.area, 1.0);
}
BENCHMARK(BM_ItemStackOnTheEntityRoad)
    ->ArgsProduct({{6, 96, 192, 1536, 6144}, {1}})
    ->ArgsProduct({{1536, 6144, 24576}, {0}})
    ->Unit(benchmark::kMillisecond);

// Item definitions over model files in memory, drawn through the item side
// of the entity road.
struct StackDefinitions {
    client::items::testing::MemorySource files;
    std::shared_ptr<client::items::ItemModelSet> set =
        std::make_shared<client::items::ItemModelSet>();

    StackDefinitions() {
        // 256 full cubes over each other, and one cube drawn by two faces.
        files.model("item/heavy", resources::testing::Cubes(256).json());
        files.model("item/cube",
                    resources::testing::Cubes().faces({"north", "south"}, "#all", "").json());
        define("minecraft:thousand", "item/heavy", 1000);
        define("minecraft:thirty_two", "item/cube", 32);
        set->freeze();
    }
    void define(const std::string& id, std::string_view model, std::size_t copies) {
        const auto parsed = client::items::parse_item_json(
            resources::testing::item_definition(resources::testing::composite_of(model, copies)));
        if (parsed) set->items[id] = {set->intern_item_model_node(parsed->model), 1.0f, true};
    }
};

// Arg: 1 for the refused composite of 1,000 copies of 256 stacked cubes,
// 0 for thirty-two cubes at the area budget.
void BM_StackBudgetFrame(benchmark::State& state) {
    const StackDefinitions definitions;
    client::items::ItemWork work{{}, client::items::ModelRefusals([](std::string_view) {})};
    const client::items::EntityItemSource source(definitions.files, definitions.set, &work);
    client_net::ItemView stack;
    stack.item = state.range(0) != 0 ? "minecraft:thousand" : "minecraft:thirty_two";
    ItemModelList out;
    source.models_for_stack(stack, 7, out);
    const std::size_t models = out.size();
    const std::int64_t before = bench_allocations::thread_calls;
    for (auto _ : state) {
        out.clear();
        work.time.start_frame();
        source.models_for_stack(stack, 7, out);
        benchmark::DoNotOptimize(out.data());
    }
    count_allocations(state, before);
    state.counters["models"] = static_cast<double>(models);
}
BENCHMARK(BM_StackBudgetFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The three stacks of the entity scene's pack of large textures (the
// players' swords, the armor stand's torch, the dropped diamonds) as one
// composite: cubes whose six faces each name a texture of 2048 x 2048,
// eighteen in all, two of them past the item textures' budget. Arg: the
// decode workers; with none the frame decodes them itself.
void BM_LargeItemTexturesArrive(benchmark::State& state) {
    static const client::items::testing::MemorySource files = [] {
        client::items::testing::MemorySource out;
        const std::string image = resources::testing::solid_png(2048, 2048, 230, 0, 230);
        const auto middle = [](std::size_t) { return std::array{4.f, 4.f, 4.f}; };
        for (const char* item : {"iron_sword", "torch", "diamond"}) {
            for (std::size_t k = 0; k < resources::testing::cube_faces.size(); ++k)
                out.files[fmt::format("assets/minecraft/textures/item/{}_{}.png", item, k)] = image;
            out.model(fmt::format("item/{}", item), resources::testing::Cubes()
                                                        .side(8)
                                                        .at(middle)
                                                        .own_textures(fmt::format("item/{}_", item))
                                                        .json());
        }
        return out;
    }();
    auto set = std::make_shared<client::items::ItemModelSet>();
    const auto parsed = client::items::parse_item_json(
        R"({"model":{"type":"composite","models":[{"type":"model","model":"item/iron_sword"},)"
        R"({"type":"model","model":"item/torch"},{"type":"model","model":"item/diamond"}]}})");
    if (parsed)
        set->items["minecraft:scene"] = {set->intern_item_model_node(parsed->model), 1.0f, true};
    set->freeze();
    client_net::ItemView stack;
    stack.item = "minecraft:scene";
    bench_items::frames_until_drawn(
        state, bench_items::static_reader(files), [&](client::items::ItemWork& work) {
            return [source = std::make_unique<client::items::EntityItemSource>(files, set, &work),
                    &stack, out = ItemModelList{}]() mutable {
                out.clear();
                source->models_for_stack(stack, 7, out);
                return !out.empty();
            };
        });
}
BENCHMARK(BM_LargeItemTexturesArrive)
    ->Arg(0)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

// Packs as high-resolution packs are, written once as a zip and read
// through the layers as the client reads them (each entry inflated when it
// is read): 0, the three scene stacks' cubes with eighteen textures of
// 2048 x 2048 noise (260 MB); 1, one stack of 21 cubes naming 123 solid
// textures of 2048 x 2048, each its own colour.
struct LargeTexturePack {
    resources::testing::TempDir dir;
    resources::LayerIndexCache cache;
    resources::LayerInputs inputs;
    std::shared_ptr<client::items::ItemModelSet> set;
    client_net::ItemView stack;
};

const LargeTexturePack& large_texture_pack(std::int64_t kind) {
    static std::map<std::int64_t, std::unique_ptr<LargeTexturePack>> packs;
    auto& held = packs[kind];
    if (held) return *held;
    held = std::make_unique<LargeTexturePack>();
    LargeTexturePack& pack = *held;
    namespace fx = resources::testing;
    fx::ZipWriter zip;
    zip.add("version.json", R"({"pack_version":{"resource_major":64}})");
    const auto middle = [](std::size_t) { return std::array{4.f, 4.f, 4.f}; };
    std::string models;
    const auto model = [&](const std::string& name, std::string json) {
        zip.add(fmt::format("assets/minecraft/models/item/{}.json", name), json);
        models += fmt::format(R"({}{{"type":"model","model":"item/{}"}})",
                              models.empty() ? "" : ",", name);
    };
    if (kind == 0) {
        std::uint32_t seed = 7;
        std::string noise(std::size_t{2048} * 2048 * 4, '\0');
        for (const char* item : {"iron_sword", "torch", "diamond"}) {
            for (std::size_t k = 0; k < fx::cube_faces.size(); ++k) {
                for (char& c : noise) {
                    seed = seed * 1664525u + 1013904223u;
                    c = static_cast<char>(seed >> 24);
                }
                zip.add(fmt::format("assets/minecraft/textures/item/{}_{}.png", item, k),
                        fx::write_png(2048, 2048, noise), true);
            }
            model(
                item,
                fx::Cubes().side(8).at(middle).own_textures(fmt::format("item/{}_", item)).json());
        }
    } else {
        for (int i = 0; i < 21; ++i)
            model(fmt::format("c{}", i),
                  fx::Cubes().side(8).at(middle).own_textures(fmt::format("item/s{}_", i)).json());
        for (int t = 0; t < 123; ++t)
            zip.add(fmt::format("assets/minecraft/textures/item/s{}_{}.png", t / 6, t % 6),
                    fx::solid_png(2048, 2048, static_cast<std::uint8_t>(t), 40, 200), true);
    }
    fx::write_file(pack.dir / "client.jar", zip.finish());
    pack.inputs = {pack.dir / "client.jar", {}, std::nullopt, &pack.cache};
    pack.set = std::make_shared<client::items::ItemModelSet>();
    const auto parsed = client::items::parse_item_json(
        fmt::format(R"({{"model":{{"type":"composite","models":[{}]}}}})", models));
    if (parsed)
        pack.set->items["minecraft:scene"] = {pack.set->intern_item_model_node(parsed->model), 1.0f,
                                              true};
    pack.set->freeze();
    pack.stack.item = "minecraft:scene";
    return pack;
}

// The main thread's frames while a stack of such a pack arrives, until it
// is drawn. Arg 0: the image loader's workers (none: the frame reads and
// decodes); arg 1: the pack.
void BM_PackItemTexturesArrive(benchmark::State& state) {
    const LargeTexturePack& pack = large_texture_pack(state.range(1));
    auto layers = resources::build_resource_layers(pack.inputs);
    if (!layers) {
        state.SkipWithError("no layers");
        return;
    }
    const resources::ReaderOpener open =
        [&pack]() -> std::unique_ptr<const resources::ResourceReader> {
        auto more = resources::build_resource_layers(pack.inputs);
        if (!more) return nullptr;
        return std::make_unique<resources::ResourceLayers>(std::move(*more));
    };
    bench_items::frames_until_drawn(state, open, [&](client::items::ItemWork& work) {
        return
            [source = std::make_unique<client::items::EntityItemSource>(*layers, pack.set, &work),
             &pack, out = ItemModelList{}]() mutable {
                out.clear();
                source->models_for_stack(pack.stack, 7, out);
                return !out.empty();
            };
    });
}
BENCHMARK(BM_PackItemTexturesArrive)
    ->Args({0, 0})
    ->Args({2, 0})
    ->Args({0, 1})
    ->Args({2, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(2);

// What the item textures of 123 textures of 2048 x 2048 keep once loaded.
void BM_KeptBytesOfLargeItemTextures(benchmark::State& state) {
    const LargeTexturePack& pack = large_texture_pack(1);
    std::uint64_t kept = 0;
    for (auto _ : state) {
        auto layers = resources::build_resource_layers(pack.inputs);
        if (!layers) {
            state.SkipWithError("no layers");
            return;
        }
        client::items::ItemWork work{{}, client::items::ModelRefusals([](std::string_view) {})};
        kept = 0;
        for (int t = 0; t < 123; ++t) {
            const auto image = client::items::item_texture(
                work, *layers, fmt::format("minecraft:item/s{}_{}", t / 6, t % 6), nullptr);
            if (image) kept += image->pixels.size();
        }
    }
    state.counters["kept_MiB"] = static_cast<double>(kept) / (1 << 20);
}
BENCHMARK(BM_KeptBytesOfLargeItemTextures)->Unit(benchmark::kMillisecond)->Iterations(1);

// Arg: the side of a square texture of a pack's own, fitted to the atlas's
// bound as the item textures' loads fit it.
void BM_FitLargeItemTexture(benchmark::State& state) {
    const auto side = static_cast<std::uint32_t>(state.range(0));
    resources::RgbaImage in{side, side, std::vector<std::uint8_t>(std::size_t{side} * side * 4)};
    for (std::size_t i = 0; i < in.pixels.size(); ++i)
        in.pixels[i] = static_cast<std::uint8_t>(i * 7);
    resources::RgbaImage out;
    for (auto _ : state) {
        const resources::ImageSize kept =
            resources::kept_within_side({side, side}, std::nullopt, item_texture_side);
        resources::shrink_image(in, kept, out);
        benchmark::DoNotOptimize(out.pixels.data());
    }
}
BENCHMARK(BM_FitLargeItemTexture)->Arg(512)->Arg(2048)->Arg(4096)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace client::render
BENCHMARK_MAIN();
