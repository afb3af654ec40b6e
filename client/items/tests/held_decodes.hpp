#pragma once
// Item texture decodes that wait for the test to run them, as the workers
// would: the jobs the roads hand over stay queued until run() takes them.

#include "client/items/model_budget.hpp"

#include <cstddef>
#include <utility>

namespace client::items::testing {

struct HeldDecodes {
    platform::rt::Receiver<TextureDecodeJob> jobs;

    explicit HeldDecodes(ItemWork& work) : jobs(hold(work)) {}

    // Runs the queued decodes (at most `count`); the number run.
    std::size_t run(std::size_t count = static_cast<std::size_t>(-1)) {
        std::size_t n = 0;
        for (; n < count; ++n) {
            std::optional<TextureDecodeJob> job = jobs.try_take();
            if (!job) break;
            run_texture_decode(std::move(*job));
        }
        return n;
    }

private:
    static platform::rt::Receiver<TextureDecodeJob> hold(ItemWork& work) {
        auto [sender, receiver] = platform::rt::channel<TextureDecodeJob>();
        work.decodes = TextureDecodeWorkers(std::move(sender));
        return std::move(receiver);
    }
};

}  // namespace client::items::testing
