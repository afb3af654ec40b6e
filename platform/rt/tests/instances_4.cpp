/*
 * Compiles spawn_on for a TaskResult<int> passed on as a plain value, and for the optional one
 * that a timeout makes of it.
 */
#include "platform/rt/tests/instances.hpp"

namespace platform::rt {
template Task<TaskResult<int>> detail::spawn_on<TaskResult<int>>(asio::any_io_executor,
                                                                 awaitable<TaskResult<int>>);
template Task<std::optional<TaskResult<int>>> detail::spawn_on<std::optional<TaskResult<int>>>(
    asio::any_io_executor, awaitable<std::optional<TaskResult<int>>>);
}  // namespace platform::rt
