#include "platform/rt/limited.hpp"

#include <asio/bind_cancellation_slot.hpp>
#include <asio/co_spawn.hpp>
#include <asio/experimental/channel.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>

#include <algorithm>
#include <exception>
#include <vector>

namespace platform::rt {

awaitable<bool> run_limited_jobs(std::size_t count, std::size_t limit, LimitedJob job) {
    // (A payload beside the error code: a bare void(error_code) channel does
    // not build with Asio 1.22.)
    using Done = asio::experimental::channel<void(asio::error_code, bool)>;
    struct Shared {
        explicit Shared(asio::any_io_executor ex, LimitedJob j, std::size_t workers)
            : job(std::move(j)), done(ex, workers), signals(workers) {}
        LimitedJob job;
        Done done;
        std::vector<asio::cancellation_signal> signals;
        std::size_t next = 0;
        std::size_t count = 0;
        // Workers that have ended. The channel only wakes the caller: Asio
        // 1.22 drops a try_send made after a waiting receive was cancelled,
        // so a count taken from received tokens could miss a worker that
        // ended as its caller was cancelled, and wait for it forever.
        std::size_t ended = 0;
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

    auto worker = [](std::shared_ptr<Shared> s) -> awaitable<void> {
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
                ++shared->ended;
                shared->done.try_send(asio::error_code{}, true);
            }));
    }
    std::exception_ptr interrupted;
    try {
        while (shared->ended < workers) co_await shared->done.async_receive(asio::use_awaitable);
    } catch (...) {
        interrupted = std::current_exception();
    }
    if (interrupted) {
        // This task itself is being dropped: stop the jobs and wait for them
        // before unwinding, since they may refer to the caller's data; a
        // second cancellation must not cut that wait short.
        shared->stop();
        co_await asio::this_coro::reset_cancellation_state(asio::disable_cancellation());
        while (shared->ended < workers) co_await shared->done.async_receive(asio::use_awaitable);
        std::rethrow_exception(interrupted);
    }
    if (shared->failure) std::rethrow_exception(shared->failure);
    co_return !shared->stopped;
}

}  // namespace platform::rt
