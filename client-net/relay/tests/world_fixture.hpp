#pragma once
// A store with the relay, one local player in a small world and the world
// relay as its only system: packets go in as received messages, and the
// events for the game thread and the packets for the server come out.

#include "calyra-world/world.hpp"
#include "client-net/relay/world.hpp"

#include <memory>
#include <utility>
#include <vector>

namespace client_net::relay::testing {

namespace pk = calyra_protocol::packets::game;
namespace sb = calyra_protocol::serverbound;
using calyra_client::plugins::packet::config::events::ReceiveConfigPacketEvent;
using calyra_client::plugins::packet::game::events::ReceiveGamePacketEvent;
using calyra_client::plugins::packet::game::events::SendGamePacketEvent;
using platform::ecs::Entity;

inline constexpr std::int32_t kMinY = -64;
inline constexpr std::uint32_t kHeight = 384;
inline constexpr std::size_t kSections = kHeight / 16;

inline calyra_world::SharedWorldRef make_world() {
    calyra_world::SharedWorld fresh;
    fresh.chunk_store = std::make_unique<calyra_world::WeakChunkStore>(kHeight, kMinY);
    return std::make_shared<calyra_world::Locked<calyra_world::SharedWorld>>(std::move(fresh));
}

// A column of air sections, with one section of `state` at the bottom.
inline calyra_world::Chunk make_column(std::uint32_t state = 1) {
    calyra_world::Chunk chunk;
    chunk.sections.resize(kSections);
    chunk.sections[0].states = calyra_world::PalettedContainer::single_value(
        calyra_world::ContainerKind::BlockStates, state);
    return chunk;
}

struct WorldFixture {
    std::pair<NetEnds, GameEnds> ends = make_net_game_channels();
    platform::ecs::App app;
    Entity player;
    std::vector<sb::game::GameServerboundPacket> sent;

    explicit WorldFixture(std::optional<Receiver<proxy::ProxyMessage>> proxy = std::nullopt) {
        auto [tx, rx] = platform::rt::channel<std::string>();
        auto in = std::make_shared<platform::rt::Receiver<std::string>>(std::move(rx));
        app.world().insert_resource(Relay(
            std::move(ends.first), 10,
            ConsoleChannels{std::move(tx), std::make_shared<std::mutex>(), in}, std::move(proxy)));
        app.add_message<ReceiveGamePacketEvent>();
        app.add_message<ReceiveConfigPacketEvent>();
        app.add_systems(platform::ecs::Last, platform::ecs::sys<&relay_world>);
        app.world().add_observer(platform::ecs::named(
            "sent",
            [this](platform::ecs::On<SendGamePacketEvent> e) { sent.push_back(e->packet); }));
        calyra_client::WorldHolder holder;
        holder.shared = make_world();
        holder.partial = calyra_world::new_view_chunk_grid(3);
        player = app.world().spawn(calyra_entity::LocalEntity{}, std::move(holder),
                                   calyra_core::MinecraftEntityId{7});
    }

    Relay& relay() { return *app.world().resource_mut<Relay>(); }
    calyra_client::WorldHolder& holder() {
        return app.world().get_mut<calyra_client::WorldHolder>(player)->write();
    }

    // Stores a column the way the session core does before the relay runs.
    void store(std::int32_t x, std::int32_t z, calyra_world::Chunk chunk = make_column()) {
        calyra_client::WorldHolder& h = holder();
        calyra_world::SharedChunk shared =
            h.shared->write()->chunk_store->store_chunk({x, z}, std::move(chunk));
        calyra_world::view_grid_set(h.partial, {x, z}, std::move(shared));
    }

    template <class P>
    void receive(P record) {
        app.world().write_message(ReceiveGamePacketEvent{
            player, std::make_shared<const pk::GameClientboundPacket>(std::move(record))});
    }

    void receive_config(calyra_protocol::packets::config::ConfigClientboundPacket packet) {
        app.world().write_message(ReceiveConfigPacketEvent{
            player,
            std::make_shared<const calyra_protocol::packets::config::ConfigClientboundPacket>(
                std::move(packet))});
    }

    // One pass; the events the game thread receives.
    std::vector<NetEvent> run() {
        app.update();
        std::vector<NetEvent> out;
        while (auto e = ends.second.events.try_recv()) out.push_back(std::move(*e));
        return out;
    }

    template <class T>
    std::vector<T> sent_of() const {
        std::vector<T> out;
        for (const auto& p : sent)
            if (const T* t = std::get_if<T>(&p.value)) out.push_back(*t);
        return out;
    }
};

template <class T>
std::vector<T> events_of(const std::vector<NetEvent>& events) {
    std::vector<T> out;
    for (const NetEvent& e : events)
        if (const T* t = std::get_if<T>(&e)) out.push_back(*t);
    return out;
}

inline pk::ClientboundLevelChunkWithLight chunk_packet(std::int32_t x, std::int32_t z) {
    pk::ClientboundLevelChunkWithLight p;
    p.x = x;
    p.z = z;
    return p;
}

inline pk::ClientboundBlockUpdate block_update(std::int32_t x, std::int32_t y, std::int32_t z,
                                               std::uint16_t state) {
    pk::ClientboundBlockUpdate p;
    p.pos = {x, y, z};
    p.block_state = blocks::BlockState::from_id_or_air(state);
    return p;
}

}  // namespace client_net::relay::testing
