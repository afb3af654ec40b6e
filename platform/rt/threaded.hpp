#pragma once
// The threaded runtime: Asio's coroutines on a set of worker threads, beside
// a pool for blocking work. Each task spawned here runs on its own strand, so
// a task and the sub-tasks it awaits never run at once and share their state
// without locks, while different tasks run in parallel. Tasks, cancellation
// and results are those of task.hpp, as on the single-threaded runtime.

#include "platform/rt/blocking.hpp"
#include "platform/rt/pool.hpp"
#include "platform/rt/task.hpp"
#include "platform/rt/timer.hpp"

#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

namespace platform::rt {

class ThreadedRuntime {
public:
    struct Options {
        unsigned workers = 0;           // 0: the processor count, at least 2
        unsigned blocking_threads = 0;  // 0: 16
    };

    ThreadedRuntime();
    explicit ThreadedRuntime(Options options);
    ~ThreadedRuntime();
    ThreadedRuntime(const ThreadedRuntime&) = delete;
    ThreadedRuntime& operator=(const ThreadedRuntime&) = delete;

    asio::any_io_executor executor() { return io_.get_executor(); }
    const TaskPool& blocking_pool() const { return blocking_; }

    template <class T>
    Task<T> spawn(awaitable<T> work) {
        return detail::spawn_on<T>(executor(), std::move(work));
    }

    // Runs the work to its end and returns its result. Not for a thread of
    // this runtime.
    template <class T>
    TaskResult<T> block_on(awaitable<T> work) {
        return spawn(std::move(work)).wait();
    }

    // The runtime whose worker thread runs the caller, else nullptr.
    static ThreadedRuntime* current();

private:
    asio::io_context io_;
    TaskPool blocking_;
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> work_;
    std::vector<std::thread> workers_;
};

}  // namespace platform::rt
