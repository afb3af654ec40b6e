#include "client-net/thread/tests/join_run.hpp"

#include "client-net/proxy/hud_event.hpp"
#include "client-net/thread/calyra_session.hpp"
#include "client-net/thread/network_thread.hpp"

#include "testing/script_server.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace client_net;
using namespace client_net::join_tests;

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
    // The kick waits until the client has read the whole join and then run
    // a statistics interval of game ticks, so statistics go out after the
    // player list however slowly the client runs.
    JoinRun run = join_hud_server({"--inventory", "--chat", "Liste geldi", "--kick-ticks", "20"});
    // The server's welcome line, then the line it sent after the player
    // list, in the chat log and on the console.
    const auto chat = run.of<net_event::ChatLine>();
    ASSERT_EQ(chat.size(), 2u);
    EXPECT_EQ(std::get<net_event::ChatLine>(chat[0]->event).text, "Hoş geldin, Deneme");
    EXPECT_EQ(std::get<net_event::ChatLine>(chat[1]->event).text, "Liste geldi");
    EXPECT_EQ(run.console, (std::vector<std::string>{"Hoş geldin, Deneme", "Liste geldi"}));

    // The first statistics at the first game tick in the world: before the
    // player's report of the tick after it. Once the list has come, they
    // count the one player the server named; the player's own entry is not
    // in it, so there is no ping.
    const auto stats = run.of<net_event::Stats>();
    ASSERT_FALSE(stats.empty());
    const auto resets = run.of<net_event::WorldReset>();
    ASSERT_EQ(resets.size(), 1u);
    const auto states = run.of<net_event::PlayerState>();
    EXPECT_LT(resets[0], stats.front());
    EXPECT_LE(std::count_if(states.begin(), states.end(),
                            [&](const Seen* s) { return s < stats.front(); }),
              1)
        << order_of(run);
    std::size_t after_list = 0;
    for (const Seen* s : stats) {
        const auto& st = std::get<net_event::Stats>(s->event);
        EXPECT_EQ(st.has_ping, 0u);
        if (s < chat[1]) continue;
        ++after_list;
        EXPECT_EQ(st.player_count, 1u);
    }
    EXPECT_GE(after_list, 1u) << order_of(run);

    // The world entry resets the game's world once, then every column of the
    // server's 5x5 area (all in view) arrives once, and the first player
    // state after the position packet is a snap.
    const auto columns = run.of<net_event::ChunkColumnAdded>();
    std::set<std::pair<std::int32_t, std::int32_t>> distinct;
    for (const Seen* c : columns) {
        const auto& column = std::get<net_event::ChunkColumnAdded>(c->event);
        distinct.insert({column.x, column.z});
        EXPECT_LT(resets[0], c);
    }
    EXPECT_EQ(columns.size(), 25u);
    EXPECT_EQ(distinct.size(), 25u);
    ASSERT_FALSE(states.empty());
    EXPECT_EQ(std::get<net_event::PlayerState>(states.front()->event).snap, 1u);
    EXPECT_LT(resets[0], states.front());

    // The inventory the server filled after the position, then its held
    // slot, both after the world entry and before the welcome line that the
    // server sent after them.
    const auto contents = run.of<net_event::InventoryContent>();
    ASSERT_FALSE(contents.empty()) << order_of(run);
    const auto& content = std::get<net_event::InventoryContent>(contents.back()->event);
    ASSERT_EQ(content.slots.size(), 46u);
    for (std::size_t i = 0; i < content.slots.size(); ++i)
        EXPECT_EQ(content.slots[i].has_value(), i == 9 || i == 36 || i == 37) << i;
    const auto view = [&](std::size_t i) {
        return content.slots[i] ? std::pair(content.slots[i]->item, content.slots[i]->count)
                                : std::pair(std::string(), 0);
    };
    EXPECT_EQ(view(36), std::pair(std::string("minecraft:diamond_sword"), 1));
    EXPECT_EQ(view(37), std::pair(std::string("minecraft:glass"), 16));
    EXPECT_EQ(view(9), std::pair(std::string("minecraft:stone"), 32));
    const auto selected = run.of<net_event::SelectedSlot>();
    ASSERT_FALSE(selected.empty());
    EXPECT_EQ(std::get<net_event::SelectedSlot>(selected.back()->event).slot, 2);
    EXPECT_LT(resets[0], contents.front()) << order_of(run);
    EXPECT_LT(contents.back(), selected.back()) << order_of(run);
    EXPECT_LT(selected.back(), chat[0]) << order_of(run);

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
    // The brand is the first packet of the configuration, before the
    // client's information.
    const auto first_config = std::find_if(run.sent.begin(), run.sent.end(), [](const auto& p) {
        return std::get<0>(p) == "configuration";
    });
    ASSERT_NE(first_config, run.sent.end());
    EXPECT_EQ(std::get<2>(*first_config), brand);
}

