/*
 * Compiles spawn_on for an optional bool, as with_timeout<bool> returns, and for a pair of bool
 * and int.
 */
#include "platform/rt/tests/instances.hpp"

namespace platform::rt {
template Task<std::optional<bool>> detail::spawn_on<std::optional<bool>>(
    asio::any_io_executor, awaitable<std::optional<bool>>);
template Task<std::pair<bool, int>> detail::spawn_on<std::pair<bool, int>>(
    asio::any_io_executor, awaitable<std::pair<bool, int>>);
}  // namespace platform::rt
