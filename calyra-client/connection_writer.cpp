// The writer task of a connection: the queued frames written out to the
// write half, which nothing else touches.

#include "calyra-client/connection.hpp"
#include "platform/log/log.hpp"
#include "platform/rt/channel_async.hpp"
#include "platform/rt/timer.hpp"

#include <chrono>
#include <optional>
#include <span>
#include <system_error>

namespace calyra_client {

namespace rt = platform::rt;

namespace {

constexpr std::string_view kTarget = "calyra_client::plugins::connection";
// How long the writer waits before trying a full socket again.
constexpr std::chrono::milliseconds kFullSocketRetry{1};

// The errors of writing whole buffers: the operating system's, or a socket
// that accepted nothing.
struct WriteFailure {
    std::error_code code;
    bool zero = false;
    std::string display() const { return zero ? "failed to write whole buffer" : code.message(); }
};

// The write half of a connection lives where nothing watches it (see
// NetworkConnection), so it is written without waiting; when the socket
// takes nothing more (a server that does not read), the task sleeps a
// moment on its pool and tries again. Cancelling the task ends the sleep.
rt::awaitable<tl::expected<void, WriteFailure>> write_whole_polled(
    rt::TcpStream& stream, std::span<const std::uint8_t> bytes) {
    std::error_code ec;
    stream.socket().non_blocking(true, ec);
    if (ec) co_return tl::unexpected(WriteFailure{ec});
    while (!bytes.empty()) {
        const std::size_t n =
            stream.socket().write_some(asio::buffer(bytes.data(), bytes.size()), ec);
        if (ec == asio::error::would_block || ec == asio::error::try_again) {
            if (!co_await rt::sleep_for(kFullSocketRetry))
                co_return tl::unexpected(WriteFailure{asio::error::operation_aborted});
            continue;
        }
        if (ec) co_return tl::unexpected(WriteFailure{ec});
        if (n == 0) co_return tl::unexpected(WriteFailure{{}, true});
        bytes = bytes.subspan(n);
    }
    co_return tl::expected<void, WriteFailure>{};
}

}  // namespace

rt::awaitable<void> run_writer_task(rt::TcpStream write_half, rt::Receiver<Frame> frames,
                                    std::shared_ptr<std::atomic<std::size_t>> queued) {
    std::optional<rt::Receiver<Frame>> queue(std::move(frames));
    bool cancelled = false;
    while (true) {
        std::optional<Frame> frame = co_await rt::recv_async(*queue);
        if (!frame) {
            // Nothing without the queue being closed: the handle was dropped.
            cancelled = !queue->is_closed();
            break;
        }
        auto r = co_await write_whole_polled(write_half, *frame);
        if (!r) {
            cancelled = !r.error().zero && rt::is_cancellation(r.error().code);
            if (!cancelled)
                QLOG_DEBUG(kTarget, "Error writing packet to server: {}", r.error().display());
            break;
        }
        // A failed write leaves its frame counted, so the connection writes
        // nothing past it.
        queued->fetch_sub(1, std::memory_order_release);
    }
    if (!cancelled) QLOG_TRACE(kTarget, "write task is done");
    // Later writes find the queue closed.
    queue.reset();
    // The read half keeps the socket open, so the sending direction is shut
    // down by hand; the server may already be gone.
    (void)write_half.shutdown_send();
    write_half.close();
}

}  // namespace calyra_client
