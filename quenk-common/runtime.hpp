#pragma once
// The launcher's multi-threaded asynchronous runtime, a thin layer on Asio's
// C++20 coroutines.
//
// - `Task<T>` is a coroutine (asio::awaitable). Each task started with
//   `spawn`/`spawn_future`/`block_on` runs on its own strand of the worker
//   threads, so a task and the sub-tasks it starts never run at the same time
//   and share their state without locks; different tasks run in parallel.
// - `run_blocking(f)` runs blocking work (files, digests, process waits) on
//   the runtime's pool and awaits its result, so worker threads never block.
// - `sleep_for`, `with_timeout` (a race between a task and a timer) and
//   `run_limited` (a bounded set of concurrent sub-tasks) cover the rest.
//
// Dropping: when a race is lost or a sibling fails, the losing task is
// cancelled; its pending operation ends with asio::error::operation_aborted,
// raised as asio::system_error, which unwinds the task (RAII releases its
// files and HTTP exchanges). A blocking job that has already started runs to
// its end and its result is thrown away. Our own functions report failures
// as tl::expected values; this unwinding is the only exception in play.

#include <asio/any_io_executor.hpp>
#include <asio/awaitable.hpp>
#include <asio/bind_cancellation_slot.hpp>
#include <asio/cancellation_signal.hpp>
#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/experimental/awaitable_operators.hpp>
#include <asio/experimental/channel.hpp>
#include <asio/experimental/channel_error.hpp>
#include <asio/experimental/concurrent_channel.hpp>
#include <asio/io_context.hpp>
#include <asio/post.hpp>
#include <asio/steady_timer.hpp>
#include <asio/strand.hpp>
#include <asio/this_coro.hpp>
#include <asio/thread_pool.hpp>
#include <asio/use_awaitable.hpp>
#include <tl/expected.hpp>

#include <chrono>
#include <exception>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

namespace quenk_common::rt {

template <class T = void>
using Task = asio::awaitable<T>;

using Executor = asio::any_io_executor;
using Clock = std::chrono::steady_clock;

// A blocking job that did not complete: it threw, or its awaiter was dropped.
struct TaskFailure {
    std::string description;
};

template <class R>
using Blocking = tl::expected<R, TaskFailure>;

class Runtime {
public:
    struct Options {
        unsigned workers = 0;           // 0: the processor count, at least 2
        unsigned blocking_threads = 0;  // 0: 16
    };

    Runtime();
    explicit Runtime(Options options);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    asio::io_context& io() { return io_; }
    asio::thread_pool& blocking_pool() { return pool_; }
    // A fresh strand: the executor of one task tree.
    Executor make_executor() { return asio::make_strand(io_); }

    // Starts a task; `done` receives its result on a runtime thread. A task
    // that ends by an exception is logged and `done` is not called.
    template <class T, class Done>
    void spawn(Task<T> task, Done done) {
        // The result goes through a wrapper task: co_spawn itself would need
        // T to be default-constructible.
        auto wrapper = [](Task<T> t, Done d) -> Task<void> { d(co_await std::move(t)); };
        spawn(wrapper(std::move(task), std::move(done)));
    }
    void spawn(Task<void> task);

    template <class T>
    std::future<T> spawn_future(Task<T> task) {
        auto promise = std::make_shared<std::promise<T>>();
        auto future = promise->get_future();
        auto wrapper = [](Task<T> t, std::shared_ptr<std::promise<T>> p) -> Task<void> {
            if constexpr (std::is_void_v<T>) {
                co_await std::move(t);
                p->set_value();
            } else {
                p->set_value(co_await std::move(t));
            }
        };
        asio::co_spawn(make_executor(), wrapper(std::move(task), promise),
                       [promise](std::exception_ptr e) {
                           if (e) promise->set_exception(e);
                       });
        return future;
    }

    // Runs a task to its end from a thread that is not one of the runtime's.
    template <class T>
    T block_on(Task<T> task) {
        return spawn_future(std::move(task)).get();
    }

    // The runtime whose worker thread runs the caller, else nullptr.
    static Runtime* current();

private:
    static void report_exception(std::exception_ptr e);

