/*
 * Sorts block states into room, floor and neither, and fills the per-section cache that the search
 * reads through. A lookup finds or creates its zero-filled section, and a cell still at zero is
 * read from the source and classified by a table over all state ids. The last section is
 * remembered by raw pointer, so a section must stay at its address as long as the view lives.
 */
#include "calyra/pathfinder/world.hpp"

#include "blocks/fluid.hpp"
#include "calyra-physics/collision/block_shapes.hpp"
#include "calyra-physics/collision/block_source.hpp"
#include "registries/generated/block_kinds.hpp"

#include <absl/container/flat_hash_map.h>

#include <vector>

namespace calyra::pathfinder {

namespace {

using registries::BlockKind;

// Blocks without a solid top that still hurt, hold or slow the player.
bool hazard(BlockKind kind) {
    switch (kind) {
        case BlockKind::Fire:
        case BlockKind::SoulFire:
        case BlockKind::MagmaBlock:
        case BlockKind::Campfire:
        case BlockKind::SoulCampfire:
        case BlockKind::Cobweb:
        case BlockKind::SweetBerryBush:
        case BlockKind::WitherRose:
        case BlockKind::PowderSnow:
        case BlockKind::PointedDripstone:
        case BlockKind::Cactus:
            return true;
        default:
            return false;
    }
}

BlockClass classify_uncached(blocks::BlockState state) {
    namespace col = calyra_physics::collision;
    // Fluids and hazards are ruled out before the shape is looked at; a fluid with an empty
    // collision shape would otherwise come out as Open.
    if (blocks::fluid_state_of_block_state(state).kind != blocks::FluidKind::Empty)
        return BlockClass::Blocked;
    if (hazard(blocks::block_state_kind(state))) return BlockClass::Blocked;
    switch (col::block_collision_class(state)) {
        case col::CollisionClass::Empty:
            return BlockClass::Open;
        case col::CollisionClass::Full:
            return BlockClass::Floor;
        case col::CollisionClass::Partial:
            break;
    }
    // Soul sand, farmland and chests are stood on a little lower; fences
    // and walls reach above the block and half slabs leave a step that
    // the moves do not plan for.
    const double top = col::shape_max(col::block_collision_shape(state), col::Axis::Y);
    // Both bounds count as Floor: a top of 0.875 passes, 0.5 and 1.5 are Blocked.
    return top >= 0.8 && top <= 1.0 ? BlockClass::Floor : BlockClass::Blocked;
}

}  // namespace

BlockClass classify_block_state(blocks::BlockState state) {
    // Built on the first call and indexed by state id; later calls only look up.
    static const std::vector<BlockClass> table = [] {
        std::vector<BlockClass> out(blocks::BLOCK_STATE_COUNT);
        for (std::uint32_t id = 0; id < blocks::BLOCK_STATE_COUNT; ++id)
            out[id] = classify_uncached(*blocks::BlockState::from_id(id));
        return out;
    }();
    return table[state.id()];
}

struct CachedWorld::Sections {
    // The map moves its slots when it grows; the unique_ptr keeps the Section itself in place for
    // last_.
    absl::flat_hash_map<std::uint64_t, std::unique_ptr<Section>> map;
};

CachedWorld::CachedWorld(const calyra_physics::collision::BlockSource& source)
    : source_(&source), sections_(std::make_unique<Sections>()) {}
CachedWorld::CachedWorld(CachedWorld&&) noexcept = default;
CachedWorld::~CachedWorld() = default;

std::size_t CachedWorld::sections() const {
    return sections_->map.size();
}

CachedWorld::Section* CachedWorld::section(std::uint64_t key) {
    auto& slot = sections_->map[key];
    if (!slot) slot = std::make_unique<Section>();
    return slot.get();
}

BlockClass CachedWorld::read(const BlockPos& pos) const {
    const auto state = source_->block_state(pos);
    // The cache keeps this Blocked too, so a chunk loaded later stays Blocked in this view.
    return state ? classify_block_state(*state) : BlockClass::Blocked;
}

}  // namespace calyra::pathfinder
