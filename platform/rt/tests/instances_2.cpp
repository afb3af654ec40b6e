/*
 * Compiles spawn_on for a string result and for an optional int, the type that with_timeout<int>
 * returns.
 */
#include "platform/rt/tests/instances.hpp"

namespace platform::rt {
template Task<std::string> detail::spawn_on<std::string>(asio::any_io_executor,
                                                         awaitable<std::string>);
template Task<std::optional<int>> detail::spawn_on<std::optional<int>>(
    asio::any_io_executor, awaitable<std::optional<int>>);
}  // namespace platform::rt
