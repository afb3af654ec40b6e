#include "calyra-client/crypto.hpp"
#include "calyra-client/session.hpp"
#include "calyra-client/tests/game_server.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

using namespace calyra_client;
using calyra_client::testing::GameServer;
using quenk_testing::RecordEntry;
using namespace std::chrono_literals;

SessionOptions options(std::uint16_t port, std::string name = "Deneme") {
    SessionOptions o;
    o.name = std::move(name);
    o.connect.server_host = "oyun.example";
    o.connect.server_port = 25570;
    o.connect.address = platform::rt::loopback(port);
    return o;
}

std::vector<std::uint8_t> unhex(const std::string& s) {
    std::vector<std::uint8_t> out;
    for (std::size_t i = 0; i + 1 < s.size(); i += 2)
        out.push_back(static_cast<std::uint8_t>(std::stoi(s.substr(i, 2), nullptr, 16)));
    return out;
}

double f64_at(const std::vector<std::uint8_t>& b, std::size_t at) {
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < 8; ++i) v = (v << 8) | b.at(at + i);
    double d = 0;
    std::memcpy(&d, &v, 8);
    return d;
}

std::vector<RecordEntry> packets(const std::vector<RecordEntry>& record, std::string_view state) {
    std::vector<RecordEntry> out;
    for (const RecordEntry& e : record)
        if (e.text("state") == state && e.has("id")) out.push_back(e);
    return out;
}

const RecordEntry* event(const std::vector<RecordEntry>& record, std::string_view name) {
    for (const RecordEntry& e : record)
        if (e.text("event") == name) return &e;
    return nullptr;
}

