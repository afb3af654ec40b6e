// The block-model bake over the stand-in client jar (the game's 26.1
// resources laid out as a jar at set-up) for every block state of this game
// version: wall time and the heap's peak, on one thread and on several.
#include "client/render/block_bake.hpp"

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <thread>

namespace {

// Live and peak heap bytes of everything allocated through operator new.
std::atomic<std::int64_t> live_bytes{0};
std::atomic<std::int64_t> peak_bytes{0};

void count_allocation(void* p) {
    const auto size = static_cast<std::int64_t>(malloc_usable_size(p));
    const std::int64_t now = live_bytes.fetch_add(size, std::memory_order_relaxed) + size;
    std::int64_t peak = peak_bytes.load(std::memory_order_relaxed);
    while (now > peak && !peak_bytes.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
    }
}

void count_release(void* p) {
    if (p != nullptr)
        live_bytes.fetch_sub(static_cast<std::int64_t>(malloc_usable_size(p)),
                             std::memory_order_relaxed);
}

void* allocate(std::size_t n) noexcept {
    void* p = std::malloc(n == 0 ? 1 : n);
    if (p != nullptr) count_allocation(p);
    return p;
}

void* allocate(std::size_t n, std::align_val_t a) noexcept {
    const auto alignment = static_cast<std::size_t>(a);
    void* p = std::aligned_alloc(alignment, (n + alignment - 1) / alignment * alignment);
    if (p != nullptr) count_allocation(p);
    return p;
}

template <class... A>
void* allocate_or_throw(std::size_t n, A... alignment) {
    if (void* p = allocate(n, alignment...)) return p;
    throw std::bad_alloc();
}

void release(void* p) noexcept {
    count_release(p);
    std::free(p);
}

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

// Every form is replaced: the allocator the benchmarks link supplies its own
// array, aligned and nothrow forms, which would otherwise go uncounted.
void* operator new(std::size_t n) {
    return allocate_or_throw(n);
}
void* operator new[](std::size_t n) {
    return allocate_or_throw(n);
}
void* operator new(std::size_t n, std::align_val_t a) {
    return allocate_or_throw(n, a);
}
void* operator new[](std::size_t n, std::align_val_t a) {
    return allocate_or_throw(n, a);
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    return allocate(n);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    return allocate(n);
}
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    return allocate(n, a);
}
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    return allocate(n, a);
}
void operator delete(void* p) noexcept {
    release(p);
}
void operator delete[](void* p) noexcept {
    release(p);
}
void operator delete(void* p, std::size_t) noexcept {
    release(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    release(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    release(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    release(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    release(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    release(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    release(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    release(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    release(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    release(p);
}

BENCHMARK_MAIN();
