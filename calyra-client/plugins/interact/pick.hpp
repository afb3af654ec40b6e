/*
 * Describes the result of the player's view ray and the pieces used to compute it. A HitResult
 * holds either a block hit, which may be a miss, or an entity hit, and HitResultComponent keeps
 * the latest one on the player. pick works from plain values and two callbacks, while pick_targets
 * and update_hit_result_component connect it to the entity store.
 */
#pragma once
// What the local player looks at: a block face or an entity within reach,
// recomputed from the view ray on every pass.

#include "calyra-client/gameplay/common.hpp"
#include "calyra-entity/metadata/generated/components.hpp"
#include "calyra-entity/plugin.hpp"

#include <functional>
#include <variant>

namespace calyra_client::plugins::interact::pick {

using namespace calyra_client::gameplay;
using calyra_core::BlockHitResult;

struct EntityHitResult {
    Entity entity;
    // The point where the ray enters the entity's box, or the eye itself when the eye is inside
    // the box.
    Vec3 location;
    friend bool operator==(const EntityHitResult&, const EntityHitResult&) = default;
};

using HitResult = std::variant<BlockHitResult, EntityHitResult>;

// Holds a block miss, not an empty value, when nothing is in reach.
struct HitResultComponent {
    HitResult value;

    // Misses are returned too; the result is null only when an entity is held. The pointer refers
    // into `value`.
    const BlockHitResult* block() const { return std::get_if<BlockHitResult>(&value); }
    const EntityHitResult* entity() const { return std::get_if<EntityHitResult>(&value); }
    // A block hit that is not a miss.
    const BlockHitResult* block_looked_at() const {
        // Null both for an entity and for a miss, so a non-null result is a block within reach.
        const BlockHitResult* b = block();
        return b && !b->miss ? b : nullptr;
    }
    friend bool operator==(const HitResultComponent&, const HitResultComponent&) = default;
};

// A block miss at `location` as seen from `eye`.
BlockHitResult block_miss(const Vec3& eye, const Vec3& location);

// Answers whether an entity may be picked, and its box.
struct PickTargets {
    // Both functions must be set before pick is called, since calling an empty std::function
    // throws.
    std::function<bool(Entity)> pickable;
    std::function<std::optional<Aabb>(Entity)> bounding_box;
};

// The ray starts at `eye`, while `bounding_box` is swept along it to gather candidate entities.
// The two ranges are applied separately at the end.
HitResult pick(Entity self, const Aabb& bounding_box, const calyra_world::SharedWorld& world,
               const PickTargets& targets, const calyra_entity::LookDirection& look,
               const Vec3& eye, double entity_range, double block_range);

using PickableQuery = Query<platform::ecs::Has<calyra_entity::metadata::Tnt>,
                            platform::ecs::Has<calyra_entity::metadata::FallingBlock>,
                            platform::ecs::Has<calyra_entity::metadata::AbstractMinecart>,
                            platform::ecs::Has<calyra_entity::metadata::AbstractBoat>,
                            platform::ecs::Has<calyra_entity::metadata::AbstractLiving>,
                            platform::ecs::Has<calyra_entity::metadata::ArmorStand>,
                            platform::ecs::Has<calyra_entity::metadata::EndCrystal>,
                            platform::ecs::Has<calyra_entity::metadata::Interaction>,
                            platform::ecs::Has<calyra_entity::metadata::ShulkerBullet>,
                            platform::ecs::Has<calyra_entity::metadata::AbstractArrow>,
                            Opt<const calyra_entity::metadata::ArmorStandMarker&>,
                            Opt<const calyra_entity::metadata::InGround&>,
                            platform::ecs::Has<calyra_entity::plugin::components::Dead>>;
using EntityBoxQuery = Query<const calyra_entity::Physics&>;

// The queries must outlive the returned targets, which refer to them.
PickTargets pick_targets(const PickableQuery& pickable, const EntityBoxQuery& boxes);

void update_hit_result_component(
    Query<Entity, const calyra_entity::Position&, const calyra_entity::EntityDimensions&,
          const calyra_entity::LookDirection&, const WorldName&, const calyra_entity::Physics&,
          const calyra_entity::Attributes&, Opt<Mut<HitResultComponent>>,
          With<calyra_entity::LocalEntity>>
        q,
    Res<Worlds> worlds, PickableQuery pickable, EntityBoxQuery boxes, Commands commands);

}  // namespace calyra_client::plugins::interact::pick

namespace calyra_client::plugins::interact {
using pick::HitResultComponent;
}  // namespace calyra_client::plugins::interact