// Joins, takes the 7x7 area, walks 40 ticks and checks what the server saw.
void join_and_walk(bool encrypted) {
    std::vector<std::string> args{"--radius", "3", "--keep-alive", "0.3", "--entities", "2"};
    if (!encrypted) args.insert(args.end(), {"--misbehave", "no-encryption"});
    GameServer server(args);
    ASSERT_NE(server.port(), 0);
    platform::rt::Runtime rt;
    SessionOptions o = options(server.port());
    o.walk = true;
    auto s = Session::join(rt, o);
    ASSERT_TRUE(s) << s.error().display();
    s->run_until(15s, [&] { return s->placed() && s->stats().chunks_received == 49; });
    ASSERT_FALSE(s->ended()) << s->disconnect()->reason;
    EXPECT_EQ(s->state(), ConnectionState::Game);
    EXPECT_EQ(s->encrypted(), encrypted);
    ASSERT_EQ(s->stats().chunks_received, 49u);
    for (int x = -3; x <= 3; ++x)
        for (int z = -3; z <= 3; ++z)
            EXPECT_NE(calyra_world::view_grid_get(s->world().partial, {x, z}), nullptr) << x << z;
    ASSERT_TRUE(s->world().shared);
    EXPECT_EQ(s->world().shared->read()->chunk_store->block_state_at({8, -1, 8}).value().id(), 1u);
    EXPECT_EQ(s->world().shared->read()->chunk_store->block_state_at({8, 0, 8}).value().id(), 0u);

    const std::uint64_t start = s->stats().game_ticks;
    s->run_until(10s, [&] { return s->stats().game_ticks >= start + 40; });
    s->run_for(400ms);
    ASSERT_FALSE(s->ended()) << s->disconnect()->reason;
    EXPECT_GE(s->stats().keep_alives_answered, 1u);
    // The spawned entities moved whole blocks along x from where they appeared.
    ASSERT_EQ(s->entities().size(), 2u);
    const auto mob = s->entities().find(101);
    ASSERT_TRUE(mob);
    EXPECT_GE(mob->position.x, 9.5 + 1);
    EXPECT_EQ(mob->position.x, std::floor(mob->position.x - 9.5) + 9.5);
    EXPECT_EQ(mob->position.z, 12.5);

    const auto record = server.record();
    const RecordEntry* intention = event(record, "intention");
    ASSERT_NE(intention, nullptr);
    EXPECT_EQ(intention->integer("protocol"), 776);
    EXPECT_EQ(intention->text("host"), "oyun.example");
    EXPECT_EQ(intention->integer("port"), 25570);
    const RecordEntry* hello = event(record, "hello");
    ASSERT_NE(hello, nullptr);
    EXPECT_EQ(hello->text("name"), "Deneme");
    EXPECT_EQ(hello->text("profile_id"), [] {
        std::string t = crypto::offline_uuid("Deneme").to_string();
        std::erase(t, '-');
        return t;
    }());
    EXPECT_EQ(event(record, "encrypted") != nullptr, encrypted);

    // Hello, key, login acknowledged; then brand, information, known packs, finish.
    std::vector<int> login_ids, config_ids;
    for (const RecordEntry& e : packets(record, "login"))
        login_ids.push_back(static_cast<int>(e.integer("id")));
    for (const RecordEntry& e : packets(record, "configuration"))
        config_ids.push_back(static_cast<int>(e.integer("id")));
    EXPECT_EQ(login_ids, encrypted ? (std::vector<int>{0, 1, 3}) : (std::vector<int>{0, 3}));
    EXPECT_EQ(config_ids, (std::vector<int>{2, 0, 7, 3}));
    const auto brand = unhex(packets(record, "configuration").at(0).text("body"));
    EXPECT_EQ(std::string(brand.begin(), brand.end()),
              "\x0f"
              "minecraft:brand\x05quenk");

    const auto game = packets(record, "game");
    // The teleport is accepted before the position it placed us at is sent.
    std::vector<int> game_ids;
    for (const RecordEntry& e : game) game_ids.push_back(static_cast<int>(e.integer("id")));
    const auto accept = std::find(game_ids.begin(), game_ids.end(), 0);
    ASSERT_NE(accept, game_ids.end());
    ASSERT_NE(accept + 1, game_ids.end());
    EXPECT_EQ(*(accept + 1), 31);
    EXPECT_EQ(std::find(game_ids.begin(), accept, 30), accept);
    // Loaded in its column, the client says so before its first position;
    // the walk starts after that, and forward is reported once, before the
    // positions it moves.
    const auto loaded = std::find(game_ids.begin(), game_ids.end(), 44);
    ASSERT_NE(loaded, game_ids.end());
    EXPECT_EQ(std::count(game_ids.begin(), game_ids.end(), 44), 1);
    EXPECT_LT(loaded, std::find(game_ids.begin(), game_ids.end(), 30));
    const auto input = std::find(game_ids.begin(), game_ids.end(), 43);
    ASSERT_NE(input, game_ids.end());
    EXPECT_EQ(unhex(game.at(static_cast<std::size_t>(input - game_ids.begin())).text("body")),
              std::vector<std::uint8_t>{0x01});

    struct Sent {
        double y, z;
        bool on_ground;
    };
    std::vector<Sent> walk;
    bool keep_alive = false;
    bool walking = false;
    for (const RecordEntry& e : game) {
        walking = walking || e.integer("id") == 43;
        if (e.integer("id") == 30 && walking) {
            const auto body = unhex(e.text("body"));
            walk.push_back({f64_at(body, 8), f64_at(body, 16), (body.at(24) & 1) != 0});
        }
        keep_alive = keep_alive || e.integer("id") == 28;
    }
    EXPECT_TRUE(keep_alive);
    ASSERT_GE(walk.size(), 40u);
    // The floor's top is y 0. Placed there in the air, the player lands on
    // the first tick's fall and stays on the floor.
    for (std::size_t i = 0; i < walk.size(); ++i) {
        EXPECT_EQ(walk[i].y, 0.0) << i;
        if (i > 0) {
            EXPECT_TRUE(walk[i].on_ground) << i;
        }
    }
    // Walking on stone: 0.1 movement speed times 0.98 of the forward key per
    // tick, with 0.6 x 0.91 of the velocity kept, levels out at
    // 0.098 / (1 - 0.546) = 0.21586 blocks a tick; the first steps (one in
    // the air) are far shorter.
    EXPECT_GT(walk[0].z, 8.5);
    EXPECT_LT(walk[0].z - 8.5, 0.05);
    for (std::size_t i = 1; i < walk.size(); ++i) {
        const double step = walk[i].z - walk[i - 1].z;
        EXPECT_GT(step, 0.0) << i;
        if (i >= 15) {
            EXPECT_GT(step, 0.2155) << i;
            EXPECT_LT(step, 0.2159) << i;
        }
    }
}

