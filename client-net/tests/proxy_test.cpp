#include "client-net/proxy/proxy.hpp"
#include "client-net/tests/bytes.hpp"
#include "client-net/tests/sockets.hpp"
#include "platform/os/process.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>

namespace {

using namespace client_net::proxy;
using namespace client_net::testing;
using quenk_testing::ByteWriter;
using namespace std::chrono_literals;

struct DummyServer {
    DummyServer() { listener = listen_loopback(port); }
    ~DummyServer() {
        if (conn >= 0) ::close(conn);
        ::close(listener);
    }
    platform::rt::Endpoint endpoint() const { return platform::rt::loopback(port); }
    int accept() {
        conn = accept_within(listener, 5000);
        return conn;
    }
    std::uint16_t port = 0;
    int listener = -1;
    int conn = -1;
};

TEST(ServerProxy, AnotherProcessIsTurnedAwayAndTheCoreStillGetsIn) {
    DummyServer server;
    auto started = start_server_proxy(server.endpoint(), std::nullopt);
    ASSERT_TRUE(started) << started.error().display();
    ASSERT_GE(server.accept(), 0);
    EXPECT_EQ(started->local.address().to_string(), "127.0.0.1");
    const std::uint16_t port = started->local.port();

    const auto dir = std::filesystem::temp_directory_path() /
                     ("client-net-foreign-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    platform::os::Command cmd;
    cmd.program = "python3";
    cmd.search_path = true;
    cmd.args = {"-c",
                "import socket,sys\n"
                "s=socket.create_connection(('127.0.0.1'," +
                    std::to_string(port) +
                    "))\n"
                    "s.settimeout(5)\n"
                    "print('closed' if s.recv(16)==b'' else 'open')\n"};
    cmd.output_file = dir / "foreign.txt";
    auto child = platform::os::Process::spawn(cmd);
    ASSERT_TRUE(child);
    (void)child->wait();
    std::ifstream verdict(dir / "foreign.txt");
    std::string word;
    verdict >> word;
    EXPECT_EQ(word, "closed");
    std::filesystem::remove_all(dir);

    const int core = connect_loopback(port);
    ASSERT_GE(core, 0);
    const Bytes hello = frame(0, ByteWriter().str("x").bytes);
    ASSERT_TRUE(send_all(server.conn, hello));
    EXPECT_EQ(read_all(core, 1000), hello);
    ASSERT_TRUE(send_all(core, Bytes{1, 2, 3}));
    EXPECT_EQ(read_all(server.conn, 500), (Bytes{1, 2, 3}));
    // A second connection while the first lives is never served.
    const int second = connect_loopback(port);
    if (second >= 0) {
        (void)send_all(second, Bytes{7, 7});
        EXPECT_TRUE(read_all(server.conn, 300).empty());
        ::close(second);
    }
    ::close(core);
}

// One byte, with room beside it for one descriptor.
struct DescriptorMessage {
    DescriptorMessage() {
        header.msg_iov = &io;
        header.msg_iovlen = 1;
        header.msg_control = space;
        header.msg_controllen = sizeof space;
    }
    DescriptorMessage(const DescriptorMessage&) = delete;
    char byte = 0;
    iovec io{&byte, 1};
    alignas(cmsghdr) char space[CMSG_SPACE(sizeof(int))]{};
    msghdr header{};
};

// Sends a descriptor away over a local pair and closes it, so that the
// socket is on none of ours until it is taken back onto a new one: the move
// of a dup and a close, with the moment between them held open.
struct DescriptorMove {
    DescriptorMove() { ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair); }
    ~DescriptorMove() {
        ::close(pair[0]);
        ::close(pair[1]);
    }
    void send_away(int fd) {
        DescriptorMessage m;
        cmsghdr* c = CMSG_FIRSTHDR(&m.header);
        c->cmsg_level = SOL_SOCKET;
        c->cmsg_type = SCM_RIGHTS;
        c->cmsg_len = CMSG_LEN(sizeof(int));
        std::memcpy(CMSG_DATA(c), &fd, sizeof fd);
        if (::sendmsg(pair[0], &m.header, 0) == 1) ::close(fd);
    }
    int take_back() {
        DescriptorMessage m;
        if (::recvmsg(pair[1], &m.header, MSG_CMSG_CLOEXEC) != 1) return -1;
        const cmsghdr* c = CMSG_FIRSTHDR(&m.header);
        if (c == nullptr || c->cmsg_type != SCM_RIGHTS) return -1;
        int fd = -1;
        std::memcpy(&fd, CMSG_DATA(c), sizeof fd);
        return fd;
    }
    int pair[2] = {-1, -1};
};

TEST(ServerProxy, TheCoresSocketMovingToNewDescriptorsAsItIsCheckedGetsIn) {
    // The session core moves its socket onto new descriptors just after its
    // connect; here the move is under way while the first look runs.
    struct Race {
        DescriptorMove move;
        std::atomic<int> socket{-1};
        std::atomic<int> looks{0};
        bool first_look = true;
        std::promise<int> moved;
    };
    auto race = std::make_shared<Race>();
    DummyServer server;
    ProxyOptions options;
    options.accept_peer = [race](const platform::rt::Endpoint& peer,
                                 const platform::rt::Endpoint& listener) {
        ++race->looks;
        if (race->looks > 1) return peer_is_own_socket(peer, listener);
        race->move.send_away(race->socket.load());
        race->first_look = peer_is_own_socket(peer, listener);
        race->moved.set_value(race->move.take_back());
        return race->first_look;
    };
    auto started = start_server_proxy(server.endpoint(), std::nullopt, options);
    ASSERT_TRUE(started);
    ASSERT_GE(server.accept(), 0);
    auto moved = race->moved.get_future();
    race->socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in to = loopback_addr(started->local.port());
    ASSERT_EQ(::connect(race->socket, reinterpret_cast<const sockaddr*>(&to), sizeof to), 0);
    ASSERT_EQ(moved.wait_for(5s), std::future_status::ready);
    const int core = moved.get();
    ASSERT_GE(core, 0);
    EXPECT_FALSE(race->first_look) << "the first look found the socket in flight";

    ASSERT_TRUE(send_all(core, Bytes{1, 2, 3}));
    EXPECT_EQ(read_all(server.conn, 1000), (Bytes{1, 2, 3}));
    const Bytes hello = frame(0, ByteWriter().str("x").bytes);
    ASSERT_TRUE(send_all(server.conn, hello));
    EXPECT_EQ(read_all(core, 1000), hello);
    EXPECT_GE(race->looks, 2);
    ::close(core);
}

TEST(ServerProxy, AServerThatDoesNotAnswerInTimeIsAnError) {
    // A listener with no room in its queue: once one connection has been
    // made (a blocking connect returns when its handshake is done), the
    // system drops every further attempt unanswered.
    std::uint16_t port = 0;
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a = loopback_addr(0);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(::listen(listener, 0), 0);
    socklen_t n = sizeof a;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&a), &n);
    port = ntohs(a.sin_port);
    const int queued = connect_loopback(port);
    ASSERT_GE(queued, 0);
    ProxyOptions options;
    options.connect_timeout = 300ms;
    const auto start = std::chrono::steady_clock::now();
    auto started = start_server_proxy(platform::rt::loopback(port), std::nullopt, options);
    ASSERT_FALSE(started);
    EXPECT_EQ(started.error().code.value(), ETIMEDOUT) << started.error().display();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
    ::close(queued);
    ::close(listener);
}

