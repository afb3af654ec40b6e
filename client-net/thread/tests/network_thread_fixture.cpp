// The network thread's tests' stand-ins, compiled once: a session core
// that walks through the stages and services that reach no network.

#include "client-net/thread/tests/network_thread_fixture.hpp"

#include "calyra-client/client.hpp"
#include "calyra-client/plugins/brand.hpp"
#include "calyra-client/plugins/defaults.hpp"
#include "calyra-client/plugins/disconnect/disconnect.hpp"
#include "calyra-client/plugins/packet/login.hpp"
#include "calyra-entity/schedules.hpp"
#include "calyra-world/world.hpp"
#include "client-net/relay/relay.hpp"
#include "client-net/relay/world_entry.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace client_net::testing {

namespace {

// Stands for the request relay's handling of the quit command.
void quit_on_command(platform::ecs::ResMut<relay::Relay> relay) {
    for (auto& command : receive_game_commands(relay->command_receiver))
        if (std::holds_alternative<game_command::Quit>(command)) relay->closed = true;
}

}  // namespace

NetStartConfig config(std::string address, std::string name) {
    NetStartConfig c;
    c.address = std::move(address);
    c.player_name = std::move(name);
    return c;
}

// The store as the network thread's session core builds it: the session
// core's plugins with the client's brand, then the network side's.
void build_store(platform::ecs::App& app, const JoinRequest& join) {
    app.init_resource<calyra_world::Worlds>();
    app.add_plugins(calyra_client::plugins::DefaultPlugins{}.build().set(
        calyra_client::plugins::brand::BrandPlugin{"quenk"}));
    join.add_plugins(app);
}

namespace {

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

}  // namespace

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

}  // namespace client_net::testing
