#pragma once
// Which sections the eye may see past the world's opaque blocks: a walk
// from the eye's section to its neighbours, leaving each section only
// through the faces its face graph joins to a face it was entered by, and
// only ever moving away from the eye's section along each axis, as every
// line of sight does. A section the walk never enters lies behind opaque
// blocks and is not drawn. Sections of unloaded columns and sections not
// meshed yet let everything through.

#include "client/render/blocks/section_store.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace client::render {

class SectionVisibility {
public:
    // Walks again only when the eye's section, the view distance or the
    // store's face graphs changed; true when it walked.
    bool update(const SectionStore& store, SectionPos eye, std::uint32_t view_distance);

    // Entered by the walk. Sections beyond the walk's reach (more than the
    // view distance away, or before the first walk) count as reached: the
    // walk hides only what it knows to be hidden.
    bool reached(SectionPos pos) const;

private:
    std::optional<std::size_t> cell_of(std::int64_t x, std::int64_t y, std::int64_t z) const;

    std::optional<SectionPos> eye_;
    std::uint32_t distance_ = 0;
    std::uint64_t changes_ = 0;
    // The walk's box of sections: its lowest corner and its size.
    std::array<std::int64_t, 3> low_{};
    std::array<std::int64_t, 3> size_{};
    std::vector<const RenderColumn*> columns_;  // by (z, x) in the box
    std::vector<std::uint8_t> entered_;         // by cell: the faces it was entered by
    std::vector<std::uint8_t> walked_;          // by cell: the entered faces walked on from
    std::vector<std::uint32_t> queue_;
};

}  // namespace client::render
