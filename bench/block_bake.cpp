// The block-model bake over the stand-in client jar (the game's 26.1
// resources laid out as a jar at set-up) for every block state of this game
// version: wall time and the heap's peak, on one thread and on several; and
// with a pack of the jar's block textures drawn larger, the block atlas's
// size and bytes beside them.
#include "client/render/blocks/block_bake.hpp"
#include "bench/allocation_counter.hpp"
#include "client/resources/tests/scaled_pack.hpp"

#include <fmt/format.h>
#include <unistd.h>

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <filesystem>
#include <map>
#include <thread>

namespace {

using bench_allocations::live_bytes;
using bench_allocations::peak_bytes;

const std::vector<client::render::BlockStateDescription>& all_states() {
    static const auto states = client::render::describe_block_states();
    return states;
}

// Bakes the stand-in jar with `packs` on `threads` once per iteration, each
// bake handed to `each`; the heap's peak over a bake and the process's in
// the counters.
template <class Each>
void time_bakes(benchmark::State& state, std::vector<std::filesystem::path> packs,
                std::size_t threads, Each each) {
    const std::filesystem::path jar = QUENK_STANDIN_JAR;
    if (!std::filesystem::exists(jar)) {
        state.SkipWithError(
            "the stand-in client jar is missing: run scripts/setup and build again");
        return;
    }
    const client::render::BakeConfig config{{jar, std::move(packs), std::nullopt}, threads};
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
        each(*baked);
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["heap_peak_MiB"] = peak / (1024.0 * 1024.0);
    state.counters["process_max_rss_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_BakeStandinJar(benchmark::State& state) {
    time_bakes(state, {}, static_cast<std::size_t>(state.range(0)),
               [](const client::render::BakedBlockModels&) {});
    state.counters["states"] = static_cast<double>(all_states().size());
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

// The jar's block textures at `factor` times their size, one colour each,
// written once per run into the temporary directory.
std::filesystem::path scaled_block_pack(std::uint32_t factor) {
    static std::map<std::uint32_t, std::filesystem::path> written;
    if (const auto it = written.find(factor); it != written.end()) return it->second;
    const auto path = std::filesystem::temp_directory_path() /
                      fmt::format("quenk-bench-blocks-x{}-{}.zip", factor, ::getpid());
    client::resources::testing::ScaledPackOptions options;
    options.factor = factor;
    options.keep = [](std::string_view texture) {
        return texture.find("/textures/block/") != std::string_view::npos;
    };
    client::resources::testing::write_scaled_pack(QUENK_STANDIN_JAR, path, options);
    written.emplace(factor, path);
    return path;
}

struct RemovePacks {
    ~RemovePacks() {
        for (std::uint32_t factor : {4u, 8u, 32u}) {
            std::error_code ec;
            std::filesystem::remove(
                std::filesystem::temp_directory_path() /
                    fmt::format("quenk-bench-blocks-x{}-{}.zip", factor, ::getpid()),
                ec);
        }
    }
} remove_packs;

// 0: the jar alone.
void BM_BakeWithLargerBlockTextures(benchmark::State& state) {
    const auto factor = static_cast<std::uint32_t>(state.range(0));
    std::vector<std::filesystem::path> packs;
    if (factor != 0 && std::filesystem::exists(QUENK_STANDIN_JAR))
        packs.push_back(scaled_block_pack(factor));
    std::uint64_t atlas_bytes = 0;
    client::resources::AtlasImage atlas;
    std::uint32_t shrunk_to = 0;
    time_bakes(state, std::move(packs), 8, [&](const client::render::BakedBlockModels& baked) {
        atlas_bytes = 0;
        for (const auto& level : baked.atlas.levels) atlas_bytes += level.size();
        atlas.width = baked.atlas.width;
        atlas.height = baked.atlas.height;
        shrunk_to = baked.warnings.block_textures_shrunk_to;
    });
    state.counters["atlas_MiB"] = static_cast<double>(atlas_bytes) / (1024.0 * 1024.0);
    state.counters["atlas_width"] = atlas.width;
    state.counters["atlas_height"] = atlas.height;
    state.counters["shrunk_to"] = shrunk_to;
}

BENCHMARK(BM_BakeWithLargerBlockTextures)
    ->Arg(0)
    ->Arg(4)
    ->Arg(8)
    ->Arg(32)
    ->ArgName("factor")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

}  // namespace

BENCHMARK_MAIN();
