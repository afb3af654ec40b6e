#pragma once
// The client's end of the game connection: a TCP stream read without ever
// waiting, the frame layer's read buffer, the compression threshold and the
// two cipher directions, and the protocol state received packets are
// decoded in.

#include "calyra-client/connection_error.hpp"
#include "calyra-protocol/cipher.hpp"
#include "calyra-protocol/generated/unions.hpp"
#include "calyra-protocol/read/frame.hpp"
#include "calyra-protocol/write/errors.hpp"
#include "platform/rt/channel.hpp"
#include "platform/rt/pool.hpp"
#include "platform/rt/tcp.hpp"

#include <tl/expected.hpp>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace calyra_client {

enum class ConnectionState : std::int8_t {
    Handshake = -1,
    Game = 0,
    Status = 1,
    Login = 2,
    Configuration = 3,
};

struct ConnectOpts {
    // Sent in the handshake.
    std::string server_host;
    std::uint16_t server_port = 0;
    // Where the TCP connection goes.
    platform::rt::Endpoint address;
};

// A fresh TCP connection after the handshake, before it becomes a client's.
struct Connection {
    platform::rt::TcpStream stream;
};

// Connects, turns on TCP_NODELAY and sends the handshake with the login
// intention (runs on the I/O pool).
platform::rt::awaitable<tl::expected<Connection, ConnectionError>> open_connection(
    ConnectOpts opts);

// Starts open_connection on the I/O pool; the task machinery is built once,
// in the library, rather than in every caller.
platform::rt::Task<tl::expected<Connection, ConnectionError>> spawn_open_connection(
    const platform::rt::IoTaskPool& pool, ConnectOpts opts);

// One finished frame, exactly as it goes on the wire.
using Frame = std::vector<std::uint8_t>;

// Writes the queued frames one by one to the write half until the queue is
// closed or a write fails; then shuts the sending direction down. `queued`
// counts the frames handed over and not yet wholly written: the task takes
// one off after each write.
platform::rt::awaitable<void> run_writer_task(platform::rt::TcpStream write_half,
                                              platform::rt::Receiver<Frame> frames,
                                              std::shared_ptr<std::atomic<std::size_t>> queued);

// The live socket side of a connection. Frames are built here, on the
// network thread, in the order they are to be sent (building one advances
// the encryptor). While the writer task holds no frame, a frame goes
// straight to the socket without waiting, which wakes no pool thread; what
// the socket does not take at once is queued for the writer task, and so is
// every frame after it until the writer has caught up.
class NetworkConnection {
public:
    NetworkConnection(Connection conn, const platform::rt::TaskPool& io);
    NetworkConnection(NetworkConnection&&) noexcept;
    NetworkConnection& operator=(NetworkConnection&&) noexcept;
    ~NetworkConnection();

    // Frames already serialized packet bytes (id, then fields) and queues
    // them; fails only when the writer task has ended.
    tl::expected<void, calyra_protocol::PacketSendError> queue_packet_frame(
        std::span<const std::uint8_t> packet);
    bool writer_finished() const { return !writer_task_.valid() || writer_task_.is_finished(); }

private:
    friend class RawConnection;

    // Kept for as long as the sockets made on its context live.
    platform::rt::TaskPool pool_;
    platform::rt::TcpStream read_half_;
    calyra_protocol::ReadBuffer buffer_;
    std::optional<std::uint32_t> threshold_;
    std::unique_ptr<calyra_protocol::Aes128Cfb8> encrypt_;
    std::unique_ptr<calyra_protocol::Aes128Cfb8> decrypt_;
    std::optional<platform::rt::Sender<Frame>> outgoing_;
    // Frames queued for the writer task and not yet written.
    std::shared_ptr<std::atomic<std::size_t>> queued_ =
        std::make_shared<std::atomic<std::size_t>>(0);
    // Whether the read half could be made non-blocking, which writing to it
    // from the network thread needs.
    bool writes_directly_ = false;
    // Dropping the handle cancels the task; frames still queued are lost.
    platform::rt::Task<void> writer_task_;
};

class RawConnection {
public:
    // Takes over a fresh connection: the writer task starts on `io`.
    RawConnection(Connection conn, ConnectionState state, const platform::rt::TaskPool& io);
    // A connection without a socket: nothing arrives, and each packet sent
    // is kept, unframed (for feeding recorded packets to a session).
    static RawConnection detached(ConnectionState state);
    const std::vector<std::vector<std::uint8_t>>& kept() const { return kept_; }
    RawConnection(RawConnection&&) noexcept;
    RawConnection& operator=(RawConnection&&) noexcept;
    ~RawConnection();

    ConnectionState state() const { return state_; }
    void set_state(ConnectionState s) { state_ = s; }
    bool alive() const { return alive_; }
    bool has_network() const { return network_.has_value(); }
    // Drops the socket side for good; later writes succeed without sending.
    void mark_dead();

    // The next whole packet body (it begins with the packet id) into `body`;
    // false when nothing whole has arrived. Never waits.
    tl::expected<bool, calyra_protocol::PacketReadError> next_packet(
        std::vector<std::uint8_t>& body);

    // Encode one packet of the state's set, frame it and queue it for the
    // writer task. Without a network part the packet is dropped and the
    // write succeeds.
    tl::expected<void, calyra_protocol::PacketSendError> write_game_packet(
        const calyra_protocol::serverbound::game::GameServerboundPacket& packet);
    tl::expected<void, calyra_protocol::PacketSendError> write_config_packet(
        const calyra_protocol::serverbound::config::ConfigServerboundPacket& packet);
    tl::expected<void, calyra_protocol::PacketSendError> write_login_packet(
        const calyra_protocol::serverbound::login::LoginServerboundPacket& packet);
    // Frames and queues packet bytes already serialized (id, then fields),
    // whatever the state.
    tl::expected<void, calyra_protocol::PacketSendError> send(std::span<const std::uint8_t> packet);

    // A negative threshold switches compression off, in both directions.
    void set_compression_threshold(std::int32_t threshold);
    std::optional<std::uint32_t> compression_threshold() const {
        return network_ ? network_->threshold_ : detached_threshold_;
    }
    void enable_encryption(const std::array<std::uint8_t, 16>& secret);
    bool encrypted() const { return network_ && network_->encrypt_ != nullptr; }
    // Whether the writer task has ended (a write failed or its queue closed).
    bool writer_finished() const { return network_ && network_->writer_finished(); }

    std::uint64_t bytes_read() const { return bytes_read_; }

    // Packets (id, then fields) handed in by other code, handled as if
    // received, before the socket's, on the next read.
    std::vector<std::vector<std::uint8_t>> injected_packets;

private:
    RawConnection() = default;

    std::optional<NetworkConnection> network_;
    ConnectionState state_ = ConnectionState::Login;
    bool alive_ = true;
    bool detached_ = false;
    // What the server asked of a detached connection, kept to be looked at.
    std::optional<std::uint32_t> detached_threshold_;
    std::uint64_t bytes_read_ = 0;
    std::vector<std::vector<std::uint8_t>> kept_;
};

}  // namespace calyra_client
