/*
 * Runs a whole session through the proxy and returns what passed on either side of it. One Tee
 * sits between the scripted game and the proxy, a second between the proxy and the session core,
 * so the two captures can be compared byte for byte. HUD events are gathered under a mutex
 * meanwhile. A captured stream is split into packets separately, which needs plain, unencrypted
 * bytes.
 */
#include "client-net/tests/proxy_join_run.hpp"

#include "calyra-client/session.hpp"
#include "calyra-client/tests/game_server.hpp"
#include "client-net/proxy/proxy.hpp"
#include "client-net/tests/sockets.hpp"
#include "testing/script_server.hpp"

#include <gtest/gtest.h>

#include <mutex>

namespace client_net::testing {

namespace {

using namespace client_net::proxy;
using quenk_testing::ScriptServer;
using namespace std::chrono_literals;

// The handler keeps references to both arguments, so the vector and the mutex must outlive the
// proxy that calls it.
ProxyInspector recording_inspector(std::vector<HudEvent>& events, std::mutex& mutex) {
    ProxyInspector inspector;
    inspector.events = [&events, &mutex](std::unique_ptr<HudEvent> e) {
        std::lock_guard lock(mutex);
        events.push_back(std::move(*e));
    };
    return inspector;
}

}  // namespace

// Stops at the first frame that is cut short or does not parse and returns what came before it.
// The bytes 2, 3, 5 give id 3 with body {5} and move the offset from 0 to 3.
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
        // Only a first packet with id 3 turns inflation on, and only for the frames after it; a
        // later id 3 is ordinary data.
        if (out.size() == 1 && *id == 3) compressed = true;
    }
    return out;
}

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
    // EXPECT_TRUE records a failure but does not stop the function, so it must leave here before
    // started is dereferenced.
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
    // The run returns once the server's play time has ended the session.
    s->run_for(60s);
    s->run_for(200ms);
    run.ended = s->ended();
    run.disconnects = s->disconnect_events();
    // The proxy thread should have ended before the captures are read, or they could still be
    // growing.
    EXPECT_TRUE(started->thread.join_for(5s));
    EXPECT_TRUE(started->messages.senders_gone());
    run.from_server = upstream.down();
    run.to_core = downstream.down();
    run.from_core = downstream.up();
    run.record = quenk_testing::parse_record(game.lines("record.jsonl"));
    // The inspector appends to run.events under this mutex, so it is held while the result is
    // handed back.
    std::lock_guard lock(mutex);
    return run;
}

}  // namespace client_net::testing