    asio::io_context io_;
    asio::thread_pool pool_;
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> work_;
    std::vector<std::thread> workers_;
};

// Whether an operation ended because its task was dropped: a timer or a
// socket reports operation_aborted, a channel channel_cancelled.
inline bool is_cancellation(const asio::error_code& code) {
    return code == asio::error::operation_aborted ||
           code == asio::experimental::error::channel_cancelled;
}

namespace detail {

template <class F>
auto invoke_catching(F& f) -> Blocking<std::invoke_result_t<F&>> {
    using R = std::invoke_result_t<F&>;
    try {
        if constexpr (std::is_void_v<R>) {
            f();
            return {};
        } else {
            return f();
        }
    } catch (const std::exception& e) {
        return tl::unexpected(TaskFailure{std::string("görev hata ile bitti: ") + e.what()});
    } catch (...) {
        return tl::unexpected(TaskFailure{"görev hata ile bitti"});
    }
}

}  // namespace detail

// Runs `f` on the blocking pool of the current runtime and awaits its result.
// `f` must own what it uses (capture by value): when the awaiting task is
// dropped the job still runs to its end. With GCC 12, pass a named callable
// rather than a lambda written inside the co_await expression; GCC 12
// destroys such temporaries twice.
template <class F>
Task<Blocking<std::invoke_result_t<F&>>> run_blocking(F f) {
    using R = std::invoke_result_t<F&>;
    // The result travels behind a pointer: the channel default-constructs
    // its payload when an awaiter is cancelled.
    using Result = std::unique_ptr<Blocking<R>>;
    using Channel = asio::experimental::concurrent_channel<void(asio::error_code, Result)>;
    Runtime* runtime = Runtime::current();
    if (!runtime) co_return tl::unexpected(TaskFailure{"çalışma ortamı yok"});
    auto channel = std::make_shared<Channel>(co_await asio::this_coro::executor, 1);
    asio::post(runtime->blocking_pool(), [channel, f = std::move(f)]() mutable {
        channel->try_send(asio::error_code{},
                          std::make_unique<Blocking<R>>(detail::invoke_catching(f)));
    });
    Result result = co_await channel->async_receive(asio::use_awaitable);
    co_return std::move(*result);
}

// Waits without blocking the thread.
Task<void> sleep_for(Clock::duration duration);
Task<void> sleep_until(Clock::time_point deadline);

// Races a task against a timer: the task's result when it ends first, else
// nothing (the task is dropped where it stands).
template <class T>
requires(!std::is_void_v<T>) Task<std::optional<T>> with_timeout(Clock::duration limit,
                                                                 Task<T> task) {
    using namespace asio::experimental::awaitable_operators;
    auto result = co_await (std::move(task) || sleep_for(limit));
    if (result.index() == 0) co_return std::optional<T>(std::move(std::get<0>(result)));
    co_return std::nullopt;
}

// Runs `job(i)` for every i in [0, count), at most `limit` at a time on the
// calling task's strand; a new one starts as soon as one ends. `job` returns
// Task<bool>: false stops the set, cancelling the jobs still running, and no
// further job starts. Returns false when the set was stopped. The call always
// waits for its jobs to end, so they may refer to the caller's data.
template <class Job>
Task<bool> run_limited(std::size_t count, std::size_t limit, Job job) {
    // (A payload beside the error code: a bare void(error_code) channel does
    // not build with Asio 1.22.)
    using Done = asio::experimental::channel<void(asio::error_code, bool)>;
    struct Shared {
        explicit Shared(Executor ex, Job j, std::size_t workers)
            : job(std::move(j)), done(ex, workers), signals(workers) {}
        Job job;
        Done done;
        std::vector<asio::cancellation_signal> signals;
        std::size_t next = 0;
        std::size_t count = 0;
        bool stopped = false;
        std::exception_ptr failure;
        void stop() {
            if (stopped) return;
            stopped = true;
            for (auto& s : signals) s.emit(asio::cancellation_type::terminal);
        }
    };
    if (count == 0) co_return true;
    if (limit == 0) limit = 1;
    std::size_t workers = std::min(limit, count);
    auto ex = co_await asio::this_coro::executor;
    auto shared = std::make_shared<Shared>(ex, std::move(job), workers);
    shared->count = count;

    auto worker = [](std::shared_ptr<Shared> s) -> Task<void> {
        while (!s->stopped && s->next < s->count) {
            std::size_t i = s->next++;
            bool ok = co_await s->job(i);
            if (!ok) s->stop();
        }
    };
    for (std::size_t k = 0; k < workers; ++k) {
        asio::co_spawn(
            ex, worker(shared),
            asio::bind_cancellation_slot(shared->signals[k].slot(), [shared](std::exception_ptr e) {
                if (e) {
                    bool cancelled = false;
                    try {
                        std::rethrow_exception(e);
                    } catch (const asio::system_error& se) {
                        cancelled = is_cancellation(se.code());
                    } catch (...) {
                    }
                    if (!cancelled && !shared->failure) shared->failure = e;
                    shared->stop();
                }
                shared->done.try_send(asio::error_code{}, true);
            }));
    }
    std::size_t ended = 0;
    std::exception_ptr interrupted;
    try {
        while (ended < workers) {
            co_await shared->done.async_receive(asio::use_awaitable);
            ++ended;
        }
    } catch (...) {
        interrupted = std::current_exception();
    }
    if (interrupted) {
        // This task itself is being dropped: stop the jobs and wait for them
        // before unwinding, since they may refer to the caller's data.
        shared->stop();
        co_await asio::this_coro::reset_cancellation_state();
        while (ended < workers) {
            co_await shared->done.async_receive(asio::use_awaitable);
            ++ended;
        }
        std::rethrow_exception(interrupted);
    }
    if (shared->failure) std::rethrow_exception(shared->failure);
    co_return !shared->stopped;
}

}  // namespace quenk_common::rt
