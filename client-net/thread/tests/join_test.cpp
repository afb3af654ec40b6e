#include "client-net/thread/calyra_session.hpp"
#include "client-net/thread/network_thread.hpp"

#include "calyra-client/tests/game_server.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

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

// The real thread against the scripted game server, which kicks the player
// a second after joining.
TEST(NetworkThreadTest, JoinsTheTestServerAndEndsOnAKick) {
    calyra_client::testing::GameServer server({"--misbehave", "kick", "--kick-after", "1.0"});
    ASSERT_NE(server.port(), 0);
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
    NetStartConfig c;
    c.address = fmt::format("127.0.0.1:{}", server.port());
    c.player_name = "Deneme";
    auto t = start_network_thread(std::move(c), std::move(net), std::move(s));
    ASSERT_TRUE(t) << t.error().message;
    t->join();
    std::vector<std::string> events;
    while (auto e = game.events.try_recv()) {
        if (const auto* st = std::get_if<net_event::Status>(&*e)) events.push_back("S " + st->text);
        if (const auto* d = std::get_if<net_event::Disconnected>(&*e))
            events.push_back("D " + d->text);
    }
    EXPECT_EQ(events,
              (std::vector<std::string>{fmt::format("S Bağlanıyor: 127.0.0.1:{}", server.port()),
                                        "S Sunucuya ulaşıldı, giriş yapılıyor",
                                        "S Giriş yapıldı, sunucu ayarları alınıyor",
                                        "S Dünyaya girildi", "D Sunucudan atıldın"}));
    // The skin and key threads wind down once the network side has let go.
    for (int i = 0; i < 200 && !network_threads().empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(network_threads(), std::vector<std::string>{});
}

}  // namespace
