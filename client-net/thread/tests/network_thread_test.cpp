#include "client-net/thread/network_thread.hpp"

#include "calyra-client/client.hpp"
#include "calyra-client/plugins/brand.hpp"
#include "calyra-client/plugins/defaults.hpp"
#include "calyra-client/plugins/disconnect/disconnect.hpp"
#include "calyra-client/plugins/join.hpp"
#include "calyra-client/plugins/packet/login.hpp"
#include "calyra-entity/schedules.hpp"
#include "calyra-world/world.hpp"
#include "calyra/auto_reconnect/auto_reconnect.hpp"
#include "client-net/relay/relay.hpp"
#include "client-net/relay/world_entry.hpp"
#include "client-net/texts.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>

namespace {

using namespace client_net;
using namespace std::chrono_literals;
using StartResult = tl::expected<std::unique_ptr<SessionCore>, calyra_client::ConnectionError>;

NetStartConfig config(std::string address, std::string name = "Deneme") {
    NetStartConfig c;
    c.address = std::move(address);
    c.player_name = std::move(name);
    return c;
}

// Stands for the request relay's handling of the quit command.
void quit_on_command(platform::ecs::ResMut<relay::Relay> relay) {
    for (auto& command : receive_game_commands(relay->command_receiver))
        if (std::holds_alternative<game_command::Quit>(command)) relay->closed = true;
}

// The store as the network thread's session core builds it: the session
// core's plugins with the client's brand, then the network side's.
void build_store(platform::ecs::App& app, const JoinRequest& join) {
    app.init_resource<calyra_world::Worlds>();
    app.add_plugins(calyra_client::plugins::DefaultPlugins{}.build().set(
        calyra_client::plugins::brand::BrandPlugin{"quenk"}));
    join.add_plugins(app);
}

// A session core with the network side's plugins whose local player walks
// through the stages one pass each, enters the world (as the world relay
// does on the login packet), and is kicked when told to.
class ScriptedCore final : public SessionCore {
public:
    ScriptedCore(const JoinRequest& join, std::shared_ptr<std::atomic<int>> end_after)
        : end_after_(std::move(end_after)) {
        build_store(app_, join);
        app_.add_systems(platform::ecs::Update, platform::ecs::sys<&quit_on_command>);
    }
    void run_pass() override {
        using namespace calyra_client;
        platform::ecs::World& w = app_.world();
        switch (++passes_) {
            case 1:
                player_ =
                    w.spawn(calyra_entity::LocalEntity{}, plugins::packet::login::InLoginState{});
                break;
            case 2:
                w.remove<plugins::packet::login::InLoginState>(player_);
                w.insert(player_, client::InConfigState{});
                break;
            case 3:
                w.remove<client::InConfigState>(player_);
                w.insert(player_, client::InGameState{}, calyra_core::MinecraftEntityId{1});
                break;
            case 4:
                relay::enter_world(*w.resource_mut<relay::Relay>(),
                                   {"minecraft:overworld", -64, 384}, true);
                break;
            default:
                break;
        }
        const int limit = end_after_->load();
        if (limit >= 0 && passes_ == limit) {
            calyra_chat::TextComponent reason;
            reason.text =
                "\xC2\xA7"
                "cAtıldın";
            w.write_message(plugins::disconnect::DisconnectEvent{
                player_, calyra_chat::FormattedText(std::move(reason))});
        }
        app_.world().run_schedule(platform::ecs::Main);
    }
    void run_game_tick() override { app_.world().run_schedule(calyra_entity::GameTick); }
    void end_pass() override { app_.world().clear_trackers(); }
    platform::ecs::World& world() override { return app_.world(); }

private:
    platform::ecs::App app_;
    std::shared_ptr<std::atomic<int>> end_after_;
    platform::ecs::Entity player_ = platform::ecs::placeholder_entity;
    int passes_ = 0;
};

NetworkServices fake_services(std::shared_ptr<std::atomic<int>> end_after) {
    NetworkServices s;
    s.resolve =
        [](platform::rt::Runtime&,
           const ServerAddress& a) -> tl::expected<ResolvedServer, resolve::ResolutionError> {
        return ResolvedServer{a, platform::rt::loopback(1)};
    };
    s.start_proxy = [](const platform::rt::Endpoint& e,
                       ProxySettings) -> tl::expected<ProxyStart, platform::rt::IoError> {
        return ProxyStart{e, std::nullopt, {}};
    };
    s.start_session = [end_after](const JoinRequest& join) -> StartResult {
        return std::make_unique<ScriptedCore>(join, end_after);
    };
    s.start_console = nullptr;
    return s;
}

std::vector<NetEvent> drain(GameEnds& game) {
    std::vector<NetEvent> out;
    while (auto e = game.events.try_take()) out.push_back(std::move(*e));
    return out;
}

std::vector<std::string> shown(const std::vector<NetEvent>& events) {
    std::vector<std::string> out;
    for (const auto& e : events) {
        if (const auto* s = std::get_if<net_event::Status>(&e)) out.push_back("S " + s->text);
        if (const auto* d = std::get_if<net_event::Disconnected>(&e)) out.push_back("D " + d->text);
        if (const auto* w = std::get_if<net_event::WorldReset>(&e))
            out.push_back(fmt::format("W {} {}", w->min_y, w->height));
    }
    return out;
}

// Runs the thread to its end and gives the status and disconnect texts.
std::vector<std::string> run(NetStartConfig c, NetworkServices s) {
    auto [net, game] = make_net_game_channels();
    auto t = start_network_thread(std::move(c), std::move(net), std::move(s));
    EXPECT_TRUE(t);
    if (!t) return {};
    t->join();
    return shown(drain(game));
}

TEST(NetworkThreadTest, StagesThenOneDisconnectedAndTheLoopEnds) {
    auto end_after = std::make_shared<std::atomic<int>>(6);
    EXPECT_EQ(run(config(" oyun.example:25570 "), fake_services(end_after)),
              (std::vector<std::string>{"S Bağlanıyor: oyun.example:25570",
                                        "S Sunucuya ulaşıldı, giriş yapılıyor",
                                        "S Giriş yapıldı, sunucu ayarları alınıyor",
                                        "S Dünyaya girildi", "W -64 384", "D Atıldın"}));
}

TEST(NetworkThreadTest, FailuresBeforeTheLoopAreShownOnce) {
    auto end_after = std::make_shared<std::atomic<int>>(1);
    NetworkServices no_name = fake_services(end_after);
    no_name.resolve =
        [](platform::rt::Runtime&,
           const ServerAddress&) -> tl::expected<ResolvedServer, resolve::ResolutionError> {
        return tl::unexpected(
            resolve::ResolutionError{resolve::ResolutionError::Kind::no_srv_record, {}});
    };
    EXPECT_EQ(
        run(config("h"), std::move(no_name)),
        (std::vector<std::string>{"S Bağlanıyor: h:25565",
                                  "D Sunucu adresi çözülemedi (h:25565): No SRV record found"}));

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
        app.world().write_message(calyra_client::plugins::join::ConnectionFailedEvent{
            platform::ecs::placeholder_entity,
            std::make_shared<const calyra_client::ConnectionError>(
                calyra_client::ConnectionError::connect(
                    std::make_error_code(std::errc::connection_reset)))});
        app.update();
        return tl::unexpected(calyra_client::ConnectionError::connect(
            std::make_error_code(std::errc::connection_reset)));
    };
    // No store ever ran.
    NetworkServices silent = fake_services(std::make_shared<std::atomic<int>>(-1));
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
        return tl::unexpected(calyra_client::ConnectionError::host_too_long());
    };
    (void)run(config("h:1"), std::move(s));
    const auto& names = built->plugins;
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
        EXPECT_LT(at(bot), end) << bot;
        EXPECT_GT(at(bot), at("calyra_client::plugins::join::JoinPlugin")) << bot;
        EXPECT_GT(at(bot), at("calyra_client::plugins::brand::BrandPlugin")) << bot;
        EXPECT_LT(at(bot), at("quenk_client_net::relay::RelayPlugin")) << bot;
    }
}

