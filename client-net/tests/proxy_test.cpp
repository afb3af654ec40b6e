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
#include <optional>
#include <string>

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
        conn = accept_within(listener, -1);
        return conn;
    }
    std::uint16_t port = 0;
    int listener = -1;
    int conn = -1;
};

// Another program on this machine that opens `count` connections to the
// proxy, each sending a byte, then says they are all queued by connecting
// to a listener of ours, and notes for each whether it was closed (or
// reset) within 30 s, in the order opened.
class ForeignProgram {
public:
    ForeignProgram(std::uint16_t port, int count)
        : ready_(listen_loopback(ready_port_)),
          dir_(std::filesystem::temp_directory_path() /
               ("client-net-foreign-" + std::to_string(::getpid()) + "-" + std::to_string(port))) {
        std::filesystem::create_directories(dir_);
        platform::os::Command cmd;
        cmd.program = "python3";
        cmd.search_path = true;
        cmd.args = {"-c",
                    "import socket,sys,time\n"
                    "port,count,ready=map(int,sys.argv[1:])\n"
                    "socks=[socket.create_connection(('127.0.0.1',port)) for _ in range(count)]\n"
                    "for s in socks:\n"
                    "    try: s.sendall(b'F')\n"
                    "    except OSError: pass\n"
                    "socket.create_connection(('127.0.0.1',ready)).close()\n"
                    "end=time.monotonic()+30\n"
                    "def verdict(s):\n"
                    "    s.settimeout(max(0.01,end-time.monotonic()))\n"
                    "    try: return 'closed' if s.recv(16)==b'' else 'open'\n"
                    "    except ConnectionResetError: return 'closed'\n"
                    "    except socket.timeout: return 'open'\n"
                    "print(' '.join(verdict(s) for s in socks))\n",
                    std::to_string(port), std::to_string(count), std::to_string(ready_port_)};
        cmd.output_file = dir_ / "verdicts.txt";
        auto child = platform::os::Process::spawn(cmd);
        if (child) child_.emplace(std::move(*child));
    }
    ~ForeignProgram() {
        if (child_) {
            (void)child_->kill();
            (void)child_->wait();
        }
        ::close(ready_);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    bool started() const { return child_.has_value(); }
    // True once all its connections are queued.
    bool queued() {
        const int said = child_ ? accept_within(ready_, -1) : -1;
        if (said < 0) return false;
        ::close(said);
        return true;
    }
    // What it noted, once it has ended.
    std::string verdicts() {
        if (!child_) return "";
        if (!child_->wait()) return "";
        child_.reset();
        std::ifstream file(dir_ / "verdicts.txt");
        std::string line;
        std::getline(file, line);
        return line;
    }

private:
    std::uint16_t ready_port_ = 0;
    int ready_ = -1;
    std::filesystem::path dir_;
    std::optional<platform::os::Process> child_;
};

std::string closed_times(int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += i == 0 ? "closed" : " closed";
    return out;
}

// When the first bytes (or the end) arrive on `fd`; nullopt if the wait fails.
std::optional<std::chrono::steady_clock::time_point> first_bytes_at(int fd) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, -1) <= 0) return std::nullopt;
    return std::chrono::steady_clock::now();
}

TEST(ServerProxy, AnotherProcessIsTurnedAwayAndTheCoreStillGetsIn) {
    DummyServer server;
    auto started = start_server_proxy(server.endpoint(), std::nullopt);
    ASSERT_TRUE(started) << started.error().display();
    ASSERT_GE(server.accept(), 0);
    EXPECT_EQ(started->local.address().to_string(), "127.0.0.1");
    const std::uint16_t port = started->local.port();

    ForeignProgram foreign(port, 1);
    ASSERT_TRUE(foreign.started());
    EXPECT_EQ(foreign.verdicts(), "closed");

    const int core = connect_loopback(port);
    ASSERT_GE(core, 0);
    const Bytes hello = frame(0, ByteWriter().str("x").bytes);
    ASSERT_TRUE(send_all(server.conn, hello));
    EXPECT_EQ(read_bytes(core, hello.size()), hello);
    ASSERT_TRUE(send_all(core, Bytes{1, 2, 3}));
    EXPECT_EQ(read_bytes(server.conn, 3), (Bytes{1, 2, 3}));
    // A second connection while the first lives is never served: it is
    // refused, or closed, and none of its bytes go up before the core's next.
    const int second = connect_loopback(port);
    if (second >= 0) {
        (void)send_all(second, Bytes{7, 7});
        EXPECT_TRUE(read_to_end(second).empty());
        ::close(second);
    }
    ASSERT_TRUE(send_all(core, Bytes{4}));
    EXPECT_EQ(read_bytes(server.conn, 1), (Bytes{4}));
    ::close(core);
}

