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
#include <asio/experimental/concurrent_channel.hpp>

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

// Runs f on the blocking pool of the current threaded runtime and awaits its
// result; a throw becomes a Failed error. f must own what it uses (capture
// by value): when the awaiting task is cancelled the job still runs to its
// end and its result is dropped. With GCC 12, pass a named callable, never a
// lambda written inside the co_await expression.
template <class F>
awaitable<TaskResult<std::invoke_result_t<F&>>> run_blocking(F f) {
    using R = std::invoke_result_t<F&>;
    // The result travels behind a pointer: the channel default-constructs
    // its payload when an awaiter is cancelled.
    using Result = std::unique_ptr<TaskResult<R>>;
    using Channel = asio::experimental::concurrent_channel<void(asio::error_code, Result)>;
    ThreadedRuntime* runtime = ThreadedRuntime::current();
    if (!runtime)
        co_return tl::unexpected(TaskError{TaskError::Kind::Failed, "no threaded runtime"});
    auto channel = std::make_shared<Channel>(co_await asio::this_coro::executor, 1);
    asio::post(runtime->blocking_pool().executor(), [channel, f = std::move(f)]() mutable {
        TaskResult<R> result = detail::invoke_catching(f);
        channel->try_send(asio::error_code{}, std::make_unique<TaskResult<R>>(std::move(result)));
    });
    Result result = co_await channel->async_receive(asio::use_awaitable);
    co_return std::move(*result);
}

}  // namespace platform::rt