// An entity that the server spawns, moves a block at a time and removes
// shows on the game side as added, moved and removed, in that order.
TEST(NetworkThreadTest, AServerEntityIsAddedMovedAndRemoved) {
    JoinRun run = join_hud_server({"--entities", "1", "--entity-step", "0.2",
                                   "--entity-remove-after", "0.9", "--entity-paced"});
    const auto added = run.of<net_event::EntityAdded>();
    const auto moved = run.of<net_event::EntityMoved>();
    const auto removed = run.of<net_event::EntityRemoved>();
    ASSERT_EQ(added.size(), 1u) << order_of(run);
    ASSERT_FALSE(moved.empty()) << order_of(run);
    ASSERT_EQ(removed.size(), 1u) << order_of(run);
    const auto& a = std::get<net_event::EntityAdded>(added[0]->event);
    EXPECT_EQ(a.id, 100);
    EXPECT_EQ(a.kind_name, "minecraft:acacia_boat");
    EXPECT_EQ(a.position, (calyra_core::Vec3{8.5, 0.0, 12.5}));
    EXPECT_EQ(std::get<net_event::EntityRemoved>(removed[0]->event).id, 100);
    EXPECT_LT(added[0], moved.front());
    EXPECT_LT(moved.back(), removed[0]);
    // Each move is a whole block along x from where it was added.
    for (const Seen* m : moved) {
        const auto& e = std::get<net_event::EntityMoved>(m->event);
        EXPECT_EQ(e.id, 100);
        EXPECT_GT(e.position.x, a.position.x);
        EXPECT_EQ(e.position.x - a.position.x, std::floor(e.position.x - a.position.x));
        EXPECT_EQ(e.position.z, a.position.z);
    }
}

// A Quit in game ends the loop at once, with no Disconnected, and every
// network thread ends: long before the server would end the session.
TEST(NetworkThreadTest, AQuitInGameEndsTheLoop) {
    quenk_testing::ScriptServer server(
        "game_server.py", {"--port", "0", "--play-seconds", "90", "--lifetime", "120"});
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
    while (!in_game())
        if (auto e = game.events.recv())
            events.push_back(std::move(*e));
        else
            break;
    ASSERT_TRUE(in_game());
    send_game_command(game.to_net, game_command::Quit{});
    // The thread ends with every thread it started joined.
    ASSERT_TRUE(t->join_for(std::chrono::seconds(30)));
    EXPECT_EQ(network_threads(), std::vector<std::string>{});
    EXPECT_TRUE(game.events.senders_gone());
    game.events.drain_into(events);
    for (const NetEvent& e : events)
        EXPECT_FALSE(std::holds_alternative<net_event::Disconnected>(e));
}

// The token reaches the launcher's file (oturum/<name>.json under its root)
// only as the joined server sent it in play, whole and for the owner alone.
TEST(NetworkThreadTest, TheJoinedServersSessionTokenIsSavedForTheLauncher) {
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / fmt::format("client-net-token-{}", ::getpid());
    std::filesystem::remove_all(root);
    const std::filesystem::path file = root / "oturum" / "deneme.json";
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
    std::filesystem::remove_all(root);
}

}  // namespace
