#include "client-net/thread/calyra_session.hpp"
#include "client-net/thread/network_thread.hpp"

#include "quenk-common/paths.hpp"
#include "quenk-core/session.hpp"
#include "testing/script_server.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>
#include <tuple>

namespace {

using namespace client_net;

// Names of this process's threads that belong to the network side.
std::vector<std::string> network_threads() {
    std::vector<std::string> out;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        if (name.starts_with("quenk-")) out.push_back(name);
    }
    return out;
}

// What the fake game side saw, each event with the time it arrived.
struct Seen {
    NetEvent event;
    std::chrono::steady_clock::time_point at;
};

// Runs the real thread, with the real resolver and proxy, against the HUD
// server, which kicks the player a second after joining, while a fake game
// side reads the events as they come.
struct JoinRun {
    std::vector<Seen> seen;
    std::vector<std::string> statuses;  // and the end, after "D "
    std::vector<std::size_t> screen_actions;
    std::vector<std::string> titles;
    std::vector<std::string> console;
    // The client's packets as the server recorded them: state, id, hex body.
    std::vector<std::tuple<std::string, int, std::string>> sent;

    template <class E>
    std::vector<const Seen*> of() const {
        std::vector<const Seen*> out;
        for (const Seen& s : seen)
            if (std::holds_alternative<E>(s.event)) out.push_back(&s);
        return out;
    }
};

// Console ends whose printed lines the test reads.
struct TestConsole {
    std::shared_ptr<platform::rt::Receiver<std::string>> printed;
    ConsoleChannels make() {
        auto [out, lines] = platform::rt::channel<std::string>();
        auto [typist, typed] = platform::rt::channel<std::string>();
        printed = std::make_shared<platform::rt::Receiver<std::string>>(std::move(lines));
        return {std::move(out), std::make_shared<std::mutex>(),
                std::make_shared<platform::rt::Receiver<std::string>>(std::move(typed))};
    }
};

