#pragma once
// Timers for tasks on either runtime.

#include "platform/rt/task.hpp"

#include <asio.hpp>
#include <asio/experimental/awaitable_operators.hpp>

#include <chrono>
#include <optional>

namespace platform::rt {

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
