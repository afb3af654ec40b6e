/*
 * Builds collision shapes from boxes or cell sets and answers questions about them. shape_from_box
 * chooses between the shared empty shape, the shared unit cube, an evenly divided grid and a
 * single cell with its own bounds. The queries take a filled index range from the cell set and
 * turn it into positions through the coordinate lists, so a list needs one entry more than its
 * axis has cells. Moving a shape keeps its cells and shifts only the lists. Broken indices and
 * oversized grids end the process through shape_fault instead of returning an error.
 */
#include "calyra-physics/collision/shape.hpp"

#include "platform/base/numeric.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace calyra_physics::collision {

namespace {

constexpr double epsilon = 1e-7;

// n cells have n + 1 grid lines: n = 4 gives 0, 0.25, 0.5, 0.75, 1. n must be at least 1, since 0
// / 0 is NaN.
std::vector<double> uniform_coords(std::uint32_t n) {
    std::vector<double> v(std::size_t{n} + 1);
    for (std::uint32_t i = 0; i <= n; ++i) v[i] = double(i) / double(n);
    return v;
}

CollisionShape make_empty() {
    return CollisionShape(ShapeKind::Listed, CellSet::cleared(0, 0, 0), CoordList(0.0),
                          CoordList(0.0), CoordList(0.0));
}

// Goes to the cell functions directly because shape_from_box returns BLOCK() for the unit cube,
// and would re-enter the static that is still being initialised here.
CollisionShape make_block() {
    return uniform_shape_from_cells(cells_with_filled_range(1, 1, 1, 0, 0, 0, 1, 1, 1));
}

// The smallest of the 1/2/4/8 grids on which both bounds fall, as its
// exponent, or -1.
int resolution(double min, double max) {
    if (!(min >= -epsilon && max <= 1.0000001)) return -1;
    for (int r = 0; r <= 3; ++r) {
        const double s = double(1 << r);
        const double t = epsilon * s;
        if (std::abs(min * s - std::round(min * s)) < t &&
            std::abs(max * s - std::round(max * s)) < t)
            return r;
    }
    return -1;
}

}  // namespace

void shape_fault(std::string_view message) {
    // A string_view need not end in a null byte, so its length is passed as the precision.
    std::fprintf(stderr, "%.*s\n", int(message.size()), message.data());
    std::abort();
}

CoordList CoordList::shifted(double d) const {
    CoordList out = *this;
    for (double& v : out.values_) v += d;
    return out;
}

CellSet CellSet::cleared(std::uint32_t x_size, std::uint32_t y_size, std::uint32_t z_size) {
    // The first factor is widened so that the product is made in 64 bits: 65536 x 65536 x 1 is
    // refused here instead of wrapping to 0.
    const std::uint64_t count = std::uint64_t(x_size) * y_size * z_size;
    if (count > std::numeric_limits<std::int32_t>::max()) shape_fault("cell set too large");
    CellSet c;
    // Rounds up to whole words: 1 cell takes one word, 512 cells take eight, and 0 cells take
    // none.
    c.bits.assign((count + 63) / 64, 0);
    c.x_size = x_size;
    c.y_size = y_size;
    c.z_size = z_size;
    return c;
}

// Changes the bit alone and leaves the stored index range as it was, so whoever fills cells must
// also set the range. In a 2 x 2 x 2 grid, cell (1, 0, 1) is bit (1 * 2 + 0) * 2 + 1 = 5.
void CellSet::set_cell(std::uint32_t x, std::uint32_t y, std::uint32_t z, bool full) {
    const std::uint64_t i = (std::uint64_t(x) * y_size + y) * z_size + z;
    if (x >= x_size || y >= y_size || z >= z_size || i / 64 >= bits.size())
        shape_fault("cell index out of range");
    const std::uint64_t mask = std::uint64_t{1} << (i % 64);
    if (full)
        bits[i / 64] |= mask;
    else
        bits[i / 64] &= ~mask;
}

const CollisionShape& EMPTY() {
    static const CollisionShape shape = make_empty();
    return shape;
}

const CollisionShape& BLOCK() {
    static const CollisionShape shape = make_block();
    return shape;
}

CellSet cells_with_filled_range(std::uint32_t x_size, std::uint32_t y_size, std::uint32_t z_size,
                                std::int32_t min_x, std::int32_t min_y, std::int32_t min_z,
                                std::int32_t max_x, std::int32_t max_y, std::int32_t max_z) {
    CellSet c = CellSet::cleared(x_size, y_size, z_size);
    // A range that is empty on one axis sets no bits, but its bounds are still stored below, and
    // is_empty reads the emptiness from them. A maximum beyond the grid faults in set_cell.
    if (min_x < max_x && min_y < max_y && min_z < max_z) {
        if (min_x < 0 || min_y < 0 || min_z < 0) shape_fault("negative cell index");
        for (std::int32_t x = min_x; x < max_x; ++x)
            for (std::int32_t y = min_y; y < max_y; ++y)
                for (std::int32_t z = min_z; z < max_z; ++z) c.set_cell(x, y, z, true);
    }
    c.x_min = min_x;
    c.y_min = min_y;
    c.z_min = min_z;
    c.x_max = max_x;
    c.y_max = max_y;
    c.z_max = max_z;
    return c;
}

CollisionShape uniform_shape_from_cells(CellSet cells) {
    // The three lists must be built before cells is moved from, as they read its sizes.
    CoordList xs(uniform_coords(cells.x_size));
    CoordList ys(uniform_coords(cells.y_size));
    CoordList zs(uniform_coords(cells.z_size));
    return CollisionShape(ShapeKind::Uniform, std::move(cells), std::move(xs), std::move(ys),
                          std::move(zs));
}

