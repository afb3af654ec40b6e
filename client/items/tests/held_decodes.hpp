#pragma once
// Item texture loads that wait for the test to run them through its files,
// as the workers would: the jobs the roads hand over stay queued until run()
// takes them.

#include "client/items/model_budget.hpp"

#include <cstddef>
#include <utility>

namespace client::items::testing {

struct HeldDecodes {
    platform::rt::Receiver<resources::ImageJob> jobs;
    const resources::ResourceReader& files;

    HeldDecodes(ItemWork& work, const resources::ResourceReader& files_)
        : jobs(hold(work)), files(files_) {}

    // Runs the queued decodes (at most `count`); the number run.
    std::size_t run(std::size_t count = static_cast<std::size_t>(-1)) {
        std::size_t n = 0;
        for (; n < count; ++n) {
            std::optional<resources::ImageJob> job = jobs.try_take();
            if (!job) break;
            resources::run_image_job(files, std::move(*job));
        }
        return n;
    }

private:
    static platform::rt::Receiver<resources::ImageJob> hold(ItemWork& work) {
        auto [sender, receiver] = platform::rt::channel<resources::ImageJob>();
        work.images = resources::ImageLoader(std::move(sender));
        return std::move(receiver);
    }
};

}  // namespace client::items::testing
