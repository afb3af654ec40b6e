#pragma once
// The single-threaded asynchronous runtime: Asio with C++20 coroutines on
// the thread that drives it. Tasks, timers and sockets make progress only
// while that thread calls poll() (the network loop does once per pass),
// run_for() or block_on().

#include "platform/rt/task.hpp"

#include <asio.hpp>
#include <asio/experimental/awaitable_operators.hpp>

#include <chrono>
#include <optional>

namespace platform::rt {

class Runtime {
public:
    Runtime() : work_(asio::make_work_guard(io_)) {}
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    asio::any_io_executor executor() { return io_.get_executor(); }
    asio::io_context& context() { return io_; }

    template <class T>
    Task<T> spawn(awaitable<T> work) {
        return detail::spawn_on<T>(executor(), std::move(work));
    }

    // Runs whatever is ready now, without waiting; returns the handlers run.
    std::size_t poll() {
        if (io_.stopped()) io_.restart();
        return io_.poll();
    }
    // Runs handlers for at most this long.
    std::size_t run_for(std::chrono::nanoseconds d) {
        if (io_.stopped()) io_.restart();
        return io_.run_for(d);
    }

    // Runs the runtime until this coroutine has finished and returns its result.
    template <class T>
    TaskResult<T> block_on(awaitable<T> work) {
        Task<T> task = spawn(std::move(work));
        if (io_.stopped()) io_.restart();
        while (!task.is_finished()) io_.run_one();
        return *task.poll();
    }

private:
    asio::io_context io_;
    asio::executor_work_guard<asio::io_context::executor_type> work_;
};

// Waits for d; false when the wait was cancelled.
inline awaitable<bool> sleep_for(std::chrono::nanoseconds d) {
    asio::steady_timer timer(co_await asio::this_coro::executor, d);
    std::error_code ec;
    co_await timer.async_wait(asio::redirect_error(asio::use_awaitable, ec));
    co_return !ec;
}

// The work's result, or nothing when it did not finish within d (the work is
// then cancelled).
template <class T>
awaitable<std::optional<T>> with_timeout(std::chrono::nanoseconds d, awaitable<T> work) {
    using namespace asio::experimental::awaitable_operators;
    auto either = co_await (std::move(work) || sleep_for(d));
    if (either.index() == 0) co_return std::optional<T>(std::move(std::get<0>(either)));
    co_return std::nullopt;
}

}  // namespace platform::rt
