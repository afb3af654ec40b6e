#pragma once
// Timers for tasks on either runtime.

#include "platform/rt/task.hpp"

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
awaitable<std::optional<T>> with_timeout(std::chrono::nanoseconds d, awaitable<T> work);

namespace detail {
// Whether work finished within d; when it did not, it was cancelled. The race
// itself is compiled once, in timer.cpp, for every result type.
awaitable<bool> finished_within(std::chrono::nanoseconds d, awaitable<void> work);

template <class T>
awaitable<void> keep_result(std::optional<T>& into, awaitable<T> work) {
    into.emplace(co_await std::move(work));
}
}  // namespace detail

template <class T>
awaitable<std::optional<T>> with_timeout(std::chrono::nanoseconds d, awaitable<T> work) {
    std::optional<T> result;
    // The race waits for both sides to end, so `result` outlives the work.
    if (!co_await detail::finished_within(d, detail::keep_result(result, std::move(work))))
        co_return std::nullopt;
    co_return result;
}

}  // namespace platform::rt
