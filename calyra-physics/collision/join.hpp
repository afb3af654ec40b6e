#pragma once
// Boolean joins of collision shapes on the merged grid of both operands,
// the simplifying union that every block shape is built with, and the
// overlap test of the movement code.

#include "calyra-physics/collision/shape.hpp"

#include <cstdint>
#include <utility>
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

// The index walk of a merge, without its coordinates: what the cell joins
// and the overlap test read.
struct MergeWalk {
    enum class Kind : std::uint8_t { Same, Disjoint, Interleaved };
    Kind kind = Kind::Same;
    // Same: the list's length; Disjoint: the lower and upper lengths.
    std::int64_t n = 0, m = 0;
    bool swapped = false;
    const std::int64_t* first = nullptr;
    const std::int64_t* second = nullptr;
    std::size_t length = 0;
};
MergeWalk walk_of(const CoordinateMerge& merge) noexcept;

// Calls consumer(first index, second index, merged index) per merged cell
// until it returns false; returns whether it ran to the end.
template <class F>
bool for_each_merged_index(const MergeWalk& w, F&& consumer) {
    switch (w.kind) {
        case MergeWalk::Kind::Same:
            for (std::int64_t i = 0; i + 1 < w.n; ++i)
                if (!consumer(i, i, i)) return false;
            return true;
        case MergeWalk::Kind::Disjoint:
            for (std::int64_t i = 0; i < w.n; ++i)
                if (!(w.swapped ? consumer(-1, i, i) : consumer(i, -1, i))) return false;
            for (std::int64_t j = 0; j + 1 < w.m; ++j)
                if (!(w.swapped ? consumer(j, w.n - 1, w.n + j) : consumer(w.n - 1, j, w.n + j)))
                    return false;
            return true;
        case MergeWalk::Kind::Interleaved:
            for (std::size_t i = 0; i + 1 < w.length; ++i)
                if (!consumer(w.first[i], w.second[i], std::int64_t(i))) return false;
            return true;
    }
    return true;
}
template <class F>
bool for_each_merged_index(const CoordinateMerge& merge, F&& consumer) {
    return for_each_merged_index(walk_of(merge), std::forward<F>(consumer));
}

CellSet join_cells(const CellSet& a, const CellSet& b, const CoordinateMerge& mx,
                   const CoordinateMerge& my, const CoordinateMerge& mz, CellOp op);
CollisionShape join_shapes(CollisionShape a, CollisionShape b, CellOp op);
// The join rebuilt from the maximal boxes of its cells, so equal point sets
// come out as equal shapes whatever boxes they were made of.
CollisionShape union_shapes(CollisionShape a, CollisionShape b, CellOp op);
bool shapes_intersect(const CollisionShape& a, const CollisionShape& b);

}  // namespace calyra_physics::collision
