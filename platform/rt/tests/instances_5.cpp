/*
 * Compiles spawn_on for the two tl::expected results, Half with a string error and Connected with
 * a TcpStream or an IoError.
 */
#include "platform/rt/tests/instances.hpp"

namespace platform::rt {
template Task<test::Half> detail::spawn_on<test::Half>(asio::any_io_executor,
                                                       awaitable<test::Half>);
template Task<test::Connected> detail::spawn_on<test::Connected>(asio::any_io_executor,
                                                                 awaitable<test::Connected>);
}  // namespace platform::rt
