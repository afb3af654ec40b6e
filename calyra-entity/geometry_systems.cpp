/*
 * Keeps the components derived from an entity's pose, kind, position, rotation and health up to
 * date. A change of kind or pose sets new dimensions, and new dimensions or a new position move
 * the bounding box. Crouching, look direction and death are handled on their own.
 */
#include "calyra-entity/plugin.hpp"

#include "platform/log/log.hpp"

#include <cmath>

namespace calyra_entity::plugin {

namespace {

constexpr std::string_view kLogTarget = "calyra_entity::plugin";

}  // namespace

void update_crouching(
    Query<Mut<Crouching>, const data::Pose&, With<metadata::Player>, Without<LocalEntity>> q) {
    for (auto [crouching, pose] : q) {
        const bool value = pose == data::Pose::Crouching;
        // Written only when it differs, so an unchanged value is not assigned again.
        if (crouching.get().value != value) crouching->value = value;
    }
}

// An entity without a pose is measured as Standing.
void update_dimensions(
    Query<Mut<EntityDimensions>, const EntityKindComponent&, Opt<const data::Pose&>,
          Or<Changed<EntityKindComponent>, Changed<data::Pose>>>
        q) {
    for (auto [dimensions, kind, pose] : q)
        *dimensions = dimensions_in_pose(kind.kind, pose ? *pose : data::Pose::Standing);
}

void update_bounding_box(Query<Mut<Physics>, const Position&, const EntityDimensions&,
                               Or<Changed<Position>, Changed<EntityDimensions>>>
                             q) {
    // An entity skipped for its position keeps the box it had.
    for (auto [physics, position, dimensions] : q) {
        // A position that is not finite never reaches the box.
        if (!std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(position.z))
            continue;
        physics->bounding_box = bounding_box_at(position, dimensions);
    }
}

void clamp_look_direction(Query<Mut<LookDirection>> q) {
    for (Mut<LookDirection> look : q) {
        LookDirection& l = *look;
        // A rotation that is not a number never reaches the look direction.
        l.y_rot = finite_or_zero(l.y_rot);
        // Infinities clamp to 90 or -90. NaN needs its own test: every comparison with it is
        // false, so max would return -90 instead of 0.
        l.x_rot = std::isnan(l.x_rot) ? 0.0f : std::min(90.0f, std::max(-90.0f, l.x_rot));
    }
}

void debug_new_entity(Query<Entity, Has<LocalEntity>, Added<MinecraftEntityId>> q) {
    for (auto [entity, local] : q) {
        if (local)
            QLOG_DEBUG(kLogTarget, "new local entity: {}", entity);
        else
            QLOG_DEBUG(kLogTarget, "new entity: {}", entity);
    }
}

void add_dead(Query<Entity, const metadata::Health&, Changed<metadata::Health>> q,
              Commands commands) {
    for (auto [entity, health] : q)
        if (health.value <= 0.0f) commands.entity(entity).insert(components::Dead{});
}

namespace detail {

void add_geometry_systems(platform::ecs::App& app) {
    using platform::ecs::chain;
    using platform::ecs::sys;
    using platform::ecs::systems;
    // The chain puts dimensions before the box, which reads them, so a new pose reaches the box in
    // the same run.
    app.add_systems(
        platform::ecs::Update,
        systems(sys<&debug_new_entity>, sys<&add_dead>, sys<&clamp_look_direction>,
                chain(sys<&update_dimensions>, sys<&update_bounding_box>), sys<&update_crouching>));
    // The same pair also runs each game tick, in a named set that other systems can be ordered
    // against.
    app.add_systems(GameTick, chain(sys<&update_dimensions>, sys<&update_bounding_box>)
                                  .in_set(EntityGeometryUpdateSystems{}));
}

}  // namespace detail
}  // namespace calyra_entity::plugin
