#include "calyra-client/connection.hpp"

#include "calyra-client/handshake.hpp"
#include "calyra-protocol/read/tcp_source.hpp"
#include "calyra-protocol/write/frame.hpp"
#include "platform/log/log.hpp"
#include "platform/rt/channel_async.hpp"
#include "platform/rt/polled.hpp"
#include "platform/rt/timer.hpp"

#include <fmt/format.h>
#include <asio/redirect_error.hpp>
#include <asio/use_awaitable.hpp>

#include <atomic>
#include <chrono>

namespace calyra_client {

namespace rt = platform::rt;
namespace proto = calyra_protocol;

namespace {

constexpr std::string_view kTarget = "calyra_client::plugins::connection";
constexpr std::string_view kConnectTarget = "calyra_protocol::connect";
// How long the writer waits before trying a full socket again.
constexpr std::chrono::milliseconds kFullSocketRetry{1};

// Set once the missing-network message has been logged, for the whole
// process: a client that lost its server would otherwise log it per packet.
std::atomic<bool> g_reported_missing_network{false};

// The errors of writing whole buffers: the operating system's, or a socket
// that accepted nothing.
struct WriteFailure {
    std::error_code code;
    bool zero = false;
    std::string display() const { return zero ? "failed to write whole buffer" : code.message(); }
};

rt::awaitable<tl::expected<void, WriteFailure>> write_whole(rt::TcpStream& stream,
                                                            std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        std::error_code ec;
        const std::size_t n = co_await stream.socket().async_write_some(
            asio::buffer(bytes.data(), bytes.size()),
            asio::redirect_error(asio::use_awaitable, ec));
        if (ec) co_return tl::unexpected(WriteFailure{ec});
        if (n == 0) co_return tl::unexpected(WriteFailure{{}, true});
        bytes = bytes.subspan(n);
    }
    co_return tl::expected<void, WriteFailure>{};
}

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

rt::awaitable<tl::expected<Connection, ConnectionError>> open_connection(ConnectOpts opts) {
    auto stream = co_await rt::TcpStream::connect_timeout(opts.address, std::chrono::seconds(30));
    if (!stream) co_return tl::unexpected(ConnectionError::connect(stream.error().code));
    if (auto r = stream->set_nodelay(true); !r)
        co_return tl::unexpected(ConnectionError::connect(r.error().code));
    auto handshake = encode_login_handshake(opts);
    if (!handshake) co_return tl::unexpected(ConnectionError::host_too_long());
    const Frame frame = proto::build_frame(*handshake, std::nullopt, nullptr);
    auto sent = co_await write_whole(*stream, frame);
    if (!sent) {
        if (sent.error().code == asio::error::broken_pipe) {
            QLOG_INFO(kConnectTarget, "Broken pipe, shutting down connection.");
            if (auto r = stream->shutdown_send();
                !r && r.error().code != asio::error::not_connected)
                QLOG_ERROR(kConnectTarget, "Couldn't shut down: {}", r.error().display());
        }
        co_return tl::unexpected(sent.error().zero ? ConnectionError::write_incomplete()
                                                   : ConnectionError::write(sent.error().code));
    }
    co_return Connection{std::move(*stream)};
}

rt::Task<tl::expected<Connection, ConnectionError>> spawn_open_connection(
    const rt::IoTaskPool& pool, ConnectOpts opts) {
    return pool.spawn(open_connection(std::move(opts)));
}

rt::awaitable<void> run_writer_task(rt::TcpStream write_half, rt::Receiver<Frame> frames) {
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
    }
    if (!cancelled) QLOG_TRACE(kTarget, "write task is done");
    // Later writes find the queue closed.
    queue.reset();
    // The read half keeps the socket open, so the sending direction is shut
    // down by hand; the server may already be gone.
    (void)write_half.shutdown_send();
    write_half.close();
}

