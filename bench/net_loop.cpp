// The network loop's timing: how late each pass starts against its
// deadline, over 10 s of passes (600) with an empty pass body, on the real
// clock. Reports the median and the 99th percentile of the lateness in
// microseconds; the goal on an idle machine is a p99 under 1 ms.
#include "client-net/thread/fixed_rate.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

using std::chrono::nanoseconds;

void BM_PassStartJitter(benchmark::State& state) {
    const int passes = static_cast<int>(state.range(0));
    std::vector<double> late_us;
    for (auto _ : state) {
        client_net::SteadyLoopClock clock;
        late_us.clear();
        late_us.reserve(static_cast<std::size_t>(passes));
        nanoseconds first{};
        int n = 0;
        client_net::run_fixed_rate(clock, [&](bool) {
            const nanoseconds t = clock.now();
            if (n == 0) first = t;
            const nanoseconds due = first + client_net::pass_period * n;
            late_us.push_back(static_cast<double>((t - due).count()) / 1000.0);
            return ++n == passes ? client_net::PassOutcome::Stop
                                 : client_net::PassOutcome::Continue;
        });
    }
    std::sort(late_us.begin(), late_us.end());
    auto pct = [&](double p) {
        return late_us[std::min(late_us.size() - 1,
                                static_cast<std::size_t>(p * static_cast<double>(late_us.size())))];
    };
    state.counters["p50_us"] = pct(0.50);
    state.counters["p99_us"] = pct(0.99);
    state.counters["max_us"] = late_us.back();
}

BENCHMARK(BM_PassStartJitter)->Arg(600)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
