#include "client-net/thread/calyra_session.hpp"
#include "client-net/thread/network_thread.hpp"

#include "quenk-common/paths.hpp"
#include "quenk-core/session.hpp"
#include "testing/script_server.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>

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

// Runs the real thread, with the real resolver and proxy, against the HUD
// server, which kicks the player a second after joining.
struct JoinRun {
    std::vector<std::string> statuses;  // and the end, after "D "
    std::vector<std::size_t> screen_actions;
    std::vector<std::string> titles;
};

JoinRun join_hud_server(std::vector<std::string> server_args, NetStartConfig c = {}) {
    std::vector<std::string> args{"--port",  "0",           "--record", "{dir}/record.jsonl",
                                  "--plain", "--misbehave", "kick",     "--kick-after",
                                  "1.0",     "--lifetime",  "60"};
    args.insert(args.end(), server_args.begin(), server_args.end());
    quenk_testing::ScriptServer server("hud_game_server.py", args);
    JoinRun run;
    EXPECT_NE(server.port(), 0);
    if (server.port() == 0) return run;
    NetworkServices s = default_network_services(calyra_session_starter());
    s.start_console = false;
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
    t->join();
    // The proxy's threads may still be handing over their last events.
    for (int i = 0; i < 200 && !network_threads().empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(network_threads(), std::vector<std::string>{});
    while (auto e = game.events.try_recv()) {
        if (const auto* st = std::get_if<net_event::Status>(&*e))
            run.statuses.push_back("S " + st->text);
        if (const auto* d = std::get_if<net_event::Disconnected>(&*e))
            run.statuses.push_back("D " + d->text);
        if (const auto* a = std::get_if<net_event::ScreenActionEvent>(&*e)) {
            if (!a->action) continue;
            run.screen_actions.push_back(a->action->index());
            if (const auto* title = std::get_if<proxy::hud::Title>(a->action.get()))
                if (const auto* l = std::get_if<proxy::HudText::Literal>(&title->text.part))
                    run.titles.push_back(l->text);
        }
    }
    return run;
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
