#include "client-net/thread/network_thread.hpp"

#include "calyra-client/plugins/join.hpp"
#include "calyra/auto_reconnect/auto_reconnect.hpp"
#include "client-net/texts.hpp"
#include "client-net/thread/tests/network_thread_fixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>

namespace {

using namespace client_net;
using namespace std::chrono_literals;
using namespace client_net::testing;

TEST(NetworkThreadTest, StagesThenOneDisconnectedAndTheLoopEnds) {
    // The scripted core sets the login, configuration and game states in passes 1 to 3 and enters
    // the world in pass 4, so a kick at pass 6 leaves room for every line before it.
    auto end_after = std::make_shared<std::atomic<int>>(6);
    // The spaces around the address must be gone from the status line while its port 25570 stays.
    // The kick reason carries a colour code, which must not reach the disconnect text either.
    EXPECT_EQ(run(config(" oyun.example:25570 "), fake_services(end_after)),
              (std::vector<std::string>{"S Bağlanıyor: oyun.example:25570",
                                        "S Sunucuya ulaşıldı, giriş yapılıyor",
                                        "S Giriş yapıldı, sunucu ayarları alınıyor",
                                        "S Dünyaya girildi", "W -64 384", "D Atıldın"}));
}

TEST(NetworkThreadTest, FailuresBeforeTheLoopAreShownOnce) {
    // Neither run below gets as far as a session, so this pass number is never used.
    auto end_after = std::make_shared<std::atomic<int>>(1);
    NetworkServices no_name = fake_services(end_after);
    no_name.resolve =
        [](platform::rt::Runtime&,
           const ServerAddress&) -> tl::expected<ResolvedServer, resolve::ResolutionError> {
        return tl::unexpected(
            resolve::ResolutionError{resolve::ResolutionError::Kind::no_srv_record, {}});
    };
    // An address without a port gets 25565, in the status and in the error alike.
    EXPECT_EQ(
        run(config("h"), std::move(no_name)),
        (std::vector<std::string>{"S Bağlanıyor: h:25565",
                                  "D Sunucu adresi çözülemedi (h:25565): No SRV record found"}));

    // Here the fake resolver succeeds, so the failure comes from the next step, and its system
    // error text ends the line.
    NetworkServices no_proxy = fake_services(end_after);
    no_proxy.start_proxy = [](const platform::rt::Endpoint&,
                              ProxySettings) -> tl::expected<ProxyStart, platform::rt::IoError> {
        return tl::unexpected(platform::rt::IoError{asio::error::connection_refused});
    };
    EXPECT_EQ(run(config("h:1"), std::move(no_proxy)),
              (std::vector<std::string>{"S Bağlanıyor: h:1",
                                        "D Sunucuya bağlanılamadı: Connection refused"}));
}

TEST(NetworkThreadTest, ASessionThatCannotStartIsReportedOnce) {
    // The relay in the session's store saw the failed connect and reported it.
    NetworkServices reported = fake_services(std::make_shared<std::atomic<int>>(-1));
    reported.start_session = [](const JoinRequest& join) -> StartResult {
        platform::ecs::App app;
        build_store(app, join);
        // Written before the update, so that the relay's systems can read it in that one pass and
        // send the Disconnected while the store still exists.
        app.world().write_message(calyra_client::plugins::join::ConnectionFailedEvent{
            platform::ecs::placeholder_entity,
            std::make_shared<const calyra_client::ConnectionError>(
                calyra_client::ConnectionError::connect(
                    std::make_error_code(std::errc::connection_reset)))});
        app.update();
        // The same error is also returned to the thread, which must not add a second disconnect
        // line for it.
        return tl::unexpected(calyra_client::ConnectionError::connect(
            std::make_error_code(std::errc::connection_reset)));
    };
    // No store ever ran.
    NetworkServices silent = fake_services(std::make_shared<std::atomic<int>>(-1));
    // The join request is left untouched, so no relay can have reported anything and the line has
    // to come from the thread itself.
    silent.start_session = [](const JoinRequest&) -> StartResult {
        return tl::unexpected(calyra_client::ConnectionError::timed_out());
    };
    EXPECT_EQ(run(config("h:1"), std::move(reported)),
              (std::vector<std::string>{"S Bağlanıyor: h:1",
                                        "D Sunucuya bağlanılamadı: Connection reset by peer"}));
    EXPECT_EQ(
        run(config("h:1"), std::move(silent)),
        (std::vector<std::string>{"S Bağlanıyor: h:1", "D Sunucuya bağlanılamadı: zaman aşımı"}));
}

TEST(NetworkThreadTest, TheStoreHasTheBotPluginsWithoutRespawnOrReconnectDelay) {
    // What the store held once the network side's plugins were added.
    struct Built {
        std::vector<std::string> plugins;
        // Starts as true so that the check below fails if the session starter never ran.
        bool reconnect_delay = true;
    };
    auto built = std::make_shared<Built>();
    NetworkServices s = fake_services(std::make_shared<std::atomic<int>>(-1));
    s.start_session = [built](const JoinRequest& join) -> StartResult {
        platform::ecs::App app;
        build_store(app, join);
        built->plugins = app.plugin_names();
        built->reconnect_delay =
            app.world().contains_resource<calyra::auto_reconnect::AutoReconnectDelay>();
        // Any error would do: it ends the run once the plugin names have been copied out.
        return tl::unexpected(calyra_client::ConnectionError::host_too_long());
    };
    (void)run(config("h:1"), std::move(s));
    const auto& names = built->plugins;
    // Gives the plugin's position in the order added, or the list's size when it is absent; a
    // result equal to end therefore means not found.
    auto at = [&](std::string_view name) {
        return std::find(names.begin(), names.end(), name) - names.begin();
    };
    const auto end = static_cast<std::ptrdiff_t>(names.size());
    EXPECT_EQ(at("calyra::auto_respawn::AutoRespawnPlugin"), end);
    EXPECT_FALSE(built->reconnect_delay);
    // The bot plugins come after the session core's (the brand among them)
    // and before the relay.
    for (std::string_view bot :
         {"calyra::bot::BotPlugin", "calyra::pathfinder::PathfinderPlugin",
          "calyra::container::ContainerPlugin",
          "calyra::accept_resource_packs::AcceptResourcePacksPlugin",
          "calyra::auto_reconnect::AutoReconnectPlugin",
          "calyra::tick_broadcast::TickBroadcastPlugin", "calyra::events::EventsPlugin"}) {
        // Checked first because an absent plugin's position is the list's size, which would pass
        // both of the greater-than checks below.
        EXPECT_LT(at(bot), end) << bot;
        EXPECT_GT(at(bot), at("calyra_client::plugins::join::JoinPlugin")) << bot;
        EXPECT_GT(at(bot), at("calyra_client::plugins::brand::BrandPlugin")) << bot;
        EXPECT_LT(at(bot), at("quenk_client_net::relay::RelayPlugin")) << bot;
    }
}

TEST(NetworkThreadTest, CrashGuardReportsOnceAfterTheBodyHasLetGo) {
    auto end_after = std::make_shared<std::atomic<int>>(-1);
    NetworkServices s = fake_services(end_after);
    // The exception must become one disconnect line with the general crash text, without its own
    // message, and the thread must still end, or the join in run would not return.
    s.start_session = [](const JoinRequest&) -> StartResult {
        throw std::runtime_error("deneme çöküşü");
    };
    EXPECT_EQ(run(config("h:1"), std::move(s)),
              (std::vector<std::string>{"S Bağlanıyor: h:1", "D " + std::string(texts::crashed)}));
}

TEST(NetworkThreadTest, GoneGameThreadEndsItSilently) {
    auto [net, game] = make_net_game_channels();
    { GameEnds gone = std::move(game); }
    // Captured by reference, which works because the thread is joined before this variable is read
    // or goes out of scope.
    bool resolved = false;
    NetworkServices s = fake_services(std::make_shared<std::atomic<int>>(1));
    s.resolve =
        [&](platform::rt::Runtime&,
            const ServerAddress& a) -> tl::expected<ResolvedServer, resolve::ResolutionError> {
        resolved = true;
        return ResolvedServer{a, platform::rt::loopback(1)};
    };
    // The game's ends were destroyed in the block above, before the thread starts, so it has to
    // notice at once and stop short of resolving the address.
    auto t = start_network_thread(config("h:1"), std::move(net), std::move(s));
    ASSERT_TRUE(t);
    t->join();
    EXPECT_FALSE(resolved);
}

TEST(NetworkThreadTest, QuitCommandStopsTheLoop) {
    auto [net, game] = make_net_game_channels();
    auto t = start_network_thread(config("h:1"), std::move(net),
                                  fake_services(std::make_shared<std::atomic<int>>(-1)));
    ASSERT_TRUE(t);
    // Sent right after the start, so it may arrive at any stage. With a pass number of -1 no kick
    // comes, and the join returns only if the command ends the thread.
    send_game_command(game.to_net, game_command::Quit{});
    t->join();
    // How many status lines came before the quit depends on timing, so only the absence of a
    // disconnect line is checked.
    for (const auto& line : shown(drain(game))) EXPECT_NE(line[0], 'D') << line;
}

TEST(NetworkThreadTest, StartChecksComeBeforeTheThread) {
    auto [net, game] = make_net_game_channels();
    // 70000 is above the highest port, 65535, so the call itself returns the error and there is no
    // thread to join.
    auto t = start_network_thread(config("h:70000"), std::move(net),
                                  fake_services(std::make_shared<std::atomic<int>>(1)));
    ASSERT_FALSE(t);
    EXPECT_NE(t.error().display().find("Sunucu adresi geçersiz"), std::string::npos);
    // The first call took its network ends by move, so the second needs a new pair. Here the
    // address is valid and the space in the player name is what gets refused.
    auto [net2, game2] = make_net_game_channels();
    auto u = start_network_thread(config("h", "a b"), std::move(net2),
                                  fake_services(std::make_shared<std::atomic<int>>(1)));
    ASSERT_FALSE(u);
    EXPECT_NE(u.error().display().find("Oyuncu adı geçersiz"), std::string::npos);
}

TEST(NetworkThreadTest, KeysThatNeverArriveDelayTheJoinOnlyBoundedly) {
    auto end_after = std::make_shared<std::atomic<int>>(1);
    NetworkServices s = fake_services(end_after);
    auto keys = std::make_shared<KeySet>();  // never completed
    // Hands the thread a key set that stays incomplete for the whole run. The join in run has no
    // time limit, so a wait without a bound would hang this test rather than fail it.
    s.start_skins = [keys](std::optional<std::filesystem::path>, Sender<NetEvent>) {
        return SkinService{
            {},
            {},
            SkinFetcher{platform::rt::channel<std::string>().first, keys,
                        std::make_shared<std::mutex>(), std::make_shared<std::set<std::string>>()}};
    };
    // The session still starts and ends; the thread does not hang on the keys.
    const auto events = run(config("h:1"), std::move(s));
    ASSERT_FALSE(events.empty());
    // The kick at pass 1 can only come from a running session, so this line shows that the thread
    // went on without the keys.
    EXPECT_EQ(events.back(), "D Atıldın");
    EXPECT_FALSE(keys->complete());
}

}  // namespace
