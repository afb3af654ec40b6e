/*
 * Moves an entity's box by a wanted displacement one axis at a time, cutting each part back to
 * what the nearby shapes allow. move_entity first shortens the movement of a sneaking player at an
 * edge, resolves it, tries again from a raised position if it was blocked sideways, and then
 * writes position, collision flags, fall distance and velocity. collide_movement and no_collision
 * refill the same per-thread shape list, so one must finish reading it before the other starts.
 */
#include "calyra-physics/collision/movement.hpp"

#include "calyra-core/sine_table.hpp"
#include "calyra-physics/collision/gather.hpp"

#include <cmath>
#include <vector>

namespace calyra_physics::collision {

namespace {

constexpr double kEpsilon = 1e-7;

// The block shapes of the walk in progress. One per thread and reused, so
// that a tick in a steady state allocates nothing for them; no walk starts
// while another one's shapes are still in use.
std::vector<CollisionShape>& walk_shapes() {
    thread_local std::vector<CollisionShape> shapes;
    return shapes;
}

double length_sqr(const Vec3& v) {
    return v.x * v.x + v.y * v.y + v.z * v.z;
}
double horizontal_sqr(const Vec3& v) {
    return v.x * v.x + v.z * v.z;
}

// The shapes shorten the movement in turn, so the tightest limit wins. A rest under 1e-7 becomes
// exactly 0 before the next shape is tried, which ends the walk early.
double resolve_axis(Axis axis, double movement, const Aabb& box,
                    std::span<const CollisionShape> entity_shapes,
                    std::span<const CollisionShape> block_shapes) {
    for (const auto list : {entity_shapes, block_shapes}) {
        for (const CollisionShape& shape : list) {
            if (std::abs(movement) < kEpsilon) return 0;
            movement = collide_along_axis(shape, axis, box, movement);
        }
    }
    return movement;
}

// Turns the strafe and forward input by the yaw into a world direction and calls the collision
// minor when the actual move lies within 0.1396 radians (8 degrees) of it. With sine 0, cosine 1
// and forward input 1, a move of x 0.01, z 0.2 is about 0.05 off and passes; x 0.05, z 0.2 is
// about 0.245 off and does not. The early exits keep a zero length out of the division.
bool minor_horizontal_collision(const MoveContext& ctx, const Vec3& r) {
    const Physics& p = *ctx.physics;
    const float angle = ctx.y_rot * 0.017453292f;
    const double sn = double(table_sin(angle));
    const double cs = double(table_cos(angle));
    const double xi = double(p.strafe_input);
    const double zi = double(p.forward_input);
    const double j = r.x * r.x + r.z * r.z;
    if (j < double(1.0e-5f)) return false;
    const double g = xi * cs - zi * sn;
    const double h = xi * sn + zi * cs;
    const double i = g * g + h * h;
    if (i < double(1.0e-5f)) return false;
    return std::acos((r.x * g + r.z * h) / std::sqrt(j * i)) < double(0.13962634f);
}

// Shortens the horizontal movement of a sneaking player on the ground so
// that it keeps standing on something.
Vec3 back_off_from_edge(const MoveContext& ctx, Vec3 movement) {
    const Physics& p = *ctx.physics;
    if (!ctx.abilities || ctx.abilities->flying) return movement;
    if (!(movement.y <= 0)) return movement;
    if (!ctx.movement_state || !ctx.movement_state->sneak || !p.on_ground) return movement;
    const double s = double(float(ctx.attributes->step_height.value()));
    if (!(s > p.fall_distance)) return movement;
    const Aabb& b = p.bounding_box;
    // With step height 0.6 and 0.2 already fallen, 0.4 of reach is left. If nothing lies within
    // it, there is no footing to keep and the movement stays as it is.
    const Aabb below{b.min_x + kEpsilon,
                     b.min_y - (s - p.fall_distance) - kEpsilon,
                     b.min_z + kEpsilon,
                     b.max_x - kEpsilon,
                     b.min_y,
                     b.max_z - kEpsilon};
    if (no_collision(*ctx.world, ctx.entity, *ctx.boxes, below)) return movement;

    auto can_fall = [&](double ox, double oz) {
        const Aabb probe{b.min_x + ox + kEpsilon,
                         b.min_y - s - kEpsilon,
                         b.min_z + oz + kEpsilon,
                         b.max_x + ox - kEpsilon,
                         b.min_y,
                         b.max_z + oz - kEpsilon};
        return no_collision(*ctx.world, ctx.entity, *ctx.boxes, probe);
    };
    double dx = movement.x, dz = movement.z;
    const double sx = std::copysign(0.05, dx), sz = std::copysign(0.05, dz);
    // Pulls x back by 0.05 at a time until something lies below: 0.12 becomes 0.07, 0.02 and then
    // 0. Ending at 0 keeps the last step from reversing the direction.
    while (dx != 0 && can_fall(dx, 0)) {
        if (std::abs(dx) <= 0.05) {
            dx = 0;
            break;
        }
        dx -= sx;
    }
    while (dz != 0 && can_fall(0, dz)) {
        if (std::abs(dz) <= 0.05) {
            dz = 0;
            break;
        }
        dz -= sz;
    }
    // There can be footing after the x move alone and after the z move alone but not after both,
    // as at an outer corner, so the combined move is tested too.
    while (dx != 0 && dz != 0 && can_fall(dx, dz)) {
        dx = std::abs(dx) > 0.05 ? dx - sx : 0;
        dz = std::abs(dz) > 0.05 ? dz - sz : 0;
    }
    return {dx, movement.y, dz};
}

}  // namespace

float table_sin(float radians) {
    // 10430.378 is 65536 / (2 pi), so a full turn spans 65536 steps; the cosine adds a quarter of
    // that, 16384.
    return calyra_core::sine_table()[calyra_entity::sine_table_index(radians * 10430.378f)];
}
float table_cos(float radians) {
    return calyra_core::sine_table()[calyra_entity::sine_table_index(radians * 10430.378f +
                                                                     16384.0f)];
}

Aabb expand_towards(const Aabb& box, const Vec3& m) {
    Aabb r = box;
    if (m.x < 0)
        r.min_x += m.x;
    else if (m.x > 0)
        r.max_x += m.x;
    if (m.y < 0)
        r.min_y += m.y;
    else if (m.y > 0)
        r.max_y += m.y;
    if (m.z < 0)
        r.min_z += m.z;
    else if (m.z > 0)
        r.max_z += m.z;
    return r;
}

Aabb move_box(const Aabb& b, const Vec3& d) {
    return {b.min_x + d.x, b.min_y + d.y, b.min_z + d.z,
            b.max_x + d.x, b.max_y + d.y, b.max_z + d.z};
}

Vec3 collide_movement(const Vec3& movement, const Aabb& box, const BlockSource& world,
                      std::span<const CollisionShape> entity_shapes) {
    std::vector<CollisionShape>& block_shapes = walk_shapes();
    // One gather covers the whole swept box, so the list serves all three axes while b moves
    // between them.
    gather_block_shapes_into(world, expand_towards(box, movement), block_shapes);
    if (entity_shapes.empty() && block_shapes.empty()) return movement;

    Vec3 r{};
    Aabb b = box;
    if (movement.y != 0) {
        r.y = resolve_axis(Axis::Y, movement.y, b, entity_shapes, block_shapes);
        if (r.y != 0) b = move_box(b, {0, r.y, 0});
    }
    // The larger horizontal part goes first, and a tie takes x. b has already moved by the
    // resolved y, so a sideways move is tested at the new height.
    const bool z_first = std::abs(movement.x) < std::abs(movement.z);
    if (z_first && movement.z != 0) {
        r.z = resolve_axis(Axis::Z, movement.z, b, entity_shapes, block_shapes);
        if (r.z != 0) b = move_box(b, {0, 0, r.z});
    }
    if (movement.x != 0) {
        r.x = resolve_axis(Axis::X, movement.x, b, entity_shapes, block_shapes);
        if (r.x != 0) b = move_box(b, {r.x, 0, 0});
    }
    if (!z_first && movement.z != 0)
        r.z = resolve_axis(Axis::Z, movement.z, b, entity_shapes, block_shapes);
    return r;
}

bool no_collision(const WorldView& world, Entity self, const EntityBoxes& boxes, const Aabb& box) {
    std::vector<CollisionShape>& shapes = walk_shapes();
    gather_block_shapes_into(world.blocks, box, shapes);
    for (const CollisionShape& shape : shapes)
        if (!is_empty(shape)) return false;
    return entity_collisions::entity_collision_shapes(world.entities, box, self, boxes).empty();
}

void move_entity(MoveContext& ctx, Vec3 movement) {
    Physics& p = *ctx.physics;
    Vec3& position = *ctx.position;
    // A spectator passes through everything, and its on_ground, fall distance and velocity keep
    // their values.
    if (ctx.spectator) {
        position = position + movement;
        p.horizontal_collision = false;
        p.minor_horizontal_collision = false;
        p.vertical_collision = false;
        return;
    }
    movement = back_off_from_edge(ctx, movement);

    const Aabb box = p.bounding_box;
    const std::vector<CollisionShape> entity_shapes = entity_collisions::entity_collision_shapes(
        ctx.world->entities, expand_towards(box, movement), ctx.entity, *ctx.boxes);
    const BlockSource& blocks = ctx.world->blocks;
    Vec3 r = length_sqr(movement) == 0 ? movement
                                       : collide_movement(movement, box, blocks, entity_shapes);

    const bool blocked_down = r.y != movement.y && movement.y < 0;
    if ((p.on_ground || blocked_down) && (r.x != movement.x || r.z != movement.z)) {
        constexpr double step = 0.6;
        Vec3 a = collide_movement({movement.x, step, movement.z}, box, blocks, entity_shapes);
        // b is the rise that is free along the whole horizontal path. If something cuts it below
        // 0.6, crossing at that lower height can get farther than the try a, and the longer of the
        // two is kept.
        const Vec3 b = collide_movement(
            {0, step, 0}, expand_towards(box, {movement.x, 0, movement.z}), blocks, entity_shapes);
        if (b.y < step) {
            const Vec3 d = collide_movement({movement.x, 0, movement.z}, move_box(box, b), blocks,
                                            entity_shapes) +
                           b;
            if (horizontal_sqr(d) > horizontal_sqr(a)) a = d;
        }
        // The raised box is lowered again by the rise plus the original fall. At a slab 0.5 high
        // with movement.y -0.08 and a.y 0.6, the drop asks for -0.68 and gets -0.1, so r.y is 0.5.
        if (horizontal_sqr(a) > horizontal_sqr(r))
            r = a +
                collide_movement({0, movement.y - a.y, 0}, move_box(box, a), blocks, entity_shapes);
    }

    // A tiny rest of a mostly blocked move is dropped, while a tiny move that was hardly cut is
    // still applied.
    if (length_sqr(r) > 1e-7 || length_sqr(movement) - length_sqr(r) < 1e-7)
        position = position + r;

    const bool x_blocked = std::abs(r.x - movement.x) >= 1e-5;
    const bool z_blocked = std::abs(r.z - movement.z) >= 1e-5;
    p.horizontal_collision = x_blocked || z_blocked;
    p.minor_horizontal_collision = p.horizontal_collision && minor_horizontal_collision(ctx, r);
    p.vertical_collision = r.y != movement.y;
    p.last_on_ground = p.on_ground;
    // Ground is inferred from a downward move being cut short, so a move with y of 0 ends with
    // on_ground false.
    p.on_ground = p.vertical_collision && movement.y < 0;

    // r.y is negative here, so subtracting it adds the drop. The reset follows, so landing clears
    // this tick's part as well.
    if (r.y < 0 && !p.in_water) p.fall_distance -= double(float(r.y));
    if (p.on_ground) p.fall_distance = 0;

    if (p.horizontal_collision) {
        // The blocked axis alone loses its velocity, which lets the entity keep sliding along a
        // wall.
        if (!(std::abs(r.x - movement.x) < 1e-5)) p.velocity.x = 0;
        if (!(std::abs(r.z - movement.z) < 1e-5)) p.velocity.z = 0;
    }
    if (r.y != movement.y) p.velocity.y = 0;
}

}  // namespace calyra_physics::collision
