#pragma once
// A bounded set of concurrent sub-tasks on the calling task's strand.

#include "platform/rt/task.hpp"

#include <cstddef>
#include <functional>
#include <memory>

namespace platform::rt {

using LimitedJob = std::function<awaitable<bool>(std::size_t)>;

// run_limited for a job of any type, compiled once (limited.cpp): the set's
// channel and spawns would otherwise be built again for every job type.
awaitable<bool> run_limited_jobs(std::size_t count, std::size_t limit, LimitedJob job);

// Runs `job(i)` for every i in [0, count), at most `limit` at a time on the
// calling task's strand; a new one starts as soon as one ends. `job` returns
// awaitable<bool>: false stops the set, cancelling the jobs still running, and no
// further job starts. Returns false when the set was stopped. The call always
// waits for its jobs to end, so they may refer to the caller's data.
template <class Job>
awaitable<bool> run_limited(std::size_t count, std::size_t limit, Job job) {
    // Held by pointer, since a job may be move-only; every job(i) runs on
    // this one object, which lives until the last of them has ended.
    auto held = std::make_shared<Job>(std::move(job));
    return run_limited_jobs(count, limit, [held](std::size_t i) { return (*held)(i); });
}

}  // namespace platform::rt
