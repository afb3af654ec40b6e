/*
 * Puts a calyra_client::Session behind the SessionCore interface. The starter copies a join
 * request into session options, joins on a fresh runtime, and wraps both in one object that the
 * network loop then drives.
 */
#include "client-net/thread/calyra_session.hpp"

#include "calyra-client/session.hpp"
#include "calyra-entity/schedules.hpp"

namespace client_net {

namespace {

class CalyraSession final : public SessionCore {
public:
    CalyraSession(std::unique_ptr<platform::rt::Runtime> rt, calyra_client::Session s)
        : runtime_(std::move(rt)), session_(std::move(s)) {}

    void run_pass() override { world().run_schedule(platform::ecs::Main); }
    void run_game_tick() override { world().run_schedule(calyra_entity::GameTick); }
    // Separate from run_pass so that the loop can clear the trackers after the game tick as well,
    // not between the two schedules.
    void end_pass() override { world().clear_trackers(); }
    platform::ecs::World& world() override { return session_.app().world(); }

private:
    // The connection's socket belongs to this runtime, so it lives as long.
    std::unique_ptr<platform::rt::Runtime> runtime_;
    // Must stay declared after runtime_: members are destroyed in reverse order, so the session
    // goes first.
    calyra_client::Session session_;
};

}  // namespace

SessionStarter calyra_session_starter() {
    return [](const JoinRequest& req)
               -> tl::expected<std::unique_ptr<SessionCore>, calyra_client::ConnectionError> {
        auto rt = std::make_unique<platform::rt::Runtime>();
        calyra_client::SessionOptions o;
        o.name = req.player_name;
        o.view_distance = req.view_distance;
        o.connect.server_host = req.server.host;
        o.connect.server_port = req.server.port;
        o.connect.address = req.connect_to;
        o.add_plugins = req.add_plugins;
        // The session joins on *rt before rt is moved into the core. Moving the unique_ptr leaves
        // the Runtime at the same address, so references to it stay valid.
        auto s = calyra_client::Session::join(*rt, std::move(o));
        if (!s) return tl::unexpected(std::move(s.error()));
        return std::make_unique<CalyraSession>(std::move(rt), std::move(*s));
    };
}

}  // namespace client_net
