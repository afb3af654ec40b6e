// The async runtime's per-pass costs: a task spawned and polled, a channel
// round trip between threads, and the fan-out of a batch loop.

#include "platform/rt/channel.hpp"
#include "platform/rt/pool.hpp"
#include "platform/rt/runtime.hpp"

#include <benchmark/benchmark.h>

#include <atomic>
#include <thread>

namespace {

using namespace platform::rt;

void BM_SpawnAndPollOnTheRuntime(benchmark::State& state) {
    Runtime rt;
    for (auto _ : state) {
        auto t = rt.spawn([]() -> awaitable<int> { co_return 1; }());
        rt.poll();
        benchmark::DoNotOptimize(t.poll());
    }
}
BENCHMARK(BM_SpawnAndPollOnTheRuntime);

void BM_ChannelSendTryRecv(benchmark::State& state) {
    auto [tx, rx] = channel<int>();
    for (auto _ : state) {
        (void)tx.send(1);
        benchmark::DoNotOptimize(rx.try_recv());
    }
}
BENCHMARK(BM_ChannelSendTryRecv);

void BM_ChannelAcrossThreads(benchmark::State& state) {
    auto [tx, rx] = channel<int>();
    auto [back_tx, back_rx] = channel<int>();
    std::thread echo([rx = std::move(rx), back = back_tx]() mutable {
        while (auto v = rx.recv()) (void)back.send(*v);
    });
    for (auto _ : state) {
        (void)tx.send(1);
        benchmark::DoNotOptimize(back_rx.recv());
    }
    { auto close = std::move(tx); }
    echo.join();
}
BENCHMARK(BM_ChannelAcrossThreads);

void BM_RunBatches64(benchmark::State& state) {
    ComputeTaskPool pool("compute", 4);
    std::atomic<int> n{0};
    for (auto _ : state)
        pool.run_batches(64, [&](std::size_t) { n.fetch_add(1, std::memory_order_relaxed); });
    benchmark::DoNotOptimize(n.load());
}
BENCHMARK(BM_RunBatches64)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
