#pragma once
// A store with the relay, one local player in a small world and the world
// relay as its only system: packets go in as received messages, and the
// events for the game thread and the packets for the server come out.

#include "calyra-client/plugins/packet/game/events/send.hpp"
#include "calyra-protocol/packets/config/packets.hpp"
#include "calyra-protocol/packets/game/packet_union.hpp"
#include "calyra-protocol/packets/game/world.hpp"
#include "calyra-world/shared_world.hpp"
#include "calyra-world/world.hpp"
#include "client-net/relay/tests/kind_list.hpp"
#include "client-net/relay/world.hpp"

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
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

// Collects every packet queued for the server; its own file, as the copy of
// the packet union is costly to build.
void observe_sent(platform::ecs::World& world, std::vector<sb::game::GameServerboundPacket>& sent);

struct WorldFixture {
    std::pair<NetEnds, GameEnds> ends = make_net_game_channels();
    platform::ecs::App app;
    Entity player;
    std::vector<sb::game::GameServerboundPacket> sent;
    std::optional<Sender<proxy::ProxyMessage>> proxy;

    // Out of line, so the store and the system are instantiated once for
    // every test file.
    WorldFixture();
    ~WorldFixture();
    // A relay fed by a proxy's queue, written through `proxy_cooldown`. The
    // queue's channel code is built here once, not in each test file.
    struct WithProxy {};
    explicit WorldFixture(WithProxy);
    void proxy_cooldown(std::string group, std::int32_t ticks);
    void proxy_passthrough();

    Relay& relay();
    calyra_client::WorldHolder& holder();
    // Stores a column the way the session core does before the relay runs.
    void store(std::int32_t x, std::int32_t z, calyra_world::Chunk chunk = make_column());
    void receive_packet(pk::GameClientboundPacket packet);
    template <class P>
    void receive(P record) {
        receive_packet(pk::GameClientboundPacket(std::move(record)));
    }
    void receive_config(calyra_protocol::packets::config::ConfigClientboundPacket packet);
    // Gives the player an entity index of these network ids.
    void index_entities(std::initializer_list<std::pair<std::int32_t, Entity>> entities);
    // Marks the entity as a player already reported to the game thread.
    void report_actor(std::int32_t id);
    // One pass; the events the game thread receives.
    std::vector<NetEvent> run();

    template <class T>
    std::vector<T> sent_of() const {
        std::vector<T> out;
        for (const auto& p : sent)
            if (const T* t = p.get_if<T>()) out.push_back(*t);
        return out;
    }
};

template <class T, class Variant>
struct AlternativeIndex;
template <class T, class... A>
struct AlternativeIndex<T, std::variant<A...>> {
    static constexpr std::size_t value = [] {
        constexpr bool same[] = {std::is_same_v<T, A>...};
        std::size_t i = 0;
        while (!same[i]) ++i;
        return i;
    }();
};

template <class T>
using EventsOf = KindList<NetEvent, T>;

template <class T>
EventsOf<T> events_of(const std::vector<NetEvent>& events) {
    return EventsOf<T>(
        events, +[](const NetEvent& e) {
            return e.index() == AlternativeIndex<T, NetEventVariant>::value;
        });
}
template <class T>
EventsOf<T> events_of(std::vector<NetEvent>&& events) {
    return EventsOf<T>(
        std::move(events), +[](const NetEvent& e) {
            return e.index() == AlternativeIndex<T, NetEventVariant>::value;
        });
}

// The attributes of `entity`: a camera distance of `base` with one modifier
// that multiplies the total by 1 + `multiplier`.
pk::GameClientboundPacket camera_distance_update(std::int32_t entity, double base,
                                                 double multiplier);
// A sound by identifier with a fixed range, at a place in eighths of a block.
pk::GameClientboundPacket custom_sound_at(std::string_view sound, float range, std::int32_t x,
                                          std::int32_t y, std::int32_t z);
pk::GameClientboundPacket sound_from(std::int32_t entity, registries::SoundEvent sound);
pk::GameClientboundPacket stop_sound(std::string_view sound);
// Equipment of `entity` with an empty stack in each of the slots.
pk::GameClientboundPacket empty_equipment(std::int32_t entity,
                                          std::initializer_list<pk::EquipmentSlot> slots);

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
