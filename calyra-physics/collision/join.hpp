#pragma once
// Boolean joins of collision shapes on the merged grid of both operands,
// the simplifying union that every block shape is built with, and the
// overlap test of the movement code.

#include "calyra-physics/collision/shape.hpp"

#include <cstdint>
#include <variant>
#include <vector>

namespace calyra_physics::collision {

// A cell operation: (full in the first shape, full in the second) -> full.
using CellOp = bool (*)(bool, bool);

inline bool or_cells(bool a, bool b) noexcept {
    return a || b;
}
inline bool and_cells(bool a, bool b) noexcept {
    return a && b;
}

struct SameLists {
    CoordList list;
};
struct Disjoint {
    CoordList lower, upper;
    bool swapped = false;
};
struct Interleaved {
    std::vector<double> result;
    // Index of the last entry of each input that reached a merged entry; -1
    // while that input has not started.
    std::vector<std::int64_t> first, second;
    std::size_t length = 0;
};
using CoordinateMerge = std::variant<SameLists, Disjoint, Interleaved>;

CoordinateMerge merge_coordinates(const CoordList& a, const CoordList& b, bool first_only,
                                  bool second_only);
// Entries of the merged list; it describes size - 1 merged cells.
std::size_t merge_size(const CoordinateMerge& merge) noexcept;
CoordList merged_coordinates(const CoordinateMerge& merge);

// Calls consumer(first index, second index, merged index) per merged cell
// until it returns false; returns whether it ran to the end.
template <class F>
bool for_each_merged_index(const CoordinateMerge& merge, F&& consumer) {
    if (const auto* s = std::get_if<SameLists>(&merge)) {
        const std::int64_t n = std::int64_t(s->list.size());
        for (std::int64_t i = 0; i + 1 < n; ++i)
            if (!consumer(i, i, i)) return false;
        return true;
    }
    if (const auto* d = std::get_if<Disjoint>(&merge)) {
        const std::int64_t n = std::int64_t(d->lower.size()), m = std::int64_t(d->upper.size());
        for (std::int64_t i = 0; i < n; ++i)
            if (!(d->swapped ? consumer(-1, i, i) : consumer(i, -1, i))) return false;
        for (std::int64_t j = 0; j + 1 < m; ++j)
            if (!(d->swapped ? consumer(j, n - 1, n + j) : consumer(n - 1, j, n + j))) return false;
        return true;
    }
    const auto& in = std::get<Interleaved>(merge);
    for (std::size_t i = 0; i + 1 < in.length; ++i)
        if (!consumer(in.first[i], in.second[i], std::int64_t(i))) return false;
    return true;
}

CellSet join_cells(const CellSet& a, const CellSet& b, const CoordinateMerge& mx,
                   const CoordinateMerge& my, const CoordinateMerge& mz, CellOp op);
CollisionShape join_shapes(CollisionShape a, CollisionShape b, CellOp op);
// The join rebuilt from the maximal boxes of its cells, so equal point sets
// come out as equal shapes whatever boxes they were made of.
CollisionShape union_shapes(CollisionShape a, CollisionShape b, CellOp op);
bool shapes_intersect(const CollisionShape& a, const CollisionShape& b);

}  // namespace calyra_physics::collision