JoinRun join_hud_server(std::vector<std::string> server_args, NetStartConfig c = {}) {
    std::vector<std::string> args{"--port",  "0",           "--record", "{dir}/record.jsonl",
                                  "--plain", "--misbehave", "kick",     "--kick-after",
                                  "1.5",     "--lifetime",  "60"};
    args.insert(args.end(), server_args.begin(), server_args.end());
    quenk_testing::ScriptServer server("hud_game_server.py", args);
    JoinRun run;
    EXPECT_NE(server.port(), 0);
    if (server.port() == 0) return run;
    NetworkServices s = default_network_services(calyra_session_starter());
    auto console = std::make_shared<TestConsole>();
    s.start_console = [console] { return console->make(); };
    // Tests talk to loopback alone: the key service is a port nobody serves,
    // so the keys come back empty at once and the join does not wait.
    s.start_skins = [](std::optional<std::filesystem::path> dir, Sender<NetEvent> to_game) {
        SkinServiceSettings settings;
        settings.key_service = "http://127.0.0.1:1";
        return start_skin_service(std::move(dir), std::move(to_game), settings);
    };
    auto [net, game] = make_net_game_channels();
    c.address = fmt::format("127.0.0.1:{}", server.port());
    c.player_name = "Deneme";
    auto t = start_network_thread(std::move(c), std::move(net), std::move(s));
    EXPECT_TRUE(t) << t.error().message;
    if (!t) return run;
    // The game side: events as they come, until the end or a generous limit.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    bool ended = false;
    while (!ended && std::chrono::steady_clock::now() < give_up) {
        while (auto e = game.events.try_recv()) {
            ended = ended || std::holds_alternative<net_event::Disconnected>(*e);
            run.seen.push_back({std::move(*e), std::chrono::steady_clock::now()});
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    t->join();
    // The proxy's threads may still be handing over their last events.
    for (int i = 0; i < 200 && !network_threads().empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(network_threads(), std::vector<std::string>{});
    while (auto e = game.events.try_recv())
        run.seen.push_back({std::move(*e), std::chrono::steady_clock::now()});
    for (const Seen& s : run.seen) {
        if (const auto* st = std::get_if<net_event::Status>(&s.event))
            run.statuses.push_back("S " + st->text);
        if (const auto* d = std::get_if<net_event::Disconnected>(&s.event))
            run.statuses.push_back("D " + d->text);
        if (const auto* a = std::get_if<net_event::ScreenActionEvent>(&s.event)) {
            if (!a->action) continue;
            run.screen_actions.push_back(a->action->index());
            if (const auto* title = std::get_if<proxy::hud::Title>(a->action.get()))
                if (const auto* l = std::get_if<proxy::HudText::Literal>(&title->text.part))
                    run.titles.push_back(l->text);
        }
    }
    if (console->printed)
        for (;;) {
            auto [status, line] = console->printed->try_recv();
            if (status != platform::rt::RecvStatus::Value) break;
            run.console.push_back(std::move(*line));
        }
    std::ifstream record(server.dir() / "record.jsonl");
    for (std::string line; std::getline(record, line);) {
        auto field = [&](std::string_view key) {
            const std::string marker = fmt::format("\"{}\": ", key);
            const auto at = line.find(marker);
            if (at == std::string::npos) return std::string();
            auto from = at + marker.size();
            auto to = line.find_first_of(",}", from);
            std::string v = line.substr(from, to - from);
            if (!v.empty() && v.front() == '"') v = v.substr(1, v.size() - 2);
            return v;
        };
        if (field("id").empty()) continue;
        run.sent.emplace_back(field("state"), std::stoi(field("id")), field("body"));
    }
    return run;
}

std::string hex(std::string_view bytes) {
    std::string out;
    for (unsigned char b : bytes) out += fmt::format("{:02x}", b);
    return out;
}

TEST(NetworkThreadTest, JoinsThroughTheProxyShowsTheHudAndEndsOnAKick) {
    JoinRun run = join_hud_server({});
    ASSERT_FALSE(run.statuses.empty());
    const std::string connecting = run.statuses.front();
    EXPECT_TRUE(connecting.starts_with("S Bağlanıyor: 127.0.0.1:")) << connecting;
    EXPECT_EQ(run.statuses,
              (std::vector<std::string>{connecting, "S Sunucuya ulaşıldı, giriş yapılıyor",
                                        "S Giriş yapıldı, sunucu ayarları alınıyor",
                                        "S Dünyaya girildi", "D Sunucudan atıldın"}));
    // Level entered, online mode, the welcome line, then the HUD packets in
    // the order sent.
    using namespace proxy;
    const std::vector<std::size_t> want{
        HudEvent(hud::LevelEntered{}).index(),     HudEvent(hud::ServerOnlineMode{}).index(),
        HudEvent(hud::ChatLine{}).index(),         HudEvent(hud::BossBar{}).index(),
        HudEvent(hud::TabListText{}).index(),      HudEvent(hud::Title{}).index(),
        HudEvent(hud::PlayerInfoUpdate{}).index(), HudEvent(hud::ActionBar{}).index()};
    EXPECT_EQ(run.screen_actions, want);
    EXPECT_EQ(run.titles, std::vector<std::string>{"Başlık"});
}

TEST(NetworkThreadTest, TheRelayReportsTheSessionToTheGameSide) {
    JoinRun run = join_hud_server({});
    // The server's welcome line, in the chat log and on the console.
    const auto chat = run.of<net_event::ChatLine>();
    ASSERT_EQ(chat.size(), 1u);
    EXPECT_EQ(std::get<net_event::ChatLine>(chat[0]->event).text, "Hoş geldin, Deneme");
    EXPECT_EQ(run.console, std::vector<std::string>{"Hoş geldin, Deneme"});

    // The first statistics within a second of the configuration stage, then
    // about one a second; the player list holds the one player the server named.
    const auto stats = run.of<net_event::Stats>();
    ASSERT_FALSE(stats.empty());
    const Seen* configuring = nullptr;
    for (const Seen& s : run.seen)
        if (const auto* st = std::get_if<net_event::Status>(&s.event);
            st && st->text == "Giriş yapıldı, sunucu ayarları alınıyor")
            configuring = &s;
    ASSERT_NE(configuring, nullptr);
    EXPECT_LT(stats.front()->at - configuring->at, std::chrono::seconds(1));
    const auto& first = std::get<net_event::Stats>(stats.front()->event);
    EXPECT_EQ(first.has_ping, 0u);
    EXPECT_EQ(first.player_count, 1u);

    // The world entry resets the game's world once, then every column of the
    // server's 5x5 area (all in view) arrives once, and the first player
    // state after the position packet is a snap.
    const auto resets = run.of<net_event::WorldReset>();
    ASSERT_EQ(resets.size(), 1u);
    const auto columns = run.of<net_event::ChunkColumnAdded>();
    std::set<std::pair<std::int32_t, std::int32_t>> distinct;
    for (const Seen* c : columns) {
        const auto& column = std::get<net_event::ChunkColumnAdded>(c->event);
        distinct.insert({column.x, column.z});
        EXPECT_LT(resets[0], c);
    }
    EXPECT_EQ(columns.size(), 25u);
    EXPECT_EQ(distinct.size(), 25u);
    const auto states = run.of<net_event::PlayerState>();
    ASSERT_FALSE(states.empty());
    EXPECT_EQ(std::get<net_event::PlayerState>(states.front()->event).snap, 1u);
    EXPECT_LT(resets[0], states.front());

    // One Disconnected, the last event the relay sent.
    const auto ends = run.of<net_event::Disconnected>();
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(std::get<net_event::Disconnected>(ends[0]->event).text, "Sunucudan atıldın");

    // One brand, the client's own, in configuration.
    const std::string brand =
        hex("\x0f"
            "minecraft:brand"
            "\x05"
            "quenk");
    std::size_t brands = 0;
    for (const auto& [state, id, body] : run.sent)
        if (state == "configuration" && body.find(hex("minecraft:brand")) != std::string::npos) {
            ++brands;
            EXPECT_EQ(body, brand);
        }
    EXPECT_EQ(brands, 1u);
}

// A Quit in game ends the loop at once, with no Disconnected, and every
// network thread ends.
TEST(NetworkThreadTest, AQuitInGameEndsTheLoop) {
    quenk_testing::ScriptServer server("game_server.py",
                                       {"--port", "0", "--play-seconds", "30", "--lifetime", "60"});
    ASSERT_NE(server.port(), 0);
    NetworkServices s = default_network_services(calyra_session_starter());
    s.start_console = nullptr;
    s.start_skins = nullptr;
    auto [net, game] = make_net_game_channels();
    NetStartConfig c;
    c.address = fmt::format("127.0.0.1:{}", server.port());
    c.player_name = "Deneme";
    auto t = start_network_thread(std::move(c), std::move(net), std::move(s));
    ASSERT_TRUE(t);
    std::vector<NetEvent> events;
    const auto in_game = [&] {
        return std::any_of(events.begin(), events.end(), [](const NetEvent& e) {
            return std::holds_alternative<net_event::Stats>(e);
        });
    };
    for (int i = 0; i < 1500 && !in_game(); ++i) {
        game.events.drain_into(events);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(in_game());
    send_game_command(game.to_net, game_command::Quit{});
    const auto quit_at = std::chrono::steady_clock::now();
    while (!game.events.senders_gone() &&
           std::chrono::steady_clock::now() - quit_at < std::chrono::seconds(5))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(game.events.senders_gone());
    t->join();
    game.events.drain_into(events);
    for (const NetEvent& e : events)
        EXPECT_FALSE(std::holds_alternative<net_event::Disconnected>(e));
    for (int i = 0; i < 200 && !network_threads().empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(network_threads(), std::vector<std::string>{});
}

// The token reaches the launcher's file only as the joined server sent it
// in play, whole and for the owner alone.
TEST(NetworkThreadTest, TheJoinedServersSessionTokenIsSavedForTheLauncher) {
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / fmt::format("client-net-token-{}", ::getpid());
    std::filesystem::remove_all(root);
    const std::filesystem::path file = quenk_common::session_file_path(root, "Deneme");
    NetStartConfig c;
    c.session_file = file;
    const std::string body = R"({"name":"Deneme","token":"abc-1.x_Y","expires":4000000000})";
    JoinRun run = join_hud_server({"--session-token", body}, std::move(c));
    ASSERT_FALSE(run.statuses.empty());
    EXPECT_EQ(run.statuses.back(), "D Sunucudan atıldın");
    std::ifstream in(file, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), body);
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(file.parent_path()),
                            std::filesystem::directory_iterator()),
              1);
    EXPECT_EQ(quenk_core::read_session_token(root, "Deneme", 1000), "abc-1.x_Y");
    std::filesystem::remove_all(root);
}

}  // namespace
