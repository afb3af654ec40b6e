#pragma once
// Rectangles packed on shelves: placed left to right on rows, each row as
// tall as its tallest rectangle, rows opening top to bottom within a fixed
// width and height. A rectangle that does not fit changes nothing.
//
// A row is chosen one of two ways:
//  - NextFit: the current row when the rectangle fits after its last one,
//    else a new row below it (the atlases whose images come in any size);
//  - SameHeight: the first row of exactly the rectangle's height that has
//    room, else a new row at the bottom (slots rounded to a few heights).

#include <cstdint>
#include <optional>
#include <vector>

namespace platform {

struct ShelfPlace {
    std::uint32_t x = 0, y = 0;
    bool operator==(const ShelfPlace&) const = default;
};

class ShelfPacker {
public:
    enum class Rows : std::uint8_t { NextFit, SameHeight };

    // Rows open from `top` down to `height`.
    explicit ShelfPacker(std::uint32_t width = 0, std::uint32_t height = 0, std::uint32_t top = 0,
                         Rows rows = Rows::NextFit);

    std::optional<ShelfPlace> place(std::uint32_t w, std::uint32_t h);
    // Empty again, rows opening from `top`.
    void restart(std::uint32_t top);
    // No room left for anything.
    void fill() { restart(height_); }

    std::uint32_t width() const { return width_; }
    std::uint32_t height() const { return height_; }
    // Where the next new row would open.
    std::uint32_t bottom() const;
    // The height of the current (last) row.
    std::uint32_t row_height() const { return rows_.empty() ? 0 : rows_.back().height; }

    bool operator==(const ShelfPacker&) const = default;

private:
    struct Row {
        std::uint32_t top = 0, height = 0, used = 0;
        bool operator==(const Row&) const = default;
    };
    std::vector<Row> rows_;  // NextFit keeps only the current one
    std::uint32_t width_ = 0, height_ = 0, top_ = 0;
    Rows mode_ = Rows::NextFit;
};

}  // namespace platform
