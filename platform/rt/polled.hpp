#pragma once
// The executor of a context that never runs. A stream that is only used
// without waiting (TcpStream::try_read(), a write that may take nothing)
// belongs there: a socket on a running pool's context is watched by that
// pool's reactor, so every arrival of data would wake a pool thread with
// nothing to do.

#include <asio/any_io_executor.hpp>

namespace platform::rt {

asio::any_io_executor polled_executor();

}  // namespace platform::rt
