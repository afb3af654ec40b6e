#pragma once
// Task pools: a fixed set of named worker threads. A pool runs coroutines
// (many at once, multiplexed on its threads: sockets and timers made inside
// them belong to the pool), plain functions (each occupies a thread until
// it returns: the place for blocking work), and batches of a parallel loop.
// Pools are handles: copies share the same threads, which stop when the last
// copy is dropped (work still queued is dropped, running functions finish).

#include "platform/rt/task.hpp"

#include <asio/any_io_executor.hpp>
#include <asio/post.hpp>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

namespace platform::rt {

class TaskPool {
public:
    // Its threads are named thread_name(name, i). Throws std::system_error
    // when the system refuses a thread.
    TaskPool(std::string name, std::size_t threads);

    std::size_t thread_count() const;
    const std::string& name() const;
    asio::any_io_executor executor() const;

    template <class T>
    Task<T> spawn(awaitable<T> work) const {
        return detail::spawn_on<T>(executor(), std::move(work));
    }

    // Runs f() on a pool thread; the task's result is f's result.
    template <class F>
    auto spawn_blocking(F f) const -> Task<std::invoke_result_t<F>> {
        using R = std::invoke_result_t<F>;
        auto s = std::make_shared<detail::TaskShared<R>>();
        asio::post(executor(),
                   [s, f = std::move(f)]() mutable { s->finish(detail::invoke_catching(f)); });
        return Task<R>(s);
    }

    // Work bound to the thread that owns the pool rather than to its workers:
    // posted to local_executor() from anywhere, it runs only inside
    // tick_local(), which runs at most one ready handler and never waits.
    asio::any_io_executor local_executor() const;
    bool tick_local() const;

    // Calls f(0) ... f(count - 1) spread over the pool's threads and the
    // calling thread, and returns when all calls are done; the first throw of
    // f is thrown again here then. Safe to call from a pool thread (the
    // caller does the batches nobody else took).
    void run_batches(std::size_t count, const std::function<void(std::size_t)>& f) const;

private:
    struct Impl;
    std::shared_ptr<Impl> impl_;
};

// The store's three pools, as distinct resource types.
class IoTaskPool : public TaskPool {
public:
    using TaskPool::TaskPool;
};
class AsyncComputeTaskPool : public TaskPool {
public:
    using TaskPool::TaskPool;
};
class ComputeTaskPool : public TaskPool {
public:
    using TaskPool::TaskPool;
};

}  // namespace platform::rt
