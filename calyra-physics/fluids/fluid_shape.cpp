#include "calyra-physics/fluids/fluid_shape.hpp"

#include <algorithm>
#include <array>
#include <cstddef>

namespace calyra_physics::fluids {

namespace {

// Entry i reaches i / 9 in single precision. Entry 0 is flat and so empty.
std::array<collision::CollisionShape, 10> build_heights() {
    auto at = [](int i) {
        return collision::shape_from_box(0, 0, 0, 1, double(float(i) / 9.0f), 1);
    };
    return {at(0), at(1), at(2), at(3), at(4), at(5), at(6), at(7), at(8), at(9)};
}

}  // namespace

const collision::CollisionShape& fluid_shape(const blocks::FluidState& fluid) {
    static const std::array<collision::CollisionShape, 10> heights = build_heights();
    return heights[std::min<std::size_t>(fluid.amount, heights.size() - 1)];
}

}  // namespace calyra_physics::fluids
