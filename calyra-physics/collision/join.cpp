/*
 * Combines two collision shapes cell by cell on a grid holding the coordinates of both, and tests
 * whether two shapes share a full cell. A join merges the coordinate lists per axis, then
 * join_cells walks the merged cells and asks the operation about the matching cell of each input.
 * union_shapes rebuilds such a join from its boxes, while shapes_intersect walks the same kind of
 * merge without building a shape. Coordinates within 1e-7 of each other count as one when lists
 * are interleaved.
 */
#include "calyra-physics/collision/join.hpp"

#include <cmath>
#include <limits>
#include <span>
#include <vector>

namespace calyra_physics::collision {

namespace {

constexpr double epsilon = 1e-7;

std::int32_t to_i32(std::int64_t v) {
    if (v < std::numeric_limits<std::int32_t>::min() ||
        v > std::numeric_limits<std::int32_t>::max())
        shape_fault("merged index does not fit 32 bits");
    return std::int32_t(v);
}

// A merged list of n entries bounds n - 1 cells. Zero is tested first because n is unsigned and n
// - 1 would wrap. The upper limit also keeps the exclusive bounds in join_cells from overflowing.
std::uint32_t cell_count(const CoordinateMerge& m) {
    const std::size_t n = merge_size(m);
    if (n == 0 || n - 1 > std::size_t(std::numeric_limits<std::int32_t>::max()))
        shape_fault("merged size does not fit 32 bits");
    return std::uint32_t(n - 1);
}

// Which kind of merge two lists make; the entry lists of both are checked
// to be non-empty first.
MergeWalk::Kind merge_kind(const CoordList& a, const CoordList& b, bool& swapped) {
    if (a.empty() || b.empty()) shape_fault("empty coordinate list in a merge");
    swapped = false;
    if (a.back() < b.front() - epsilon) return MergeWalk::Kind::Disjoint;
    if (b.back() < a.front() - epsilon) {
        swapped = true;
        return MergeWalk::Kind::Disjoint;
    }
    if (a == b) return MergeWalk::Kind::Same;
    return MergeWalk::Kind::Interleaved;
}

// Writes the interleaved merge into arrays of at least a.size() + b.size()
// entries and returns its length.
std::size_t interleave(std::span<const double> a, std::span<const double> b, bool first_only,
                       bool second_only, double* result, std::int64_t* first,
                       std::int64_t* second) {
    // ia and ib count the entries taken, so ia - 1 and ib - 1 are the last entries reached, or -1
    // before the start. With both flags set, {0, 0.5, 1} and {0, 1} give result {0, 0.5, 1}, first
    // {0, 1, 2} and second {0, 0, 1}.
    std::size_t ia = 0, ib = 0, k = 0;
    // Comparing with NaN is false, so the first kept entry is stored and the else branch cannot
    // write at k - 1 while k is 0.
    double last = std::numeric_limits<double>::quiet_NaN();
    while (ia < a.size() || ib < b.size()) {
        const bool a_left = ia < a.size(), b_left = ib < b.size();
        double v;
        if (a_left && (!b_left || a[ia] < b[ib] + epsilon)) {
            v = a[ia++];
            // Without first_only, a stretch covered by the first list alone cannot yield a full
            // cell, so its entries are dropped while the second list has not started or has run
            // out. The dropped entry still counts as reached, since ia has advanced.
            if (!first_only && (ib == 0 || ib >= b.size())) continue;
        } else {
            v = b[ib++];
            if (!second_only && (ia == 0 || ia >= a.size())) continue;
        }
        const std::int64_t fa = std::int64_t(ia) - 1, fb = std::int64_t(ib) - 1;
        if (!(last >= v - epsilon)) {
            result[k] = v;
            first[k] = fa;
            second[k] = fb;
            ++k;
            last = v;
        } else {
            // An entry within epsilon of the last kept one adds no coordinate, but the indices
            // must still advance, or the next cell would read the wrong input cell.
            first[k - 1] = fa;
            second[k - 1] = fb;
        }
    }
    // {0, 1} and {1, 2} with both flags false keep nothing. Reporting one entry makes that zero
    // cells, so callers can subtract 1 without wrapping.
    return k == 0 ? 1 : k;
}

// The index walk of the merge with both flags false, in storage on the
// stack for the short lists of block and entity shapes, so the overlap test
// of the movement code allocates nothing.
class LocalMerge {
public:
    LocalMerge(const CoordList& a, const CoordList& b) {
        walk_.kind = merge_kind(a, b, walk_.swapped);
        if (walk_.kind == MergeWalk::Kind::Same) {
            walk_.n = std::int64_t(a.size());
            return;
        }
        if (walk_.kind == MergeWalk::Kind::Disjoint) {
            walk_.n = std::int64_t(walk_.swapped ? b.size() : a.size());
            walk_.m = std::int64_t(walk_.swapped ? a.size() : b.size());
            return;
        }
        const std::size_t cap = a.size() + b.size();
        double* result = result_;
        std::int64_t* first = first_;
        std::int64_t* second = second_;
        if (cap > inline_capacity) {
            heap_result_.resize(cap);
            heap_first_.resize(cap);
            heap_second_.resize(cap);
            result = heap_result_.data();
            first = heap_first_.data();
            second = heap_second_.data();
        }
        walk_.length = interleave(a.values(), b.values(), false, false, result, first, second);
        walk_.first = first;
        walk_.second = second;
    }
    // walk_ can point into this object's own arrays, so a copy would still refer to the storage of
    // its source.
    LocalMerge(const LocalMerge&) = delete;
    LocalMerge& operator=(const LocalMerge&) = delete;

