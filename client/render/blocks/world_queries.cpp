/*
 * Answers block, segment and neighbour queries from a SectionStore without changing it. Both ray
 * queries run the same grid walk and differ only in the predicate they hand it; the walk reads
 * each cell through block_state_at, which finds the section and then the block inside it. Cell
 * coordinates are stepped in 64 bits and checked against the 32-bit range before they are narrowed
 * for the next lookup.
 */
#include "client/render/blocks/world_queries.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace client::render {

namespace {

using calyra_core::Vec3;

// Index d here is also index d of the array neighbour_sections returns, so reordering these
// offsets changes that function's result.
constexpr std::array<SectionPos, 6> direction_offsets{
    {{0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}, {-1, 0, 0}, {1, 0, 0}}};
constexpr int max_ray_cells = 256;

// Flooring, not truncating, puts -0.5 in cell -1. The clamp comes before the cast because
// converting an out-of-range double to an integer is undefined, and NaN needs its own test because
// it passes through a clamp.
std::int64_t start_cell(double v) {
    if (std::isnan(v)) return 0;
    return static_cast<std::int64_t>(std::clamp(std::floor(v),
                                                double{std::numeric_limits<std::int32_t>::min()},
                                                double{std::numeric_limits<std::int32_t>::max()}));
}

bool fits(std::int64_t v) {
    return v >= std::numeric_limits<std::int32_t>::min() &&
           v <= std::numeric_limits<std::int32_t>::max();
}

// Walks the cells the segment passes, in order, and returns where it
// enters the first one that passes `test`.
template <class Test>
std::optional<Vec3> walk(const SectionStore& store, Vec3 from, Vec3 to, Test test) {
    std::array<std::int64_t, 3> cell{start_cell(from.x), start_cell(from.y), start_cell(from.z)};
    const auto passes = [&] {
        return test(store.tables->info(block_state_at(store, static_cast<std::int32_t>(cell[0]),
                                                      static_cast<std::int32_t>(cell[1]),
                                                      static_cast<std::int32_t>(cell[2]))));
    };
    if (passes()) return from;

    const Vec3& start = from;
    const Vec3 delta = to - from;
    std::array<int, 3> step{};
    std::array<double, 3> t_delta{}, t_max{};
    constexpr double infinity = std::numeric_limits<double>::infinity();
    for (std::size_t a = 0; a < 3; ++a) {
        const double frac = start[a] - std::floor(start[a]);
        step[a] = delta[a] > 0 ? 1 : -1;
        // Times are fractions of the whole segment, so 1 is `to`. From x = 0.25 with a delta of 2
        // the first boundary is at (1 - 0.25) / 2 = 0.375, and later ones follow every 0.5. An
        // axis without movement gets infinity and is not stepped.
        t_delta[a] = delta[a] == 0 ? infinity : 1 / std::abs(delta[a]);
        t_max[a] = delta[a] > 0   ? (1 - frac) / delta[a]
                   : delta[a] < 0 ? frac / std::abs(delta[a])
                                  : infinity;
    }
    for (int i = 0; i < max_ray_cells; ++i) {
        const double t = std::min({t_max[0], t_max[1], t_max[2]});
        // Past the end, or a segment that is not a number.
        if (!(t <= 1)) return std::nullopt;
        // On a tie x goes before y and y before z, so a segment through an edge also tests a cell
        // beside it, at the same t.
        const std::size_t a = t_max[0] <= t ? 0 : t_max[1] <= t ? 1 : 2;
        cell[a] += step[a];
        t_max[a] += t_delta[a];
        // Nothing is loaded beyond the 32-bit range.
        if (!fits(cell[a])) return std::nullopt;
        if (passes()) return from + delta * t;
    }
    return std::nullopt;
}

}  // namespace

std::uint32_t block_state_at(const SectionStore& store, std::int32_t x, std::int32_t y,
                             std::int32_t z) {
    // The shift rounds down and the mask wraps to match, also below zero: x = -1 gives section -1
    // and local index 15.
    const SectionBlocks* blocks = chunk_column_at(store, {x >> 4, y >> 4, z >> 4});
    if (blocks == nullptr) return 0xFFFFFFFF;
    return blocks->at(static_cast<unsigned>(x) & 15, static_cast<unsigned>(y) & 15,
                      static_cast<unsigned>(z) & 15);
}

std::optional<Vec3> raycast_target_block(const SectionStore& store, Vec3 from, Vec3 to) {
    return walk(store, from, to, [](const BlockRenderInfo& info) {
        return info.block_index != no_block_index &&
               (info.quad_count > 0 || info.fluid == static_cast<std::uint8_t>(FluidKind::None));
    });
}

std::optional<Vec3> render_world_clip(const SectionStore& store, Vec3 from, Vec3 to) {
    return walk(store, from, to, [](const BlockRenderInfo& info) { return info.full_faces != 0; });
}

std::array<SharedSection, 6> neighbour_sections(const SectionStore& store, SectionPos pos) {
    std::array<SharedSection, 6> out;
    for (std::size_t d = 0; d < 6; ++d) {
        const SectionPos& o = direction_offsets[d];
        // Added in 64 bits, since a section at the edge of the 32-bit range would overflow; such a
        // neighbour keeps its empty slot.
        const std::int64_t x = std::int64_t{pos.x} + o.x, y = std::int64_t{pos.y} + o.y,
                           z = std::int64_t{pos.z} + o.z;
        if (!fits(x) || !fits(y) || !fits(z)) continue;
        if (const RenderSection* s =
                find_section(store, {static_cast<std::int32_t>(x), static_cast<std::int32_t>(y),
                                     static_cast<std::int32_t>(z)}))
            out[d] = s->blocks;
    }
    return out;
}

}  // namespace client::render
