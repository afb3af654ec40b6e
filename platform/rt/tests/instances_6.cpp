/*
 * Compiles with_timeout for int and bool, whose optional results spawn_on takes in other instance
 * files.
 */
#include "platform/rt/tests/instances.hpp"

namespace platform::rt {
template awaitable<std::optional<int>> with_timeout<int>(std::chrono::nanoseconds, awaitable<int>);
template awaitable<std::optional<bool>> with_timeout<bool>(std::chrono::nanoseconds,
                                                           awaitable<bool>);
}  // namespace platform::rt