    const MergeWalk& walk() const noexcept { return walk_; }

private:
    static constexpr std::size_t inline_capacity = 48;
    MergeWalk walk_;
    double result_[inline_capacity];
    std::int64_t first_[inline_capacity];
    std::int64_t second_[inline_capacity];
    std::vector<double> heap_result_;
    std::vector<std::int64_t> heap_first_, heap_second_;
};

}  // namespace

// The flags affect the interleaved case alone. Disjoint and equal lists keep all their entries,
// and the cell operation decides later which cells are full.
CoordinateMerge merge_coordinates(const CoordList& a, const CoordList& b, bool first_only,
                                  bool second_only) {
    bool swapped = false;
    switch (merge_kind(a, b, swapped)) {
        case MergeWalk::Kind::Disjoint:
            return swapped ? Disjoint{b, a, true} : Disjoint{a, b, false};
        case MergeWalk::Kind::Same:
            return SameLists{a};
        case MergeWalk::Kind::Interleaved:
            break;
    }
    Interleaved out;
    const std::size_t cap = a.size() + b.size();
    out.result.assign(cap, 0.0);
    out.first.assign(cap, 0);
    out.second.assign(cap, 0);
    out.length = interleave(a.values(), b.values(), first_only, second_only, out.result.data(),
                            out.first.data(), out.second.data());
    return out;
}

// For an interleaved merge the walk borrows pointers into the vectors of `merge`, which must
// therefore outlive it unchanged.
MergeWalk walk_of(const CoordinateMerge& merge) noexcept {
    MergeWalk w;
    if (const auto* s = std::get_if<SameLists>(&merge)) {
        w.kind = MergeWalk::Kind::Same;
        w.n = std::int64_t(s->list.size());
    } else if (const auto* d = std::get_if<Disjoint>(&merge)) {
        w.kind = MergeWalk::Kind::Disjoint;
        w.n = std::int64_t(d->lower.size());
        w.m = std::int64_t(d->upper.size());
        w.swapped = d->swapped;
    } else {
        const auto& in = std::get<Interleaved>(merge);
        w.kind = MergeWalk::Kind::Interleaved;
        w.first = in.first.data();
        w.second = in.second.data();
        w.length = in.length;
    }
    return w;
}

std::size_t merge_size(const CoordinateMerge& merge) noexcept {
    if (const auto* s = std::get_if<SameLists>(&merge)) return s->list.size();
    if (const auto* d = std::get_if<Disjoint>(&merge)) return d->lower.size() + d->upper.size();
    return std::get<Interleaved>(merge).length;
}

CoordList merged_coordinates(const CoordinateMerge& merge) {
    if (const auto* s = std::get_if<SameLists>(&merge)) return s->list;
    if (const auto* d = std::get_if<Disjoint>(&merge)) {
        std::vector<double> v(d->lower.values().begin(), d->lower.values().end());
        v.insert(v.end(), d->upper.values().begin(), d->upper.values().end());
        return CoordList(std::move(v));
    }
    const auto& in = std::get<Interleaved>(merge);
    if (in.length < 2) return CoordList();
    return CoordList(std::span<const double>(in.result.data(), in.length));
}

CellSet join_cells(const CellSet& a, const CellSet& b, const CoordinateMerge& mx,
                   const CoordinateMerge& my, const CoordinateMerge& mz, CellOp op) {
    CellSet out = CellSet::cleared(cell_count(mx), cell_count(my), cell_count(mz));
    constexpr std::int32_t lo = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t hi = std::numeric_limits<std::int32_t>::max();
    // The bounds start inverted so that the first full cell sets both ends. The maxima collect the
    // last full index and become exclusive through the final + 1: full cells 2 and 3 end as 2 and
    // 4. With no full cell, lo + 1 cannot overflow and stays below the minimum.
    out.x_min = out.y_min = out.z_min = hi;
    out.x_max = out.y_max = out.z_max = lo;
    const MergeWalk wx = walk_of(mx), wy = walk_of(my), wz = walk_of(mz);
    for_each_merged_index(wx, [&](std::int64_t x1, std::int64_t x2, std::int64_t xr) {
        bool slice = false;
        for_each_merged_index(wy, [&](std::int64_t y1, std::int64_t y2, std::int64_t yr) {
            bool row = false;
            for_each_merged_index(wz, [&](std::int64_t z1, std::int64_t z2, std::int64_t zr) {
                // Where an input does not reach, its index is -1 or past its last cell: {0, 0.5}
                // and {0.75, 1} are walked as (0, -1), (1, -1) and (1, 0). The join relies on
                // cell_is_full taking such indices.
                if (op(a.cell_is_full(x1, y1, z1), b.cell_is_full(x2, y2, z2))) {
                    const std::int32_t z = to_i32(zr);
                    if (z < 0) shape_fault("negative merged index");
                    out.set_cell(std::uint32_t(to_i32(xr)), std::uint32_t(to_i32(yr)),
                                 std::uint32_t(z), true);
                    out.z_min = std::min(out.z_min, z);
                    out.z_max = std::max(out.z_max, z);
                    row = true;
                }
                return true;
            });
            if (row) {
                out.y_min = std::min(out.y_min, to_i32(yr));
                out.y_max = std::max(out.y_max, to_i32(yr));
                slice = true;
            }
            return true;
        });
        if (slice) {
            out.x_min = std::min(out.x_min, to_i32(xr));
            out.x_max = std::max(out.x_max, to_i32(xr));
        }
        return true;
    });
    // A join that set no cell keeps bounds that leave it empty.
    out.x_max += 1;
    out.y_max += 1;
    out.z_max += 1;
    return out;
}

CollisionShape join_shapes(CollisionShape a, CollisionShape b, CellOp op) {
    // The merged grid ends where the shapes end, so an operation that fills cells empty in both
    // would need a result without bounds.
    if (op(false, false)) shape_fault("Illegal operation");
    const bool first_only = op(true, false), second_only = op(false, true);
    // Empty shapes are settled before the merges, because merge_kind faults on an empty list. With
    // or_cells the other shape is returned as it is; with and_cells the result is empty.
    if (is_empty(a)) return second_only ? std::move(b) : EMPTY();
    if (is_empty(b)) return first_only ? std::move(a) : EMPTY();
    const CoordinateMerge mx = merge_coordinates(a.xs(), b.xs(), first_only, second_only);
    const CoordinateMerge my = merge_coordinates(a.ys(), b.ys(), first_only, second_only);
    const CoordinateMerge mz = merge_coordinates(a.zs(), b.zs(), first_only, second_only);
    // Widening the first factor makes the product 64 bits wide, so two 32-bit counts multiply
    // without wrapping before the comparison.
    if (std::uint64_t(cell_count(mx)) * cell_count(my) >
        std::uint64_t(std::numeric_limits<std::int32_t>::max()))
        shape_fault("joined shape too large");
    CellSet cells = join_cells(a.cells(), b.cells(), mx, my, mz, op);
    return CollisionShape(ShapeKind::Listed, std::move(cells), merged_coordinates(mx),
                          merged_coordinates(my), merged_coordinates(mz));
}

CollisionShape union_shapes(CollisionShape a, CollisionShape b, CellOp op) {
    const CollisionShape joined = join_shapes(std::move(a), std::move(b), op);
    // Starting from the empty shape needs no special case, since or_cells then returns the first
    // box itself. Joining 0..0.5 with 0.5..1 leaves a split at 0.5; a box over both cells is built
    // from xs[0] and xs[2], that is 0 and 1, without it.
    CollisionShape acc = EMPTY();
    const auto &xs = joined.xs(), &ys = joined.ys(), &zs = joined.zs();
    for_each_box(joined.cells(), [&](std::uint32_t x1, std::uint32_t y1, std::uint32_t z1,
                                     std::uint32_t x2, std::uint32_t y2, std::uint32_t z2) {
        if (x2 >= xs.size() || y2 >= ys.size() || z2 >= zs.size())
            shape_fault("coordinate index out of range");
        acc = join_shapes(std::move(acc),
                          shape_from_box(xs[x1], ys[y1], zs[z1], xs[x2], ys[y2], zs[z2]), or_cells);
    });
    return acc;
}

bool shapes_intersect(const CollisionShape& a, const CollisionShape& b) {
    if (is_empty(a) || is_empty(b)) return false;
    if (a == b) return true;
    for (Axis axis : {Axis::X, Axis::Y, Axis::Z}) {
        // A cheap rejection by extents. Shapes that merely touch pass it and are settled by the
        // walk: the merge on the touching axis has no cells, so the walk runs to its end and the
        // result is false.
        if (shape_max(a, axis) < shape_min(b, axis) - epsilon) return false;
        if (shape_max(b, axis) < shape_min(a, axis) - epsilon) return false;
    }
    const LocalMerge mx(a.xs(), b.xs()), my(a.ys(), b.ys()), mz(a.zs(), b.zs());
    const CellSet &ca = a.cells(), &cb = b.cells();
    // The walk stops (false) at the first pair of full cells.
    return !for_each_merged_index(mx.walk(), [&](std::int64_t x1, std::int64_t x2, std::int64_t) {
        return for_each_merged_index(
            my.walk(), [&](std::int64_t y1, std::int64_t y2, std::int64_t) {
                return for_each_merged_index(
                    mz.walk(), [&](std::int64_t z1, std::int64_t z2, std::int64_t) {
                        return !(ca.cell_is_full(x1, y1, z1) && cb.cell_is_full(x2, y2, z2));
                    });
            });
    });
}

}  // namespace calyra_physics::collision
