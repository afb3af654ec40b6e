/*
 * Runs one headless client inside an app that the session owns. A session starts either by
 * joining, which runs passes until the connection is there, or over a detached connection that is
 * fed packets by hand. Packets and schedules act on the app's world, and after each such step the
 * disconnect messages are gathered into the session's own members, which decide whether it has
 * ended. The accessors look the client's components up on every call and fall back to a default
 * when one is absent. The client entity and the reader must both be set before disconnects are
 * gathered.
 */
#include "calyra-client/session.hpp"

#include "calyra-chat/display.hpp"
#include "calyra-client/crypto.hpp"
#include "calyra-client/plugins/connection/read.hpp"
#include "calyra-client/plugins/disconnect/disconnect.hpp"
#include "calyra-client/plugins/join.hpp"
#include "platform/log/log.hpp"
#include "platform/rt/pool.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <thread>

namespace calyra_client {

namespace rt = platform::rt;
namespace ecs = platform::ecs;
using PluginDisconnect = plugins::disconnect::DisconnectEvent;

namespace {

constexpr auto kTick = std::chrono::milliseconds(50);
constexpr auto kPass = std::chrono::milliseconds(16);

}  // namespace

// Kept between calls because it remembers which disconnect messages were already read; a new one
// for each look would lose that place.
struct Session::Reader {
    ecs::SystemState<ecs::MessageReader<plugins::disconnect::DisconnectEvent>> state;
    explicit Reader(ecs::World& world) : state(world, "calyra_client::Session") {}
};

// Leaves client_ as the placeholder and reader_ null; the caller fills in both.
Session::Session(const std::function<void(ecs::App&)>& add_plugins)
    : app_(std::make_unique<ecs::App>()) {
    add_headless_client_plugins(*app_);
    if (add_plugins) add_plugins(*app_);
}

Session::Session(const SessionOptions& opts, RawConnection conn) : Session(opts.add_plugins) {
    client_ = spawn_client(app_->world(), opts, std::move(conn));
    reader_ = std::make_unique<Reader>(app_->world());
    // Systems start watching when they first run; one pass before any packet
    // lets the ones that react to a stage change see the first one.
    app_->update();
}
// The moves and the destructor are defaulted here, where Reader is complete, because the header
// only declares it and unique_ptr needs the full type to delete it.
Session::Session(Session&&) noexcept = default;
Session& Session::operator=(Session&&) noexcept = default;
Session::~Session() = default;

// Writes the join request as a message, then runs passes until the client entity holds a
// RawConnection, a failure for it is read, or the time is up. On an error the local session is
// destroyed together with its app.
tl::expected<Session, ConnectionError> Session::join(rt::Runtime&, SessionOptions opts) {
    Session s(opts.add_plugins);
    Account account{opts.name, crypto::offline_uuid(opts.name)};
    auto& world = s.app_->world();
    auto [reply, replies] = rt::channel<ecs::Entity>();
    world.write_message(plugins::join::StartJoinServerEvent{opts.connect, account, reply});
    ecs::SystemState<ecs::MessageReader<plugins::join::ConnectionFailedEvent>> failures(
        world, "calyra_client::Session::join");
    // The connect runs on the I/O pool; passes go on until it has finished.
    const auto give_up = std::chrono::steady_clock::now() + opts.connect_timeout;
    std::optional<ConnectionError> failed;
    while (true) {
        s.app_->update();
        // The placeholder means the join plugin has not sent the entity yet, so the headless
        // components go in just once. This has to come before the failures are read: a failure
        // read while client_ is still the placeholder would match nothing and be passed over.
        if (s.client_ == ecs::placeholder_entity) {
            if (auto entity = replies.try_recv().second) {
                s.client_ = *entity;
                insert_headless_components(world, s.client_, opts);
            }
        }
        (void)failures.run(world, [&](ecs::MessageReader<plugins::join::ConnectionFailedEvent> r) {
            for (const auto& f : r.read())
                if (f.entity == s.client_) failed = *f.error;
        });
        if (failed) return tl::unexpected(*failed);
        if (s.client_ != ecs::placeholder_entity && world.has<RawConnection>(s.client_)) break;
        // The deadline is checked after the success test, so a connection that appears in the last
        // pass still counts. Past this check, give_up - now is positive and bounds the wait below;
        // without a task to wait for, the loop goes straight to its next pass.
        const auto now = std::chrono::steady_clock::now();
        if (now >= give_up) return tl::unexpected(ConnectionError::timed_out());
        // The next pass has work once the connect has ended, one way or the other.
        if (const auto* connecting =
                s.client_ == ecs::placeholder_entity
                    ? nullptr
                    : world.get<plugins::join::CreateConnectionTask>(s.client_))
            (void)connecting->task.wait_for(give_up - now);
    }
    s.reader_ = std::make_unique<Reader>(world);
    return s;
}

Session Session::replay(SessionOptions opts, ConnectionState state) {
    return Session(opts, RawConnection::detached(state));
}

// Does nothing once the session has ended. A body that cannot be read is only logged; the session
// ends only through a disconnect message. No update schedule runs here, so work left to a pass
// needs read_packets afterwards.
void Session::handle_packet(std::span<const std::uint8_t> body) {
    if (ended()) return;
    if (auto r = plugins::connection::dispatch_raw_packet(app_->world(), client_, body, state());
        !r)
        QLOG_ERROR("calyra_client::plugins::connection", "Error reading injected packet: {}",
                   r.error().display());
    collect_disconnects();
}

void Session::collect_disconnects() {
    (void)reader_->state.run(app_->world(), [&](ecs::MessageReader<PluginDisconnect> events) {
        for (const PluginDisconnect& e : events.read()) {
            if (e.entity != client_) continue;
            // Counted before the early exit, so with two messages the count is 2 while disconnect_
            // keeps the first one's reason.
            ++disconnect_count_;
            if (disconnect_) continue;
            disconnect_ =
                DisconnectEvent{e.reason ? calyra_chat::formatted_text_to_string(*e.reason)
                                         : std::string("Bağlantı kesildi")};
        }
    });
}

void Session::read_packets() {
    app_->update();
    collect_disconnects();
}

// Runs the tick schedule alone, without the app's update schedules.
void Session::game_tick() {
    app_->world().run_schedule(calyra_entity::GameTick);
    collect_disconnects();
}

void Session::pass() {
    read_packets();
    const auto now = std::chrono::steady_clock::now();
    if (now >= next_tick_) {
        // next_tick_ starts at the clock's epoch, so the first pass ticks at once and plans the
        // next tick 50 ms on. Later ticks are planned from the due time and not from now, so
        // lateness does not add up: due at 100 and run at 110, the next is due at 150.
        next_tick_ = next_tick_ == std::chrono::steady_clock::time_point{} ? now + kTick
                                                                           : next_tick_ + kTick;
        // After a long stall the missed ticks are dropped: due at 100 but run at 400, the plan of
        // 150 is already past and becomes 450. A pass therefore runs at most one tick.
        if (next_tick_ < now) next_tick_ = now + kTick;
        game_tick();
    }
    // The clock is read again because the tick itself took time. The sleep stays between 1 and 16
    // ms: 5 ms if the tick is 5 ms away, 16 if it is 30 away, 1 if it is overdue.
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
        kPass, std::max<std::chrono::steady_clock::duration>(
                   next_tick_ - std::chrono::steady_clock::now(), std::chrono::milliseconds(1))));
}

