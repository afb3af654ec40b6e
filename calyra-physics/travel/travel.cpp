/*
 * Advances each matched local entity by one tick. The system fills a MoveContext, travel_entity
 * works out gravity and picks water, lava, gliding or air, and the chosen step moves the entity
 * through move_entity. The steps share state through the context, whose physics and position are
 * pointers, so a helper sees what the one before it wrote. Gravity must therefore be set before a
 * step runs, and the starting height and vertical speed are saved before the move.
 */
#include "calyra-physics/travel/travel.hpp"

#include "blocks/block_definition.hpp"
#include "calyra-physics/collision/world_blocks.hpp"
#include "calyra-world/shared_world.hpp"
#include "platform/base/numeric.hpp"
#include "registries/generated/block_kinds.hpp"
#include "registries/generated/mob_effects.hpp"

#include <algorithm>
#include <cmath>

namespace calyra_physics::travel {

namespace {

using calyra_core::BlockPos;
using calyra_core::Vec3;
using calyra_entity::Physics;
using collision::move_entity;

Vec3 input_of(const Physics& p) {
    return {double(p.strafe_input), double(p.vertical_input), double(p.forward_input)};
}

std::optional<blocks::BlockState> feet_state(const MoveContext& ctx) {
    return ctx.world->blocks.block_state(calyra_entity::block_pos_of(*ctx.position));
}
// Looks up the block at the position held at the time of the call, so the answer can differ before
// and after move_entity. An unreadable block matches no kind.
bool feet_kind_is(const MoveContext& ctx, registries::BlockKind kind) {
    const auto state = feet_state(ctx);
    return state && blocks::block_state_kind(*state) == kind;
}

// Amplifier 0 still gives a filled optional, so callers test for presence and not for a nonzero
// number.
std::optional<std::int32_t> effect(const MoveContext& ctx, registries::MobEffect e) {
    if (!ctx.effects) return std::nullopt;
    return ctx.effects->amplifier(e);
}

// Adds input to the velocity, moves, and returns the velocity left after collisions; gravity and
// drag are the caller's to apply.
Vec3 move_with_input(MoveContext& ctx, float friction) {
    Physics& p = *ctx.physics;
    float s;
    if (!p.on_ground) {
        if (ctx.abilities && ctx.abilities->flying) {
            s = ctx.abilities->flying_speed;
            if (ctx.sprinting) s *= 2;
        } else {
            s = ctx.sprinting ? 0.025999999f : 0.02f;
        }
    } else {
        s = ctx.speed;
        // Slippery ground weakens acceleration by the cube of friction: at 0.98 the factor is
        // about 0.216 / 0.941 = 0.23, while at 0.6 it is about 1.
        if (double(friction) > 0.6) s = s * (0.21600002f / (friction * friction * friction));
    }
    calyra_entity::move_input_to_velocity(p, ctx.y_rot, ctx.x_rot, s, input_of(p));
    // The limits go on before the move so that they bound this tick's climb or slide. Crouching
    // stops the descent altogether, except on scaffolding.
    if (ctx.on_climbable) {
        constexpr double limit = double(0.15f);
        p.velocity.x = std::clamp(p.velocity.x, -limit, limit);
        p.velocity.z = std::clamp(p.velocity.z, -limit, limit);
        p.velocity.y = std::max(p.velocity.y, -limit);
        if (p.velocity.y < 0 && ctx.pose == calyra_entity::data::Pose::Crouching &&
            !feet_kind_is(ctx, registries::BlockKind::Scaffolding))
            p.velocity.y = 0;
    }
    move_entity(ctx, p.velocity);
    // The collision flag is the one left by the move just made. With gravity 0.08 and normal drag,
    // the 0.2 set here ends the tick as (0.2 - 0.08) * 0.98 = 0.1176.
    if (p.horizontal_collision || ctx.jumping) {
        if (ctx.on_climbable || feet_kind_is(ctx, registries::BlockKind::PowderSnow))
            p.velocity.y = 0.2;
    }
    return p.velocity;
}

void travel_in_air(MoveContext& ctx) {
    Physics& p = *ctx.physics;
    const Vec3& pos = *ctx.position;
    // Sampled before the move, half a block under the feet; the same state later decides whether
    // gravity applies.
    const BlockPos below{calyra_entity::block_coordinate(pos.x),
                         calyra_entity::block_coordinate(pos.y - 0.5),
                         calyra_entity::block_coordinate(pos.z)};
    const auto below_state = ctx.world->blocks.block_state(below);
    const quenk::ExtraAttributes* extra = ctx.extra_attributes;
    const float fm = extra ? float(extra->friction_modifier.value()) : 1.0f;
    const float ad = extra ? float(extra->air_drag_modifier.value()) : 1.0f;
    float friction = 1.0f;
    if (p.on_ground) {
        const float block =
            blocks::block_state_definition(below_state.value_or(blocks::BlockState()))
                .behavior()
                .friction;
        // The modifier scales the block's grip, 1 - friction: for a block of 0.6, a modifier of 1
        // keeps 0.6, 0 gives 1.0 and 2 gives 0.2. The clamp keeps large or negative modifiers
        // within 0 to 1.
        friction = std::clamp(1.0f - fm * (1.0f - block), 0.0f, 1.0f);
    }
    const Vec3 m = move_with_input(ctx, friction);
    double vy;
    // Levitation replaces gravity, closing a fifth of the gap to its target speed: amplifier 0
    // aims at 0.05, so from rest this gives 0.01. Where the block below could not be read, a fixed
    // slow sink stands in, stopping at the world's bottom.
    if (const auto levitation = effect(ctx, registries::MobEffect::Levitation))
        vy = m.y + ((double(*levitation) + 1.0) * 0.05 - m.y) * 0.2;
    else if (below_state)
        vy = m.y - ctx.effective_gravity;
    else
        vy = ctx.position->y > double(ctx.world->min_y) ? -0.1 : 0.0;
    // With a drag modifier of 1 this is 0.91 times friction, so 0.546 on a 0.6 block and 0.91 in
    // the air.
    const float h = std::clamp(1.0f + ad * -0.0899999737739563f, 0.0f, 1.0f) * friction;
    const float v = std::clamp(1.0f + ad * -0.019999980926513672f, 0.0f, 1.0f);
    p.velocity = {m.x * double(h), double(v) * vy, m.z * double(h)};
}

// Trades height for speed along the look direction. The horizontal speed is taken first, so the
// later terms all use its value from before this tick's changes.
void glide(MoveContext& ctx) {
    Physics& p = *ctx.physics;
    const Vec3 l = calyra_entity::look_direction_vector(ctx.y_rot, ctx.x_rot);
    const float pitch = ctx.x_rot * 0.017453292f;
    const double hl2 = l.x * l.x + l.z * l.z;
    const double hl = std::sqrt(hl2);
    const double hs = std::sqrt(p.velocity.x * p.velocity.x + p.velocity.z * p.velocity.z);
    double vx = p.velocity.x, vy = p.velocity.y, vz = p.velocity.z;
    const double c = std::cos(double(pitch));
    const double c2 = c * c;
    // Level flight cancels three quarters of gravity: at 0.08 the fall grows by only 0.02 a tick,
    // while looking straight up or down leaves it whole.
    vy = (c2 * 0.75 - 1.0) * ctx.effective_gravity + vy;
    // The hl2 checks here and below prevent division by zero when the look is vertical. Falling at
    // 0.5 in level flight turns 0.05 of the fall into forward speed.
    if (hl2 > 0 && vy < 0) {
        const double k = c2 * (vy * -0.1);
        vx += l.x * k / hl;
        vz += l.z * k / hl;
        vy += k;
    }
    // A negative pitch looks up, which makes k positive: forward speed drops by k and the climb
    // gains 3.2 times as much.
    if (pitch < 0 && hl2 > 0) {
        const double k = hs * double(collision::table_sin(pitch)) * -0.04;
        vy += k * 3.2;
        vx -= l.x * k / hl;
        vz -= l.z * k / hl;
    }
    if (hl2 > 0) {
        vx += (l.x / hl * hs - vx) * 0.1;
        vz += (l.z / hl * hs - vz) * 0.1;
    }
    p.velocity = {vx * double(0.99f), vy * double(0.98f), vz * double(0.99f)};
    move_entity(ctx, p.velocity);
}

// Normally takes a sixteenth of gravity, so 0 becomes -0.005 at 0.08. Under weak gravity a
// near-still sinker gets a fixed -0.003 instead: at 0.01, a speed of 0 passes both tests.
// Sprinting or zero gravity leaves the speed alone.
double fluid_falling_adjust(const MoveContext& ctx, double vy0, double vy) {
    const double g = ctx.effective_gravity;
    if (g == 0 || ctx.sprinting) return vy;
    if (vy0 <= 0 && std::abs(vy - 0.005) >= 0.003 && std::abs(vy - g / 16) < 0.003) return -0.003;
    return vy + g * -0.0625;
}

bool holds_liquid(const MoveContext& ctx, const calyra_core::Aabb& box) {
    auto first = [](double v) { return std::int64_t{calyra_entity::block_coordinate(v)}; };
    // The upper edge is exclusive: a maximum of 2.0 ends at block 1, and 2.1 at block 2. The
    // 64-bit bounds keep the subtraction and the loop increment from overflowing at the 32-bit
    // limits.
    auto last = [](double v) {
        return std::int64_t{platform::saturating_cast<std::int32_t>(std::ceil(v))} - 1;
    };
    for (std::int64_t x = first(box.min_x); x <= last(box.max_x); ++x)
        for (std::int64_t y = first(box.min_y); y <= last(box.max_y); ++y)
            for (std::int64_t z = first(box.min_z); z <= last(box.max_z); ++z) {
                const auto state = ctx.world->blocks.block_state(
                    BlockPos{std::int32_t(x), std::int32_t(y), std::int32_t(z)});
                if (state && blocks::fluid_state_of_block_state(*state).amount != 0) return true;
            }
    return false;
}

// Lifts an entity pressed against a wall if the box 0.6 above its starting height, shifted by its
// velocity, meets neither collision nor liquid. Subtracting the height gained since y0 keeps the
// move from being counted twice.
void climb_out(MoveContext& ctx, double y0) {
    Physics& p = *ctx.physics;
    if (!p.horizontal_collision) return;
    const Vec3& v = p.velocity;
    const calyra_core::Aabb box =
        collision::move_box(p.bounding_box, {v.x, v.y + 0.6 - ctx.position->y + y0, v.z});
    if (!collision::no_collision(*ctx.world, ctx.entity, *ctx.boxes, box)) return;
    if (holds_liquid(ctx, box)) return;
    p.velocity.y = 0.3;
}

void travel_in_lava(MoveContext& ctx, double vy0) {
    Physics& p = *ctx.physics;
    const double y0 = ctx.position->y;
    calyra_entity::move_input_to_velocity(p, ctx.y_rot, ctx.x_rot, 0.02f, input_of(p));
    move_entity(ctx, p.velocity);
    p.velocity.x *= 0.5;
    if (p.lava_height <= 0.4) {
        p.velocity.y *= 0.8;
        p.velocity.z *= 0.5;
        p.velocity.y = fluid_falling_adjust(ctx, vy0, p.velocity.y);
    } else {
        p.velocity.y *= 0.5;
        p.velocity.z *= 0.5;
    }
    // Comes on top of the shallow branch's sixteenth, so at gravity 0.08 this takes a further
    // 0.02, even when sprinting.
    if (ctx.effective_gravity != 0) p.velocity.y += ctx.effective_gravity * -0.25;
    climb_out(ctx, y0);
}

void travel_in_water(MoveContext& ctx, double vy0) {
    Physics& p = *ctx.physics;
    const double y0 = ctx.position->y;
    float f = ctx.sprinting ? 0.9f : 0.8f;
    float e = float(ctx.attributes->water_movement_efficiency.value());
    if (!p.on_ground) e *= 0.5f;
    float g = 0.02f;
    // Efficiency blends drag towards 0.546 and acceleration towards the entity's own speed. At
    // 0.5, not sprinting and with speed 0.1, f is 0.673 and g is 0.06.
    if (e > 0) {
        f = f + (0.54600006f - f) * e;
        g = (ctx.speed - 0.02f) * e + 0.02f;
    }
    calyra_entity::move_input_to_velocity(p, ctx.y_rot, ctx.x_rot, g, input_of(p));
    move_entity(ctx, p.velocity);
    const double vy =
        p.horizontal_collision && ctx.on_climbable ? 0.16000000000000003 : p.velocity.y * 0.8;
    p.velocity = {p.velocity.x * double(f), fluid_falling_adjust(ctx, vy0, vy),
                  p.velocity.z * double(f)};
    climb_out(ctx, y0);
}

}  // namespace

void travel_entity(MoveContext& ctx, bool* fall_flying) {
    Physics& p = *ctx.physics;
    const bool flying = ctx.abilities && ctx.abilities->flying;
    const double vy0 = p.velocity.y;
    double gravity = ctx.extra_attributes ? ctx.extra_attributes->gravity.value() : 0.08;
    // Slow falling caps gravity only when not rising, so jumps keep their normal arc.
    if (effect(ctx, registries::MobEffect::SlowFalling) && vy0 <= 0)
        gravity = std::min(gravity, 0.01);
    ctx.effective_gravity = gravity;

    // Water is tested before lava, and flying by ability skips both.
    if (p.in_water && !flying) {
        travel_in_water(ctx, vy0);
    } else if (!p.in_water && p.lava_height > 0 && !flying) {
        travel_in_lava(ctx, vy0);
    } else if (fall_flying && *fall_flying) {
        if (!ctx.on_climbable) {
            glide(ctx);
        } else {
            // Touching a climbable ends the glide, but this tick still moves as an air step.
            travel_in_air(ctx);
            *fall_flying = false;
        }
    } else {
        travel_in_air(ctx);
    }
    // Flying discards the step's vertical result, gravity included, and damps the starting speed
    // instead.
    if (flying) p.velocity.y = vy0 * 0.6;
}

void travel(TravelQuery q, platform::ecs::Res<calyra_world::Worlds> worlds, BoxQuery boxes,
            CollidableQuery collidable) {
    const collision::entity_collisions::QueryEntityBoxes<BoxQuery, CollidableQuery> entity_boxes(
        boxes, collidable);
    for (auto [entity, attributes, name, on_climbable, jumping, movement, sprinting, pose,
               abilities, physics, look, position, fall_flying, extra, living_speed, game_mode,
               effects] : q) {
        const calyra_world::SharedWorldRef world = calyra_world::worlds_get(*worlds, name);
        if (!world) continue;
        // Held to the end of the iteration, because the block view and the context point into this
        // world.
        const auto guard = world->read();
        const collision::ChunkStoreBlocks blocks(*guard->chunk_store);
        const collision::WorldView view{blocks, &guard->entities_by_chunk,
                                        guard->chunk_store->min_y()};

        // The step works on a copy, and Position is assigned only if the value changed.
        Vec3 moved = position.get();
        MoveContext ctx;
        ctx.position = &moved;
        ctx.movement_state = movement;
        ctx.abilities = abilities;
        ctx.y_rot = look.get().y_rot;
        ctx.x_rot = look.get().x_rot;
        ctx.extra_attributes = extra;
        ctx.effects = effects;
        ctx.entity = entity;
        ctx.world = &view;
        ctx.physics = &*physics;
        ctx.boxes = &entity_boxes;
        ctx.attributes = &attributes;
        ctx.speed =
            living_speed ? living_speed->get().value : float(attributes.movement_speed.value());
        if (pose) ctx.pose = *pose;
        ctx.sprinting = sprinting && sprinting->value;
        ctx.on_climbable = on_climbable.value;
        ctx.jumping = jumping.value;
        ctx.spectator = game_mode && *game_mode == calyra_core::GameMode::Spectator;

        bool gliding = fall_flying && fall_flying->get().value;
        travel_entity(ctx, fall_flying ? &gliding : nullptr);
        // A step can clear the flag but never set it, so there is nothing to store if it was
        // already false.
        if (fall_flying && fall_flying->get().value) (*fall_flying)->value = gliding;
        if (!(moved == position.get())) *position = calyra_entity::Position{moved};
        // Stored after the step, so where this component exists a changed speed attribute first
        // counts on the next run.
        if (living_speed) (*living_speed)->value = float(attributes.movement_speed.value());
    }
}

platform::ecs::SystemConfigs travel_system() {
    return platform::ecs::into_configs(platform::ecs::sys<&travel>);
}

}  // namespace calyra_physics::travel