NetworkConnection::NetworkConnection(Connection conn, const rt::TaskPool& io)
    : pool_(io), read_half_(std::move(conn.stream)) {
    auto [tx, rx] = rt::channel<Frame>();
    outgoing_.emplace(std::move(tx));
    // The write half is a second handle on the socket, so the two directions
    // never share a socket object. Both halves live on a context that never
    // runs: the game thread polls the read half once per pass and the writer
    // task writes without waiting, so no reactor needs to watch the socket,
    // and data arriving wakes no pool thread.
    auto write_half = read_half_.try_clone(rt::polled_executor());
    if (!write_half) {
        QLOG_DEBUG(kTarget, "Error writing packet to server: {}", write_half.error().display());
        // With no task to take them, frames find the queue closed and the
        // connection is found dead on the next poll.
        outgoing_.reset();
        return;
    }
    writer_task_ = pool_.spawn(run_writer_task(std::move(*write_half), std::move(rx)));
    // Without a second handle the read half stays where it was made, which
    // only costs those wake-ups.
    if (auto polled = read_half_.try_clone(rt::polled_executor())) {
        read_half_.close();
        read_half_ = std::move(*polled);
    }
}
NetworkConnection::NetworkConnection(NetworkConnection&&) noexcept = default;
NetworkConnection& NetworkConnection::operator=(NetworkConnection&&) noexcept = default;
NetworkConnection::~NetworkConnection() = default;

tl::expected<void, proto::PacketSendError> NetworkConnection::queue_packet_frame(
    std::span<const std::uint8_t> packet) {
    Frame frame = proto::build_frame(packet, threshold_, encrypt_.get());
    if (!outgoing_ || !outgoing_->send(std::move(frame)))
        return tl::unexpected(proto::PacketSendError{proto::send_error::SendError{}});
    return {};
}

RawConnection::RawConnection(Connection conn, ConnectionState state, const rt::TaskPool& io)
    : state_(state) {
    network_.emplace(std::move(conn), io);
}
RawConnection RawConnection::detached(ConnectionState state) {
    RawConnection c;
    c.state_ = state;
    c.detached_ = true;
    return c;
}
RawConnection::RawConnection(RawConnection&&) noexcept = default;
RawConnection& RawConnection::operator=(RawConnection&&) noexcept = default;
RawConnection::~RawConnection() = default;

tl::expected<bool, proto::PacketReadError> RawConnection::next_packet(
    std::vector<std::uint8_t>& body) {
    if (!network_) return false;
    NetworkConnection& n = *network_;
    proto::TcpSource source(n.read_half_, &bytes_read_);
    return proto::read_packet_body_into(source, n.buffer_, n.threshold_, n.decrypt_.get(), body,
                                        n.scratch_);
}

tl::expected<void, proto::PacketSendError> RawConnection::send(
    std::span<const std::uint8_t> packet) {
    if (detached_) {
        if (alive_) kept_.emplace_back(packet.begin(), packet.end());
        return {};
    }
    if (!network_) {
        if (!g_reported_missing_network.exchange(true))
            QLOG_DEBUG(kTarget,
                       "tried to write packet to the network but there is no NetworkConnection. "
                       "if you're trying to send a packet from the handler function, use "
                       "self.write instead");
        return {};
    }
    return network_->queue_packet_frame(packet);
}

void RawConnection::mark_dead() {
    network_.reset();
    alive_ = false;
}

void RawConnection::set_compression_threshold(std::int32_t threshold) {
    std::optional<std::uint32_t>* target =
        network_ ? &network_->threshold_ : (detached_ ? &detached_threshold_ : nullptr);
    if (!target) return;
    if (threshold < 0)
        target->reset();
    else
        *target = static_cast<std::uint32_t>(threshold);
}

void RawConnection::enable_encryption(const std::array<std::uint8_t, 16>& secret) {
    if (!network_) return;
    network_->encrypt_ = std::make_unique<proto::Aes128Cfb8>(
        std::span<const std::uint8_t, 16>(secret), proto::Aes128Cfb8::Direction::Encrypt);
    network_->decrypt_ = std::make_unique<proto::Aes128Cfb8>(
        std::span<const std::uint8_t, 16>(secret), proto::Aes128Cfb8::Direction::Decrypt);
}

}  // namespace calyra_client
