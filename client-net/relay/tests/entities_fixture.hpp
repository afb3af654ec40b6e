#pragma once
// A store with the relay and the entity and actor reports in a schedule of
// their own: entities go in with the components the reports read, and the
// events for the game thread come out.

#include "client-net/relay/actors.hpp"
#include "client-net/relay/entities.hpp"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace client_net::relay::testing {

// The schedule the reports run in.
inline constexpr platform::ecs::ScheduleLabel Reports{"Reports"};

// "A3 U5 M5 R7": one letter per message (Added, Updated, Moved, Removed for
// entities; a, u, r for actors) and its id.
std::string tags(const std::vector<NetEvent>& events);

struct EntityStore {
    std::pair<NetEnds, GameEnds> ends = make_net_game_channels();
    platform::ecs::App app;

    // Out of line, in the test target's own source: the store and the
    // relay are compiled once for all its test files.
    EntityStore();
    ~EntityStore();

    Relay& relay();
    template <class T>
    T& mut(platform::ecs::Entity e) {
        return **app.world().get_mut<T>(e);
    }

    // One run of the reports; the events the game thread receives.
    std::vector<NetEvent> run();

    template <class... Cs>
    platform::ecs::Entity entity(std::int32_t id, registries::EntityKind kind, Cs... extra) {
        const platform::ecs::Entity e = base(id, kind);
        // One insert per component rather than one spawn per combination
        // keeps the instantiations, and the tests' build, small.
        (app.world().insert(e, std::move(extra)), ...);
        return e;
    }
    platform::ecs::Entity base(std::int32_t id, registries::EntityKind kind);
    platform::ecs::Entity player(std::int32_t id, std::string name, bool invisible = false);

    // The look of the one entity added by the next run.
    EntityLook added_look();
};

}  // namespace client_net::relay::testing
