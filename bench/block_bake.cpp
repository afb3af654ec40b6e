// The block-model bake over the stand-in client jar (the game's 26.1
// resources laid out as a jar at set-up) for every block state of this game
// version: wall time and the heap's peak, on one thread and on several.
#include "client/render/blocks/block_bake.hpp"
#include "bench/allocation_counter.hpp"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <filesystem>
#include <thread>

namespace {

using bench_allocations::live_bytes;
using bench_allocations::peak_bytes;

const std::vector<client::render::BlockStateDescription>& all_states() {
    static const auto states = client::render::describe_block_states();
    return states;
}

void BM_BakeStandinJar(benchmark::State& state) {
    const std::filesystem::path jar = QUENK_STANDIN_JAR;
    if (!std::filesystem::exists(jar)) {
        state.SkipWithError(
            "the stand-in client jar is missing: run scripts/setup and build again");
        return;
    }
    const client::render::BakeConfig config{{jar, {}, std::nullopt},
                                            static_cast<std::size_t>(state.range(0))};
    const auto& states = all_states();
    double peak = 0;
    for (auto _ : state) {
        peak_bytes.store(live_bytes.load());
        const std::int64_t before = live_bytes.load();
        auto baked = client::render::bake_block_models(config, states);
        if (!baked) {
            state.SkipWithError(baked.error().display().c_str());
            return;
        }
        benchmark::DoNotOptimize(baked->quads.data());
        peak = std::max(peak, static_cast<double>(peak_bytes.load() - before));
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["heap_peak_MiB"] = peak / (1024.0 * 1024.0);
    state.counters["process_max_rss_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
    state.counters["states"] = static_cast<double>(states.size());
}

void thread_counts(benchmark::internal::Benchmark* b) {
    b->Arg(1);
    b->Arg(8);
    const unsigned all = std::thread::hardware_concurrency();
    if (all > 1 && all != 8) b->Arg(all);
}

BENCHMARK(BM_BakeStandinJar)
    ->Apply(thread_counts)
    ->ArgName("threads")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

}  // namespace

BENCHMARK_MAIN();
