// Opening a connection: the TCP connect and the handshake, before the
// connection has a client of its own.

#include "calyra-client/connection.hpp"
#include "calyra-client/handshake.hpp"
#include "calyra-protocol/write/frame.hpp"
#include "platform/log/log.hpp"

#include <chrono>
#include <span>
#include <system_error>

namespace calyra_client {

namespace rt = platform::rt;
namespace proto = calyra_protocol;

namespace {

constexpr std::string_view kConnectTarget = "calyra_protocol::connect";

// TcpStream::write_all reports a write that took nothing as the generic
// io_error; the socket's own failures come in the system category, so the
// two never meet.
bool wrote_nothing(const std::error_code& code) {
    return code == std::make_error_code(std::errc::io_error);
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
    auto sent = co_await stream->write_all(std::as_bytes(std::span(frame)));
    if (!sent) {
        const std::error_code code = sent.error().code;
        if (code == asio::error::broken_pipe) {
            QLOG_INFO(kConnectTarget, "Broken pipe, shutting down connection.");
            if (auto r = stream->shutdown_send();
                !r && r.error().code != asio::error::not_connected)
                QLOG_ERROR(kConnectTarget, "Couldn't shut down: {}", r.error().display());
        }
        co_return tl::unexpected(wrote_nothing(code) ? ConnectionError::write_incomplete()
                                                     : ConnectionError::write(code));
    }
    co_return Connection{std::move(*stream)};
}

rt::Task<tl::expected<Connection, ConnectionError>> spawn_open_connection(
    const rt::IoTaskPool& pool, ConnectOpts opts) {
    return pool.spawn(open_connection(std::move(opts)));
}

}  // namespace calyra_client
