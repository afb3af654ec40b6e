#include "calyra/pathfinder/goals.hpp"

#include "calyra/pathfinder/costs.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace calyra::pathfinder {

namespace {

template <class... Fs>
struct Overloaded : Fs... {
    using Fs::operator()...;
};
template <class... Fs>
Overloaded(Fs...) -> Overloaded<Fs...>;

// On flat ground the cheapest way across dx by dz: straight runs and
// diagonals.
double octile(double dx, double dz) {
    const double a = std::abs(dx), b = std::abs(dz);
    return (std::max(a, b) + (std::numbers::sqrt2 - 1) * std::min(a, b)) * costs::kSprintOneBlock;
}

double vertical(double dy) {
    return dy > 0 ? dy * costs::min_extra_per_block_up() : -dy * costs::min_extra_per_block_down();
}

Vec3 centre(const BlockPos& p) {
    return {p.x + 0.5, double(p.y), p.z + 0.5};
}

}  // namespace

bool goal_reached(const Goal& goal, const BlockPos& node) {
    return std::visit(Overloaded{
                          [&](const BlockGoal& g) { return node == g.pos; },
                          [&](const RadiusGoal& g) {
                              const Vec3 d = centre(node) - g.center;
                              return d.x * d.x + d.y * d.y + d.z * d.z <= g.radius * g.radius;
                          },
                          [&](const XZGoal& g) { return node.x == g.x && node.z == g.z; },
                          [&](const YGoal& g) { return node.y == g.y; },
                      },
                      goal);
}

double goal_heuristic(const Goal& goal, const BlockPos& node) {
    return std::visit(
        Overloaded{
            [&](const BlockGoal& g) {
                return octile(double(g.pos.x) - node.x, double(g.pos.z) - node.z) +
                       vertical(double(g.pos.y) - node.y);
            },
            [&](const RadiusGoal& g) {
                const Vec3 d = g.center - centre(node);
                const double horizontal = std::sqrt(d.x * d.x + d.z * d.z);
                return std::max(0.0, horizontal - g.radius) * costs::kSprintOneBlock;
            },
            [&](const XZGoal& g) { return octile(double(g.x) - node.x, double(g.z) - node.z); },
            [&](const YGoal& g) {
                const double dy = double(g.y) - node.y;
                // Every block up takes one climb.
                return dy > 0 ? dy * costs::ascend_cost() : vertical(dy);
            },
        },
        goal);
}

}  // namespace calyra::pathfinder
