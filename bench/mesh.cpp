// Section meshing over the bake of the stand-in client jar: one mixed
// section (stone, grass, leaves, water, stairs, glass) meshed on each of
// 1 to 4 threads at once, the dispatch of one job with 20,000 sections
// pending, and a join of 441 columns meshed on 4 workers from the first
// column to the last mesh; with the allocations per job.
#include "bench/allocation_counter.hpp"
#include "bench/standin_bake.hpp"
#include "client/render/blocks/section_store.hpp"
#include "client/render/blocks/tests/standin_world.hpp"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <thread>

namespace {

using namespace client::render;
using client::render::testing::GameBlocks;

using bench_standin::Standin;
using bench_standin::standin;

SharedSection share(SectionBlocks s) {
    return std::make_shared<const SectionBlocks>(std::move(s));
}

void BM_MeshMixedSection(benchmark::State& state) {
    const Standin* s = standin(state);
    if (s == nullptr) return;
    const GameBlocks b(s->states);
    const SharedSection mixed = share(SectionBlocks::from_states(testing::mixed_section(b)));
    const SharedSection beside = share(SectionBlocks::from_states(testing::mixed_section(b, 2)));
    const MeshJob job{
        mixed,
        {share(SectionBlocks(b.stone)), share(SectionBlocks(0)), beside, beside, beside, beside},
        {0, 0, 0},
        1,
        {}};
    SectionMesher mesher;
    // The layer lists reach their size on the first job and keep it.
    const MeshResult first = mesher.mesh(*s->tables, job);
    const auto quads =
        static_cast<double>(first.quad_counts[0] + first.quad_counts[1] + first.quad_counts[2]);
    const std::int64_t before = bench_allocations::thread_calls;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        MeshResult r = mesher.mesh(*s->tables, job);
        benchmark::DoNotOptimize(r.vertices.data());
    }
    const std::chrono::duration<double, std::micro> spent =
        std::chrono::steady_clock::now() - start;
    const auto iterations = static_cast<double>(state.iterations());
    const auto per_job = static_cast<double>(bench_allocations::thread_calls - before) / iterations;
    // Each thread's own wall time per section: what one worker takes while
    // the others mesh beside it.
    state.counters["us_per_section_per_worker"] =
        benchmark::Counter(spent.count() / iterations, benchmark::Counter::kAvgThreads);
    state.counters["allocations_per_job"] =
        benchmark::Counter(per_job, benchmark::Counter::kAvgThreads);
    state.counters["quads"] = benchmark::Counter(quads, benchmark::Counter::kAvgThreads);
}
BENCHMARK(BM_MeshMixedSection)->ThreadRange(1, 4)->UseRealTime()->Unit(benchmark::kMicrosecond);

// A store whose one worker is the benchmark: 20,000 sections wait, four
// are in flight; each round answers one job, queues its section again and
// times the dispatch that sends the next. With `moving` the camera crosses
// into another section before every dispatch.
void dispatch_with_pending(benchmark::State& state, bool moving) {
    const Standin* s = standin(state);
    if (s == nullptr) return;
    auto [job_sender, job_receiver] = platform::rt::channel<MeshJob>();
    auto [result_sender, result_receiver] = platform::rt::channel<MeshMessage>();
    SectionStore store(s->tables, MeshPool(std::move(job_sender), std::move(result_receiver), 1));
    const std::uint32_t stone = GameBlocks(s->states).stone;
    for (std::int32_t x = -25; x < 25; ++x)
        for (std::int32_t z = -10; z < 10; ++z)
            insert_column(store, {std::vector<SectionBlocks>(20, SectionBlocks(stone)), x, z, -64});
    const std::size_t waiting = store.queued;
    dispatch_mesh_jobs(store, {0, 0, 0});
    std::int32_t step = 0;
    for (auto _ : state) {
        auto job = job_receiver.try_recv().second;
        MeshResult answer;
        answer.version = job->version;
        answer.position = job->position;
        (void)result_sender.send(MeshMessage(std::move(answer)));
        (void)next_mesh_event(store);
        mark_section(store, job->position);
        const SectionPos centre{moving ? (step++ & 1) : 0, 0, 0};
        const auto start = std::chrono::steady_clock::now();
        dispatch_mesh_jobs(store, centre);
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["pending"] = static_cast<double>(waiting);
}

void BM_DispatchWith20000Pending(benchmark::State& state) {
    dispatch_with_pending(state, false);
}
void BM_DispatchWith20000PendingCameraMoving(benchmark::State& state) {
    dispatch_with_pending(state, true);
}
BENCHMARK(BM_DispatchWith20000Pending)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DispatchWith20000PendingCameraMoving)->UseManualTime()->Unit(benchmark::kMicrosecond);

