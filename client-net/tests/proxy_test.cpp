#include "client-net/proxy/proxy.hpp"
#include "calyra-client/session.hpp"
#include "calyra-client/tests/game_server.hpp"
#include "client-net/tests/bytes.hpp"
#include "client-net/tests/sockets.hpp"
#include "testing/record.hpp"
#include "testing/script_server.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <mutex>

namespace {

using namespace client_net::proxy;
using namespace client_net::testing;
using quenk_testing::ByteWriter;
using quenk_testing::ScriptServer;
using namespace std::chrono_literals;

ProxyInspector recording_inspector(std::vector<HudEvent>& events, std::mutex& mutex) {
    ProxyInspector inspector;
    inspector.events = [&events, &mutex](std::unique_ptr<HudEvent> e) {
        std::lock_guard lock(mutex);
        events.push_back(std::move(*e));
    };
    return inspector;
}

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

TEST(ServerProxy, AServerThatDoesNotAnswerInTimeIsAnError) {
    // A listener whose queue is full drops further connection attempts.
    std::uint16_t port = 0;
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a = loopback_addr(0);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(::listen(listener, 0), 0);
    socklen_t n = sizeof a;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&a), &n);
    port = ntohs(a.sin_port);
    std::vector<int> queued;
    for (int i = 0; i < 4; ++i) {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        sockaddr_in to = loopback_addr(port);
        (void)::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to);
        queued.push_back(fd);
    }
    std::this_thread::sleep_for(100ms);
    ProxyOptions options;
    options.connect_timeout = 300ms;
    const auto start = std::chrono::steady_clock::now();
    auto started = start_server_proxy(platform::rt::loopback(port), std::nullopt, options);
    ASSERT_FALSE(started);
    EXPECT_EQ(started.error().display(), "Connection timed out");
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
    for (int fd : queued) ::close(fd);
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
    EXPECT_EQ(started.error().display(), "Connection refused");
}

// The frames of a recorded stream from the server: (id, payload) with the
// compression switch followed; only the unencrypted prefix is meaningful.
std::vector<std::pair<std::uint32_t, Bytes>> frames_of(const Bytes& stream) {
    std::vector<std::pair<std::uint32_t, Bytes>> out;
    bool compressed = false;
    std::size_t at = 0;
    while (at < stream.size()) {
        calyra_buf::Cursor c(std::span<const std::uint8_t>(stream).subspan(at));
        auto length = calyra_buf::read_varint(c);
        if (!length || c.remaining() < static_cast<std::size_t>(*length)) break;
        const auto body = std::span<const std::uint8_t>(stream).subspan(
            at + c.position(), static_cast<std::size_t>(*length));
        at += c.position() + static_cast<std::size_t>(*length);
        Bytes packet(body.begin(), body.end());
        if (compressed) {
            auto inflated = calyra_protocol::inflate_body(body, 0);
            if (!inflated) break;
            packet = std::move(*inflated);
        }
        calyra_buf::Cursor p(packet);
        auto id = calyra_buf::read_varint(p);
        if (!id) break;
        out.emplace_back(static_cast<std::uint32_t>(*id), Bytes(p.rest().begin(), p.rest().end()));
        if (out.size() == 1 && *id == 3) compressed = true;
    }
    return out;
}

struct JoinRun {
    std::vector<HudEvent> events;
    Bytes from_server, to_core, from_core;
    bool ended = false;
    std::size_t disconnects = 0;
    bool encrypted = false;
    std::vector<quenk_testing::RecordEntry> record;
};

JoinRun join_through_proxy(bool encrypted) {
    JoinRun run;
    std::vector<std::string> args{"--play-seconds", "2.5", "--keep-alive", "0.5"};
    if (!encrypted) args.insert(args.end(), {"--misbehave", "no-encryption"});
    ScriptServer game("hud_game_server.py", [&] {
        std::vector<std::string> a{"--port",     "0", "--record", "{dir}/record.jsonl",
                                   "--lifetime", "60"};
        a.insert(a.end(), args.begin(), args.end());
        return a;
    }());
    EXPECT_NE(game.port(), 0);
    Tee upstream(game.port());
    std::mutex mutex;
    auto started = start_server_proxy(platform::rt::loopback(upstream.port()),
                                      recording_inspector(run.events, mutex));
    EXPECT_TRUE(started);
    if (!started) return run;
    Tee downstream(started->local.port());

    platform::rt::Runtime rt;
    calyra_client::SessionOptions o;
    o.name = "Deneme";
    o.connect.server_host = "oyun.example";
    o.connect.server_port = 25565;
    o.connect.address = platform::rt::loopback(downstream.port());
    auto s = calyra_client::Session::join(rt, o);
    EXPECT_TRUE(s) << s.error().display();
    if (!s) return run;
    s->run_until(15s,
                 [&] { return s->placed() && s->state() == calyra_client::ConnectionState::Game; });
    EXPECT_TRUE(s->placed());
    // Asked while the connection is up: a closed one has no cipher left.
    run.encrypted = s->encrypted();
    s->run_for(6s);
    s->run_for(200ms);
    run.ended = s->ended();
    run.disconnects = s->disconnect_events();
    EXPECT_TRUE(started->thread.join_for(5s));
    EXPECT_TRUE(started->messages.senders_gone());
    run.from_server = upstream.down();
    run.to_core = downstream.down();
    run.from_core = downstream.up();
    run.record = quenk_testing::parse_record(game.lines("record.jsonl"));
    std::lock_guard lock(mutex);
    return run;
}