void Session::run_for(std::chrono::milliseconds d) {
    run_until(d, [] { return false; });
}

ConnectionState Session::state() const {
    return connection().state();
}

bool Session::placed() const {
    return app_->world().has<calyra_entity::HasClientLoaded>(client_);
}

// The fallback is static because a reference is returned; the other accessors that return
// references do the same.
const calyra_core::Vec3& Session::position() const {
    static const calyra_core::Vec3 kNone{};
    const auto* p = app_->world().get<calyra_entity::Position>(client_);
    return p ? static_cast<const calyra_core::Vec3&>(*p) : kNone;
}

const WorldHolder& Session::world() const {
    static const WorldHolder kNone;
    const auto* h = app_->world().get<WorldHolder>(client_);
    return h ? *h : kNone;
}

calyra_core::RegistryHolder Session::registries() const {
    return world().shared->read()->registry_holder;
}

const SessionStats& Session::stats() const {
    static const SessionStats kNone;
    const auto* s = app_->world().get<SessionStats>(client_);
    return s ? *s : kNone;
}

const std::vector<std::string>& Session::chat() const {
    static const std::vector<std::string> kNone;
    const auto* c = app_->world().get<ChatLog>(client_);
    return c ? c->lines : kNone;
}

// A result of 0 may mean mode 0 or no GameMode component at all.
std::uint8_t Session::game_mode() const {
    const auto* m = app_->world().get<client::GameMode>(client_);
    return m ? m->current : 0;
}

entities::EntityView Session::entities() const {
    return {app_->world(), client_};
}

// No value means the client has no ServerCookies component, while an empty map means it has one
// with nothing stored.
std::optional<std::map<std::string, std::vector<std::uint8_t>>> Session::cookies() const {
    const auto* c = app_->world().get<client::ServerCookies>(client_);
    if (!c) return std::nullopt;
    return c->map;
}

// Without a RawConnection this is a detached one in the Handshake state, which is then also what
// state() reports.
const RawConnection& Session::connection() const {
    static const RawConnection kNone = RawConnection::detached(ConnectionState::Handshake);
    const auto* c = app_->world().get<RawConnection>(client_);
    return c ? *c : kNone;
}

}  // namespace calyra_client
