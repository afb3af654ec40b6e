/*
 * Measures water and lava around each entity of the query and lets their currents push it. The
 * system holds the world's read lock while update_fluid_height_and_push scans the blocks in the
 * bounding box, averages the directions from fluid_flow and adds the result to the velocity.
 * fluid_flow compares a block with its four side neighbours and uses blocks_motion to tell whether
 * fluid could spill over an edge. Water is handled before lava, so the lava pass already sees the
 * velocity that water changed.
 */
#include "calyra-physics/fluids/fluids.hpp"

#include "blocks/block_definition.hpp"
#include "calyra-physics/collision/block_shapes.hpp"
#include "calyra-physics/collision/world_blocks.hpp"
#include "calyra-world/shared_world.hpp"
#include "platform/base/numeric.hpp"
#include "registries/generated/block_kinds.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace calyra_physics::fluids {

namespace {

using blocks::BlockState;
using blocks::FluidKind;
using blocks::FluidState;

// A neighbour past the i32 range of positions is never loaded.
std::optional<BlockState> state_at(const collision::BlockSource& world, std::int64_t x,
                                   std::int64_t y, std::int64_t z) {
    // Callers add to positions in 64 bits, so a step past the i32 limits arrives here intact and
    // is refused before the narrowing below.
    constexpr std::int64_t lo = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t hi = std::numeric_limits<std::int32_t>::max();
    if (x < lo || x > hi || y < lo || y > hi || z < lo || z > hi) return std::nullopt;
    return world.block_state(BlockPos{std::int32_t(x), std::int32_t(y), std::int32_t(z)});
}

// Amount 8 gives 8/9 of a block; amount 0 gives 0, which fluid_flow takes as no fluid.
float surface(const FluidState& fluid) {
    return float(fluid.amount) / 9.0f;
}

bool ultrawarm(const calyra_world::SharedWorld& world, const calyra_world::WorldName& name) {
    const auto* dimension = world.registry_holder.dimension_type.find(name.value);
    return dimension && dimension->ultrawarm.value_or(false);
}

}  // namespace

bool blocks_motion(BlockState state) {
    const blocks::BlockBehavior behavior = blocks::block_state_definition(state).behavior();
    if (behavior.force_solid) return *behavior.force_solid;
    const collision::CollisionShape& shape = collision::block_collision_shape(state);
    if (collision::is_empty(shape)) return false;
    const calyra_core::Aabb b = collision::shape_bounds(shape);
    return b.max_y - b.min_y >= 1.0 ||
           ((b.max_x - b.min_x) + (b.max_y - b.min_y) + (b.max_z - b.min_z)) / 3 >=
               0.7291666666666666;
}

