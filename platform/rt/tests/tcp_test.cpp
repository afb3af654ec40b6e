/*
 * Checks endpoints against Asio's own and then TCP streams over real loopback connections. The
 * stream tests bind a listener, read its endpoint back and connect to it, then use the two ends
 * through coroutines, non-blocking reads or blocking calls. Where the Runtime is driven by hand,
 * pending tasks advance only inside block_on or run_for, while pool tasks advance on the pool's
 * own threads. Some tests look into /proc and at descriptor flags, because what they check shows
 * only in the kernel's state.
 */
#include "platform/rt/tcp.hpp"
#include "platform/rt/channel_async.hpp"
#include "platform/rt/polled.hpp"
#include "platform/rt/pool.hpp"
#include "platform/rt/runtime.hpp"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace platform::rt;
using namespace std::chrono_literals;

namespace {

// Gives a view of the string's bytes, not a copy, so the string must stay alive and unchanged
// until the write that uses the view is done.
std::span<const std::byte> bytes_of(const std::string& s) {
    return std::as_bytes(std::span(s.data(), s.size()));
}

// ---------------------------------------------------------------- endpoints
// The value type prints and compares as Asio's endpoint does, since logs and
// texts carry these bytes, and converts both ways without loss.
TEST(Endpoint, MatchesAsiosEndpoint) {
    // Covers IPv4, IPv6, an IPv4 address mapped into IPv6, and IPv6 with a numeric scope after the
    // percent sign.
    for (const char* text : {"127.0.0.1", "0.0.0.0", "10.1.2.3", "::1", "fd00::7",
                             "::", "::ffff:10.0.0.1", "fe80::1%3", "2001:db8::2%7"}) {
        const auto parsed = Address::parse(text);
        ASSERT_TRUE(parsed) << text;
        const asio::ip::tcp::endpoint theirs(asio::ip::make_address(text), 25565);
        const Endpoint ours(*parsed, 25565);
        EXPECT_EQ(ours.address().to_string(), theirs.address().to_string()) << text;
        std::ostringstream printed;
        // Asio's stream output serves as the reference text, including how it sets an IPv6 address
        // apart from its port.
        printed << theirs;
        EXPECT_EQ(ours.to_string(), printed.str()) << text;
        EXPECT_EQ(to_asio(ours), theirs) << text;
        EXPECT_EQ(from_asio(theirs), ours) << text;
        EXPECT_EQ(ours.address().is_loopback(), theirs.address().is_loopback()) << text;
    }
    // Host names, too few or too many parts, a part above 255 and a trailing space must all be
    // refused, not resolved or trimmed.
    for (const char* text : {"", "localhost", "1.2.3", "1.2.3.4.5", "256.0.0.1", ":::", "1.2.3.4 "})
        EXPECT_FALSE(Address::parse(text)) << text;
    EXPECT_EQ(Endpoint(), from_asio(asio::ip::tcp::endpoint()));
    EXPECT_NE(loopback(1), loopback(2));
    // The scope is part of the value: the same link-local address on two interfaces names two
    // different peers.
    EXPECT_NE(Endpoint(*Address::parse("fe80::1%1"), 1), Endpoint(*Address::parse("fe80::1%2"), 1));
}

// ---------------------------------------------------------------- TCP
TEST(Tcp, EchoOnLoopbackThroughTheRuntime) {
    Runtime rt;
    auto listener = TcpListener::bind(rt.executor(), loopback());
    ASSERT_TRUE(listener);
    // Read back from the bound listener, since the client needs the port that it really got.
    Endpoint at = *listener->local_endpoint();
    EXPECT_EQ(at.address(), loopback().address());
    EXPECT_NE(at.port(), 0);

    // Coroutine lambdas take what they use as parameters: a capture would
    // dangle once the temporary closure is gone.
    auto server = rt.spawn([](TcpListener& l) -> awaitable<std::size_t> {
        auto peer = co_await l.accept();
        // A failed accept returns 0, which the byte count at the end of the test then reports.
        if (!peer) co_return 0;
        std::array<std::byte, 256> buf;
        std::size_t total = 0;
        for (;;) {
            auto n = co_await peer->read_some(buf);
            if (!n) break;  // eof
            total += *n;
            // Only the n bytes just read are sent back; the rest of the buffer may hold older data
            // or none.
            if (!co_await peer->write_all(std::span(buf.data(), *n))) break;
        }
        co_return total;
    }(*listener));
    // The capture holds here because block_on finishes the coroutine before the temporary closure
    // is destroyed. Failures come back as text, since gtest's ASSERT macros use a plain return,
    // which a coroutine does not allow, and the comparison below then prints the step that failed.
    auto reply = rt.block_on([&]() -> awaitable<std::string> {
        auto c = co_await TcpStream::connect_timeout(at, 2s);
        if (!c) co_return "connect failed: " + c.error().display();
        if (!c->set_nodelay(true)) co_return "nodelay failed";
        std::string msg = "hello over loopback";
        if (!co_await c->write_all(bytes_of(msg))) co_return "write failed";
        std::string got;
        std::array<std::byte, 64> buf;
        // TCP keeps no message borders, so the echo may arrive in several reads.
        while (got.size() < msg.size()) {
            auto n = co_await c->read_some(buf);
            if (!n) co_return "read failed";
            got.append(reinterpret_cast<const char*>(buf.data()), *n);
        }
        (void)c->shutdown_send();
        co_return got;
    }());
    ASSERT_TRUE(reply);
    EXPECT_EQ(*reply, "hello over loopback");
    while (!server.is_finished()) rt.run_for(1ms);
    // The message has 19 bytes: 5 for hello, 4 for over, 8 for loopback and 2 spaces. The first
    // star opens the optional from poll, the second the task's result.
    EXPECT_EQ(**server.poll(), 19u);
}

TEST(Tcp, NonBlockingReadsOnACloneWhileAPoolTaskWrites) {
    Runtime rt;
    IoTaskPool io("io", 1);
    // The server side belongs to the pool, where its writer task runs.
    auto listener = TcpListener::bind(io.executor(), loopback());
    ASSERT_TRUE(listener);
    auto accepted = io.spawn(listener->accept());
    auto connected = rt.spawn(TcpStream::connect(*listener->local_endpoint()));
    while (!connected.is_finished()) rt.run_for(1ms);
    // Three layers are opened: the optional from poll, the task's result and the outcome of
    // connect. The line below has one less, because wait gives the task's result directly.
    auto client = std::move(***connected.poll());
    auto server = std::move(**accepted.wait());

    // The read half is a duplicate handle, read without waiting.
    auto reader = client.try_clone(rt.executor());
    ASSERT_TRUE(reader);
    std::array<std::byte, 64> buf;
    // The peer has sent nothing yet, so a read that waited would hang the test here.
    EXPECT_EQ(reader->try_read(buf).kind, TryRead::Kind::WouldBlock);

    // A writer task on the pool drains a frame channel in order.
    auto [frames, queue] = channel<std::string>();
    // The stream and the queue move in as parameters, so the coroutine's frame owns both for as
    // long as the writer runs.
    auto writer = io.spawn([](TcpStream out, Receiver<std::string> in) -> awaitable<void> {
        // The loop ends when recv_async gives nothing, which happens after the sender is dropped
        // further down.
        while (auto frame = co_await recv_async(in))
            if (!co_await out.write_all(bytes_of(*frame))) co_return;
        (void)out.shutdown_send();
    }(std::move(server), std::move(queue)));
    (void)frames.send("one,");
    (void)frames.send("two");
    std::string got;
    // The two frames make 7 bytes and may come in one read or several. The cap of 1000 tries,
    // about a second of sleeping, turns lost data into a failed comparison instead of a hang.
    for (int i = 0; i < 1000 && got.size() < 7; ++i) {
        auto r = reader->try_read(buf);
        if (r.kind == TryRead::Kind::Data)
            got.append(reinterpret_cast<const char*>(buf.data()), r.bytes);
        else
            std::this_thread::sleep_for(1ms);
    }
    EXPECT_EQ(got, "one,two");
    { auto close = std::move(frames); }  // the writer ends and shuts its side
    // Starts as WouldBlock so that the loop below is entered and goes on until the peer's shutdown
    // is seen.
    TryRead last{TryRead::Kind::WouldBlock, 0, {}};
    for (int i = 0; i < 1000 && last.kind == TryRead::Kind::WouldBlock; ++i) {
        last = reader->try_read(buf);
        if (last.kind == TryRead::Kind::WouldBlock) std::this_thread::sleep_for(1ms);
    }
    EXPECT_EQ(last.kind, TryRead::Kind::Closed);
    EXPECT_TRUE(writer.wait());
}

// Whether some event poller of this process still watches descriptor `fd`
// on the open file `inode` (the kernel lists each poller's watches).
bool watched(int fd, ino_t inode) {
    namespace fs = std::filesystem;
    for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        // Other descriptors are skipped. A link that can't be read, such as one closed during the
        // walk, gives an empty path through the error code and is skipped too.
        if (fs::read_symlink(entry.path(), ec).string() != "anon_inode:[eventpoll]") continue;
        std::ifstream info("/proc/self/fdinfo/" + entry.path().filename().string());
        for (std::string line; std::getline(info, line);) {
            int tfd = -1;
            unsigned long ino = 0;
            // A watch line carries the descriptor in decimal after tfd: and the inode in
            // hexadecimal after ino:, hence the %lx. Both must match, since a descriptor number
            // can be reused for another file.
            const auto at = line.find("ino:");
            if (std::sscanf(line.c_str(), "tfd: %d", &tfd) == 1 && at != std::string::npos &&
                std::sscanf(line.c_str() + at, "ino:%lx", &ino) == 1 && tfd == fd && ino == inode)
                return true;
        }
    }
    return false;
}

