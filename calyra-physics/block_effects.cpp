/*
 * Applies the effect of bubble columns to the vertical velocity of entities that moved through
 * them. For each entity the system locks its world, finds the blocks crossed between the old and
 * the current position, and lets each distinct block state act once. Entities whose world is not
 * found are left unchanged.
 */
#include "calyra-physics/block_effects.hpp"

#include "blocks/block_definition.hpp"
#include "calyra-physics/collision/block_shapes.hpp"
#include "calyra-physics/collision/clip.hpp"
#include "calyra-physics/collision/world_blocks.hpp"
#include "calyra-world/shared_world.hpp"
#include "registries/generated/block_kinds.hpp"

#include <algorithm>
#include <limits>

namespace calyra_physics {

namespace {

void apply_bubble_column(calyra_entity::Physics& p, blocks::BlockState column,
                         const calyra_core::BlockPos& pos, const collision::BlockSource& world) {
    blocks::BlockState above;
    // At the highest coordinate y + 1 would overflow, so the default state is kept, as it is when
    // the world has no block there.
    if (pos.y < std::numeric_limits<std::int32_t>::max())
        above = world.block_state({pos.x, pos.y + 1, pos.z}).value_or(blocks::BlockState());
    // Open means the top of the column: nothing to collide with and no fluid above.
    const bool open = collision::block_collision_class(above) == collision::CollisionClass::Empty &&
                      blocks::fluid_state_of_block_state(above).amount == 0;
    const bool drag = blocks::block_state_definition(column).get_property("drag") == "true";
    double& vy = p.velocity.y;
    if (open) {
        // From rest the pull gives -0.03 and the push 0.1. The limits also rein in faster motion:
        // a rise of 2 becomes 1.8.
        vy = drag ? std::max(vy - 0.03, -0.9) : std::min(vy + 0.1, 1.8);
        return;
    }
    // Inside the column the limits are tighter, so a fall at -0.5 is slowed to -0.3. Only this
    // case resets the fall distance.
    vy = drag ? std::max(vy - 0.03, -0.3) : std::min(vy + 0.06, 0.7);
    p.fall_distance = 0;
}

}  // namespace

void apply_effects_of_blocks_passed(calyra_entity::Physics& p, const calyra_core::Vec3& to,
                                    const calyra_entity::EntityDimensions& dimensions,
                                    const collision::BlockSource& world) {
    // `old_position` must still hold the place where the movement began.
    const calyra_core::Vec3 from = p.old_position;
    const double half = double(dimensions.width * 0.5f);
    const double h = double(dimensions.height * 1.0f);
    // The box is shrunk by 1e-5 on every side so that merely touching a neighbouring block does
    // not count as being in it.
    const calyra_core::Aabb box{to.x - half + 1e-5, to.y + 1e-5,     to.z - half + 1e-5,
                                to.x + half - 1e-5, to.y + h - 1e-5, to.z + half - 1e-5};
    // A handful of distinct states at most: a short list beats a hash set.
    std::vector<blocks::BlockState> seen;
    for (const calyra_core::BlockPos& pos : collision::blocks_crossed_by_movement(from, to, box)) {
        const auto state = world.block_state(pos);
        if (!state || state->id() == 0) continue;
        // Several column blocks with the same state push once per call, and the first one crossed
        // decides which block above is examined. Columns that differ in `drag` are different
        // states and both act.
        if (std::find(seen.begin(), seen.end(), *state) != seen.end()) continue;
        seen.push_back(*state);
        if (blocks::block_state_kind(*state) == registries::BlockKind::BubbleColumn)
            apply_bubble_column(p, *state, pos, world);
    }
}

void apply_effects_from_blocks(BlockEffectsQuery q,
                               platform::ecs::Res<calyra_world::Worlds> worlds) {
    for (auto [physics, position, dimensions, name] : q) {
        const calyra_world::SharedWorldRef world = calyra_world::worlds_get(*worlds, name);
        if (!world) continue;
        // The guard must outlive `blocks`, which refers to the chunk store it protects.
        const auto guard = world->read();
        const collision::ChunkStoreBlocks blocks(*guard->chunk_store);
        apply_effects_of_blocks_passed(*physics, position, dimensions, blocks);
    }
}

platform::ecs::SystemConfigs apply_effects_from_blocks_system() {
    return platform::ecs::into_configs(platform::ecs::sys<&apply_effects_from_blocks>);
}

}  // namespace calyra_physics
