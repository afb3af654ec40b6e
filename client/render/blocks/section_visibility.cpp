/*
 * Walks a box of sections breadth-first from the eye's section, keeping a six-bit mask of entry
 * faces for each cell instead of a plain visited flag. update() sizes the box, indexes the columns
 * inside it and then works through the queue; reached() later reads the masks that walk left. Both
 * address cells through cell_of(), which relies on low_ and size_ from the latest walk, so
 * update() sets them before its first lookup.
 */
#include "client/render/blocks/section_visibility.hpp"

#include <algorithm>
#include <cstdlib>

namespace client::render {

namespace {

// Indexed by face number: down, up, north, south, west, east. Opposite faces differ only in the
// lowest bit, which the walk relies on when it turns an exit into the next section's entry with g
// ^ 1.
constexpr std::array<std::array<int, 3>, 6> steps{
    {{0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}, {-1, 0, 0}, {1, 0, 0}}};

}  // namespace

std::optional<std::size_t> SectionVisibility::cell_of(std::int64_t x, std::int64_t y,
                                                      std::int64_t z) const {
    const std::int64_t at[3] = {x - low_[0], y - low_[1], z - low_[2]};
    for (std::size_t a = 0; a < 3; ++a)
        if (at[a] < 0 || at[a] >= size_[a]) return std::nullopt;
    // x varies fastest, then z, then y. In a box of 3 by 2 by 4 (x, y, z), offset (1, 1, 2) gives
    // (1 * 4 + 2) * 3 + 1 = 19. The walk takes this apart again with % and /, so both must change
    // together.
    return static_cast<std::size_t>((at[1] * size_[2] + at[2]) * size_[0] + at[0]);
}

bool SectionVisibility::reached(SectionPos pos) const {
    if (!eye_) return true;
    const auto cell = cell_of(pos.x, pos.y, pos.z);
    return !cell || entered_[*cell] != 0;
}

bool SectionVisibility::update(const SectionStore& store, SectionPos eye,
                               std::uint32_t view_distance) {
    if (eye_ && *eye_ == eye && distance_ == view_distance && changes_ == store.graph_changes)
        return false;
    eye_ = eye;
    distance_ = view_distance;
    changes_ = store.graph_changes;

    // Lines of sight from the eye to a loaded section stay within the box
    // around both: the walk's box holds the eye and the loaded columns
    // within the view distance, from the lowest of their sections to the
    // highest, and no more.
    const std::int64_t d = view_distance;
    const std::int64_t eye_at[3] = {eye.x, eye.y, eye.z};
    std::array<std::int64_t, 3> low{eye_at[0], eye_at[1], eye_at[2]};
    std::array<std::int64_t, 3> high = low;
    for (const auto& [at, column] : store.columns) {
        const std::int32_t x = at.x, z = at.z;
        if (column.sections.empty() || std::abs(x - eye_at[0]) > d || std::abs(z - eye_at[2]) > d)
            continue;
        const std::int64_t top =
            std::int64_t{column.base_y} + static_cast<std::int64_t>(column.sections.size()) - 1;
        low = {std::min<std::int64_t>(low[0], x), std::min<std::int64_t>(low[1], column.base_y),
               std::min<std::int64_t>(low[2], z)};
        high = {std::max<std::int64_t>(high[0], x), std::max(high[1], top),
                std::max<std::int64_t>(high[2], z)};
    }
    // Both bounds started at the eye, so this clamp cannot push it out of the box. With the eye at
    // y 4, d 8 and sections from -4 to 19, the box runs from -4 to 12.
    low[1] = std::max(low[1], eye_at[1] - d);
    high[1] = std::min(high[1], eye_at[1] + d);
    low_ = low;
    for (std::size_t a = 0; a < 3; ++a) size_[a] = high[a] - low[a] + 1;

    // These pointers lead into the store and are followed only during this call; each walk fills
    // them in anew.
    columns_.assign(static_cast<std::size_t>(size_[0] * size_[2]), nullptr);
    for (const auto& [at, column] : store.columns) {
        const std::int64_t x = at.x - low_[0];
        const std::int64_t z = at.z - low_[2];
        if (x >= 0 && x < size_[0] && z >= 0 && z < size_[2])
            columns_[static_cast<std::size_t>(z * size_[0] + x)] = &column;
    }

    const auto cells = static_cast<std::size_t>(size_[0] * size_[1] * size_[2]);
    entered_.assign(cells, 0);
    walked_.assign(cells, 0);
    queue_.clear();

    const auto start = cell_of(eye.x, eye.y, eye.z);
    if (!start) return true;
    // The eye's own section is seen from inside: every face leads on.
    entered_[*start] = 0x3F;
    queue_.push_back(static_cast<std::uint32_t>(*start));
    for (std::size_t head = 0; head < queue_.size(); ++head) {
        const std::size_t cell = queue_[head];
        // A cell is queued once for each face it is entered by. If two faces arrive before its
        // turn, the first entry handles both and the second finds nothing fresh.
        const std::uint8_t fresh = entered_[cell] & static_cast<std::uint8_t>(~walked_[cell]);
        if (fresh == 0) continue;
        walked_[cell] |= fresh;
        const auto sx = static_cast<std::int64_t>(cell % static_cast<std::size_t>(size_[0]));
        const auto rest = static_cast<std::int64_t>(cell / static_cast<std::size_t>(size_[0]));
        const std::int64_t sz = rest % size_[2], sy = rest / size_[2];
        const std::int64_t at[3] = {low_[0] + sx, low_[1] + sy, low_[2] + sz};

        std::uint8_t exits = 0x3F;
        if (cell != *start) {
            const RenderColumn* column = columns_[static_cast<std::size_t>(sz * size_[0] + sx)];
            const std::int64_t i = column != nullptr ? at[1] - column->base_y : -1;
            if (column != nullptr && i >= 0 &&
                i < static_cast<std::int64_t>(column->sections.size())) {
                const FaceGraph& graph = column->sections[static_cast<std::size_t>(i)].graph;
                exits = 0;
                for (std::size_t f = 0; f < 6; ++f)
                    if ((fresh >> f & 1) != 0) exits |= graph.exits[f];
            }
        }
        for (std::size_t g = 0; g < 6; ++g) {
            if ((exits >> g & 1) == 0) continue;
            // Down, north and west lead away from the eye only below, north
            // or west of it (or level with it); up, south and east the other way.
            const std::size_t axis = g < 2 ? 1 : g < 4 ? 2 : 0;
            if ((g & 1) == 0 ? at[axis] > eye_at[axis] : at[axis] < eye_at[axis]) continue;
            const auto next =
                cell_of(at[0] + steps[g][0], at[1] + steps[g][1], at[2] + steps[g][2]);
            if (!next) continue;
            // Leaving by east (5) enters the neighbour by its west face (4), bit 0x10.
            const auto face = static_cast<std::uint8_t>(1u << (g ^ 1));
            // Queuing only for a new face bit caps a cell at six entries, so the walk ends.
            if ((entered_[*next] & face) != 0) continue;
            entered_[*next] |= face;
            queue_.push_back(static_cast<std::uint32_t>(*next));
        }
    }
    return true;
}

}  // namespace client::render