TEST(Tcp, AClosedHandleOfAClonedStreamLeavesItsPoolsWatch) {
    IoTaskPool io("io", 1);
    auto listener = TcpListener::bind(io.executor(), loopback());
    ASSERT_TRUE(listener);
    auto accepted = io.spawn(listener->accept());
    auto connected = io.spawn(TcpStream::connect(*listener->local_endpoint()));
    auto client = std::move(**connected.wait());
    auto server = std::move(**accepted.wait());
    // The number and the inode are taken while the handle is open; after the close neither could
    // be asked for.
    const int fd = client.socket().native_handle();
    struct stat st {};
    ASSERT_EQ(::fstat(fd, &st), 0);
    // Shows that the watch exists and that watched can find it, without which the check after the
    // close would prove nothing.
    ASSERT_TRUE(watched(fd, st.st_ino));

    // The connection goes on through the clone; the pool's poller must not
    // keep waking for data that arrives on it.
    auto clone = client.try_clone(polled_executor());
    ASSERT_TRUE(clone);
    // The kernel drops an epoll watch by itself only when the last descriptor of the open file is
    // closed. The clone keeps that file open, so close has to take the watch out.
    client.close();
    EXPECT_FALSE(watched(fd, st.st_ino));

    const std::string hello = "hi";
    // The bytes travel after the first handle is gone, which shows that closing it did not end the
    // connection that the clone shares.
    ASSERT_TRUE(server.write_all_blocking(bytes_of(hello)));
    std::array<std::byte, 8> buf;
    auto got = clone->read_some_blocking(buf);
    ASSERT_TRUE(got);
    EXPECT_EQ(*got, hello.size());
}

