#pragma once
// Timers for tasks on either runtime.

#include "platform/rt/task.hpp"

#include <asio.hpp>
#include <asio/experimental/awaitable_operators.hpp>

#include <chrono>
#include <optional>

namespace platform::rt {

// Waits for d; false when the wait was cancelled. Compiled once, in
// timer.cpp: a coroutine defined in a header is generated, with the whole
// timer machinery, in every file that includes it.
awaitable<bool> sleep_for(std::chrono::nanoseconds d);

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
