#pragma once
// TCP for tasks and threads. A socket completes its asynchronous operations
// on the executor it was made on (connect and accept use the calling task's),
// so make a socket inside the task that uses it, or clone it onto that
// task's executor. try_read() never waits and is meant for a system
// that polls a socket once per pass. try_clone() duplicates the socket handle,
// so that a read side and a write side can be used from different threads.

#include "platform/rt/endpoint.hpp"
#include "platform/rt/io_error.hpp"
#include "platform/rt/task.hpp"

#include <asio/ip/tcp.hpp>
#include <tl/expected.hpp>

#include <chrono>
#include <cstddef>
#include <optional>
#include <span>
#include <system_error>

namespace platform::rt {

// Where a socket of this runtime meets Asio's own endpoint type.
asio::ip::tcp::endpoint to_asio(const Endpoint& e);
Endpoint from_asio(const asio::ip::tcp::endpoint& e);

// The outcome of a read that must not wait.
struct TryRead {
    enum class Kind { Data, WouldBlock, Closed, Error } kind;
    std::size_t bytes = 0;
    std::error_code error;
};

class TcpStream {
public:
    explicit TcpStream(asio::ip::tcp::socket socket) : socket_(std::move(socket)) {}
    TcpStream(TcpStream&&) noexcept = default;
    TcpStream& operator=(TcpStream&& o) noexcept;
    ~TcpStream();

    // Connects on the calling task's executor.
    static awaitable<tl::expected<TcpStream, IoError>> connect(Endpoint to);
    // As connect(), failing with timed_out after d.
    static awaitable<tl::expected<TcpStream, IoError>> connect_timeout(Endpoint to,
                                                                       std::chrono::nanoseconds d);

    awaitable<tl::expected<std::size_t, IoError>> read_some(std::span<std::byte> into);
    // Writes everything; a write that accepts nothing is an error (write_zero).
    awaitable<tl::expected<void, IoError>> write_all(std::span<const std::byte> bytes);

    TryRead try_read(std::span<std::byte> into);
    // Blocking forms for plain threads.
    tl::expected<std::size_t, IoError> read_some_blocking(std::span<std::byte> into);
    tl::expected<void, IoError> write_all_blocking(std::span<const std::byte> bytes);
    // Writes the pieces one after the other, gathered into as few sends as
    // the system takes.
    tl::expected<void, IoError> write_all_blocking(
        std::span<const std::span<const std::byte>> pieces);

    tl::expected<void, IoError> set_nodelay(bool on);
    tl::expected<void, IoError> shutdown_send();
    // Ends both directions of the connection, for every handle of it: a
    // thread blocked reading any clone wakes at once.
    void shutdown_both();
    // A second stream on the same connection (a duplicated handle), on the
    // given executor (this stream's when none is given).
    tl::expected<TcpStream, IoError> try_clone(
        std::optional<asio::any_io_executor> on = std::nullopt);

    tl::expected<Endpoint, IoError> local_endpoint() const;
    tl::expected<Endpoint, IoError> peer_endpoint() const;
    void close();
    asio::ip::tcp::socket& socket() { return socket_; }

private:
    asio::ip::tcp::socket socket_;
    bool non_blocking_ = false;
    // A clone of this handle was made, so closing it leaves the connection
    // open: the handle must leave its executor's watch by hand, or that
    // executor's threads go on waking for a connection that is not theirs.
    bool cloned_ = false;
};

class TcpListener {
public:
    // Binds and listens (127.0.0.1 port 0 lets the system choose a port).
    static tl::expected<TcpListener, IoError> bind(asio::any_io_executor exec, Endpoint at);

    awaitable<tl::expected<TcpStream, IoError>> accept();
    // As accept(), failing with timed_out after d.
    awaitable<tl::expected<TcpStream, IoError>> accept_timeout(std::chrono::nanoseconds d);
    tl::expected<Endpoint, IoError> local_endpoint() const;
    // Stops listening; a pending accept ends with operation_aborted. Call it
    // on the listener's executor.
    void close();

private:
    explicit TcpListener(asio::ip::tcp::acceptor a) : acceptor_(std::move(a)) {}
    asio::ip::tcp::acceptor acceptor_;
};

}  // namespace platform::rt