TEST(Tcp, GatheredBlockingWriteSendsEveryPieceInOrder) {
    // More pieces than one send gathers, empty ones among them, and far more
    // bytes than the socket buffers hold, so sends end inside pieces.
    std::vector<std::string> pieces;
    std::string expected;
    for (std::size_t i = 0; i < 300; ++i) {
        // Every seventh piece is empty, those with i % 50 == 1 can be large and the others stay
        // below 3000 bytes. For i = 101 the size is 799819 % 200000 = 199819, for i = 2 it is
        // 15838 % 3000 = 838.
        const std::size_t n = i % 7 == 0 ? 0 : (i * 7919) % (i % 50 == 1 ? 200000 : 3000);
        std::string piece(n, '\0');
        // The bytes depend on both the piece and the offset, so swapped pieces or a send resumed
        // at the wrong place change the data even when the length is right.
        for (std::size_t k = 0; k < n; ++k) piece[k] = static_cast<char>(i * 31 + k);
        expected += piece;
        pieces.push_back(std::move(piece));
    }
    Runtime rt;
    auto listener = TcpListener::bind(rt.executor(), loopback());
    ASSERT_TRUE(listener);
    auto accepted = rt.spawn(listener->accept());
    auto connected = rt.block_on(TcpStream::connect_timeout(*listener->local_endpoint(), 2s));
    ASSERT_TRUE(connected && *connected);
    while (!accepted.is_finished()) rt.run_for(1ms);
    auto server = std::move(***accepted.poll());
    TcpStream client = std::move(**connected);

    std::string got;
    // Has to read while the client writes: once the socket buffers are full, a blocking write
    // can't end until someone empties them. Only this thread touches got until it is joined.
    std::thread reader([&] {
        std::array<std::byte, 65536> buf;
        for (;;) {
            auto n = server.read_some_blocking(buf);
            if (!n || *n == 0) return;
            got.append(reinterpret_cast<const char*>(buf.data()), *n);
        }
    });
    // The spans point into pieces, which must not change until the write has returned.
    std::vector<std::span<const std::byte>> spans;
    for (const auto& piece : pieces) spans.push_back(bytes_of(piece));
    EXPECT_TRUE(client.write_all_blocking(spans));
    (void)client.shutdown_send();
    // The reader returns only at the end of the stream, so the send side is shut down first;
    // without that the join would wait forever.
    reader.join();
    EXPECT_EQ(got.size(), expected.size());
    // Compared as a bool so that a mismatch does not print both strings in full.
    EXPECT_TRUE(got == expected);
}

