#include "calyra-client/connection.hpp"

#include "calyra-protocol/write/encode.hpp"
#include "calyra-protocol/write/frame.hpp"

#include <fmt/format.h>

#include <chrono>

namespace calyra_client {

namespace rt = platform::rt;
namespace proto = calyra_protocol;

struct RawConnection::Source final : proto::ByteSource {
    explicit Source(RawConnection& c) : conn(c) {}
    proto::ReadOutcome try_read(std::span<std::uint8_t> into) override {
        rt::TryRead r =
            conn.stream_->try_read({reinterpret_cast<std::byte*>(into.data()), into.size()});
        proto::ReadOutcome out;
        switch (r.kind) {
            case rt::TryRead::Kind::Data:
                out.kind = proto::ReadOutcome::Kind::Data;
                out.bytes = r.bytes;
                conn.bytes_read_ += r.bytes;
                break;
            case rt::TryRead::Kind::WouldBlock:
                out.kind = proto::ReadOutcome::Kind::WouldBlock;
                break;
            case rt::TryRead::Kind::Closed:
                out.kind = proto::ReadOutcome::Kind::Closed;
                break;
            case rt::TryRead::Kind::Error:
                out.kind = proto::ReadOutcome::Kind::Error;
                out.error = proto::IoError::from_code(r.error);
                break;
        }
        return out;
    }
    RawConnection& conn;
};

rt::awaitable<tl::expected<RawConnection, ConnectionError>> RawConnection::open(ConnectOpts opts) {
    auto stream = co_await rt::TcpStream::connect_timeout(opts.address, std::chrono::seconds(30));
    if (!stream)
        co_return tl::unexpected(
            ConnectionError{fmt::format("sunucuya bağlanılamadı: {}", stream.error().display())});
    (void)stream->set_nodelay(true);
    RawConnection conn(std::move(*stream));
    namespace hs = proto::serverbound::handshake;
    auto handshake = proto::encode_handshake_serverbound_packet({hs::ServerboundIntention{
        hs::kProtocolVersion, opts.server_host, opts.server_port, hs::HandshakeIntention::Login}});
    if (!handshake) co_return tl::unexpected(ConnectionError{"sunucu adı el sıkışmaya sığmıyor"});
    auto sent = conn.send(*handshake);
    if (!sent) co_return tl::unexpected(sent.error());
    co_return conn;
}

RawConnection::RawConnection(rt::TcpStream stream) : stream_(std::move(stream)) {}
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
    if (!alive_ || detached_) return false;
    Source source(*this);
    return proto::read_packet_body_into(source, buffer_, threshold_, decrypt_.get(), body,
                                        scratch_);
}

tl::expected<void, ConnectionError> RawConnection::send(std::span<const std::uint8_t> packet) {
    if (!alive_) return {};
    if (detached_) {
        kept_.emplace_back(packet.begin(), packet.end());
        return {};
    }
    std::vector<std::uint8_t> frame = proto::build_frame(packet, threshold_, encrypt_.get());
    auto r = stream_->write_all_blocking(
        {reinterpret_cast<const std::byte*>(frame.data()), frame.size()});
    if (!r) {
        alive_ = false;
        return tl::unexpected(
            ConnectionError{fmt::format("sunucuya yazılamadı: {}", r.error().display())});
    }
    return {};
}

void RawConnection::mark_dead() {
    if (alive_ && stream_) stream_->close();
    alive_ = false;
}

void RawConnection::set_compression_threshold(std::int32_t threshold) {
    if (threshold < 0)
        threshold_.reset();
    else
        threshold_ = static_cast<std::uint32_t>(threshold);
}

void RawConnection::enable_encryption(const std::array<std::uint8_t, 16>& secret) {
    encrypt_ = std::make_unique<proto::Aes128Cfb8>(std::span<const std::uint8_t, 16>(secret),
                                                   proto::Aes128Cfb8::Direction::Encrypt);
    decrypt_ = std::make_unique<proto::Aes128Cfb8>(std::span<const std::uint8_t, 16>(secret),
                                                   proto::Aes128Cfb8::Direction::Decrypt);
}

}  // namespace calyra_client
