#pragma once
// A read-only look at the entities a client has loaded, by the server's id,
// for the client's owner (tests, tools) rather than for systems.

#include "calyra-core/position.hpp"
#include "platform/ecs/ecs.hpp"
#include "registries/generated/entity_kinds.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace calyra_client::entities {

struct SeenEntity {
    platform::ecs::Entity entity;
    registries::EntityKind kind{};
    calyra_core::Vec3 position;
    float y_rot = 0;
    float x_rot = 0;
    bool on_ground = false;
};

class EntityView {
public:
    EntityView() = default;
    EntityView(const platform::ecs::World& world, platform::ecs::Entity client)
        : world_(&world), client_(client) {}

    // The entity the client knows under the id, when it has a place in the
    // world; the client's own entity is not among them.
    std::optional<SeenEntity> find(std::int32_t id) const;
    // How many entities other than the client's own it knows.
    std::size_t size() const;

private:
    const platform::ecs::World* world_ = nullptr;
    platform::ecs::Entity client_ = platform::ecs::placeholder_entity;
};

}  // namespace calyra_client::entities