TEST(NetworkThreadTest, CrashGuardReportsOnceAfterTheBodyHasLetGo) {
    auto end_after = std::make_shared<std::atomic<int>>(-1);
    NetworkServices s = fake_services(end_after);
    s.start_session = [](const JoinRequest&) -> StartResult {
        throw std::runtime_error("deneme çöküşü");
    };
    EXPECT_EQ(run(config("h:1"), std::move(s)),
              (std::vector<std::string>{"S Bağlanıyor: h:1", "D " + std::string(texts::crashed)}));
}

TEST(NetworkThreadTest, GoneGameThreadEndsItSilently) {
    auto [net, game] = make_net_game_channels();
    { GameEnds gone = std::move(game); }
    bool resolved = false;
    NetworkServices s = fake_services(std::make_shared<std::atomic<int>>(1));
    s.resolve =
        [&](platform::rt::Runtime&,
            const ServerAddress& a) -> tl::expected<ResolvedServer, resolve::ResolutionError> {
        resolved = true;
        return ResolvedServer{a, platform::rt::loopback(1)};
    };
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
    send_game_command(game.to_net, game_command::Quit{});
    t->join();
    for (const auto& line : shown(drain(game))) EXPECT_NE(line[0], 'D') << line;
}

TEST(NetworkThreadTest, StartChecksComeBeforeTheThread) {
    auto [net, game] = make_net_game_channels();
    auto t = start_network_thread(config("h:70000"), std::move(net),
                                  fake_services(std::make_shared<std::atomic<int>>(1)));
    ASSERT_FALSE(t);
    EXPECT_NE(t.error().display().find("Sunucu adresi geçersiz"), std::string::npos);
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
    EXPECT_EQ(events.back(), "D Atıldın");
    EXPECT_FALSE(keys->complete());
}

}  // namespace
