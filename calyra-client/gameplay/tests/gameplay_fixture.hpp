#pragma once
// A store with the entity and physics plugins, a small world with a stone
// floor (y 0 to 15, so players stand at y 16), a client entity with the
// play-state components, and the packets its systems send.

#include "calyra-client/gameplay/gameplay.hpp"
#include "calyra-client/plugins/movement.hpp"
#include "calyra-entity/tests/plugin_fixture.hpp"
#include "calyra-physics/plugin.hpp"

#include <gtest/gtest.h>

#include <variant>
#include <vector>

namespace calyra_client::gameplay::testing {

namespace sb = calyra_protocol::serverbound::game;

struct SentPackets {
    std::vector<std::pair<Entity, sb::GameServerboundPacket>> packets;
};

// Keeps every packet the client's systems send.
void record_sent_packet(platform::ecs::On<SendGamePacketEvent> event, ResMut<SentPackets> sent);

struct GameplayFixture : calyra_entity::testing::PluginFixture {
    Entity player;

    // The plugins go in after physics, before the world and the player.
    template <class... Plugins>
    explicit GameplayFixture(Plugins&&... plugins) {
        add_core_plugins();
        (app.add_plugins(std::forward<Plugins>(plugins)), ...);
        load_floor_and_player();
    }

    // The fixture's own code is compiled once, in gameplay_fixture.cpp,
    // rather than in every test file that builds one.
    void add_core_plugins();
    void load_floor_and_player();
    Entity spawn_player(Vec3 at, std::int32_t id = 1);

    // One game tick as the network loop runs it: a pass with the tick, then
    // two without.
    void game_tick() {
        pass(true);
        pass();
        pass();
    }

    std::vector<sb::GameServerboundPacket> take_sent();

    template <class M>
    void write(M message) {
        app.world().write_message(std::move(message));
    }
};

template <class P>
std::vector<P> of_kind(const std::vector<sb::GameServerboundPacket>& packets) {
    std::vector<P> out;
    for (const auto& p : packets)
        if (const P* v = p.get_if<P>()) out.push_back(*v);
    return out;
}

// The packets' case names, in order.
std::vector<std::string_view> names(const std::vector<sb::GameServerboundPacket>& packets);

}  // namespace calyra_client::gameplay::testing
