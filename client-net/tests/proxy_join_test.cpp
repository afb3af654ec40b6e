// The proxy between a real session core and a scripted game server.
#include "calyra-client/session.hpp"
#include "calyra-client/tests/game_server.hpp"
#include "client-net/proxy/proxy.hpp"
#include "client-net/tests/bytes.hpp"
#include "client-net/tests/sockets.hpp"
#include "testing/record.hpp"
#include "testing/script_server.hpp"

#include <gtest/gtest.h>

#include <mutex>

namespace {

using namespace client_net::proxy;
using namespace client_net::testing;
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
