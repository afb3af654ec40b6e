#pragma once
// Collision shapes: the solid of a block state (or of a box) in block-local
// units, as a set of cells on a rectilinear grid with one coordinate list per
// axis. Shapes are plain immutable values; every operation makes a new one.

#include "calyra-core/position.hpp"
#include "calyra-core/shape.hpp"
#include "calyra-physics/collision/small_array.hpp"

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace calyra_physics::collision {

using calyra_core::Aabb;
using calyra_core::Vec3;

enum class Axis : std::uint8_t { X = 0, Y = 1, Z = 2 };

// Stops the program on a broken invariant of the shape code; no outside input
// reaches these.
[[noreturn]] void shape_fault(std::string_view message);

// The ascending grid coordinates of one axis. Short lists live inline, so
// the empty shape and the shapes of most blocks need no allocation for them.
class CoordList {
public:
    CoordList() = default;
    explicit CoordList(double single) : values_(1, single) {}
    CoordList(double first, double second) : values_(2, first) { values_[1] = second; }
    explicit CoordList(std::span<const double> values) : values_(values) {}
    explicit CoordList(const std::vector<double>& values)
        : CoordList(std::span<const double>(values)) {}

    std::size_t size() const noexcept { return values_.size(); }
    bool empty() const noexcept { return values_.empty(); }
    std::span<const double> values() const noexcept { return values_.span(); }
    double operator[](std::size_t i) const noexcept { return values_[i]; }
    double front() const noexcept { return values_[0]; }
    double back() const noexcept { return values_[values_.size() - 1]; }
    // Every entry plus d.
    CoordList shifted(double d) const;
    // Element-wise floating comparison: a NaN makes two lists unequal.
    friend bool operator==(const CoordList&, const CoordList&) = default;

private:
    SmallArray<double, 6> values_;
};

// One bit per cell, z fastest, then y, then x, with the filled index range
// of each axis stored beside it.
struct CellSet {
    SmallArray<std::uint64_t, 2> bits;
    std::uint32_t x_size = 0, y_size = 0, z_size = 0;
    std::int32_t x_min = 0, y_min = 0, z_min = 0;
    std::int32_t x_max = 0, y_max = 0, z_max = 0;

    // Every bit clear, bounds 0.
    static CellSet cleared(std::uint32_t x_size, std::uint32_t y_size, std::uint32_t z_size);

    std::uint32_t size(Axis axis) const noexcept {
        return axis == Axis::X ? x_size : axis == Axis::Y ? y_size : z_size;
    }
    std::int32_t first(Axis axis) const noexcept {
        return axis == Axis::X ? x_min : axis == Axis::Y ? y_min : z_min;
    }
    std::int32_t last(Axis axis) const noexcept {
        return axis == Axis::X ? x_max : axis == Axis::Y ? y_max : z_max;
    }
    bool is_empty() const noexcept { return x_min >= x_max || y_min >= y_max || z_min >= z_max; }

    bool cell_is_full(std::int64_t x, std::int64_t y, std::int64_t z) const noexcept {
        if (x < 0 || y < 0 || z < 0 || x >= x_size || y >= y_size || z >= z_size) return false;
        const std::uint64_t i =
            (std::uint64_t(x) * y_size + std::uint64_t(y)) * z_size + std::uint64_t(z);
        if (i / 64 >= bits.size()) return false;
        return (bits[i / 64] >> (i % 64)) & 1;
    }
    void set_cell(std::uint32_t x, std::uint32_t y, std::uint32_t z, bool full);

    friend bool operator==(const CellSet&, const CellSet&) = default;
};

enum class ShapeKind : std::uint8_t { Uniform, Listed };

class CollisionShape {
public:
    CollisionShape(ShapeKind kind, CellSet cells, CoordList xs, CoordList ys, CoordList zs)
        : kind_(kind),
          cells_(std::move(cells)),
          xs_(std::move(xs)),
          ys_(std::move(ys)),
          zs_(std::move(zs)) {}

    ShapeKind kind() const noexcept { return kind_; }
    const CellSet& cells() const noexcept { return cells_; }
    const CoordList& coords(Axis axis) const noexcept {
        return axis == Axis::X ? xs_ : axis == Axis::Y ? ys_ : zs_;
    }
    const CoordList& xs() const noexcept { return xs_; }
    const CoordList& ys() const noexcept { return ys_; }
    const CoordList& zs() const noexcept { return zs_; }

    friend bool operator==(const CollisionShape&, const CollisionShape&) = default;

private:
    ShapeKind kind_;
    CellSet cells_;
    CoordList xs_, ys_, zs_;
};

// The shared empty shape and unit cube, built on first use.
const CollisionShape& EMPTY();
const CollisionShape& BLOCK();

// A box in block units. A box thin (below 1e-7) on any axis is empty; a box
// on the 1/2/4/8 grid of the unit cube is a uniform shape; any other box is
// one listed cell with the box's own bounds.
CollisionShape shape_from_box(double min_x, double min_y, double min_z, double max_x, double max_y,
                              double max_z);
inline CollisionShape shape_from_box(const Aabb& b) {
    return shape_from_box(b.min_x, b.min_y, b.min_z, b.max_x, b.max_y, b.max_z);
}
CollisionShape uniform_shape_from_cells(CellSet cells);
CellSet cells_with_filled_range(std::uint32_t x_size, std::uint32_t y_size, std::uint32_t z_size,
                                std::int32_t min_x, std::int32_t min_y, std::int32_t min_z,
                                std::int32_t max_x, std::int32_t max_y, std::int32_t max_z);

inline bool is_empty(const CollisionShape& shape) noexcept {
    return shape.cells().is_empty();
}
// The cell that holds v on the axis, from -1 (below the grid) to the size
// (on or above its end); a value on a grid line belongs to the cell above.
std::int32_t find_index(const CollisionShape& shape, Axis axis, double v) noexcept;
double coordinate(const CollisionShape& shape, Axis axis, std::size_t index);
double shape_min(const CollisionShape& shape, Axis axis);
double shape_max(const CollisionShape& shape, Axis axis);
Aabb shape_bounds(const CollisionShape& shape);
CollisionShape move_shape(const CollisionShape& shape, const Vec3& offset);

// Splits the full cells into boxes of cell indices (x1, y1, z1, x2, y2, z2),
// the second corner exclusive: runs along z, grown along x, then along y.
template <class F>
void for_each_box(const CellSet& cells, F&& consumer) {
    CellSet work = cells;
    const std::uint32_t xs = work.x_size, ys = work.y_size, zs = work.z_size;
    auto strip_full = [&](std::uint32_t x, std::uint32_t y, std::uint32_t z0, std::uint32_t z1) {
        for (std::uint32_t z = z0; z < z1; ++z)
            if (!work.cell_is_full(x, y, z)) return false;
        return true;
    };
    auto clear_strip = [&](std::uint32_t x, std::uint32_t y, std::uint32_t z0, std::uint32_t z1) {
        for (std::uint32_t z = z0; z < z1; ++z) work.set_cell(x, y, z, false);
    };
    for (std::uint32_t y = 0; y < ys; ++y) {
        for (std::uint32_t x = 0; x < xs; ++x) {
            bool open = false;
            std::uint32_t z0 = 0;
            for (std::uint32_t z = 0; z <= zs; ++z) {
                const bool full = z < zs && work.cell_is_full(x, y, z);
                if (full) {
                    if (!open) {
                        open = true;
                        z0 = z;
                    }
                    continue;
                }
                if (!open) continue;
                clear_strip(x, y, z0, z);
                std::uint32_t x_end = x;
                while (x_end + 1 < xs && strip_full(x_end + 1, y, z0, z)) {
                    clear_strip(x_end + 1, y, z0, z);
                    ++x_end;
                }
                std::uint32_t y_end = y;
                while (y_end + 1 < ys) {
                    bool all = true;
                    for (std::uint32_t xi = x; xi <= x_end && all; ++xi)
                        all = strip_full(xi, y_end + 1, z0, z);
                    if (!all) break;
                    for (std::uint32_t xi = x; xi <= x_end; ++xi) clear_strip(xi, y_end + 1, z0, z);
                    ++y_end;
                }
                consumer(x, y, z0, x_end + 1, y_end + 1, z);
                open = false;
            }
        }
    }
}

std::vector<Aabb> shape_boxes(const CollisionShape& shape);

}  // namespace calyra_physics::collision
