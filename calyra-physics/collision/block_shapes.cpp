/*
 * Turns a block state into the shapes that collision and ray code use. The state id indexes
 * generated tables that give a shape number, and stored_shape turns that number into a shared
 * shape, built from its list of boxes on first use. On top of this, block_shape_with_offset and
 * clip_block_shape apply the offset for the position and the choice of ray mode. They lend out the
 * stored shape where it can serve unchanged and make a moved copy only where an offset applies.
 */
#include "calyra-physics/collision/block_shapes.hpp"

#include "calyra-physics/collision/join.hpp"
#include "calyra-physics/collision/shape_tables.hpp"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <new>

namespace calyra_physics::collision {

namespace {

static_assert(tables::SHAPE_COUNT == STORED_SHAPE_COUNT);

// A stored shape: built in place once, then published through `ready`, so
// a built shape costs readers one acquire load and no lock. Constant
// initialised and never destroyed, so no order of static set-up or tear-down
// can reach a missing shape.
struct LazyShape {
    std::atomic<const CollisionShape*> ready{nullptr};
    std::once_flag once;
    alignas(CollisionShape) unsigned char storage[sizeof(CollisionShape)];
};

LazyShape slots[STORED_SHAPE_COUNT];
std::atomic<std::size_t> builds{0};

// Runs under the slot's once flag, so one thread at a time writes the storage. The release store
// comes last: a reader that sees the pointer also sees the finished shape. If the build throws,
// `ready` stays null and call_once lets the next caller try again.
void build_into(LazyShape& slot, std::uint16_t number) {
    const CollisionShape* shape = new (slot.storage) CollisionShape(build_stored_shape(number));
    builds.fetch_add(1, std::memory_order_relaxed);
    slot.ready.store(shape, std::memory_order_release);
}

}  // namespace

CollisionShape build_stored_shape(std::uint16_t number) {
    if (number == 0) return EMPTY();
    if (number >= STORED_SHAPE_COUNT) shape_fault("shape number out of range");
    // The boxes of a shape are the half-open range from its own entry to the next shape's entry,
    // so the table needs one entry past the last shape. With entries 10 and 13, the shape starts
    // as box 10 and takes in boxes 11 and 12. A nonzero number must have at least one box, since
    // the first is read without a check.
    const std::uint32_t first = tables::SHAPE_FIRST_BOX[number];
    const std::uint32_t last = tables::SHAPE_FIRST_BOX[number + 1];
    auto from = [](const tables::ShapeBox& b) {
        return shape_from_box(b.min_x, b.min_y, b.min_z, b.max_x, b.max_y, b.max_z);
    };
    CollisionShape shape = from(tables::SHAPE_BOXES[first]);
    for (std::uint32_t i = first + 1; i < last; ++i)
        shape = union_shapes(std::move(shape), from(tables::SHAPE_BOXES[i]), or_cells);
    return shape;
}

const CollisionShape& stored_shape(std::uint16_t number) {
    if (number == 0) return EMPTY();
    if (number >= STORED_SHAPE_COUNT) shape_fault("shape number out of range");
    LazyShape& slot = slots[number];
    if (const CollisionShape* shape = slot.ready.load(std::memory_order_acquire)) return *shape;
    // Threads that arrive during the build wait here until it is done, so the load below finds a
    // non-null pointer.
    std::call_once(slot.once, build_into, slot, number);
    return *slot.ready.load(std::memory_order_acquire);
}

// Counts builds into the store only; direct calls of build_stored_shape are not included.
std::size_t built_shape_count() noexcept {
    return builds.load(std::memory_order_relaxed);
}

const CollisionShape& block_outline_shape(BlockState state) {
    return stored_shape(tables::BLOCK_OUTLINE_SHAPES[state.id()]);
}

const CollisionShape& block_collision_shape(BlockState state) {
    return stored_shape(tables::BLOCK_COLLISION_SHAPES[state.id()]);
}

CollisionClass block_collision_class(BlockState state) noexcept {
    return CollisionClass{tables::BLOCK_COLLISION_CLASSES[state.id()]};
}

OffsetKind block_offset_kind(BlockState state) noexcept {
    return OffsetKind{tables::BLOCK_OFFSET_KINDS[state.id()]};
}

// Each axis takes four bits of the mixed seed as a fraction from 0 to 1 in steps of 1/15. For x
// and z, bits 0 give -0.25 and bits 15 give 0.25, which the clamp cuts to 0.125 either way for the
// dripstone kind. For y the result is never positive: bits 0 give -0.2 (or -0.1) and bits 15 give
// 0.
Vec3 block_offset(BlockState state, const BlockPos& pos) {
    const OffsetKind kind = block_offset_kind(state);
    if (kind == OffsetKind::None) return {};
    if (kind != OffsetKind::Xz && kind != OffsetKind::Xyz)
        shape_fault("internal error: entered unreachable code");
    // The seed mixes a 32-bit product, wrapped as unsigned and widened with
    // its sign, with a 64-bit one; the rest wraps in 64 bits.
    std::uint32_t low = std::uint32_t(pos.x) * 3129871u;
    // Only Xyz states mix in y, so Xz blocks stacked in one column all get the same offset.
    if (kind == OffsetKind::Xyz) low ^= std::uint32_t(pos.y);
    const std::int64_t s = std::int64_t(std::int32_t(low)) ^ (std::int64_t(pos.z) * 116129781);
    const std::uint64_t su = std::uint64_t(s);
    const std::uint64_t m = su * (su * 42317861u + 11u);
    auto fraction = [m](int shift) { return double(float((m >> shift) & 15) / 15.0f); };

    const std::uint32_t kind_number = blocks::kind_number(blocks::block_state_kind(state));
    const double h = kind_number == tables::POINTED_DRIPSTONE_KIND ? 0.125 : 0.25;
    const double v = kind_number == tables::SMALL_DRIPLEAF_KIND ? 0.1 : 0.2;
    const double y = kind == OffsetKind::Xyz ? (fraction(20) - 1.0) * v : 0.0;
    return {std::clamp((fraction(16) - 0.5) * 0.5, -h, h), y,
            std::clamp((fraction(24) - 0.5) * 0.5, -h, h)};
}

// A borrowed result points at the `shape` passed in, so that shape must outlive it. Stored shapes
// are never destroyed and meet this.
ShapeRef block_shape_with_offset(BlockState state, const BlockPos& pos,
                                 const CollisionShape& shape) {
    if (is_empty(shape) || block_offset_kind(state) == OffsetKind::None)
        return ShapeRef::borrow(shape);
    return ShapeRef::own(move_shape(shape, block_offset(state, pos)));
}

// Collision and AltCollision both reach the last line and get the collision shape, as do listed
// kinds under ListedKindsOnly; other kinds give that mode an empty shape.
ShapeRef clip_block_shape(ClipShapeMode mode, BlockState state, const BlockPos& pos) {
    if (mode == ClipShapeMode::Outline)
        return block_shape_with_offset(state, pos, block_outline_shape(state));
    if (mode == ClipShapeMode::ListedKindsOnly) {
        const std::uint32_t kind = blocks::kind_number(blocks::block_state_kind(state));
        const auto* begin = std::begin(tables::LISTED_CLIP_KINDS);
        const auto* end = std::end(tables::LISTED_CLIP_KINDS);
        if (std::find(begin, end, kind) == end) return ShapeRef::borrow(EMPTY());
    }
    return block_shape_with_offset(state, pos, block_collision_shape(state));
}

}  // namespace calyra_physics::collision