TEST(Join, EncryptedAndCompressedJoinWalksAndStays) {
    join_and_walk(true);
}
TEST(Join, CompressedOnlyJoinWalksAndStays) {
    join_and_walk(false);
}

TEST(Join, KickEndsInOneDisconnectWithTheReason) {
    GameServer server({"--misbehave", "kick", "--kick-after", "0.5"});
    ASSERT_NE(server.port(), 0);
    platform::rt::Runtime rt;
    auto s = Session::join(rt, options(server.port()));
    ASSERT_TRUE(s);
    // The run returns once the session ends; without the kick the server's
    // play time would end it, with another reason.
    s->run_for(60s);
    ASSERT_TRUE(s->ended());
    EXPECT_EQ(s->disconnect()->reason, "Sunucudan atıldın");
    s->run_for(200ms);
    EXPECT_EQ(s->disconnect_events(), 1u);
}

TEST(Join, EveryMisbehaviourEndsTheSessionWithAReason) {
    for (const char* mode : {"login-disconnect", "oversize-frame", "bomb", "silent"}) {
        GameServer server({"--misbehave", mode});
        ASSERT_NE(server.port(), 0) << mode;
        platform::rt::Runtime rt;
        SessionOptions o = options(server.port());
        o.read_timeout = 2s;
        auto s = Session::join(rt, o);
        ASSERT_TRUE(s) << mode;
        // Generous for a loaded machine: the run returns once the session ends.
        s->run_for(20s);
        ASSERT_TRUE(s->ended()) << mode;
        EXPECT_FALSE(s->disconnect()->reason.empty()) << mode;
        EXPECT_EQ(s->disconnect_events(), 1u) << mode;
        if (std::string_view(mode) == "login-disconnect") {
            EXPECT_EQ(s->disconnect()->reason, "Sunucu bakımda");
        }
    }
}

// A packet that does not parse is logged and skipped; the packets after it
// are still handled.
TEST(Join, MalformedPacketIsSkippedAndTheSessionGoesOn) {
    GameServer server({"--misbehave", "malformed-packet", "--keep-alive", "0.3"});
    ASSERT_NE(server.port(), 0);
    platform::rt::Runtime rt;
    auto s = Session::join(rt, options(server.port()));
    ASSERT_TRUE(s);
    s->run_until(10s, [&] { return s->placed(); });
    const auto answered = s->stats().keep_alives_answered;
    // Until a later keep-alive is answered, or the server's play time ends
    // the session.
    s->run_until(60s, [&] { return s->stats().keep_alives_answered > answered; });
    ASSERT_FALSE(s->ended()) << s->disconnect()->reason;
    EXPECT_GT(s->stats().keep_alives_answered, answered);
}

TEST(Join, ConnectionRefusedIsAnError) {
    // A port bound and closed again has nobody listening.
    std::uint16_t port = 0;
    {
        asio::io_context io;
        asio::ip::tcp::acceptor a(io, platform::rt::to_asio(platform::rt::loopback(0)));
        port = a.local_endpoint().port();
    }
    platform::rt::Runtime rt;
    auto s = Session::join(rt, options(port));
    ASSERT_FALSE(s);
    EXPECT_EQ(s.error().kind, ConnectionError::Kind::Connect);
    EXPECT_EQ(s.error().io, asio::error::make_error_code(asio::error::connection_refused));
    EXPECT_EQ(s.error().display(), "sunucuya bağlanılamadı: Connection refused");
}

}  // namespace
