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

inline void record_sent_packet(platform::ecs::On<SendGamePacketEvent> event,
                               ResMut<SentPackets> sent) {
    sent->packets.emplace_back(event->sent_by, event->packet);
}

struct GameplayFixture : calyra_entity::testing::PluginFixture {
    Entity player;

    template <class... Plugins>
    explicit GameplayFixture(Plugins&&... plugins) {
        app.insert_resource(SentPackets{});
        app.add_observer(platform::ecs::sys<&record_sent_packet>);
        app.add_plugins(calyra_physics::PhysicsPlugin{});
        (app.add_plugins(std::forward<Plugins>(plugins)), ...);
        for (int x = -1; x <= 1; ++x)
            for (int z = -1; z <= 1; ++z) load({x, z});
        player = spawn_player(Vec3{8.5, 16, 8.5});
    }

    Entity spawn_player(Vec3 at, std::int32_t id = 1) {
        const Entity e =
            spawn(registries::EntityKind::Player, at, id, calyra_entity::LocalEntity{},
                  calyra_entity::HasClientLoaded{}, calyra_entity::metadata::Sprinting{},
                  calyra_entity::PlayerAbilities{}, calyra_entity::metadata::Swimming{},
                  calyra_entity::metadata::SleepingPos{}, calyra_entity::metadata::FallFlying{},
                  calyra_entity::data::Pose::Standing, calyra_entity::inventory::Inventory{},
                  calyra_core::GameMode::Survival, calyra_entity::metadata::AbstractLiving{},
                  calyra_entity::metadata::Player{});
        platform::ecs::CommandQueue queue;
        platform::ecs::Commands commands(&queue, &app.world());
        platform::ecs::EntityCommands entity = commands.entity(e);
        insert_gameplay_state(entity);
        queue.apply(app.world());
        // Standing on the floor from the start.
        mut<calyra_entity::Physics>(e).on_ground = true;
        mut<calyra_entity::Physics>(e).last_on_ground = true;
        return e;
    }

    // One game tick as the network loop runs it: a pass with the tick, then
    // two without.
    void game_tick() {
        pass(true);
        pass();
        pass();
    }

    std::vector<sb::GameServerboundPacket> take_sent() {
        std::vector<sb::GameServerboundPacket> out;
        for (auto& [by, packet] : app.world().resource_mut<SentPackets>()->packets)
            out.push_back(std::move(packet));
        app.world().resource_mut<SentPackets>()->packets.clear();
        return out;
    }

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
inline std::vector<std::string_view> names(const std::vector<sb::GameServerboundPacket>& packets) {
    std::vector<std::string_view> out;
    for (const auto& p : packets) out.push_back(sb::kCaseNames[p.id()]);
    return out;
}

}  // namespace calyra_client::gameplay::testing
