/*
 * Checks SmallArray against std::vector as the reference, using an inline limit of three. Each
 * source is copied, moved and assigned over targets of other sizes, then assign grows and shrinks
 * one array.
 */
#include "calyra-physics/collision/small_array.hpp"

#include <gtest/gtest.h>

#include <numeric>
#include <utility>
#include <vector>

using calyra_physics::collision::SmallArray;

namespace {

// Counts from 1, so iota(3) gives {1, 2, 3} and a zero-filled element cannot pass for a copied
// one.
std::vector<int> iota(std::size_t n) {
    std::vector<int> v(n);
    std::iota(v.begin(), v.end(), 1);
    return v;
}

// Copies, moves and reassignments across the inline limit keep the values.
TEST(SmallArray, CopiesAndMovesOnBothSidesOfTheInlineLimit) {
    for (std::size_t n : {0u, 1u, 3u, 4u, 9u}) {
        const std::vector<int> want = iota(n);
        const SmallArray<int, 3> a{std::span<const int>(want)};
        SmallArray<int, 3> copy = a;
        EXPECT_EQ(std::vector<int>(copy.begin(), copy.end()), want) << n;
        SmallArray<int, 3> moved = std::move(copy);
        EXPECT_EQ(std::vector<int>(moved.begin(), moved.end()), want) << n;
        EXPECT_TRUE(copy.empty());  // NOLINT: the moved-from state is part of the type
        // Sizes 0 and 2 start the target inline, 5 and 12 beyond the limit, so assignment crosses
        // it both ways.
        for (std::size_t m : {0u, 2u, 5u, 12u}) {
            const std::vector<int> other = iota(m);
            SmallArray<int, 3> b{std::span<const int>(other)};
            b = a;
            EXPECT_EQ(b, a) << n << " " << m;
            SmallArray<int, 3> c{std::span<const int>(other)};
            c = SmallArray<int, 3>(a);
            EXPECT_EQ(std::vector<int>(c.begin(), c.end()), want) << n << " " << m;
        }
    }
    // Two elements grow to six and shrink back, with new values each time so leftovers would show.
    SmallArray<int, 3> grown(2, 7);
    grown.assign(6, 1);
    EXPECT_EQ(std::vector<int>(grown.begin(), grown.end()), std::vector<int>(6, 1));
    grown.assign(2, 5);
    EXPECT_EQ(std::vector<int>(grown.begin(), grown.end()), (std::vector<int>{5, 5}));
}

}  // namespace
