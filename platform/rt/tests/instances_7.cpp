/*
 * Compiles with_timeout for a coroutine that itself yields a TaskResult<int>.
 */
#include "platform/rt/tests/instances.hpp"

namespace platform::rt {
template awaitable<std::optional<TaskResult<int>>> with_timeout<TaskResult<int>>(
    std::chrono::nanoseconds, awaitable<TaskResult<int>>);
}  // namespace platform::rt
