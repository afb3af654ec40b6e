#pragma once
// The item side's frames from the first that meets a stack until the one
// that draws it, with its textures loaded on the workers or, with none, on
// the frame's own thread: the main thread's time in each frame, a frame
// every 10 ms.

#include "client/items/model_budget.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

namespace bench_items {

// Arg 0 of the benchmark: the image loader's workers, each reading through
// a reader of `open`'s. `frame` draws one frame of the stack with the work
// it is given, true once the stack is drawn; each iteration starts from
// work and caches made by `fresh`.
template <class Fresh>
void frames_until_drawn(benchmark::State& state, const client::resources::ReaderOpener& open,
                        Fresh fresh) {
    using Clock = std::chrono::steady_clock;
    double first = 0, longest = 0, frames = 0, main_thread = 0;
    for (auto _ : state) {
        // The textures past the budget are refused as usual, without a word.
        auto work = std::make_unique<client::items::ItemWork>(
            client::items::ItemWork{{}, client::items::ModelRefusals([](std::string_view) {})});
        work->images =
            client::resources::ImageLoader::start(open, static_cast<std::size_t>(state.range(0)));
        auto frame = fresh(*work);
        const auto start = Clock::now();
        for (int n = 0;; ++n) {
            const auto begun = Clock::now();
            work->time.start_frame();
            const bool drawn = frame();
            const double took =
                std::chrono::duration<double, std::milli>(Clock::now() - begun).count();
            if (n == 0) first = std::max(first, took);
            longest = std::max(longest, took);
            main_thread += took;
            ++frames;
            if (drawn) break;
            std::this_thread::sleep_until(begun + std::chrono::milliseconds(10));
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["first_frame_ms"] = first;
    state.counters["longest_frame_ms"] = longest;
    state.counters["frames"] = frames / iterations;
    state.counters["main_thread_ms"] = main_thread / iterations;
}

// Readers of files that live as long as the benchmark, shared by the workers.
inline client::resources::ReaderOpener static_reader(
    const client::resources::ResourceReader& files) {
    return client::resources::shared_reader(
        std::shared_ptr<const client::resources::ResourceReader>(std::shared_ptr<void>(), &files));
}

}  // namespace bench_items
