#include "calyra-client/session.hpp"

#include "calyra-chat/display.hpp"
#include "calyra-client/crypto.hpp"
#include "calyra-client/plugins/plugins.hpp"
#include "platform/log/log.hpp"
#include "platform/rt/pool.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <thread>

namespace calyra_client {

namespace rt = platform::rt;
namespace ecs = platform::ecs;
namespace sb = calyra_protocol::serverbound;
using PluginDisconnect = plugins::disconnect::DisconnectEvent;

namespace {

constexpr auto kTick = std::chrono::milliseconds(50);
constexpr auto kPass = std::chrono::milliseconds(16);

}  // namespace

struct Session::Reader {
    ecs::SystemState<ecs::MessageReader<plugins::disconnect::DisconnectEvent>> state;
    explicit Reader(ecs::World& world) : state(world, "calyra_client::Session") {}
};

void add_headless_client_plugins(ecs::App& app) {
    app.insert_resource(rt::IoTaskPool("quenk-io", 1));
    app.init_resource<calyra_world::Worlds>();
    app.add_plugins(
        plugins::disconnect::DisconnectPlugin{}, plugins::connection::ConnectionPlugin{},
        plugins::packet::PacketPlugin{}, plugins::pong::PongPlugin{}, plugins::login::LoginPlugin{},
        plugins::brand::BrandPlugin{"quenk"},
        plugins::client_information::ClientInformationPlugin{}, plugins::tick::TickPlugin{});
}

ecs::Entity spawn_client(ecs::World& world, const SessionOptions& opts, RawConnection conn) {
    const ConnectionState state = conn.state();
    sb::ClientInformation info;
    info.view_distance = opts.view_distance;
    ecs::Entity e = world.spawn(
        std::move(conn), WorldHolder{}, Account{opts.name, crypto::offline_uuid(opts.name)},
        std::move(info), ClientSettings{opts.walk}, SessionStats{}, ChatLog{}, ClientEntities{},
        ReadWatch{opts.read_timeout}, calyra_entity::LocalEntity{});
    switch (state) {
        case ConnectionState::Login:
            world.insert(e, plugins::packet::login::InLoginState{});
            break;
        case ConnectionState::Configuration:
            world.insert(e, client::InConfigState{});
            break;
        default:
            world.insert(e, client::JoinedClientBundle{});
            break;
    }
    return e;
}

Session::Session(const SessionOptions& opts, RawConnection conn)
    : app_(std::make_unique<ecs::App>()) {
    add_headless_client_plugins(*app_);
    client_ = spawn_client(app_->world(), opts, std::move(conn));
    reader_ = std::make_unique<Reader>(app_->world());
    // Systems start watching when they first run; one pass before any packet
    // lets the ones that react to a stage change see the first one.
    app_->update();
}
Session::Session(Session&&) noexcept = default;
Session& Session::operator=(Session&&) noexcept = default;
Session::~Session() = default;

tl::expected<Session, ConnectionError> Session::join(rt::Runtime& runtime, SessionOptions opts) {
    auto opened = runtime.block_on(RawConnection::open(opts.connect));
    if (!opened) return tl::unexpected(ConnectionError{"bağlantı görevi başarısız oldu"});
    if (!*opened) return tl::unexpected(opened->error());
    Session s(opts, std::move(**opened));
    s.app_->world().trigger(plugins::packet::login::events::SendLoginPacketEvent{
        s.client_, {sb::login::ServerboundHello{opts.name, crypto::offline_uuid(opts.name)}}});
    if (!s.connection().alive()) return tl::unexpected(ConnectionError{"oyuncu adı gönderilemedi"});
    return s;
}

Session Session::replay(SessionOptions opts, ConnectionState state) {
    return Session(opts, RawConnection::detached(state));
}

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

void Session::game_tick() {
    app_->world().run_schedule(calyra_entity::GameTick);
    collect_disconnects();
}

void Session::pass() {
    read_packets();
    const auto now = std::chrono::steady_clock::now();
    if (now >= next_tick_) {
        next_tick_ = next_tick_ == std::chrono::steady_clock::time_point{} ? now + kTick
                                                                           : next_tick_ + kTick;
        if (next_tick_ < now) next_tick_ = now + kTick;
        game_tick();
    }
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

std::uint8_t Session::game_mode() const {
    const auto* m = app_->world().get<client::GameMode>(client_);
    return m ? m->current : 0;
}

const entities::EntityTable& Session::entities() const {
    static const entities::EntityTable kNone;
    const auto* e = app_->world().get<ClientEntities>(client_);
    return e ? e->table : kNone;
}

std::optional<std::map<std::string, std::vector<std::uint8_t>>> Session::cookies() const {
    const auto* c = app_->world().get<client::ServerCookies>(client_);
    if (!c) return std::nullopt;
    return c->map;
}

const RawConnection& Session::connection() const {
    static const RawConnection kNone = RawConnection::detached(ConnectionState::Handshake);
    const auto* c = app_->world().get<RawConnection>(client_);
    return c ? *c : kNone;
}

}  // namespace calyra_client
