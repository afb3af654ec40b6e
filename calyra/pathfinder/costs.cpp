/*
 * Works out move costs in ticks by simulating the player's fall and jump step by step. The results
 * are computed once into a table, which the cost functions then combine with the ground speeds.
 * The per-block bounds for the goals come from the same numbers, so a changed speed or physics
 * constant moves costs and estimates together.
 */
#include "calyra/pathfinder/costs.hpp"

#include <algorithm>
#include <array>

namespace calyra::pathfinder::costs {

namespace {

// The physics' vertical step in air: move by the velocity, then gravity and
// drag for the next tick.
constexpr double kGravity = 0.08;
constexpr double kDrag = 0.98;
constexpr double kJumpVelocity = 0.42;

struct Tables {
    // Indexed by blocks fallen; entry 0 stays 0.
    std::array<double, kMaxFallLimit + 1> fall{};
    double jump = 0;
    double extra_down = 0;
};

// Ticks until the height first passes `target`, with the last tick counted
// by the part of it that was needed.
template <class Reached>
double ticks_until(double velocity, Reached reached) {
    double y = 0;
    for (int tick = 1; tick < 1000; ++tick) {
        const double next = y + velocity;
        if (reached(next)) {
            // The share of the last step that was needed. A jump reaches 0.42, 0.7532 and then
            // 1.0013, so clearing 1.0 takes 2 + 0.2468 / 0.2481, about 2.99 ticks.
            const double part =
                velocity != 0 ? std::clamp((reached.target - y) / velocity, 0.0, 1.0) : 1.0;
            return tick - 1 + part;
        }
        y = next;
        velocity = (velocity - kGravity) * kDrag;
    }
    // Returned when the target is not reached, as with a height above the top of the jump.
    return 1000;
}

struct Below {
    double target;
    bool operator()(double y) const { return y <= target; }
};
struct Above {
    double target;
    bool operator()(double y) const { return y >= target; }
};

const Tables& tables() {
    static const Tables t = [] {
        Tables out;
        for (int n = 1; n <= kMaxFallLimit; ++n) out.fall[n] = ticks_until(0.0, Below{-double(n)});
        out.jump = ticks_until(kJumpVelocity, Above{1.0});
        out.extra_down = 1e9;
        // The extra over one sprinted block, spread over the depth: one block down adds about 3.71
        // + 5.61 - 3.56 = 5.76. The least over all depths is kept, because a larger value would
        // overstate paths that use longer falls.
        for (int n = 1; n <= kMaxFallLimit; ++n)
            out.extra_down =
                std::min(out.extra_down, (kWalkOneBlock * 0.8 + out.fall[n] - kSprintOneBlock) / n);
        out.extra_down = std::max(out.extra_down, 0.0);
        return out;
    }();
    return t;
}

}  // namespace

double fall_ticks(int blocks) {
    // Counts outside the table take the nearest entry.
    return tables().fall[std::clamp(blocks, 0, kMaxFallLimit)];
}

double jump_one_block_ticks() {
    return tables().jump;
}

double ascend_cost() {
    return kWalkOneBlock + jump_one_block_ticks();
}

double descend_cost(int blocks) {
    return kWalkOneBlock * 0.8 + fall_ticks(blocks);
}

double sprint_jump_cost(int distance) {
    return distance * kSprintOneBlock + kJumpPenalty;
}

double min_extra_per_block_up() {
    // An ascent also moves one block sideways, which the horizontal estimate already counts.
    return ascend_cost() - kSprintOneBlock;
}

double min_extra_per_block_down() {
    return tables().extra_down;
}

}  // namespace calyra::pathfinder::costs
