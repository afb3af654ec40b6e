// The whole game frame over the stand-in jar on the machine's Vulkan driver
// (Mesa's software rasteriser here), at 1280 x 720 and view distance 8: the
// state's update, an offscreen surface texture, render_frame with the
// world, its entities and name tags, the weapon and the HUD, and present.
// Steady frames turn the look; each waits for the GPU, as a presented frame
// would. Counters: the frame's median and 99th percentile with the GPU's
// work and its CPU part alone, and per steady frame the main thread's heap
// allocations and the GPU objects made (goal: none of either).

#include "bench/allocation_counter.hpp"
#include "client/render/world/block_renderer.hpp"
#include "client/shell/tests/frame_scene.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <vector>

namespace {

using client::shell::testing::FrameScene;
using SteadyClock = std::chrono::steady_clock;

double ms(SteadyClock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(p * static_cast<double>(values.size() - 1))];
}

void BM_SteadyGameFrame(benchmark::State& state) {
    const auto dir = std::filesystem::temp_directory_path() / "quenk-bench-frame";
    auto scene = FrameScene::make(dir, {.radius = 8, .width = 1280, .height = 720});
    if (!scene) return state.SkipWithError(scene.error().c_str());
    if (auto done = (*scene)->frames_until_uploaded(); !done)
        return state.SkipWithError(done.error().c_str());
    if (auto done = (*scene)->frames_until_steady(); !done)
        return state.SkipWithError(done.error().c_str());
    if (auto done = (*scene)->finish(); !done) return state.SkipWithError(done.error().c_str());

    const auto objects = (*scene)->device().created_objects();
    std::vector<double> frames, cpu;
    std::int64_t allocations = 0;
    for (auto _ : state) {
        const auto t0 = SteadyClock::now();
        const std::int64_t before = bench_allocations::thread_calls;
        if (auto done = (*scene)->frame(); !done) return state.SkipWithError(done.error().c_str());
        allocations += bench_allocations::thread_calls - before;
        const auto t1 = SteadyClock::now();
        if (auto done = (*scene)->finish(); !done) return state.SkipWithError(done.error().c_str());
        const auto t2 = SteadyClock::now();
        frames.push_back(ms(t2 - t0));
        cpu.push_back(ms(t1 - t0));
        state.SetIterationTime(ms(t2 - t0) / 1000.0);
    }
    const auto after = (*scene)->device().created_objects();
    const auto n = static_cast<double>(frames.size());
    state.counters["p50_ms"] = percentile(frames, 0.5);
    state.counters["p99_ms"] = percentile(frames, 0.99);
    state.counters["cpu_p50_ms"] = percentile(cpu, 0.5);
    state.counters["allocations/frame"] = static_cast<double>(allocations) / n;
    state.counters["descriptor_pools/frame"] =
        static_cast<double>(after.descriptor_pools - objects.descriptor_pools) / n;
    state.counters["bind_groups/frame"] =
        static_cast<double>(after.bind_groups - objects.bind_groups) / n;
    state.counters["texture_views/frame"] =
        static_cast<double>(after.texture_views - objects.texture_views) / n;
    state.counters["command_buffers/frame"] =
        static_cast<double>(after.command_buffers - objects.command_buffers) / n;
    if (const auto& stats = (*scene)->game().draw_stats) {
        state.counters["quads"] = static_cast<double>(stats->quads);
        state.counters["objects"] = stats->objects;
    }
}
BENCHMARK(BM_SteadyGameFrame)->Iterations(300)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
