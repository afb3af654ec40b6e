// The window shell's hot paths: how closely the frame limiter holds 60 and
// 144 frames per second (and how much of the wait it spins), the longest
// frame while a burst of 10,000 queued network messages is drained, and
// the allocations the debug overlay makes in a steady frame.

#include "bench/allocation_counter.hpp"
#include "client-net/messages.hpp"
#include "client/shell/debug_overlay.hpp"
#include "client/shell/frame.hpp"
#include "client/shell/game_state.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace client::shell {
namespace {

void BM_FrameLimiter(benchmark::State& state) {
    const auto fps = static_cast<std::uint32_t>(state.range(0));
    FrameLimiter limiter;
    client_net::SteadyLoopClock clock;
    // Integer division drops the fraction: 60 gives 16,666,666 ns and 144 gives 6,944,444 ns.
    limiter.target = std::chrono::nanoseconds(1'000'000'000 / fps);
    std::vector<double> deviations;
    std::chrono::nanoseconds waited{};
    // One call ahead of the first timestamp, so that the first measured interval also runs from
    // one return of the limiter to the next.
    limit_frame_rate(limiter, clock);
    auto last = Clock::now();
    for (auto _ : state) {
        limit_frame_rate(limiter, clock);
        const auto now = Clock::now();
        waited += now - last;
        // The absolute difference in microseconds, so a frame that comes early counts as much as
        // one equally late and the two cannot cancel out in the mean.
        deviations.push_back(
            std::abs(std::chrono::duration<double, std::micro>(now - last).count() -
                     std::chrono::duration<double, std::micro>(*limiter.target).count()));
        last = now;
    }
    std::sort(deviations.begin(), deviations.end());
    double sum = 0;
    for (double d : deviations) sum += d;
    state.counters["mean_dev_us"] = sum / static_cast<double>(deviations.size());
    // Needs the sorted order from above. With 600 samples the index is 594, which leaves five
    // larger deviations behind it.
    state.counters["p99_dev_us"] = deviations[deviations.size() * 99 / 100];
    // Time the limiter counted as spinning, divided by the sum of all measured intervals.
    state.counters["spin_share"] = std::chrono::duration<double>(limiter.spinning).count() /
                                   std::chrono::duration<double>(waited).count();
}
// The fixed 600 iterations take about 10 s at 60 frames per second and 4.2 s at 144. Real time is
// used because a sleeping wait uses hardly any CPU time.
BENCHMARK(BM_FrameLimiter)
    ->Arg(60)
    ->Arg(144)
    ->Iterations(600)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

void BM_DrainNetEvents(benchmark::State& state) {
    // Lives across all iterations, so each burst is applied to the state the previous one left.
    // Only the channels are made anew.
    GameState game(GameOptions{}, Clock::now());
    double worst_ms = 0;
    for (auto _ : state) {
        // Creating the channels and filling the queue stay outside the timing; only the drain and
        // the frame update are measured.
        state.PauseTiming();
        auto [net, ends] = client_net::make_net_game_channels();
        // The three kinds alternate: 3,334 status lines, 3,333 block changes, each at its own
        // position, and 3,333 player states.
        for (int i = 0; i < 10'000; ++i) {
            if (i % 3 == 0)
                (void)client_net::send_to_game(net.to_game,
                                               client_net::net_event::Status{"Dünyaya girildi"});
            else if (i % 3 == 1)
                (void)client_net::send_to_game(net.to_game,
                                               client_net::net_event::BlockChanged{i, 64, -i, 1});
            else
                (void)client_net::send_to_game(net.to_game, client_net::net_event::PlayerState{});
        }
        state.ResumeTiming();
        // A separate clock per pass, because the benchmark's own figure is an average and would
        // hide the longest frame. The same instant is also passed to every message and to the
        // update.
        const auto start = Clock::now();
        const auto now = start;
        while (auto event = ends.events.try_take()) apply_net_message(game, std::move(*event), now);
        // Runs once, after the queue is empty, so the whole burst falls into a single frame.
        update_frame(game, now, ends);
        worst_ms = std::max(
            worst_ms, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    state.counters["worst_frame_ms"] = worst_ms;
}
BENCHMARK(BM_DrainNetEvents)->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_DebugOverlaySteadyFrame(benchmark::State& state) {
    DebugOverlayInfo info;
    info.adapter = "llvmpipe (LLVM 15.0.7, 256 bits) (Vulkan)";
    info.position = {{-120.25, 64.0, 3301.5}};
    info.server = {std::string("oyun.example:25565"), 35, 12};
    info.status = "Dünyaya girildi";
    info.held_item = HeldItemInfo{"minecraft:iron_sword", std::nullopt, 1};
    info.audio = AudioInfo{std::string("default"), 3, 1200, 2};
    std::vector<std::string> left, right;
    // A first call before the allocation count is read, so that filling the empty vectors is not
    // charged to the steady frames.
    debug_overlay_text(info, left, right);
    std::uint64_t frames = 0;
    const auto before = bench_allocations::calls.load();
    for (auto _ : state) {
        // The frame rate cycles through 60 to 66 and the yaw keeps growing, so the inputs differ
        // from one frame to the next.
        info.fps = 60.0 + static_cast<double>(frames % 7);
        info.yaw += 1.5f;
        debug_overlay_text(info, left, right);
        benchmark::DoNotOptimize(left.data());
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(bench_allocations::calls.load() - before) / static_cast<double>(frames);
}
BENCHMARK(BM_DebugOverlaySteadyFrame);

}  // namespace
}  // namespace client::shell

BENCHMARK_MAIN();
