/*
 * Finds what the local player looks at by casting a ray from the eye, first against blocks and
 * then against entity boxes. The block result shortens the entity search, and the nearer of the
 * two is then checked against its own interaction range. Whatever is out of range becomes a block
 * miss, so there is a result in each case. pick does the geometry and learns about entities only
 * through PickTargets, which pick_targets builds from queries; update_hit_result_component runs it
 * for each local player and stores the result.
 */
#include "calyra-client/plugins/interact/pick.hpp"

#include "calyra-physics/collision/clip.hpp"
#include "calyra-physics/collision/entity_collisions.hpp"
#include "calyra-physics/collision/world_blocks.hpp"

#include <cmath>

namespace calyra_client::plugins::interact::pick {

namespace {

// A server may state any interaction range; the ray walk is cell by cell,
// so a wild value is cut to a length that keeps one pass short.
constexpr double kMaxReach = 512.0;

double distance_sqr(const Vec3& a, const Vec3& b) {
    const Vec3 d = a - b;
    return d.x * d.x + d.y * d.y + d.z * d.z;
}

// The lower faces belong to the box and the upper ones do not: a box from 0 to 1 holds 0 but not
// 1.
bool contains(const Aabb& box, const Vec3& p) {
    return box.min_x <= p.x && p.x < box.max_x && box.min_y <= p.y && p.y < box.max_y &&
           box.min_z <= p.z && p.z < box.max_z;
}

// The player's box swept along the view: each side grows where the view
// points.
Aabb sweep(const Aabb& box, const Vec3& by) {
    Aabb out = box;
    (by.x < 0 ? out.min_x : out.max_x) += by.x;
    (by.y < 0 ? out.min_y : out.max_y) += by.y;
    (by.z < 0 ? out.min_z : out.max_z) += by.z;
    // One block of margin on each side. With x from 0 to 0.6 and a sweep of -4, the box ends up
    // from -5 to 1.6. This only adds candidates, as pick still tests each box against the ray.
    out.min_x -= 1;
    out.min_y -= 1;
    out.min_z -= 1;
    out.max_x += 1;
    out.max_y += 1;
    out.max_z += 1;
    return out;
}

// Lets the box collector read entity boxes through PickTargets.
class TargetBoxes final : public calyra_physics::collision::entity_collisions::EntityBoxes {
public:
    explicit TargetBoxes(const PickTargets& targets) : targets_(targets) {}
    // Pickability is asked only of the entities whose boxes meet the
    // search box, after the collection.
    bool collidable(Entity) const override { return true; }
    std::optional<Aabb> last_box(Entity entity) const override {
        return targets_.bounding_box(entity);
    }

private:
    // Held by reference, so the targets must outlive this object.
    const PickTargets& targets_;
};

}  // namespace

// A miss still carries a position, a block and a direction, so code that needs a real hit must
// look at the `miss` flag.
BlockHitResult block_miss(const Vec3& eye, const Vec3& location) {
    BlockHitResult miss;
    miss.location = location;
    miss.direction = calyra_physics::collision::nearest_direction(location - eye);
    miss.block_pos = calyra_entity::block_pos_of(location);
    miss.miss = true;
    miss.inside = false;
    miss.world_border = false;
    return miss;
}

HitResult pick(Entity self, const Aabb& bounding_box, const calyra_world::SharedWorld& world,
               const PickTargets& targets, const calyra_entity::LookDirection& look,
               const Vec3& eye, double entity_range, double block_range) {
    const Vec3 view = calyra_entity::look_direction_vector(look.y_rot, look.x_rot);
    // The ray has to cover the longer range: 4.5 for blocks and 3 for entities gives 4.5. A NaN
    // block range falls back to the entity range.
    double reach = std::isnan(block_range)       ? entity_range
                   : block_range >= entity_range ? block_range
                                                 : entity_range;
    // Written as a negation so that NaN, for which each comparison is false, becomes 0 along with
    // negative values.
    if (!(reach > 0)) reach = 0;
    reach = std::min(reach, kMaxReach);
    const Vec3 end = eye + view * reach;

    const calyra_physics::collision::ChunkStoreBlocks blocks(*world.chunk_store);
    const BlockHitResult block_hit = calyra_physics::collision::world_clip(
        blocks, {eye, end, calyra_physics::collision::ClipShapeMode::Outline,
                 calyra_physics::collision::ClipFluidMode::SourcesOnly});
    const double block_distance_sqr = distance_sqr(eye, block_hit.location);

    // Entities behind the block that was hit cannot be chosen, so the search ends there; without a
    // hit it covers the full reach.
    const double search = block_hit.miss ? reach : std::sqrt(block_distance_sqr);
    double best_sqr = search * search;
    const Vec3 ray = view * search;
    const TargetBoxes boxes(targets);
    std::optional<EntityHitResult> best;
    for (const auto& [entity, box] :
         calyra_physics::collision::entity_collisions::collect_entity_collision_boxes(
             &world.entities_by_chunk, sweep(bounding_box, ray), self, boxes)) {
        if (!targets.pickable(entity)) continue;
        // With the eye inside a box there is no entry point to compute, so the hit is placed at
        // the eye, at distance 0.
        if (contains(box, eye)) {
            if (best_sqr >= 0) {
                best = EntityHitResult{entity, eye};
                best_sqr = 0;
            }
            continue;
        }
        double fraction = 1.0;
        if (!calyra_core::clip_aabb(box, eye, ray, fraction, std::nullopt)) continue;
        // The fraction is measured along the shortened ray: for a ray 4 long, 0.5 puts the point 2
        // away from the eye.
        const Vec3 at = eye + ray * fraction;
        const double d = distance_sqr(eye, at);
        if (best_sqr == 0 || best_sqr > d) {
            best = EntityHitResult{entity, at};
            best_sqr = d;
        }
    }

    if (best && block_distance_sqr > distance_sqr(eye, best->location)) {
        // An entity nearer than the block hides it even when out of range. With an entity range of
        // 3, an entity at 3.5 and a block at 4, the result is a miss at 3.5, not the block.
        if (distance_sqr(eye, best->location) < entity_range * entity_range) return *best;
        return block_miss(eye, best->location);
    }
    // The ray may have been longer than the block range because of the entity range, so the block
    // is measured against its own limit.
    if (block_distance_sqr < block_range * block_range) return block_hit;
    return block_miss(eye, block_hit.location);
}

// Both functions hold references to the queries passed in, so the result must not be used after
// those queries are gone.
PickTargets pick_targets(const PickableQuery& pickable, const EntityBoxQuery& boxes) {
    PickTargets targets;
    targets.pickable = [&pickable](Entity e) {
        auto row = pickable.get(e);
        if (!row) return false;
        auto [tnt, falling, minecart, boat, living, armor_stand, crystal, interaction, bullet,
              arrow, marker, in_ground, dead] = *row;
        // Armour stands and arrows are decided before the general test, so a marker stand is
        // refused even if it also counts as living. Dead matters only for the last group.
        if (armor_stand) return !(marker && marker->value);
        if (arrow) return !(in_ground && in_ground->value);
        if (crystal || interaction || bullet) return true;
        return (tnt || falling || minecart || boat || living) && !dead;
    };
    targets.bounding_box = [&boxes](Entity e) -> std::optional<Aabb> {
        auto row = boxes.get(e);
        if (!row) return std::nullopt;
        return (*row).bounding_box;
    };
    return targets;
}

void update_hit_result_component(
    Query<Entity, const calyra_entity::Position&, const calyra_entity::EntityDimensions&,
          const calyra_entity::LookDirection&, const WorldName&, const calyra_entity::Physics&,
          const calyra_entity::Attributes&, Opt<Mut<HitResultComponent>>,
          With<calyra_entity::LocalEntity>>
        q,
    Res<Worlds> worlds, PickableQuery pickable, EntityBoxQuery boxes, Commands commands) {
    const PickTargets targets = pick_targets(pickable, boxes);
    for (auto [entity, position, dimensions, look, name, physics, attributes, hit] : q) {
        const double block_range = attributes.block_interaction_range.value();
        const double entity_range = attributes.entity_interaction_range.value();
        const Vec3 eye{position.x, position.y + double(dimensions.eye_height), position.z};
        const calyra_world::SharedWorldRef world = calyra_world::worlds_get(*worlds, name);
        // Without a world the previous hit result is left in place.
        if (!world) continue;
        // The lambda ends the read guard's life before the result is stored.
        HitResult result = [&] {
            const auto guard = world->read();
            return pick(entity, physics.bounding_box, *guard, targets, look, eye, entity_range,
                        block_range);
        }();
        // An existing component is overwritten at once; a first one goes through commands and
        // appears when those are applied.
        if (hit)
            (*hit)->value = std::move(result);
        else
            commands.entity(entity).insert(HitResultComponent{std::move(result)});
    }
}

}  // namespace calyra_client::plugins::interact::pick