TEST(Tcp, ConnectFailureIsAnErrorValue) {
    Runtime rt;
    auto listener = TcpListener::bind(rt.executor(), loopback());
    // Taken before the listener is closed, while it still has an endpoint to ask for.
    Endpoint at = *listener->local_endpoint();
    { auto closed = std::move(*listener); }  // nothing listens there any more
    auto r = rt.block_on(TcpStream::connect(at));
    // The task itself succeeds; the refused connection is in the inner result, not a TaskError.
    ASSERT_TRUE(r);
    EXPECT_FALSE(*r);
}

// A program started while a connection or listener is open must not hold a
// copy of it: the connection would outlive our close.
TEST(Tcp, ProgramsWeStartGetNoneOfItsSockets) {
    const auto kept_from_children = [](int fd) {
        const int flags = ::fcntl(fd, F_GETFD);
        // A descriptor that can't be queried gives -1, which has every flag bit set, so the sign
        // is checked first.
        return flags >= 0 && (flags & FD_CLOEXEC) != 0;
    };
    Runtime rt;
    auto listener = TcpListener::bind(rt.executor(), loopback());
    ASSERT_TRUE(listener);
    const std::uint16_t port = listener->local_endpoint()->port();
    // The connect can finish before anyone accepts, because the kernel completes the handshake and
    // queues the connection on the listener. That lets the two steps run one after the other.
    auto connected = rt.block_on(TcpStream::connect(*listener->local_endpoint()));
    ASSERT_TRUE(connected && *connected);
    auto accepted = rt.block_on(listener->accept());
    ASSERT_TRUE(accepted && *accepted);
    auto clone = (*connected)->try_clone();
    ASSERT_TRUE(clone);
    EXPECT_TRUE(kept_from_children((*connected)->socket().native_handle()));
    EXPECT_TRUE(kept_from_children((*accepted)->socket().native_handle()));
    EXPECT_TRUE(kept_from_children(clone->socket().native_handle()));

    // The listener's descriptor: the one listening on its port.
    int listening = -1;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        const int fd = std::stoi(entry.path().filename().string());
        int accepts = 0;
        socklen_t size = sizeof accepts;
        sockaddr_in at{};
        socklen_t at_size = sizeof at;
        // SO_ACCEPTCONN is nonzero only for a listening socket, and the call fails on descriptors
        // that are no sockets, which skips them. The port is stored in network order, hence ntohs.
        if (::getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &accepts, &size) == 0 && accepts != 0 &&
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&at), &at_size) == 0 &&
            at.sin_family == AF_INET && ntohs(at.sin_port) == port)
            listening = fd;
    }
    // Without a match the flag check below would have tested descriptor -1.
    ASSERT_GE(listening, 0);
    EXPECT_TRUE(kept_from_children(listening));
}

}  // namespace
