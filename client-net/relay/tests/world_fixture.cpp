/*
 * Builds and drives an app in which the world relay serves one local player. Both constructors
 * share one build step that hands the network half of the channels to the relay and leaves the
 * game half with the fixture. Packets written as messages, or sent through the proxy queue, wait
 * until `run` updates the app once and drains the events.
 */
#include "client-net/relay/tests/world_fixture.hpp"

namespace client_net::relay::testing {

namespace {

void build(WorldFixture& f, std::optional<Receiver<proxy::ProxyMessage>> proxy) {
    // The relay is given both ends of the console channel, so neither closes while it lives.
    auto [tx, rx] = platform::rt::channel<std::string>();
    auto in = std::make_shared<platform::rt::Receiver<std::string>>(std::move(rx));
    f.app.world().insert_resource(Relay(
        std::move(f.ends.first), 10,
        ConsoleChannels{std::move(tx), std::make_shared<std::mutex>(), in}, std::move(proxy)));
    f.app.add_message<ReceiveGamePacketEvent>();
    f.app.add_message<ReceiveConfigPacketEvent>();
    f.app.add_systems(platform::ecs::Last, relay_system<&relay_world>());
    // `sent` is passed by reference and filled during later updates, so the fixture must stay at
    // one address.
    observe_sent(f.app.world(), f.sent);
    calyra_client::WorldHolder h;
    h.shared = make_world();
    // Radius 3 makes a grid of 7 by 7 columns, so tests should store columns close to its centre.
    h.partial = calyra_world::new_view_chunk_grid(3);
    f.player = f.app.world().spawn(calyra_entity::LocalEntity{}, std::move(h),
                                   calyra_core::MinecraftEntityId{7});
}

}  // namespace

WorldFixture::WorldFixture() {
    build(*this, std::nullopt);
}

WorldFixture::WorldFixture(WithProxy) {
    auto [tx, rx] = platform::rt::channel<proxy::ProxyMessage>();
    // The sender stays in the fixture, which keeps the queue open for as long as a test may write
    // to it.
    proxy.emplace(std::move(tx));
    build(*this, std::move(rx));
}

WorldFixture::~WorldFixture() = default;

// Needs a fixture built with `WithProxy`; otherwise the optional sender is empty and must not be
// dereferenced. The same holds for `proxy_passthrough`.
void WorldFixture::proxy_cooldown(std::string group, std::int32_t ticks) {
    (void)proxy->send(proxy::proxy_message::Cooldown{std::move(group), ticks});
}

void WorldFixture::proxy_passthrough() {
    (void)proxy->send(proxy::proxy_message::Passthrough{});
}

Relay& WorldFixture::relay() {
    return *app.world().resource_mut<Relay>();
}

calyra_client::WorldHolder& WorldFixture::holder() {
    return app.world().get_mut<calyra_client::WorldHolder>(player)->write();
}

void WorldFixture::store(std::int32_t x, std::int32_t z, calyra_world::Chunk chunk) {
    calyra_client::WorldHolder& h = holder();
    // The shared world takes the chunk first and returns the shared handle that goes into the
    // player's grid, so both refer to one column. The write guard is a temporary and ends with
    // this statement.
    calyra_world::SharedChunk shared =
        h.shared->write()->chunk_store->store_chunk({x, z}, std::move(chunk));
    calyra_world::view_grid_set(h.partial, {x, z}, std::move(shared));
}

// Only queues the packet. Several may be queued before one `run`, which then handles them in the
// same pass.
void WorldFixture::receive_packet(pk::GameClientboundPacket packet) {
    app.world().write_message(ReceiveGamePacketEvent{
        player, std::make_shared<const pk::GameClientboundPacket>(std::move(packet))});
}

void WorldFixture::receive_config(
    calyra_protocol::packets::config::ConfigClientboundPacket packet) {
    app.world().write_message(ReceiveConfigPacketEvent{
        player, std::make_shared<const calyra_protocol::packets::config::ConfigClientboundPacket>(
                    std::move(packet))});
}

// Each call returns only the events since the last drain, whereas `sent` keeps growing over all
// runs of the fixture.
std::vector<NetEvent> WorldFixture::run() {
    app.update();
    std::vector<NetEvent> out;
    while (auto e = ends.second.events.try_take()) out.push_back(std::move(*e));
    return out;
}

}  // namespace client_net::relay::testing
