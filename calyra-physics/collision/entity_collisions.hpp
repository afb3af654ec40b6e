#pragma once
// Collision with other entities: the boxes of boats and shulkers near a
// moving box, taken from a copy of each entity's box that the update
// schedule refreshes between game ticks.

#include "calyra-entity/physics.hpp"
#include "calyra-physics/collision/shape.hpp"
#include "calyra-world/world.hpp"
#include "platform/ecs/ecs.hpp"

#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace calyra_physics::collision::entity_collisions {

using platform::ecs::Entity;

struct LastBoundingBox {
    Aabb box;
    friend bool operator==(const LastBoundingBox&, const LastBoundingBox&) = default;
};

using EntitiesByChunk =
    std::unordered_map<calyra_world::ChunkPos, calyra_world::EntitySet, calyra_world::ChunkPosHash>;

// What the collision search asks of the store about the entities it finds.
class EntityBoxes {
public:
    virtual ~EntityBoxes() = default;
    // The entity counts for collision (a boat or a shulker).
    virtual bool collidable(Entity entity) const = 0;
    // Its last box; none when it has vanished or has no box yet.
    virtual std::optional<Aabb> last_box(Entity entity) const = 0;
};

// The same asked of a pair of store queries.
template <class BoxQuery, class CollidableQuery>
class QueryEntityBoxes final : public EntityBoxes {
public:
    QueryEntityBoxes(const BoxQuery& boxes, const CollidableQuery& collidable)
        : boxes_(boxes), collidable_(collidable) {}
    bool collidable(Entity entity) const override { return collidable_.contains(entity); }
    std::optional<Aabb> last_box(Entity entity) const override {
        auto found = boxes_.get(entity);
        if (!found) return std::nullopt;
        return (*found).box;
    }

private:
    const BoxQuery& boxes_;
    const CollidableQuery& collidable_;
};

std::vector<std::pair<Entity, Aabb>> collect_entity_collision_boxes(const EntitiesByChunk* index,
                                                                    const Aabb& box, Entity self,
                                                                    const EntityBoxes& boxes);
std::vector<CollisionShape> entity_collision_shapes(const EntitiesByChunk* index, const Aabb& box,
                                                    Entity self, const EntityBoxes& boxes);

void update_last_bounding_box(
    platform::ecs::Query<Entity, platform::ecs::Opt<platform::ecs::Mut<LastBoundingBox>>,
                         const calyra_entity::Physics&,
                         platform::ecs::Changed<calyra_entity::Physics>>
        q,
    platform::ecs::Commands commands);

}  // namespace calyra_physics::collision::entity_collisions
