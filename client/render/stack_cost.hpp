#pragma once
// What the models one item stack draws together may cost, on every road
// that draws item stacks (the icons, the hands, entities and the ground):
// shared here, below the item models and the entity drawing alike.

#include "client/render/math.hpp"

#include <array>
#include <cmath>
#include <cstddef>

namespace client::render {

// What the models one stack draws together cost: every face is a quad to
// set up and an area to fill. A composite, a tree that adds models or one
// model listed many times multiplies both, so each road sums them over the
// whole list before it draws. Areas are in square model pixels (a block is
// 16 pixels on a side, so a full block face covers 256), taken before any
// display transform, the same on every road.
struct StackCost {
    std::size_t quads = 0;
    double area = 0;

    StackCost& operator+=(const StackCost& other) {
        quads += other.quads;
        area += other.area;
        return *this;
    }
    bool operator==(const StackCost&) const = default;
};

// One stack may draw this many quads covering this much: an honest
// generated item of 128 × 128 pixels (two full faces and the edges of its
// opaque pixels) fits many times over, a detailed model at the element
// budget whose parts average up to 192 square pixels (long thin bars, or
// a model built at twice the size and scaled down) fits, thirty-two full
// cubes drawn over each other fill the area budget, and stacked copies of
// a heavy model pass neither.
inline constexpr std::size_t max_stack_quads = 8192;
inline constexpr double max_stack_area = 32.0 * 6 * 256;

inline bool within_stack_budget(const StackCost& cost) {
    return cost.quads <= max_stack_quads && cost.area <= max_stack_area;
}

// The area of a flat quad from its corners in order, in the square of
// their unit: half the cross product of its diagonals, exact for any flat
// quad whatever its shape.
inline double quad_area(const std::array<Float3, 4>& c) {
    const Float3 n = cross(c[2] - c[0], c[3] - c[1]);
    return 0.5 * std::sqrt(double{n.x} * n.x + double{n.y} * n.y + double{n.z} * n.z);
}

}  // namespace client::render
