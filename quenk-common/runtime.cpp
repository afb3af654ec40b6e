/*
 * Owns the threads behind the coroutine runtime: workers that run the I/O loop and a separate pool
 * for blocking jobs. Each worker marks its thread with its runtime, which is how run_blocking
 * finds the pool to post to. A task given to spawn gets a fresh strand, and an exception that ends
 * it is logged.
 */
#include "quenk-common/runtime.hpp"

#include "platform/log/log.hpp"

namespace quenk_common::rt {

namespace {
thread_local Runtime* current_runtime = nullptr;

unsigned worker_count(unsigned wanted) {
    if (wanted) return wanted;
    unsigned n = std::thread::hardware_concurrency();
    return n < 2 ? 2 : n;
}
}  // namespace

Runtime::Runtime() : Runtime(Options{}) {}

Runtime::Runtime(Options options)
    : io_(static_cast<int>(worker_count(options.workers))),
      pool_(options.blocking_threads ? options.blocking_threads : 16),
      work_(asio::make_work_guard(io_)) {
    // The work guard already exists here, so a worker's run() does not return while no task is
    // queued yet.
    unsigned n = worker_count(options.workers);
    workers_.reserve(n);
    for (unsigned i = 0; i < n; ++i) {
        workers_.emplace_back([this] {
            current_runtime = this;
            io_.run();
            current_runtime = nullptr;
        });
    }
}

Runtime::~Runtime() {
    // stop() makes run() return even with timers still pending, so the joins can end. A worker
    // thread must not get here, as it would join itself.
    work_.reset();
    io_.stop();
    for (auto& t : workers_) t.join();
    pool_.stop();
    pool_.join();
}

Runtime* Runtime::current() {
    return current_runtime;
}

void Runtime::spawn(Task<void> task) {
    asio::co_spawn(make_executor(), std::move(task), [](std::exception_ptr e) {
        if (e) report_exception(e);
    });
}

void Runtime::report_exception(std::exception_ptr e) {
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        QLOG_ERROR("quenk_common::rt", "görev hata ile bitti: {}", ex.what());
    } catch (...) {
        QLOG_ERROR("quenk_common::rt", "görev hata ile bitti");
    }
}

Task<void> sleep_for(Clock::duration duration) {
    asio::steady_timer timer(co_await asio::this_coro::executor, duration);
    co_await timer.async_wait(asio::use_awaitable);
}

Task<void> sleep_until(Clock::time_point deadline) {
    asio::steady_timer timer(co_await asio::this_coro::executor, deadline);
    co_await timer.async_wait(asio::use_awaitable);
}

}  // namespace quenk_common::rt
