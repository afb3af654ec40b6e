/*
 * Places rectangles by advancing the used width of a row, or by opening a new row at bottom() when
 * the mode finds none suitable. A refused place returns before rows_ is altered.
 */
#include "platform/base/shelf_packer.hpp"

#include <algorithm>

namespace platform {

ShelfPacker::ShelfPacker(std::uint32_t width, std::uint32_t height, std::uint32_t top, Rows rows)
    : width_(width), height_(height), mode_(rows) {
    restart(top);
}

void ShelfPacker::restart(std::uint32_t top) {
    top_ = top;
    rows_.clear();
}

std::uint32_t ShelfPacker::bottom() const {
    return rows_.empty() ? top_ : rows_.back().top + rows_.back().height;
}

std::optional<ShelfPlace> ShelfPacker::place(std::uint32_t w, std::uint32_t h) {
    if (w > width_) return std::nullopt;
    if (mode_ == Rows::NextFit && !rows_.empty()) {
        Row& row = rows_.back();
        // Widened to 64 bits so the sum cannot wrap past the limit.
        if (std::uint64_t{row.used} + w <= width_) {
            // A new row would start no higher than this one, so a rectangle too tall here is
            // refused outright.
            if (std::uint64_t{row.top} + h > height_) return std::nullopt;
            const ShelfPlace at{row.used, row.top};
            row.used += w;
            row.height = std::max(row.height, h);
            return at;
        }
    } else if (mode_ == Rows::SameHeight) {
        const auto row = std::find_if(rows_.begin(), rows_.end(), [&](const Row& r) {
            return r.height == h && std::uint64_t{r.used} + w <= width_;
        });
        if (row != rows_.end()) {
            const ShelfPlace at{row->used, row->top};
            row->used += w;
            return at;
        }
    }
    const std::uint32_t top = bottom();
    if (std::uint64_t{top} + h > height_) return std::nullopt;
    // NextFit looks only at the last row, so older ones go; top was read beforehand because
    // bottom() depends on them.
    if (mode_ == Rows::NextFit) rows_.clear();
    rows_.push_back({top, h, w});
    return ShelfPlace{0, top};
}

}  // namespace platform
