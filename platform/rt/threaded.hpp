#pragma once
// The threaded runtime: Asio's coroutines on a set of worker threads, beside
// a pool for blocking work. Each task spawned here runs on its own strand, so
// a task and the sub-tasks it awaits never run at once and share their state
// without locks, while different tasks run in parallel. Tasks, cancellation
// and results are those of task.hpp, as on the single-threaded runtime.

#include "platform/rt/pool.hpp"
#include "platform/rt/task.hpp"
#include "platform/rt/timer.hpp"

#include <asio.hpp>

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

namespace detail {
// run_blocking for work of any type, compiled once (threaded.cpp): its
// channel would otherwise be built again for every callable.
awaitable<TaskResult<void>> run_blocking_work(std::function<void()> work);

template <class R>
awaitable<TaskResult<R>> collect_blocking(std::function<void()> work,
                                          std::shared_ptr<std::optional<R>> slot) {
    auto done = co_await run_blocking_work(std::move(work));
    if (!done) co_return tl::unexpected(std::move(done).error());
    co_return std::move(**slot);
}
}  // namespace detail

// Runs f on the blocking pool of the current threaded runtime and awaits its
// result; a throw becomes a Failed error. f must own what it uses (capture
// by value): when the awaiting task is cancelled the job still runs to its
// end and its result is dropped. With GCC 12, pass a named callable, never a
// lambda written inside the co_await expression.
template <class F>
awaitable<TaskResult<std::invoke_result_t<F&>>> run_blocking(F f) {
    using R = std::invoke_result_t<F&>;
    // Held by pointer, since f may be move-only; only the job holds it.
    auto held = std::make_shared<F>(std::move(f));
    if constexpr (std::is_void_v<R>) {
        return detail::run_blocking_work([held] { (*held)(); });
    } else {
        auto slot = std::make_shared<std::optional<R>>();
        return detail::collect_blocking<R>([held, slot] { slot->emplace((*held)()); }, slot);
    }
}

}  // namespace platform::rt
