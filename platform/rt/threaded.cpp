/*
 * Runs one io_context on a set of worker threads and hands blocking work to a separate pool. Each
 * worker notes its runtime in a thread-local while it runs, which is how run_blocking_work finds
 * the pool; the job's result returns through a channel that the coroutine awaits.
 */
#include "platform/rt/threaded.hpp"

#include <asio/experimental/concurrent_channel.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>

namespace platform::rt {

namespace {
thread_local ThreadedRuntime* current_runtime = nullptr;

unsigned worker_count(unsigned wanted) {
    if (wanted) return wanted;
    unsigned n = std::thread::hardware_concurrency();
    // hardware_concurrency() may return 0 for an unknown count; 0 and 1 both become 2.
    return n < 2 ? 2 : n;
}
}  // namespace

ThreadedRuntime::ThreadedRuntime() : ThreadedRuntime(Options{}) {}

ThreadedRuntime::ThreadedRuntime(Options options)
    : io_(static_cast<int>(worker_count(options.workers))),
      blocking_("blocking", options.blocking_threads ? options.blocking_threads : 16),
      work_(asio::make_work_guard(io_)) {
    unsigned n = worker_count(options.workers);
    workers_.reserve(n);
    for (unsigned i = 0; i < n; ++i) {
        workers_.emplace_back([this] {
            current_runtime = this;
            // The work guard keeps run() from returning while no task is queued.
            io_.run();
            current_runtime = nullptr;
        });
    }
}

ThreadedRuntime::~ThreadedRuntime() {
    work_.reset();
    // Workers return without draining what is still queued. They must be joined before the members
    // go, since they use io_.
    io_.stop();
    for (auto& t : workers_) t.join();
}

ThreadedRuntime* ThreadedRuntime::current() {
    return current_runtime;
}

namespace detail {
awaitable<TaskResult<void>> run_blocking_work(std::function<void()> work) {
    // The result travels behind a pointer: the channel default-constructs
    // its payload when an awaiter is cancelled.
    using Result = std::unique_ptr<TaskResult<void>>;
    using Channel = asio::experimental::concurrent_channel<void(asio::error_code, Result)>;
    ThreadedRuntime* runtime = ThreadedRuntime::current();
    if (!runtime)
        co_return tl::unexpected(TaskError{TaskError::Kind::Failed, "no threaded runtime"});
    auto channel = std::make_shared<Channel>(co_await asio::this_coro::executor, 1);
    // The job co-owns the channel, so it can still send after a cancelled awaiter has gone. The
    // one-slot buffer holds a result that arrives before the receive has started.
    asio::post(runtime->blocking_pool().executor(), [channel, f = std::move(work)]() mutable {
        TaskResult<void> result = invoke_catching(f);
        channel->try_send(asio::error_code{},
                          std::make_unique<TaskResult<void>>(std::move(result)));
    });
    Result result = co_await channel->async_receive(asio::use_awaitable);
    co_return std::move(*result);
}
}  // namespace detail

}  // namespace platform::rt
