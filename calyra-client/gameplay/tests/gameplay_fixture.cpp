/*
 * Sets up the store for the gameplay tests and collects what the player sends. The constructor
 * adds the core plugins, then the test's own, then the world and the player. Packets sent by
 * systems reach record_sent_packet, gather in SentPackets and stay there until take_sent empties
 * it.
 */
#include "calyra-client/gameplay/tests/gameplay_fixture.hpp"

namespace calyra_client::gameplay::testing {

void record_sent_packet(platform::ecs::On<SendGamePacketEvent> event, ResMut<SentPackets> sent) {
    sent->packets.emplace_back(event->sent_by, event->packet);
}

void GameplayFixture::add_core_plugins() {
    app.insert_resource(SentPackets{});
    app.add_observer(platform::ecs::sys<&record_sent_packet>);
    app.add_plugins(calyra_physics::PhysicsPlugin{});
}

void GameplayFixture::load_floor_and_player() {
    // Nine columns, so the player in the middle one has loaded neighbours on every side.
    for (int x = -1; x <= 1; ++x)
        for (int z = -1; z <= 1; ++z) load({x, z});
    player = spawn_player(Vec3{8.5, 16, 8.5});
}

Entity GameplayFixture::spawn_player(Vec3 at, std::int32_t id) {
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
    // Applied at once, so the play-state components exist before the caller or the first pass
    // touches them.
    queue.apply(app.world());
    // Standing on the floor from the start.
    mut<calyra_entity::Physics>(e).on_ground = true;
    // Both flags agree, so the first tick sees no landing.
    mut<calyra_entity::Physics>(e).last_on_ground = true;
    return e;
}

std::vector<sb::GameServerboundPacket> GameplayFixture::take_sent() {
    std::vector<sb::GameServerboundPacket> out;
    for (auto& [by, packet] : app.world().resource_mut<SentPackets>()->packets)
        out.push_back(std::move(packet));
    // The packets were moved from, so the emptied entries must go before the next call.
    app.world().resource_mut<SentPackets>()->packets.clear();
    return out;
}

std::vector<std::string_view> names(const std::vector<sb::GameServerboundPacket>& packets) {
    std::vector<std::string_view> out;
    for (const auto& p : packets) out.push_back(sb::kCaseNames[p.id()]);
    return out;
}

}  // namespace calyra_client::gameplay::testing
