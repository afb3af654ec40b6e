/*
 * Finds the other entities that a box may collide with and turns their boxes into shapes. The
 * chunk index narrows the search to nearby columns, and EntityBoxes then decides which entities
 * count and supplies their last box. Those boxes are the copies that update_last_bounding_box
 * takes from Physics, so a collidable entity without a copy yet is logged and left out.
 */
#include "calyra-physics/collision/entity_collisions.hpp"

#include "platform/base/numeric.hpp"
#include "platform/log/log.hpp"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace calyra_physics::collision::entity_collisions {

namespace {

constexpr const char* kLogTarget = "calyra_physics::collision::entity_collisions";

// The same entity is found again on every tick until it gets its box; one
// line says it.
void report_missing_box(Entity entity) {
    static std::mutex mutex;
    static std::unordered_set<Entity> reported;
    {
        // The lock guards only the set and is released before the line is logged. Entities are not
        // removed from the set, so each is reported once per process.
        const std::lock_guard lock(mutex);
        if (!reported.insert(entity).second) return;
    }
    QLOG_ERROR(kLogTarget,
               "Entity {} (found from for_entities_in_chunks_colliding_with) is missing required "
               "components.",
               entity);
}

// Strict on every side: boxes that merely share a face do not overlap.
bool overlaps(const Aabb& a, const Aabb& b) {
    return a.min_x < b.max_x && a.max_x > b.min_x && a.min_y < b.max_y && a.max_y > b.min_y &&
           a.min_z < b.max_z && a.max_z > b.min_z;
}

// The shift divides by 16 and rounds down, so block -1 falls in chunk -1, not 0. The 64-bit result
// keeps the column counts below from overflowing.
std::int64_t chunk_coordinate(double v) {
    return std::int64_t{platform::saturating_floor<std::int32_t>(v) >> 4};
}

}  // namespace

std::vector<std::pair<Entity, Aabb>> collect_entity_collision_boxes(const EntitiesByChunk* index,
                                                                    const Aabb& box, Entity self,
                                                                    const EntityBoxes& boxes) {
    std::vector<std::pair<Entity, Aabb>> out;
    // The margin of two blocks catches entities filed under a neighbouring column whose box
    // reaches into this one. A box from x 17 to 17.6 is searched from 15 to 19.6, which is chunks
    // 0 and 1.
    const std::int64_t x0 = chunk_coordinate(box.min_x - 2), x1 = chunk_coordinate(box.max_x + 2);
    const std::int64_t z0 = chunk_coordinate(box.min_z - 2), z1 = chunk_coordinate(box.max_z + 2);
    if (x0 > x1 || z0 > z1 || !index || index->empty()) return out;

    auto visit = [&](const calyra_world::EntitySet& entities) {
        for (const Entity e : entities) {
            // Tested before the box is looked up, so a missing box is reported only for entities
            // that count for collision.
            if (e == self || !boxes.collidable(e)) continue;
            const std::optional<Aabb> found = boxes.last_box(e);
            if (!found) {
                report_missing_box(e);
                continue;
            }
            if (overlaps(*found, box)) out.emplace_back(e, *found);
        }
    };
    // A box from a wild position may span more columns than the index
    // holds; then the index is walked instead, in the same column order.
    const std::uint64_t area = std::uint64_t(x1 - x0 + 1) * std::uint64_t(z1 - z0 + 1);
    if (area > index->size()) {
        std::vector<std::pair<calyra_world::ChunkPos, const calyra_world::EntitySet*>> columns;
        for (const auto& [pos, entities] : *index)
            if (pos.x >= x0 && pos.x <= x1 && pos.z >= z0 && pos.z <= z1)
                columns.emplace_back(pos, &entities);
        // The map's own iteration order is unspecified; sorting makes the result order independent
        // of which branch ran.
        std::sort(columns.begin(), columns.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& [pos, entities] : columns) visit(*entities);
        return out;
    }
    for (std::int64_t x = x0; x <= x1; ++x) {
        for (std::int64_t z = z0; z <= z1; ++z) {
            const auto it = index->find(calyra_world::ChunkPos{std::int32_t(x), std::int32_t(z)});
            if (it != index->end()) visit(it->second);
        }
    }
    return out;
}

std::vector<CollisionShape> entity_collision_shapes(const EntitiesByChunk* index, const Aabb& box,
                                                    Entity self, const EntityBoxes& boxes) {
    std::vector<CollisionShape> out;
    const double mean =
        ((box.max_x - box.min_x) + (box.max_y - box.min_y) + (box.max_z - box.min_z)) / 3;
    if (mean < 1e-7) return out;
    // Growing the box makes entities that just touch it pass the strict overlap test.
    const Aabb grown{box.min_x - 1e-7, box.min_y - 1e-7, box.min_z - 1e-7,
                     box.max_x + 1e-7, box.max_y + 1e-7, box.max_z + 1e-7};
    for (const auto& [entity, found] : collect_entity_collision_boxes(index, grown, self, boxes))
        out.push_back(shape_from_box(found));
    return out;
}

void update_last_bounding_box(
    platform::ecs::Query<Entity, platform::ecs::Opt<platform::ecs::Mut<LastBoundingBox>>,
                         const calyra_entity::Physics&,
                         platform::ecs::Changed<calyra_entity::Physics>>
        q,
    platform::ecs::Commands commands) {
    // Visits only entities whose Physics changed; the others keep the copy they have. An entity
    // seen for the first time has no component to write to, so one is inserted through the
    // commands.
    for (auto [entity, last, physics] : q) {
        if (last)
            (*last)->box = physics.bounding_box;
        else
            commands.entity(entity).insert(LastBoundingBox{physics.bounding_box});
    }
}

}  // namespace calyra_physics::collision::entity_collisions