template <class T>
const T& as(const HudEvent& e) {
    return std::get<T>(e);
}

std::string literal(const client_net::RichText& t) {
    const auto* l = std::get_if<client_net::content::Literal>(&t.content);
    return l != nullptr ? l->text : "?";
}

TEST(ServerProxy, EndToEndTheCoreSeesRewritesAndTheHudGetsEventsInOrder) {
    JoinRun run = join_through_proxy(false);
    ASSERT_FALSE(run.encrypted);
    EXPECT_TRUE(run.ended);
    EXPECT_EQ(run.disconnects, 1u);

    std::vector<std::size_t> kinds;
    for (const auto& e : run.events) kinds.push_back(e.index());
    const std::vector<std::size_t> want{13, 15, 9, 0, 6, 2, 7, 1};
    ASSERT_EQ(kinds, want);
    EXPECT_EQ(literal(as<hud::ChatLine>(run.events[2]).text), "Hoş geldin, Deneme");
    const auto& bar = as<hud::BossBar>(run.events[3]);
    const auto& add = std::get<boss_bar::Add>(bar.operation);
    EXPECT_EQ(literal(add.name), "Sınır");
    EXPECT_EQ(add.progress, 0.5f);
    EXPECT_EQ(add.colour, 1);
    EXPECT_EQ(add.overlay, 2);
    EXPECT_EQ(literal(as<hud::TabListText>(run.events[4]).header), "Üst");
    EXPECT_EQ(literal(as<hud::Title>(run.events[5]).text), "Başlık");
    const auto& info = as<hud::PlayerInfoUpdate>(run.events[6]);
    ASSERT_EQ(info.entries.size(), 1u);
    EXPECT_EQ(info.entries[0].profile->name, "Ayse");
    EXPECT_EQ(info.entries[0].listed, std::optional<bool>(true));
    EXPECT_EQ(literal(std::get<client_net::RichText>(info.entries[0].display_name)), "Ayşe*");
    EXPECT_FALSE(as<hud::ServerOnlineMode>(run.events[1]).online_mode);

    // What the server sent and what the core got differ in exactly the three
    // rewritten packets.
    const auto sent = frames_of(run.from_server);
    const auto got = frames_of(run.to_core);
    ASSERT_EQ(sent.size(), got.size());
    std::size_t play = 0;
    while (play < got.size() && got[play].first != 49) ++play;
    ASSERT_LT(play, got.size());
    Bytes bar_removal(16, 0);
    bar_removal.push_back(1);
    int rewritten = 0;
    for (std::size_t i = 0; i < got.size(); ++i) {
        const auto& [id, payload] = got[i];
        if (i > play && id == 9) {
            EXPECT_EQ(payload, bar_removal);
            ++rewritten;
        } else if (i > play && id == 122) {
            EXPECT_EQ(payload, (Bytes{8, 0, 0, 8, 0, 0}));
            ++rewritten;
        } else if (i > play && id == 70) {
            EXPECT_EQ(payload.back(), 0);
            EXPECT_EQ(payload.size(),
                      sent[i].second.size() - (1 + 2 + std::string("Ayşe*").size()));
            ++rewritten;
        } else {
            EXPECT_EQ(got[i], sent[i]) << "frame " << i;
        }
    }
    EXPECT_EQ(rewritten, 3);
}

TEST(ServerProxy, EndToEndAnEncryptedStreamPassesThroughUndecoded) {
    JoinRun run = join_through_proxy(true);
    ASSERT_TRUE(run.encrypted);
    EXPECT_TRUE(run.ended);
    EXPECT_EQ(run.disconnects, 1u);
    EXPECT_TRUE(run.events.empty());
    ASSERT_GT(run.from_server.size(), 1000u);
    EXPECT_EQ(run.to_core, run.from_server);

    // Upward: handshake, hello and the key packet are plain frames; what
    // follows is ciphertext, not the plain acknowledgement.
    calyra_buf::Cursor c(run.from_core);
    std::vector<std::int32_t> ids;
    for (int i = 0; i < 3; ++i) {
        auto length = calyra_buf::read_varint(c);
        ASSERT_TRUE(length);
        const auto start = c.position();
        auto id = calyra_buf::read_varint(c);
        ASSERT_TRUE(id);
        ids.push_back(*id);
        c.set_position(start + static_cast<std::uint64_t>(*length));
    }
    EXPECT_EQ(ids, (std::vector<std::int32_t>{0, 0, 1}));
    ASSERT_GE(c.remaining(), 2u);
    EXPECT_NE(Bytes(c.rest().begin(), c.rest().begin() + 2), (Bytes{1, 3}));
    bool acknowledged = false;
    for (const auto& e : run.record)
        acknowledged = acknowledged || (e.text("state") == "login" && e.integer("id") == 3);
    EXPECT_TRUE(acknowledged);
}

}  // namespace
