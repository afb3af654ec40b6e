/*
 * Drives one io_context on the calling thread, restarting it first if it has stopped, since a
 * stopped context returns at once without running handlers.
 */
#include "platform/rt/runtime.hpp"

namespace platform::rt {

Runtime::Runtime() : work_(asio::make_work_guard(io_)) {}
Runtime::~Runtime() = default;

asio::any_io_executor Runtime::executor() {
    return io_.get_executor();
}

std::size_t Runtime::poll() {
    if (io_.stopped()) io_.restart();
    return io_.poll();
}

std::size_t Runtime::run_for(std::chrono::nanoseconds d) {
    if (io_.stopped()) io_.restart();
    return io_.run_for(d);
}

}  // namespace platform::rt
