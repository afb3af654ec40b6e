/*
 * Wraps Asio TCP sockets so that failures come back as values: the calls hand Asio an error_code
 * and pass it on through fail() or a TryRead. Streams made here by connecting, accepting or
 * cloning have descriptors that are closed on exec. The coroutine calls suspend their task, the
 * blocking ones hold their thread, and try_read() puts the socket in non-blocking mode. The
 * destructor and move assignment both go through close(), because a handle that was cloned has to
 * be given up differently.
 */
#include "platform/rt/tcp.hpp"

#include "platform/rt/polled.hpp"
#include "platform/rt/runtime.hpp"

#include <asio/redirect_error.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>
#include <asio/write.hpp>

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace platform::rt {

namespace {
tl::unexpected<IoError> fail(std::error_code ec) {
    return tl::unexpected(IoError{ec});
}

// A program we start gets none of our sockets: one that held a copy of a
// listener or a connection would keep it open after we close it.
std::error_code keep_from_children(int fd) {
    if (::fcntl(fd, F_SETFD, FD_CLOEXEC) != 0) return {errno, std::system_category()};
    return {};
}
}  // namespace

awaitable<tl::expected<TcpStream, IoError>> TcpStream::connect(Endpoint to) {
    asio::ip::tcp::socket socket(co_await asio::this_coro::executor);
    std::error_code ec;
    // Opened here rather than left to async_connect, so that the descriptor exists and can be
    // marked before connecting starts.
    socket.open(to_asio(to).protocol(), ec);
    if (!ec) ec = keep_from_children(socket.native_handle());
    if (ec) co_return fail(ec);
    co_await socket.async_connect(to_asio(to), asio::redirect_error(asio::use_awaitable, ec));
    if (ec) co_return fail(ec);
    co_return TcpStream(std::move(socket));
}

awaitable<tl::expected<TcpStream, IoError>> TcpStream::connect_timeout(Endpoint to,
                                                                       std::chrono::nanoseconds d) {
    auto r = co_await with_timeout(d, connect(to));
    // An empty outer result becomes timed_out; otherwise *r is what connect() itself returned, a
    // stream or its own error.
    if (!r) co_return fail(asio::error::timed_out);
    co_return std::move(*r);
}

awaitable<tl::expected<std::size_t, IoError>> TcpStream::read_some(std::span<std::byte> into) {
    std::error_code ec;
    std::size_t n = co_await socket_.async_read_some(asio::buffer(into.data(), into.size()),
                                                     asio::redirect_error(asio::use_awaitable, ec));
    // The peer's orderly end arrives here too, as the error asio::error::eof, not as a count of 0.
    if (ec) co_return fail(ec);
    co_return n;
}

awaitable<tl::expected<void, IoError>> TcpStream::write_all(std::span<const std::byte> bytes) {
    while (!bytes.empty()) {
        std::error_code ec;
        std::size_t n =
            co_await socket_.async_write_some(asio::buffer(bytes.data(), bytes.size()),
                                              asio::redirect_error(asio::use_awaitable, ec));
        if (ec) co_return fail(ec);
        // Without this, a write that took nothing and gave no error would repeat forever.
        if (n == 0) co_return fail(std::make_error_code(std::errc::io_error));
        bytes = bytes.subspan(n);
    }
    co_return tl::expected<void, IoError>{};
}

TryRead TcpStream::try_read(std::span<std::byte> into) {
    std::error_code ec;
    // Switched on at the first call and left on. From then on the blocking calls on this stream
    // fail with would_block instead of waiting.
    if (!non_blocking_) {
        socket_.non_blocking(true, ec);
        if (ec) return TryRead{TryRead::Kind::Error, 0, ec};
        non_blocking_ = true;
    }
    // With an empty `into`, Asio reads nothing and reports no error, so the outcome is Data with 0
    // bytes, not Closed.
    std::size_t n = socket_.read_some(asio::buffer(into.data(), into.size()), ec);
    if (ec == asio::error::would_block || ec == asio::error::try_again)
        return TryRead{TryRead::Kind::WouldBlock, 0, {}};
    if (ec == asio::error::eof) return TryRead{TryRead::Kind::Closed, 0, {}};
    if (ec) return TryRead{TryRead::Kind::Error, 0, ec};
    return TryRead{TryRead::Kind::Data, n, {}};
}

tl::expected<std::size_t, IoError> TcpStream::read_some_blocking(std::span<std::byte> into) {
    std::error_code ec;
    std::size_t n = socket_.read_some(asio::buffer(into.data(), into.size()), ec);
    if (ec) return fail(ec);
    return n;
}

tl::expected<void, IoError> TcpStream::write_all_blocking(std::span<const std::byte> bytes) {
    const std::span<const std::byte> one[] = {bytes};
    return write_all_blocking(one);
}

tl::expected<void, IoError> TcpStream::write_all_blocking(
    std::span<const std::span<const std::byte>> pieces) {
    // asio::write would cut the bytes into sends of 64 KiB; one send takes
    // all the socket will, however many pieces and bytes.
    constexpr std::size_t kMostPieces = 64;  // what one send of Asio's gathers
    std::array<asio::const_buffer, kMostPieces> buffers;
    // Before each send, `written` is smaller than the size of piece `first`, or 0, so the subspan
    // below stays in range.
    std::size_t first = 0;    // the first piece not yet written whole
    std::size_t written = 0;  // bytes of it already written
    while (first < pieces.size()) {
        std::size_t count = 0;
        for (std::size_t i = first; i < pieces.size() && count < kMostPieces; ++i) {
            const auto piece = i == first ? pieces[i].subspan(written) : pieces[i];
            // Empty pieces use up no slot, so the limit counts only buffers that carry bytes.
            if (!piece.empty()) buffers[count++] = asio::buffer(piece.data(), piece.size());
        }
        // Only empty pieces were left, so everything is written. Sending no buffers would give n
        // == 0 and be reported as an error.
        if (count == 0) break;
        std::error_code ec;
        std::size_t n =
            socket_.write_some(std::span<const asio::const_buffer>(buffers.data(), count), ec);
        if (ec) return fail(ec);
        if (n == 0) return fail(std::make_error_code(std::errc::io_error));
        // Counts n from the start of piece `first`, then steps over the pieces it covers. With
        // pieces of 5, 0 and 10 bytes and a send of 8, n goes 8, 3, 3 and stops at the third piece
        // with written = 3. If the next send takes 7, n is 7 + 3 = 10, which completes that piece
        // and ends the loop.
        n += written;
        while (first < pieces.size() && n >= pieces[first].size()) n -= pieces[first++].size();
        written = n;
    }
    return {};
}

tl::expected<void, IoError> TcpStream::set_nodelay(bool on) {
    std::error_code ec;
    socket_.set_option(asio::ip::tcp::no_delay(on), ec);
    if (ec) return fail(ec);
    return {};
}

tl::expected<void, IoError> TcpStream::shutdown_send() {
    std::error_code ec;
    socket_.shutdown(asio::ip::tcp::socket::shutdown_send, ec);
    if (ec) return fail(ec);
    return {};
}

void TcpStream::shutdown_both() {
    // The error is dropped, so a call on a closed or unconnected socket has no effect and does not
    // throw.
    std::error_code ec;
    socket_.shutdown(asio::ip::tcp::socket::shutdown_both, ec);
}

// An asynchronous operation on a socket of this executor would never complete; such sockets are
// for try_read() and the blocking calls.
asio::any_io_executor polled_executor() {
    // Never run, and never destroyed: a stream on it may be closed during
    // the program's exit, after function-local objects are gone.
    static asio::io_context* const context = new asio::io_context(1);
    return context->get_executor();
}

tl::expected<TcpStream, IoError> TcpStream::try_clone(std::optional<asio::any_io_executor> on) {
    // Set even if cloning then fails, which is harmless: close() releases the descriptor and
    // closes it itself.
    cloned_ = true;
    int fd = ::fcntl(socket_.native_handle(), F_DUPFD_CLOEXEC, 0);
    if (fd < 0) return fail(std::error_code(errno, std::system_category()));
    std::error_code ec;
    // Only the protocol is wanted from the endpoint, IPv4 or IPv6, which assign() must be told.
    auto endpoint = socket_.local_endpoint(ec);
    if (ec) {
        ::close(fd);
        return fail(ec);
    }
    asio::ip::tcp::socket copy(on ? *on : socket_.get_executor());
    // Once this succeeds, `copy` owns fd. Until then the function does, which is why the failure
    // paths close it by hand.
    copy.assign(endpoint.protocol(), fd, ec);
    if (ec) {
        ::close(fd);
        return fail(ec);
    }
    return TcpStream(std::move(copy));
}

tl::expected<Endpoint, IoError> TcpStream::local_endpoint() const {
    std::error_code ec;
    auto e = socket_.local_endpoint(ec);
    if (ec) return fail(ec);
    return from_asio(e);
}

tl::expected<Endpoint, IoError> TcpStream::peer_endpoint() const {
    std::error_code ec;
    auto e = socket_.remote_endpoint(ec);
    if (ec) return fail(ec);
    return from_asio(e);
}

void TcpStream::close() {
    std::error_code ec;
    // The defaulted move constructor copies cloned_ but leaves the source without an open socket,
    // so the flag alone does not show that there is something to release.
    if (cloned_ && socket_.is_open()) {
        // Closing a handle whose connection lives on does not take it off
        // the executor's watch list; releasing it does.
        const int fd = socket_.release(ec);
        if (!ec) {
            ::close(fd);
            return;
        }
    }
    // Reached for a handle that was not cloned, one already closed, or one whose release failed.
    // Closing twice does no harm.
    socket_.close(ec);
}

TcpStream& TcpStream::operator=(TcpStream&& o) noexcept {
    if (this == &o) return *this;
    // Closing first matters for a cloned handle: assigning straight to socket_ would skip the
    // release in close(). The flags are then taken over, as they describe the incoming handle.
    close();
    socket_ = std::move(o.socket_);
    non_blocking_ = o.non_blocking_;
    cloned_ = o.cloned_;
    return *this;
}

TcpStream::~TcpStream() {
    close();
}

tl::expected<TcpListener, IoError> TcpListener::bind(asio::any_io_executor exec, Endpoint at) {
    asio::ip::tcp::acceptor acceptor(exec);
    const auto endpoint = to_asio(at);
    std::error_code ec;
    // Each step runs only if those before it succeeded, so ec holds the first error, and on
    // failure the local acceptor closes its socket as it goes out of scope.
    acceptor.open(endpoint.protocol(), ec);
    if (!ec) ec = keep_from_children(acceptor.native_handle());
    if (!ec) acceptor.bind(endpoint, ec);
    if (!ec) acceptor.listen(asio::socket_base::max_listen_connections, ec);
    if (ec) return fail(ec);
    return TcpListener(std::move(acceptor));
}

awaitable<tl::expected<TcpStream, IoError>> TcpListener::accept() {
    std::error_code ec;
    // This form of async_accept makes the new socket on the listener's executor; try_clone() can
    // put a second handle on another.
    auto socket = co_await acceptor_.async_accept(asio::redirect_error(asio::use_awaitable, ec));
    // An accepted socket does not inherit the listener's close-on-exec flag, so each one is
    // marked.
    if (!ec) ec = keep_from_children(socket.native_handle());
    if (ec) co_return fail(ec);
    co_return TcpStream(std::move(socket));
}

awaitable<tl::expected<TcpStream, IoError>> TcpListener::accept_timeout(
    std::chrono::nanoseconds d) {
    // Running out of time ends only this accept; the listener stays open and can accept again.
    auto r = co_await with_timeout(d, accept());
    if (!r) co_return fail(asio::error::timed_out);
    co_return std::move(*r);
}

tl::expected<Endpoint, IoError> TcpListener::local_endpoint() const {
    std::error_code ec;
    auto e = acceptor_.local_endpoint(ec);
    if (ec) return fail(ec);
    return from_asio(e);
}

void TcpListener::close() {
    std::error_code ec;
    acceptor_.close(ec);
}

}  // namespace platform::rt
