// The entity side's per-frame work: preparing 1,000 and 5,000 entity
// instances for the GPU (goal: under 1 ms for 1,000), one tick of 16,384
// particles with collision (goal: under 2 ms), and walking and sorting 500
// block entities and 200 entities into draw records. Every benchmark counts
// the allocations of a steady frame (goal: none).

#include "bench/allocation_counter.hpp"
#include "client-net/messages.hpp"
#include "client/render/entities/entity_drawing.hpp"
#include "client/render/entities/entity_renderer.hpp"
#include "client/render/entities/tests/entity_fixture.hpp"
#include "client/render/particles/particles.hpp"

#include <benchmark/benchmark.h>

#include <cstdio>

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

struct Gpu {
    std::optional<gpu::Device> device;
    Gpu() {
        auto instance = gpu::Instance::create({});
        if (!instance) return;
        auto adapter = instance->request_adapter({});
        if (!adapter) return;
        auto d = adapter->request_device({"bench", gpu::Limits{}});
        if (d) device = std::move(*d);
    }
};

void BM_PrepareEntityInstances(benchmark::State& state) {
    static Gpu shared;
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
        (void)shared.device->queue().submit({});
        (void)shared.device->poll(true);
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

}  // namespace
}  // namespace client::render
BENCHMARK_MAIN();
