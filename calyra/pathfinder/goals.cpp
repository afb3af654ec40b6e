/*
 * Tests whether a node meets a goal and estimates the ticks still needed to get there. Both
 * functions branch on the goal's type and must treat the same types. The estimates join a
 * horizontal part at sprint speed with a height part from the cost bounds, leaving out whatever
 * could push them above the real cost.
 */
#include "calyra/pathfinder/goals.hpp"

#include "calyra/pathfinder/costs.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace calyra::pathfinder {

namespace {

// On flat ground the cheapest way across dx by dz: straight runs and
// diagonals.
double octile(double dx, double dz) {
    const double a = std::abs(dx), b = std::abs(dz);
    // For 3 by 1 this is one diagonal and two straight blocks, 3.414 * 3.564, about 12.17 ticks.
    return (std::max(a, b) + (std::numbers::sqrt2 - 1) * std::min(a, b)) * costs::kSprintOneBlock;
}

double vertical(double dy) {
    // dy is goal minus node, so a positive value means climbing.
    return dy > 0 ? dy * costs::min_extra_per_block_up() : -dy * costs::min_extra_per_block_down();
}

Vec3 centre(const BlockPos& p) {
    return {p.x + 0.5, double(p.y), p.z + 0.5};
}

}  // namespace

bool goal_reached(const Goal& goal, const BlockPos& node) {
    if (const auto* g = std::get_if<BlockGoal>(&goal)) return node == g->pos;
    if (const auto* g = std::get_if<RadiusGoal>(&goal)) {
        const Vec3 d = centre(node) - g->center;
        // Compares squares to spare the root; a node exactly on the radius counts as reached.
        return d.x * d.x + d.y * d.y + d.z * d.z <= g->radius * g->radius;
    }
    if (const auto* g = std::get_if<XZGoal>(&goal)) return node.x == g->x && node.z == g->z;
    // The last type is taken without a test, so a goal type added to the variant needs its own
    // branch above, or std::get throws.
    return node.y == std::get<YGoal>(goal).y;
}

double goal_heuristic(const Goal& goal, const BlockPos& node) {
    if (const auto* g = std::get_if<BlockGoal>(&goal))
        return octile(double(g->pos.x) - node.x, double(g->pos.z) - node.z) +
               vertical(double(g->pos.y) - node.y);
    if (const auto* g = std::get_if<RadiusGoal>(&goal)) {
        const Vec3 d = g->center - centre(node);
        const double horizontal = std::sqrt(d.x * d.x + d.z * d.z);
        // Height is left out, which can only lower the estimate; inside the radius it is 0.
        return std::max(0.0, horizontal - g->radius) * costs::kSprintOneBlock;
    }
    if (const auto* g = std::get_if<XZGoal>(&goal))
        return octile(double(g->x) - node.x, double(g->z) - node.z);
    const double dy = double(std::get<YGoal>(goal).y) - node.y;
    // Every block up takes one climb.
    return dy > 0 ? dy * costs::ascend_cost() : vertical(dy);
}

}  // namespace calyra::pathfinder
