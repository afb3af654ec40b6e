#include "calyra-client/connection.hpp"

#include "calyra-protocol/read/tcp_source.hpp"
#include "calyra-protocol/write/frame.hpp"
#include "platform/log/log.hpp"
#include "platform/rt/polled.hpp"

#include <atomic>

namespace calyra_client {

namespace rt = platform::rt;
namespace proto = calyra_protocol;

namespace {

constexpr std::string_view kTarget = "calyra_client::plugins::connection";

// Set once the missing-network message has been logged, for the whole
// process: a client that lost its server would otherwise log it per packet.
std::atomic<bool> g_reported_missing_network{false};

}  // namespace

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
    writer_task_ = pool_.spawn(run_writer_task(std::move(*write_half), std::move(rx), queued_));
    // Without a second handle the read half stays where it was made, which
    // only costs those wake-ups.
    if (auto polled = read_half_.try_clone(rt::polled_executor())) {
        read_half_.close();
        read_half_ = std::move(*polled);
    }
    std::error_code ec;
    read_half_.socket().non_blocking(true, ec);
    writes_directly_ = !ec;
}
NetworkConnection::NetworkConnection(NetworkConnection&&) noexcept = default;
NetworkConnection& NetworkConnection::operator=(NetworkConnection&&) noexcept = default;
NetworkConnection::~NetworkConnection() = default;

tl::expected<void, proto::PacketSendError> NetworkConnection::queue_packet_frame(
    std::span<const std::uint8_t> packet) {
    Frame frame = proto::build_frame(packet, threshold_, encrypt_.get());
    if (!outgoing_) return tl::unexpected(proto::PacketSendError{proto::send_error::SendError{}});
    std::size_t written = 0;
    if (writes_directly_ && queued_->load(std::memory_order_acquire) == 0) {
        std::error_code ec;
        written = read_half_.socket().write_some(asio::buffer(frame), ec);
        if (written == frame.size()) return {};
        // A full socket or a failed one is the writer task's to wait on or
        // to report, as for any queued frame.
        if (ec) written = 0;
    }
    frame.erase(frame.begin(), frame.begin() + static_cast<std::ptrdiff_t>(written));
    queued_->fetch_add(1, std::memory_order_relaxed);
    if (!outgoing_->send(std::move(frame)))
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
    return proto::read_packet_body_into(source, n.buffer_, n.threshold_, n.decrypt_.get(), body);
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
