#pragma once
// The outline and collision shape of every block state, from generated
// per-state tables into one store of shared shapes. Each stored shape is
// built the first time any thread asks for it and then read without locks.

#include "blocks/block_state.hpp"
#include "calyra-core/position.hpp"
#include "calyra-physics/collision/shape.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace calyra_physics::collision {

using blocks::BlockState;
using calyra_core::BlockPos;

enum class CollisionClass : std::uint8_t { Empty = 0, Full = 1, Partial = 2 };
enum class OffsetKind : std::uint8_t { None = 0, Xz = 1, Xyz = 2 };
// Which shape a block offers to a ray.
enum class ClipShapeMode : std::uint8_t {
    Collision = 0,
    Outline = 1,
    AltCollision = 2,
    ListedKindsOnly = 3,
};

const CollisionShape& block_outline_shape(BlockState state);
const CollisionShape& block_collision_shape(BlockState state);
// Plain table reads; they build no shape. Full means the collision shape is
// exactly the unit cube, Empty that it has no cells.
CollisionClass block_collision_class(BlockState state) noexcept;
OffsetKind block_offset_kind(BlockState state) noexcept;

// Shape number n of the store (0 is EMPTY, 1 the full cube), built first if
// need be.
const CollisionShape& stored_shape(std::uint16_t number);
inline constexpr std::uint16_t STORED_SHAPE_COUNT = 913;
// Runs the builder of shape n without storing it.
CollisionShape build_stored_shape(std::uint16_t number);
// How many stored shapes have been built so far.
std::size_t built_shape_count() noexcept;

// A shape of the store lent out, or a moved copy that the holder owns.
class ShapeRef {
public:
    static ShapeRef borrow(const CollisionShape& shape) noexcept { return ShapeRef(&shape); }
    static ShapeRef own(CollisionShape shape) { return ShapeRef(std::move(shape)); }
    ShapeRef(ShapeRef&& other) noexcept
        : borrowed_(other.borrowed_), owned_(std::move(other.owned_)) {}
    ShapeRef& operator=(ShapeRef&&) = delete;

    const CollisionShape& get() const noexcept { return owned_ ? *owned_ : *borrowed_; }
    const CollisionShape& operator*() const noexcept { return get(); }
    const CollisionShape* operator->() const noexcept { return &get(); }
    bool borrowed() const noexcept { return !owned_; }

private:
    explicit ShapeRef(const CollisionShape* shape) noexcept : borrowed_(shape) {}
    explicit ShapeRef(CollisionShape&& shape) : owned_(std::move(shape)) {}

    const CollisionShape* borrowed_ = nullptr;
    std::optional<CollisionShape> owned_;
};

// The state's per-position random model offset (zero for states without).
Vec3 block_offset(BlockState state, const BlockPos& pos);
// The shape moved by the state's offset at pos; the shape itself when the
// state has none or the shape is empty.
ShapeRef block_shape_with_offset(BlockState state, const BlockPos& pos,
                                 const CollisionShape& shape);
// The shape that the block at pos offers to a ray of this mode.
ShapeRef clip_block_shape(ClipShapeMode mode, BlockState state, const BlockPos& pos);

}  // namespace calyra_physics::collision
