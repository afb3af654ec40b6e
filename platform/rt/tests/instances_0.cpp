/*
 * Holds the compiled spawn_on code for coroutines that return nothing or a bool.
 */
#include "platform/rt/tests/instances.hpp"

namespace platform::rt {
template Task<void> detail::spawn_on<void>(asio::any_io_executor, awaitable<void>);
template Task<bool> detail::spawn_on<bool>(asio::any_io_executor, awaitable<bool>);
}  // namespace platform::rt
