#include "platform/rt/process.hpp"

#include "platform/rt/timer.hpp"

#include <asio/posix/stream_descriptor.hpp>
#include <asio/redirect_error.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>

#include <cerrno>
#include <chrono>

#include <fcntl.h>
#include <unistd.h>

namespace platform::rt {

awaitable<tl::expected<os::ExitStatus, os::Error>> wait_for_exit(os::Process& process) {
    using namespace std::chrono_literals;
    // A copy of the descriptor: the stream closes what it holds, and the
    // frame may be destroyed mid-wait while the Process lives on.
    const int fd = process.exit_descriptor() >= 0
                       ? ::fcntl(process.exit_descriptor(), F_DUPFD_CLOEXEC, 0)
                       : -1;
    std::optional<asio::posix::stream_descriptor> exit_stream;
    if (fd >= 0) exit_stream.emplace(co_await asio::this_coro::executor, fd);
    for (;;) {
        auto status = process.try_wait();
        if (!status) co_return tl::unexpected(std::move(status).error());
        if (*status) co_return **status;
        if (exit_stream) {
            std::error_code ec;
            co_await exit_stream->async_wait(asio::posix::descriptor_base::wait_read,
                                             asio::redirect_error(asio::use_awaitable, ec));
            if (is_cancellation(ec)) co_return tl::unexpected(os::Error{"wait", {}, ec});
            if (ec) exit_stream.reset();  // look now and then instead
        } else if (!co_await sleep_for(100ms)) {
            co_return tl::unexpected(os::Error{"wait", {}, asio::error::operation_aborted});
        }
    }
}

}  // namespace platform::rt
