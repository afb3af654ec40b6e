#pragma once
// An outline (TrueType) glyph into pixels: its lines and curves drawn into
// a grid of signed coverage, read back with a running sum and written as
// white with premultiplied alpha into the top-left corner of an RGBA image.
//
// The outline comes from a font file of a pack: the grid is never larger
// than a glyph-atlas page or wider than the image's rows, and nothing is
// written past the image.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace client::gui {

// The side of a page of the glyph atlas of styled text, which no glyph
// passes.
inline constexpr std::uint32_t glyph_page_size = 256;

struct OutlineCurve {
    enum class Kind : std::uint8_t { Line = 2, Quadratic = 3, Cubic = 4 };
    Kind kind = Kind::Line;
    std::array<std::array<float, 2>, 4> points{};  // in font units; the first 2, 3 or 4
};

struct OutlinedGlyph {
    std::vector<OutlineCurve> curves;
    float scale_x = 1, scale_y = 1;
    float position_x = 0, position_y = 0;
    float min_x = 0, min_y = 0, max_x = 0, max_y = 0;  // pixel bounds
};

// Accumulates signed area: each edge adds, per cell it crosses, the change
// of coverage from the cell to its left, so a running sum gives coverage.
class CoverageGrid {
public:
    CoverageGrid(std::uint32_t width, std::uint32_t height);
    void line(std::array<float, 2> a, std::array<float, 2> b);
    void quadratic(std::array<float, 2> a, std::array<float, 2> b, std::array<float, 2> c);
    void cubic(std::array<float, 2> a, std::array<float, 2> b, std::array<float, 2> c,
               std::array<float, 2> d);
    // Calls f(x, y, coverage in 0..1) for every cell in row-major order.
    template <class F>
    void for_each(F&& f) const {
        float sum = 0;
        for (std::uint32_t y = 0; y < height_; ++y) {
            const std::size_t row = std::size_t{y} * (std::size_t{width_} + 1);
            for (std::uint32_t x = 0; x < width_; ++x) {
                sum += cells_[row + x];
                f(x, y, std::min(sum < 0 ? -sum : sum, 1.0f));
            }
            sum += cells_[row + width_];  // what lies right of the grid
        }
    }
    std::uint32_t width() const { return width_; }
    std::uint32_t height() const { return height_; }

private:
    void row_piece(std::uint32_t row, float x0, float x1, float d);
    std::uint32_t width_, height_;
    std::vector<float> cells_;  // one extra cell per row
};

// `stride` is the image's row length in pixels.
void rasterize_ttf_glyph(const OutlinedGlyph& glyph, std::uint32_t stride,
                         std::span<std::uint8_t> image);

}  // namespace client::gui