// Sixty connections of another program queued ahead: each used to keep the
// proxy looking again for a second, which the core's join and a stop waited
// out; a minute against the bounds here.
TEST(ServerProxy, ForeignConnectionsQueuedAheadAreRefusedWithoutHoldingTheJoinOrAStop) {
    constexpr int kForeign = 60;
    for (bool core_joins : {true, false}) {
        SCOPED_TRACE(core_joins ? "the core joins" : "the proxy is stopped");
        DummyServer server;
        auto started = start_server_proxy(server.endpoint(), std::nullopt);
        ASSERT_TRUE(started);
        ASSERT_GE(server.accept(), 0);
        ForeignProgram foreign(started->local.port(), kForeign);
        ASSERT_TRUE(foreign.queued()) << "the other program did not queue its connections";

        const auto asked = std::chrono::steady_clock::now();
        int core = -1;
        if (core_joins) {
            core = connect_loopback(started->local.port());
            ASSERT_GE(core, 0);
            ASSERT_TRUE(send_all(core, Bytes{1, 2, 3}));
            const auto joined = first_bytes_at(server.conn);
            ASSERT_TRUE(joined) << "the core's bytes never reached the server";
            EXPECT_LT(*joined - asked, 20s);
            EXPECT_EQ(read_bytes(server.conn, 3), (Bytes{1, 2, 3}));
            const Bytes hello = frame(0, ByteWriter().str("x").bytes);
            ASSERT_TRUE(send_all(server.conn, hello));
            EXPECT_EQ(read_bytes(core, hello.size()), hello);
        } else {
            started->thread.stop();
            ASSERT_TRUE(started->thread.join_for(20s));
            EXPECT_LT(std::chrono::steady_clock::now() - asked, 20s);
            EXPECT_TRUE(read_to_end(server.conn).empty());
        }
        EXPECT_EQ(foreign.verdicts(), closed_times(kForeign));
        if (core >= 0) {
            // Only the core's bytes went up: a foreign one let in would have
            // gone up before its connection was closed, so before these.
            ASSERT_TRUE(send_all(core, Bytes{4}));
            EXPECT_EQ(read_bytes(server.conn, 1), (Bytes{4}));
            ::close(core);
        }
    }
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
    const int core = moved.get();
    ASSERT_GE(core, 0);
    EXPECT_FALSE(race->first_look) << "the first look found the socket in flight";

    ASSERT_TRUE(send_all(core, Bytes{1, 2, 3}));
    EXPECT_EQ(read_bytes(server.conn, 3), (Bytes{1, 2, 3}));
    const Bytes hello = frame(0, ByteWriter().str("x").bytes);
    ASSERT_TRUE(send_all(server.conn, hello));
    EXPECT_EQ(read_bytes(core, hello.size()), hello);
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
    // The system itself gives up on the handshake only after about two minutes.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 20s);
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
    // Without its time-out the proxy would wait for the core for good.
    ASSERT_TRUE(started->thread.join_for(20s));
    EXPECT_TRUE(read_to_end(server.conn).empty());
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
            EXPECT_EQ(read_to_end(core), first);
        } else {
            ::shutdown(core, SHUT_RDWR);
            EXPECT_TRUE(read_to_end(server.conn).empty());
        }
        EXPECT_TRUE(started->thread.join_for(20s)) << server_closes;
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
            EXPECT_EQ(read_bytes(server.conn, 2), (Bytes{1, 2}));
        }
        // Long before the 30 s the proxy would wait for the core.
        started->thread.stop();
        EXPECT_TRUE(started->thread.join_for(10s)) << connected;
        EXPECT_TRUE(read_to_end(server.conn).empty()) << connected;
        if (core >= 0) {
            EXPECT_TRUE(read_to_end(core).empty());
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