// Adds up the four side steps, each weighted by how far the surface drops that way, then
// normalises. With 8/9 here and 6/9 to the east, the east step weighs 2/9; a higher neighbour
// gives a negative weight and so pushes away from itself.
Vec3 fluid_flow(const FluidState& fluid, const collision::BlockSource& world, const BlockPos& pos) {
    const float own = surface(fluid);
    double ax = 0, az = 0;
    constexpr int steps[4][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
    for (const auto& [dx, dz] : steps) {
        const std::int64_t nx = std::int64_t{pos.x} + dx, nz = std::int64_t{pos.z} + dz;
        // An unloaded side neighbour counts as the default state, while an unloaded block below it
        // is skipped.
        const BlockState s = state_at(world, nx, pos.y, nz).value_or(BlockState());
        const FluidState next = blocks::fluid_state_of_block_state(s);
        if (next.amount != 0 && next.kind != fluid.kind) continue;
        const float f = surface(next);
        float g = 0;
        if (f != 0) {
            g = own - f;
        } else {
            const auto kind = blocks::block_state_kind(s);
            if (s.id() != 0 && blocks_motion(s) && kind != registries::BlockKind::Cobweb &&
                kind != registries::BlockKind::BambooSapling)
                continue;
            const auto below = state_at(world, nx, std::int64_t{pos.y} - 1, nz);
            if (!below) continue;
            const FluidState under = blocks::fluid_state_of_block_state(*below);
            if (under.amount == 0 || under.kind != fluid.kind) continue;
            // The neighbour is open and the same fluid lies one block lower, so the drop is
            // measured to that lower surface. If the lower fluid has amount 8 the bracket is 0 and
            // the weight is the full own height; a lower amount weighs more.
            g = own - (surface(under) - 0.8888888955116272f);
        }
        if (g != 0) {
            ax += double(float(dx) * g);
            az += double(float(dz) * g);
        }
    }
    const double length = std::sqrt(ax * ax + az * az);
    // Opposite steps can cancel out, and this keeps the division away from a zero length.
    if (length < 1e-5) return {};
    return {ax / length, 0, az / length};
}

bool update_fluid_height_and_push(calyra_entity::Physics& physics,
                                  const collision::BlockSource& world, FluidKind kind,
                                  double strength) {
    const calyra_core::Aabb& b = physics.bounding_box;
    // The box is shrunk so that merely touching a block face does not count: 0 to 1 becomes 0.001
    // to 0.999 and covers block 0 alone.
    const calyra_core::Aabb d{b.min_x + 0.001, b.min_y + 0.001, b.min_z + 0.001,
                              b.max_x - 0.001, b.max_y - 0.001, b.max_z - 0.001};
    auto first = [](double v) { return std::int64_t{platform::saturating_floor<std::int32_t>(v)}; };
    // The upper end is the last block entered, so a maximum of exactly 2.0 gives block 1. Working
    // in 64 bits leaves room for the subtraction and for the loop counter to pass the i32 maximum.
    auto last = [](double v) {
        return std::int64_t{platform::saturating_cast<std::int32_t>(std::ceil(v))} - 1;
    };
    const std::int64_t x0 = first(d.min_x), x1 = last(d.max_x);
    const std::int64_t y0 = first(d.min_y), y1 = last(d.max_y);
    const std::int64_t z0 = first(d.min_z), z1 = last(d.max_z);

    double height = 0;
    Vec3 sum{};
    int count = 0;
    bool touching = false;
    for (std::int64_t x = x0; x <= x1; ++x) {
        for (std::int64_t y = y0; y <= y1; ++y) {
            for (std::int64_t z = z0; z <= z1; ++z) {
                const auto state = state_at(world, x, y, z);
                if (!state) continue;
                const FluidState fs = blocks::fluid_state_of_block_state(*state);
                if (fs.kind != kind) continue;
                const double top = double(surface(fs) + float(y));
                // Skips fluid whose surface lies below the bottom of the box. Amount 8 in block 63
                // reaches about 63.889, which is a height of 0.888 for a bottom at 63.001.
                if (top < d.min_y) continue;
                touching = true;
                height = std::max(height, top - d.min_y);
                const BlockPos pos{std::int32_t(x), std::int32_t(y), std::int32_t(z)};
                Vec3 flow = fluid_flow(fs, world, pos);
                // height is the greatest depth found so far, not this block's own, so the order of
                // the three loops affects the scaled sum.
                if (height < 0.4) flow = flow * height;
                sum = sum + flow;
                ++count;
            }
        }
    }
    if (sum.x * sum.x + sum.y * sum.y + sum.z * sum.z > 0) {
        // Blocks without any flow are in the count too and weaken the average. A nonzero sum means
        // count is at least 1.
        const double n = double(count);
        Vec3 push{sum.x / n * strength, sum.y / n * strength, sum.z / n * strength};
        constexpr double least = 0.0045000000000000005;
        Vec3& v = physics.velocity;
        const double length = std::sqrt(push.x * push.x + push.y * push.y + push.z * push.z);
        // An almost still entity gets at least the least push: a unit flow at strength 0.00233 is
        // raised to 0.0045, while one at 0.014 stays as it is. The test needs the velocity from
        // before this push is added.
        if (std::abs(v.x) < 0.003 && std::abs(v.z) < 0.003 && length < least) {
            push = length < 1e-5 ? Vec3{}
                                 : Vec3{push.x / length * least, push.y / length * least,
                                        push.z / length * least};
        }
        v = v + push;
    }
    // Any kind but Water is stored as lava, so callers should pass only those two. The height is
    // written even when nothing was touched, as 0.
    if (kind == FluidKind::Water)
        physics.water_height = height;
    else
        physics.lava_height = height;
    return touching;
}

void update_in_water_state_and_do_fluid_pushing(FluidQuery q,
                                                platform::ecs::Res<calyra_world::Worlds> worlds) {
    for (auto [physics, position, name] : q) {
        (void)position;
        const calyra_world::SharedWorldRef world = calyra_world::worlds_get(*worlds, name);
        // An entity whose world is not found keeps its values from the previous run.
        if (!world) continue;
        // The guard is declared before the block view so that it outlives it; the view holds a
        // reference into the locked world.
        const auto guard = world->read();
        const collision::ChunkStoreBlocks blocks(*guard->chunk_store);
        calyra_entity::Physics& p = *physics;
        p.water_height = 0;
        p.lava_height = 0;
        const bool touching = update_fluid_height_and_push(p, blocks, FluidKind::Water, 0.014);
        // Only water clears the fall distance; the result of the lava pass is discarded.
        if (touching) {
            p.fall_distance = 0;
            p.cleared_in_water = 0;
        }
        p.in_water = touching;
        const double lava = ultrawarm(*guard, name) ? 0.007 : 0.0023333333333333335;
        (void)update_fluid_height_and_push(p, blocks, FluidKind::Lava, lava);
    }
}

void update_swimming() {}

platform::ecs::SystemConfigs update_in_water_state_and_do_fluid_pushing_system() {
    return platform::ecs::into_configs(
        platform::ecs::sys<&update_in_water_state_and_do_fluid_pushing>);
}

}  // namespace calyra_physics::fluids