// 21 x 21 columns of 24 sections arrive and are meshed on 4 workers: from
// the first column inserted to the last mesh taken.
void BM_Join441Columns(benchmark::State& state) {
    const Standin* s = standin(state);
    if (s == nullptr) return;
    const GameBlocks b(s->states);
    std::vector<ColumnSections> columns;
    for (std::int32_t x = -10; x <= 10; ++x)
        for (std::int32_t z = -10; z <= 10; ++z) columns.push_back(testing::join_column(b, x, z));

    std::atomic<std::int64_t> jobs{0};
    std::atomic<std::int64_t> worker_ns{0};
    MeshPoolOptions options;
    options.threads = static_cast<std::size_t>(state.range(0));
    options.mesh = [&](SectionMesher& mesher, const BakedBlockModels& tables, const MeshJob& job) {
        jobs.fetch_add(1, std::memory_order_relaxed);
        const auto started_at = std::chrono::steady_clock::now();
        auto r = mesher.mesh(tables, job);
        worker_ns += std::chrono::duration_cast<std::chrono::nanoseconds>(
                         std::chrono::steady_clock::now() - started_at)
                         .count();
        return r;
    };
    double meshes = 0, vertex_mib = 0, mesh_allocations = 0, insert_allocations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<ColumnSections> arriving = columns;
        auto started = start_mesh_workers(s->tables, options);
        if (!started) {
            state.SkipWithError(started.error().display().c_str());
            return;
        }
        std::optional<SectionStore> store(std::move(*started));
        jobs = 0;
        worker_ns = 0;
        meshes = vertex_mib = 0;
        state.ResumeTiming();

        const std::int64_t before_insert = bench_allocations::calls.load();
        for (ColumnSections& c : arriving) insert_column(*store, std::move(c));
        const std::int64_t before_mesh = bench_allocations::calls.load();
        for (;;) {
            dispatch_mesh_jobs(*store, {0, 0, 0});
            auto event = next_mesh_event(*store);
            if (!event) {
                state.SkipWithError(event.error().display().c_str());
                return;
            }
            if (auto* m = std::get_if<MeshReady>(&*event)) {
                ++meshes;
                vertex_mib += static_cast<double>(m->vertices.size() * sizeof(SectionVertex)) /
                              (1024.0 * 1024.0);
            } else if (std::holds_alternative<MeshNothing>(*event)) {
                if (store->queued == 0 && store->in_flight == 0) break;
                std::this_thread::yield();
            }
        }
        // Taken before the results are freed; what remains is the workers'.
        mesh_allocations = static_cast<double>(bench_allocations::calls.load() - before_mesh) /
                           static_cast<double>(jobs.load());
        insert_allocations =
            static_cast<double>(before_mesh - before_insert) / static_cast<double>(columns.size());

        state.PauseTiming();
        store.reset();
        state.ResumeTiming();
    }
    state.counters["jobs"] = static_cast<double>(jobs.load());
    // A worker's wall time per job, with the others beside it.
    state.counters["worker_us_per_job"] =
        static_cast<double>(worker_ns.load()) / 1000.0 / static_cast<double>(jobs.load());
    state.counters["meshes"] = meshes;
    state.counters["vertex_MiB"] = vertex_mib;
    state.counters["allocations_per_job"] = mesh_allocations;
    state.counters["allocations_per_column_inserted"] = insert_allocations;
}
BENCHMARK(BM_Join441Columns)
    ->Arg(4)
    ->ArgName("workers")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
