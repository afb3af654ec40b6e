// The async runtime's per-pass costs: a task spawned and polled, a channel
// round trip between threads, the fan-out of a batch loop, and on the
// threaded runtime a task run to its end and a trip to the blocking pool.

#include "platform/rt/channel.hpp"
#include "platform/rt/pool.hpp"
#include "platform/rt/runtime.hpp"
#include "platform/rt/threaded.hpp"

#include <benchmark/benchmark.h>

#include <atomic>
#include <thread>

namespace {

using namespace platform::rt;

void BM_SpawnAndPollOnTheRuntime(benchmark::State& state) {
    Runtime rt;
    for (auto _ : state) {
        // The lambda captures nothing, so the coroutine can safely outlive the temporary closure
        // that created it. With captures, it would refer to a destroyed object once resumed.
        auto t = rt.spawn([]() -> awaitable<int> { co_return 1; }());
        // Gives the spawned task its turn before t.poll() asks for the result.
        rt.poll();
        benchmark::DoNotOptimize(t.poll());
    }
}
BENCHMARK(BM_SpawnAndPollOnTheRuntime);

// Both ends stay on one thread and each send is followed by one receive, so no thread switch is in
// this figure.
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
    // The thread owns the receiver and a copy of the return sender. It sends values back until
    // recv() comes back empty.
    std::thread echo([rx = std::move(rx), back = back_tx]() mutable {
        while (auto v = rx.recv()) (void)back.send(*v);
    });
    for (auto _ : state) {
        (void)tx.send(1);
        benchmark::DoNotOptimize(back_rx.recv());
    }
    { auto close = std::move(tx); }
    // Waits for the echo loop to end, which needs the channel closed. That is why the sender is
    // moved into a scope that ends just before; with it still open, join() would block forever.
    echo.join();
}
BENCHMARK(BM_ChannelAcrossThreads);

void BM_RunBatches64(benchmark::State& state) {
    ComputeTaskPool pool("compute", 4);
    // Relaxed order is enough, as only the count matters and no other data is passed between
    // threads through it.
    std::atomic<int> n{0};
    for (auto _ : state)
        pool.run_batches(64, [&](std::size_t) { n.fetch_add(1, std::memory_order_relaxed); });
    benchmark::DoNotOptimize(n.load());
}
BENCHMARK(BM_RunBatches64)->Unit(benchmark::kMicrosecond);

void BM_BlockOnTheThreadedRuntime(benchmark::State& state) {
    // Made once outside the loop, so starting its threads is not part of the cost.
    ThreadedRuntime rt(ThreadedRuntime::Options{2, 2});
    for (auto _ : state) {
        auto r = rt.block_on([]() -> awaitable<int> { co_return 1; }());
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_BlockOnTheThreadedRuntime)->Unit(benchmark::kMicrosecond);

// Each trip is awaited before the next starts, so they run one after another. A trip without a
// value adds 0, and the sum equals n only if all of them succeeded.
awaitable<int> blocking_round_trips(int n) {
    int sum = 0;
    auto one = [] { return 1; };
    for (int i = 0; i < n; ++i) sum += (co_await run_blocking(one)).value_or(0);
    co_return sum;
}

void BM_RunBlockingRoundTrip(benchmark::State& state) {
    ThreadedRuntime rt(ThreadedRuntime::Options{2, 2});
    // One block_on covers 100 trips, which spreads its own cost thinly. The item count below turns
    // the result into a rate per trip.
    for (auto _ : state) benchmark::DoNotOptimize(rt.block_on(blocking_round_trips(100)));
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_RunBlockingRoundTrip)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
