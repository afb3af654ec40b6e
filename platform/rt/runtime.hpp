#pragma once
// The single-threaded asynchronous runtime: Asio with C++20 coroutines on
// the thread that drives it. Tasks, timers and sockets make progress only
// while that thread calls poll() (the network loop does once per pass),
// run_for() or block_on().

#include "platform/rt/task.hpp"
#include "platform/rt/timer.hpp"

#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>

#include <chrono>

namespace platform::rt {

class Runtime {
public:
    Runtime();
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    asio::any_io_executor executor();
    asio::io_context& context() { return io_; }

    template <class T>
    Task<T> spawn(awaitable<T> work) {
        return detail::spawn_on<T>(executor(), std::move(work));
    }

    // Runs whatever is ready now, without waiting; returns the handlers run.
    std::size_t poll();
    // Runs handlers for at most this long.
    std::size_t run_for(std::chrono::nanoseconds d);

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

}  // namespace platform::rt