CollisionShape shape_from_box(double min_x, double min_y, double min_z, double max_x, double max_y,
                              double max_z) {
    // A box flat on any axis holds no volume; treating it as the unit cube
    // (which its grid would give) would make thin fluids and plates solid.
    // The negated test also sends a NaN extent here.
    if (!(max_x - min_x >= epsilon) || !(max_y - min_y >= epsilon) || !(max_z - min_z >= epsilon))
        return EMPTY();
    // Each axis gets its own grid: a box 1 wide, 0.5 high and 1 deep gives exponents 0, 1, 0 and
    // so a 1 x 2 x 1 grid with only the lower cell full.
    const int rx = resolution(min_x, max_x);
    const int ry = resolution(min_y, max_y);
    const int rz = resolution(min_z, max_z);
    if (rx < 0 || ry < 0 || rz < 0) {
        return CollisionShape(ShapeKind::Listed, BLOCK().cells(), CoordList(min_x, max_x),
                              CoordList(min_y, max_y), CoordList(min_z, max_z));
    }
    if (rx == 0 && ry == 0 && rz == 0) return BLOCK();
    const std::uint32_t sx = 1u << rx, sy = 1u << ry, sz = 1u << rz;
    // Rounds because a bound may miss its grid line by the tolerance; truncating 3.9999999 would
    // lose a whole cell.
    auto idx = [](double v, std::uint32_t s) {
        return platform::saturating_cast<std::int32_t>(std::round(v * s));
    };
    return uniform_shape_from_cells(
        cells_with_filled_range(sx, sy, sz, idx(min_x, sx), idx(min_y, sy), idx(min_z, sz),
                                idx(max_x, sx), idx(max_y, sy), idx(max_z, sz)));
}

// A uniform grid spans 0 to 1, so the index is computed directly: with n = 2, v = 0.5 gives 1 and
// v = -0.2 gives -1. A listed axis is searched for the number of coordinates not above v, less
// one: for 0.1 and 0.6, v = 0.05 gives -1, v = 0.1 gives 0 and v = 0.6 gives 1. The search relies
// on ascending coordinates.
std::int32_t find_index(const CollisionShape& shape, Axis axis, double v) noexcept {
    const std::uint32_t n = shape.cells().size(axis);
    if (shape.kind() == ShapeKind::Uniform) {
        return platform::saturating_cast<std::int32_t>(
            std::floor(std::clamp(v * n, -1.0, double(n))));
    }
    const auto c = shape.coords(axis).values();
    const std::size_t count = std::min<std::size_t>(c.size(), std::size_t{n} + 1);
    const auto end = c.begin() + std::ptrdiff_t(count);
    const auto k =
        std::partition_point(c.begin(), end, [v](double ci) { return !(v < ci); }) - c.begin();
    return std::int32_t(k) - 1;
}

double coordinate(const CollisionShape& shape, Axis axis, std::size_t index) {
    const CoordList& list = shape.coords(axis);
    if (index >= list.size()) shape_fault("coordinate index out of range");
    return list[index];
}

// With no cell at the first index the result is positive infinity, and shape_max answers negative
// infinity in its turn, so an empty axis reads as an inverted interval.
double shape_min(const CollisionShape& shape, Axis axis) {
    const std::int32_t first = shape.cells().first(axis);
    if (first < 0) shape_fault("negative cell index");
    if (std::uint32_t(first) >= shape.cells().size(axis))
        return std::numeric_limits<double>::infinity();
    return coordinate(shape, axis, std::size_t(first));
}

double shape_max(const CollisionShape& shape, Axis axis) {
    const std::int32_t last = shape.cells().last(axis);
    if (last < 1) return -std::numeric_limits<double>::infinity();
    // The last index is exclusive, so it is also the number of the grid line that closes the last
    // filled cell.
    return coordinate(shape, axis, std::size_t(last));
}

Aabb shape_bounds(const CollisionShape& shape) {
    // Callers test is_empty first, as this ends the process for an empty shape.
    if (is_empty(shape)) shape_fault("Can't get bounds for empty shape");
    return Aabb{shape_min(shape, Axis::X), shape_min(shape, Axis::Y), shape_min(shape, Axis::Z),
                shape_max(shape, Axis::X), shape_max(shape, Axis::Y), shape_max(shape, Axis::Z)};
}

CollisionShape move_shape(const CollisionShape& shape, const Vec3& offset) {
    if (is_empty(shape)) return EMPTY();
    // The result is Listed even when the source was Uniform: find_index takes a uniform grid to
    // span 0 to 1, which no longer holds once the lists are shifted.
    return CollisionShape(ShapeKind::Listed, shape.cells(), shape.xs().shifted(offset.x),
                          shape.ys().shifted(offset.y), shape.zs().shifted(offset.z));
}

std::vector<Aabb> shape_boxes(const CollisionShape& shape) {
    std::vector<Aabb> out;
    const auto &xs = shape.xs(), &ys = shape.ys(), &zs = shape.zs();
    for_each_box(shape.cells(), [&](std::uint32_t x1, std::uint32_t y1, std::uint32_t z1,
                                    std::uint32_t x2, std::uint32_t y2, std::uint32_t z2) {
        // Each box has its first corner below its second, so checking the upper indices covers the
        // lower ones too.
        if (x2 >= xs.size() || y2 >= ys.size() || z2 >= zs.size())
            shape_fault("coordinate index out of range");
        out.push_back(Aabb{xs[x1], ys[y1], zs[z1], xs[x2], ys[y2], zs[z2]});
    });
    return out;
}

}  // namespace calyra_physics::collision