TEST(ServerProxy, WithoutTheCoreInTimeItClosesAndRefusesLaterConnections) {
    DummyServer server;
    ProxyOptions options;
    options.accept_timeout = 200ms;
    options.stats = std::make_shared<ProxyStats>();
    auto started = start_server_proxy(server.endpoint(), std::nullopt, options);
    ASSERT_TRUE(started);
    ASSERT_GE(server.accept(), 0);
    EXPECT_TRUE(read_all(server.conn, 3000).empty());
    ASSERT_TRUE(started->thread.join_for(5s));
    EXPECT_TRUE(options.stats->ended.load());
    EXPECT_EQ(connect_loopback(started->local.port()), -1);
    EXPECT_TRUE(started->messages.senders_gone());
}

TEST(ServerProxy, EitherSideClosingEndsBothAndFlushesWhatCameFirst) {
    for (bool server_closes : {true, false}) {
        DummyServer server;
        ProxyOptions options;
        options.stats = std::make_shared<ProxyStats>();
        auto started = start_server_proxy(server.endpoint(), std::nullopt, options);
        ASSERT_TRUE(started);
        ASSERT_GE(server.accept(), 0);
        const int core = connect_loopback(started->local.port());
        ASSERT_GE(core, 0);
        if (server_closes) {
            // A complete frame and the start of another: the complete one
            // arrives, then the end of stream.
            const Bytes first = frame(3, ByteWriter().varint(-1).bytes);
            ASSERT_TRUE(send_all(server.conn, concat({first, Bytes{9, 0}})));
            ::shutdown(server.conn, SHUT_RDWR);
            EXPECT_EQ(read_all(core, 3000), first);
        } else {
            ::shutdown(core, SHUT_RDWR);
            EXPECT_TRUE(read_all(server.conn, 3000).empty());
        }
        EXPECT_TRUE(started->thread.join_for(5s)) << server_closes;
        EXPECT_TRUE(options.stats->ended.load());
        EXPECT_EQ(connect_loopback(started->local.port()), -1);
        ::close(core);
    }
}

TEST(ServerProxy, StoppingEndsItWhileItWaitsForTheCoreAndWhileItCopies) {
    for (bool connected : {false, true}) {
        DummyServer server;
        auto started = start_server_proxy(server.endpoint(), std::nullopt);
        ASSERT_TRUE(started);
        ASSERT_GE(server.accept(), 0);
        int core = -1;
        if (connected) {
            core = connect_loopback(started->local.port());
            ASSERT_GE(core, 0);
            ASSERT_TRUE(send_all(core, Bytes{1, 2}));
            EXPECT_EQ(read_all(server.conn, 500), (Bytes{1, 2}));
        }
        // Long before the 30 s the proxy would wait for the core.
        started->thread.stop();
        EXPECT_TRUE(started->thread.join_for(5s)) << connected;
        EXPECT_TRUE(read_all(server.conn, 3000).empty()) << connected;
        if (core >= 0) {
            EXPECT_TRUE(read_all(core, 3000).empty());
            ::close(core);
        }
    }
}

TEST(ServerProxy, AServerNobodyListensOnIsAnError) {
    std::uint16_t port = 0;
    ::close(listen_loopback(port));
    auto started = start_server_proxy(platform::rt::loopback(port), std::nullopt);
    ASSERT_FALSE(started);
    EXPECT_EQ(started.error().code.value(), ECONNREFUSED) << started.error().display();
}

// The frames of a recorded stream from the server: (id, payload) with the
// compression switch followed; only the unencrypted prefix is meaningful.

}  // namespace
