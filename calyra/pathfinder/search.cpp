/*
 * Searches for the cheapest way from a start block to a goal with A*. Nodes live in one growing
 * vector and name their parents by index; a hash map finds a node by its packed position, and a
 * binary heap holds the open entries. A cheaper way to a known node pushes a second entry, and the
 * outdated one is skipped when it comes up. The search ends at the goal, at a limit or when the
 * heap is empty, and the path is then read backwards through the parents.
 */
#include "calyra/pathfinder/search.hpp"

#include <absl/container/flat_hash_map.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>

namespace calyra::pathfinder {

namespace {

// Marks the start node, where walk_back stops.
constexpr std::uint32_t kNoParent = std::numeric_limits<std::uint32_t>::max();
// The clock is read this often, in nodes.
constexpr std::size_t kClockEvery = 256;
// Nodes are expanded only this far out (the world border lies inside it),
// so that the moves' offsets stay far from overflowing whatever columns a
// server sends.
constexpr std::int32_t kMaxHorizontal = 30'000'000;
// The 4096 heights from -2048 to 2047 just fill the 12 bits pack gives to y; a wider range would
// need more bits there.
constexpr std::int32_t kMinY = -2048;
constexpr std::int32_t kMaxY = 2047;

bool in_bounds(const BlockPos& p) {
    return p.x >= -kMaxHorizontal && p.x <= kMaxHorizontal && p.z >= -kMaxHorizontal &&
           p.z <= kMaxHorizontal && p.y >= kMinY && p.y <= kMaxY;
}

struct Node {
    BlockPos pos;
    double g;
    double h;
    std::uint32_t parent;
    MoveKind move;
    bool closed;
};

// Keeps the g it was pushed with. Comparing it with the node's present g shows whether the entry
// is outdated.
struct OpenEntry {
    double f;
    double g;
    std::uint32_t node;
};

// The smallest f first; of equal f the deepest, which runs straight at
// the goal on open ground instead of widening the front.
struct LaterFirst {
    // The standard heap puts the greatest element in front, so true here means that a comes later.
    // With f equal at 10, an entry with g 6 is taken before one with g 4.
    bool operator()(const OpenEntry& a, const OpenEntry& b) const {
        if (a.f != b.f) return a.f > b.f;
        return a.g < b.g;
    }
};

// The low 26 bits of x and of z and 12 of y, in two's complement: y -1 becomes 0xFFF. 26 bits span
// -33554432 to 33554431, so positions within in_bounds get distinct keys.
std::uint64_t pack(const BlockPos& p) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(p.x) & 0x3FFFFFF) << 38) |
           (static_cast<std::uint64_t>(static_cast<std::uint32_t>(p.z) & 0x3FFFFFF) << 12) |
           (static_cast<std::uint64_t>(static_cast<std::uint32_t>(p.y) & 0xFFF));
}

// The start is left out, so a path whose last node is the start comes back empty.
std::vector<PathStep> walk_back(const std::vector<Node>& nodes, std::uint32_t last) {
    std::vector<PathStep> out;
    for (std::uint32_t i = last; nodes[i].parent != kNoParent; i = nodes[i].parent)
        out.push_back(PathStep{nodes[i].pos, nodes[i].move});
    std::reverse(out.begin(), out.end());
    return out;
}

}  // namespace

SearchResult find_path(CachedWorld& world, const BlockPos& start, const Goal& goal,
                       const SearchLimits& limits) {
    using Clock = std::chrono::steady_clock;
    const auto began = Clock::now();
    const int max_fall = std::clamp(limits.max_fall, 0, costs::kMaxFallLimit);

    SearchResult result;
    // Returns NoPath with limit_hit false.
    if (!in_bounds(start)) {
        result.elapsed = Clock::now() - began;
        return result;
    }
    std::vector<Node> nodes;
    std::vector<OpenEntry> open;
    absl::flat_hash_map<std::uint64_t, std::uint32_t> index;
    nodes.reserve(1024);
    index.reserve(1024);

    const double start_h = goal_heuristic(goal, start);
    nodes.push_back(Node{start, 0, start_h, kNoParent, MoveKind::Walk, false});
    index.emplace(pack(start), 0);
    open.push_back(OpenEntry{start_h, 0, 0});

    // The expanded node nearest to the goal, the start aside.
    std::optional<std::uint32_t> best;
    std::optional<std::uint32_t> reached;
    while (!open.empty()) {
        if (result.nodes >= limits.max_nodes) {
            result.limit_hit = true;
            break;
        }
        // First read after 255 expanded nodes, then after 511, so a short search may finish
        // without looking at the timeout.
        if (result.nodes % kClockEvery == kClockEvery - 1 &&
            Clock::now() - began >= limits.timeout) {
            result.limit_hit = true;
            break;
        }
        std::pop_heap(open.begin(), open.end(), LaterFirst{});
        const OpenEntry entry = open.back();
        open.pop_back();
        Node& current = nodes[entry.node];
        if (current.closed || entry.g > current.g) continue;
        current.closed = true;
        ++result.nodes;
        // Tested when the node is expanded, not when it is found, as a cheaper way to it could
        // still turn up in between.
        if (goal_reached(goal, current.pos)) {
            reached = entry.node;
            break;
        }
        // Nearest by the heuristic, and of equally near nodes the cheaper one. Index 0 is the
        // start.
        if (entry.node != 0 && (!best || current.h < nodes[*best].h ||
                                (current.h == nodes[*best].h && current.g < nodes[*best].g)))
            best = entry.node;

        if (!in_bounds(current.pos)) continue;
        // The node vector grows below; nothing refers into it past here.
        const BlockPos from = current.pos;
        // Copied, since a push_back below may move the nodes and leave current dangling.
        const double from_g = current.g;
        const std::uint32_t from_index = entry.node;
        for_each_move(world, from, max_fall, [&](const PathStep& step, double cost) {
            const double g = from_g + cost;
            // The 0 is a placeholder; a new entry gets its index just before the node is pushed.
            auto [it, inserted] = index.try_emplace(pack(step.pos), 0);
            if (inserted) {
                it->second = static_cast<std::uint32_t>(nodes.size());
                const double h = goal_heuristic(goal, step.pos);
                nodes.push_back(Node{step.pos, g, h, from_index, step.move, false});
                open.push_back(OpenEntry{g + h, g, it->second});
                std::push_heap(open.begin(), open.end(), LaterFirst{});
                return;
            }
            Node& seen = nodes[it->second];
            // Closed nodes are not opened again. For an open one the cheaper way replaces cost,
            // parent and move together, while h depends on the position alone and is used again.
            if (seen.closed || g >= seen.g) return;
            seen.g = g;
            seen.parent = from_index;
            seen.move = step.move;
            open.push_back(OpenEntry{g + seen.h, g, it->second});
            std::push_heap(open.begin(), open.end(), LaterFirst{});
        });
    }

    if (reached) {
        result.outcome = SearchOutcome::Reached;
        result.path = walk_back(nodes, *reached);
        result.cost = nodes[*reached].g;
    } else if (best && nodes[*best].h < start_h) {
        // The node must be strictly nearer than the start. If the start has h 10 and the best node
        // also 10, the outcome stays NoPath with an empty path.
        result.outcome = SearchOutcome::Partial;
        result.path = walk_back(nodes, *best);
        result.cost = nodes[*best].g;
    }
    result.elapsed = Clock::now() - began;
    return result;
}

}  // namespace calyra::pathfinder
