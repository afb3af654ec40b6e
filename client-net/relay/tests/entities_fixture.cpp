/*
 * Runs the relay's actor and entity reports in a small ECS app and collects what they send. The
 * constructor moves the net half of a channel pair into the relay and keeps the game half; tests
 * then spawn or change components and call run(), which executes the schedule once and empties
 * that half's event queue. The actor report is chained before the entity report, so actor events
 * lead a batch. tags() condenses a batch into a string that tests compare.
 */
#include "client-net/relay/tests/entities_fixture.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>

namespace client_net::relay::testing {

// "A3 U5 M5 R7": one letter per message (Added, Updated, Moved, Removed for
// entities; a, u, r for actors) and its id.
std::string tags(const std::vector<NetEvent>& events) {
    std::string out;
    for (const auto& e : events) {
        if (!out.empty()) out += ' ';
        std::visit(
            [&](const auto& m) {
                using T = std::decay_t<decltype(m)>;
                // A message outside the seven types listed here becomes "?", so an unexpected
                // event spoils the comparison instead of going unnoticed.
                if constexpr (std::is_same_v<T, net_event::EntityAdded>)
                    out += fmt::format("A{}", m.id);
                else if constexpr (std::is_same_v<T, net_event::EntityUpdated>)
                    out += fmt::format("U{}", m.id);
                else if constexpr (std::is_same_v<T, net_event::EntityMoved>)
                    out += fmt::format("M{}", m.id);
                else if constexpr (std::is_same_v<T, net_event::EntityRemoved>)
                    out += fmt::format("R{}", m.id);
                else if constexpr (std::is_same_v<T, net_event::ActorAdded>)
                    out += fmt::format("a{}", m.id);
                else if constexpr (std::is_same_v<T, net_event::ActorUpdated>)
                    out += fmt::format("u{}", m.id);
                else if constexpr (std::is_same_v<T, net_event::ActorRemoved>)
                    out += fmt::format("r{}", m.id);
                else
                    out += "?";
            },
            e);
    }
    return out;
}

EntityStore::EntityStore() {
    auto [tx, rx] = platform::rt::channel<std::string>();
    auto in = std::make_shared<platform::rt::Receiver<std::string>>(std::move(rx));
    ConsoleChannels console{std::move(tx), std::make_shared<std::mutex>(), in};
    app.add_plugins(make_relay(std::move(ends.first), 10, std::move(console), std::nullopt));
    // The reports stay silent while world_info is unset, so a store without this line would yield
    // no events.
    relay().world_info = WorldInfo{"minecraft:overworld", -64, 384};
    app.add_systems(Reports, platform::ecs::chain(relay_system<&report_actors>(),
                                                  relay_system<&report_entities>()));
}

EntityStore::~EntityStore() = default;

Relay& EntityStore::relay() {
    return *app.world().resource_mut<Relay>();
}

std::vector<NetEvent> EntityStore::run() {
    app.world().run_schedule(Reports);
    // Draining to empty keeps one run's events out of the next result.
    std::vector<NetEvent> out;
    while (auto e = ends.second.events.try_take()) out.push_back(std::move(*e));
    return out;
}

platform::ecs::Entity EntityStore::base(std::int32_t id, registries::EntityKind kind) {
    calyra_buf::Uuid uuid;
    // The id is cut to its low 8 bits: 4 gives a last byte of 4, and so would 260. Tests that
    // compare UUIDs need ids below 256.
    uuid.bytes[15] = static_cast<std::uint8_t>(id);
    return app.world().spawn(
        calyra_entity::MinecraftEntityId{id}, calyra_entity::EntityKindComponent{kind},
        calyra_entity::EntityUuid{uuid}, calyra_entity::Position{{1.5, 64, -2.5}},
        calyra_entity::LookDirection{10, 20});
}

platform::ecs::Entity EntityStore::player(std::int32_t id, std::string name, bool invisible) {
    calyra_core::GameProfile profile;
    // The profile's UUID holds the id in its first byte, the entity's own in its last, so for ids
    // 1 to 255 the two differ.
    profile.uuid.bytes[0] = static_cast<std::uint8_t>(id);
    profile.name = std::move(name);
    return entity(id, registries::EntityKind::Player, md::Player{}, md::Invisible{invisible},
                  calyra_entity::data::Pose::Standing,
                  calyra_client::GameProfileComponent{std::move(profile)});
}

EntityLook EntityStore::added_look() {
    // Uses up a whole run: the first EntityAdded supplies the look and the other events are
    // dropped. Without one, a non-fatal failure is recorded and the caller goes on with a default
    // look.
    auto events = run();
    for (auto& e : events)
        if (auto* a = std::get_if<net_event::EntityAdded>(&e)) return std::move(a->look);
    ADD_FAILURE() << "no entity added: " << tags(events);
    return {};
}

}  // namespace client_net::relay::testing
