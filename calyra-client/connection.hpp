#pragma once
// The client's end of the game connection: a TCP stream read without ever
// waiting, the frame layer's read buffer, the compression threshold and the
// two cipher directions, and the protocol state received packets are
// decoded in.

#include "calyra-protocol/cipher.hpp"
#include "calyra-protocol/read/frame.hpp"
#include "platform/rt/pool.hpp"
#include "platform/rt/tcp.hpp"

#include <tl/expected.hpp>

#include <array>
#include <cstdint>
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

struct ConnectionError {
    std::string message;
    std::string display() const { return message; }
};

class RawConnection {
public:
    // Connects, sends the handshake with the login intention and leaves the
    // connection in the login state.
    static platform::rt::awaitable<tl::expected<RawConnection, ConnectionError>> open(
        ConnectOpts opts);

    explicit RawConnection(platform::rt::TcpStream stream);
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
    // Closes the socket; later sends succeed without sending anything.
    void mark_dead();

    // The next whole packet body (it begins with the packet id) into `body`;
    // false when nothing whole has arrived. Never waits.
    tl::expected<bool, calyra_protocol::PacketReadError> next_packet(
        std::vector<std::uint8_t>& body);

    // Frames, compresses and encrypts one packet and writes it. Writing to a
    // dead connection succeeds without sending anything.
    tl::expected<void, ConnectionError> send(std::span<const std::uint8_t> packet);

    // A negative threshold switches compression off, in both directions.
    void set_compression_threshold(std::int32_t threshold);
    std::optional<std::uint32_t> compression_threshold() const { return threshold_; }
    void enable_encryption(const std::array<std::uint8_t, 16>& secret);
    bool encrypted() const { return encrypt_ != nullptr; }

    std::uint64_t bytes_read() const { return bytes_read_; }

    // Keeps the pool whose context the socket was made on for as long as the
    // socket lives, whatever order the store drops its parts in.
    void keep_pool(platform::rt::TaskPool pool) { pool_.emplace(std::move(pool)); }

    // Packets (id, then fields) handed in by other code, handled as if
    // received, before the socket's, on the next read.
    std::vector<std::vector<std::uint8_t>> injected_packets;

private:
    struct Source;

    RawConnection() = default;

    std::optional<platform::rt::TaskPool> pool_;
    std::optional<platform::rt::TcpStream> stream_;
    calyra_protocol::ReadBuffer buffer_;
    calyra_protocol::FrameReader scratch_;
    std::optional<std::uint32_t> threshold_;
    std::unique_ptr<calyra_protocol::Aes128Cfb8> encrypt_;
    std::unique_ptr<calyra_protocol::Aes128Cfb8> decrypt_;
    ConnectionState state_ = ConnectionState::Login;
    bool alive_ = true;
    bool detached_ = false;
    std::uint64_t bytes_read_ = 0;
    std::vector<std::vector<std::uint8_t>> kept_;
};

}  // namespace calyra_client
