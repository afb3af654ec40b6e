/*
 * Gives the linker the spawn_on bodies for int and std::size_t results, which the header only
 * declares.
 */
#include "platform/rt/tests/instances.hpp"

namespace platform::rt {
template Task<int> detail::spawn_on<int>(asio::any_io_executor, awaitable<int>);
template Task<std::size_t> detail::spawn_on<std::size_t>(asio::any_io_executor,
                                                         awaitable<std::size_t>);
}  // namespace platform::rt
