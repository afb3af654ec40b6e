/*
 * Builds the timed wait and the race of some work against it.
 */
#include "platform/rt/timer.hpp"

#include <asio/experimental/awaitable_operators.hpp>
#include <asio/redirect_error.hpp>
#include <asio/steady_timer.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>

namespace platform::rt {

awaitable<bool> sleep_for(std::chrono::nanoseconds d) {
    asio::steady_timer timer(co_await asio::this_coro::executor, d);
    std::error_code ec;
    // A cancelled wait arrives as an error code instead of an exception, and so becomes false.
    co_await timer.async_wait(asio::redirect_error(asio::use_awaitable, ec));
    co_return !ec;
}

namespace detail {
awaitable<bool> finished_within(std::chrono::nanoseconds d, awaitable<void> work) {
    using namespace asio::experimental::awaitable_operators;
    // The first side to succeed cancels the other, and both have ended before this resumes; index
    // 0 is the work.
    auto either = co_await (std::move(work) || sleep_for(d));
    co_return either.index() == 0;
}
}  // namespace detail

}  // namespace platform::rt
