/*
 * Rasterizes glyph outlines into antialiased coverage bytes. Curves are cut into straight
 * segments, each segment is split by pixel row, and each row piece adds signed changes of coverage
 * to the grid's cells. A cell therefore holds a difference from its left neighbour, and the
 * running sum along a row is the coverage. All edges must be added before the grid is read, since
 * one edge alone marks everything to its right as covered.
 */
#include "client/gui/glyph_coverage.hpp"

#include <algorithm>
#include <cmath>

namespace client::gui {

namespace {

using Point = std::array<float, 2>;

// Bounds the work for one curve. The 1/64 pixel precision described at steps_for holds up to a
// deviation of 256 pixels; beyond that the chords get coarser.
constexpr int max_curve_steps = 64;

bool finite(Point p) {
    return std::isfinite(p[0]) && std::isfinite(p[1]);
}

Point lerp(Point a, Point b, float t) {
    return {a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t};
}

// The length of the second difference a - 2b + c, which is zero when b lies midway between a and
// c, where the curve is a straight line.
float length(Point a, Point b, Point c) {
    const float x = a[0] - 2 * b[0] + c[0], y = a[1] - 2 * b[1] + c[1];
    return std::sqrt(x * x + y * y);
}

// Segments for a curve whose second difference is `deviation` pixels long:
// a chord over a parameter step h strays deviation * h^2 / 4 from the
// curve, so this keeps each within 1/64 pixel, finer than coverage bytes
// resolve on a glyph's round edges.
int steps_for(float deviation) {
    if (!std::isfinite(deviation)) return 1;
    // A deviation of 4 gives 1 + sqrt(64) = 9 segments, each straying at most 4 / (4 * 81), about
    // 0.012 pixel.
    return std::clamp(1 + static_cast<int>(std::sqrt(deviation * 16)), 1, max_curve_steps);
}

// The area of [0, u] under the unit ramp clamp(s, 0, 1).
float ramp_integral(float u) {
    if (u <= 0) return 0;
    if (u <= 1) return 0.5f * u * u;
    return u - 0.5f;
}

std::uint32_t pixel_extent(float v) {
    if (!(v > 0)) return 0;  // negative and NaN
    return static_cast<std::uint32_t>(std::min(v, static_cast<float>(glyph_page_size)));
}

}  // namespace

// Each row has one cell more than its pixels, so a change at the right border has a place to go
// and does not spill into the next row.
CoverageGrid::CoverageGrid(std::uint32_t width, std::uint32_t height)
    : width_(width),
      height_(height),
      cells_((std::size_t{width} + 1) * std::size_t{height}, 0.0f) {}

// Adds an edge piece lying within one row, where d is its signed height. Clamping x keeps the
// effect of edges outside the grid: one to the left covers the full row, one to the right touches
// just the extra cell.
void CoverageGrid::row_piece(std::uint32_t row, float x0, float x1, float d) {
    const float w = static_cast<float>(width_);
    x0 = std::clamp(x0, 0.0f, w);
    x1 = std::clamp(x1, 0.0f, w);
    if (x1 < x0) std::swap(x0, x1);
    // Coverage of cell j: the share of it right of the edge, averaged over
    // the edge's height within the row.
    const float span = x1 - x0;
    auto covered = [&](float j) {
        // A nearly vertical piece would divide by almost zero, so its mean x is used instead.
        if (span < 1e-6f) return std::clamp(j + 1 - 0.5f * (x0 + x1), 0.0f, 1.0f);
        return (ramp_integral(j + 1 - x0) - ramp_integral(j + 1 - x1)) / span;
    };
    const auto first = static_cast<std::uint32_t>(std::floor(x0));
    const auto last = std::min(static_cast<std::uint32_t>(std::ceil(x1)), width_);
    const std::size_t base = std::size_t{row} * (std::size_t{width_} + 1);
    float before = 0;
    for (std::uint32_t j = first; j <= last; ++j) {
        // Forcing the last value to 1 makes the changes add up to d, so edges of opposite
        // direction cancel to their right. For a vertical edge at x = 1.25 with d = 1, cell 1 gets
        // 0.75 and cell 2 gets 0.25.
        const float now = j == last ? 1.0f : covered(static_cast<float>(j));
        cells_[base + j] += d * (now - before);
        before = now;
    }
}

void CoverageGrid::line(Point a, Point b) {
    // A horizontal edge has no height and changes no coverage; leaving it out also avoids dividing
    // by zero in the slope.
    if (!finite(a) || !finite(b) || a[1] == b[1]) return;
    float dir = 1;
    if (a[1] > b[1]) {
        std::swap(a, b);
        dir = -1;
    }
    const float top = std::max(a[1], 0.0f);
    const float bottom = std::min(b[1], static_cast<float>(height_));
    if (!(top < bottom)) return;
    const float dxdy = (b[0] - a[0]) / (b[1] - a[1]);
    for (auto y = static_cast<std::uint32_t>(top); y < height_ && static_cast<float>(y) < bottom;
         ++y) {
        // Heights are cut at the edge's own ends: from y = 0.5 to 2.25 the three rows get 0.5, 1
        // and 0.25. The x values are measured from the unclipped start, so clipping does not shift
        // the edge.
        const float y0 = std::max(static_cast<float>(y), a[1]);
        const float y1 = std::min(static_cast<float>(y) + 1, b[1]);
        if (!(y0 < y1)) continue;
        row_piece(y, a[0] + (y0 - a[1]) * dxdy, a[0] + (y1 - a[1]) * dxdy, (y1 - y0) * dir);
    }
}

void CoverageGrid::quadratic(Point a, Point b, Point c) {
    const int n = steps_for(length(a, b, c));
    Point from = a;
    for (int i = 1; i <= n; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(n);
        const Point to = lerp(lerp(a, b, t), lerp(b, c, t), t);
        line(from, to);
        // Starting each segment at the very point where the last one ended leaves no gap in
        // height, which would show as a streak along the row.
        from = to;
    }
}

void CoverageGrid::cubic(Point a, Point b, Point c, Point d) {
    const int n = steps_for(1.5f * std::max(length(a, b, c), length(b, c, d)));
    Point from = a;
    for (int i = 1; i <= n; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(n);
        const Point ab = lerp(a, b, t), bc = lerp(b, c, t), cd = lerp(c, d, t);
        const Point to = lerp(lerp(ab, bc, t), lerp(bc, cd, t), t);
        line(from, to);
        from = to;
    }
}

void rasterize_ttf_glyph(const OutlinedGlyph& g, std::uint32_t stride,
                         std::span<std::uint8_t> image) {
    // Limiting the width to the stride, which counts pixels, keeps a wide glyph from running into
    // the next image row.
    const std::uint32_t w = std::min(pixel_extent(g.max_x - g.min_x), stride);
    const std::uint32_t h = pixel_extent(g.max_y - g.min_y);
    if (w == 0 || h == 0) return;
    CoverageGrid grid(w, h);
    // Scales a point and moves it so that the box's minimum corner is the grid's origin. The y
    // axis is flipped, because outline y grows upwards and rows grow downwards.
    auto map = [&](std::array<float, 2> p) -> Point {
        return {p[0] * g.scale_x + (g.position_x - g.min_x),
                (g.position_y - g.min_y) - p[1] * g.scale_y};
    };
    for (const OutlineCurve& c : g.curves) {
        const auto& p = c.points;
        switch (c.kind) {
            case OutlineCurve::Kind::Line:
                grid.line(map(p[0]), map(p[1]));
                break;
            case OutlineCurve::Kind::Quadratic:
                grid.quadratic(map(p[0]), map(p[1]), map(p[2]));
                break;
            case OutlineCurve::Kind::Cubic:
                grid.cubic(map(p[0]), map(p[1]), map(p[2]), map(p[3]));
                break;
        }
    }
    grid.for_each([&](std::uint32_t x, std::uint32_t y, float coverage) {
        const std::uint64_t offset = (std::uint64_t{x} + std::uint64_t{y} * stride) * 4;
        // Pixels that do not fit wholly in the image are dropped; the offset is 64-bit so that the
        // product cannot wrap before this test.
        if (offset + 4 > image.size()) return;
        // Summed coverage can exceed 1 where contours overlap, hence the clamp. Half coverage
        // gives 127.5, rounded to 128, and all four channels get the same value.
        const auto v =
            static_cast<std::uint8_t>(std::clamp(std::lround(coverage * 255.0f), 0L, 255L));
        std::fill_n(image.begin() + static_cast<std::ptrdiff_t>(offset), 4, v);
    });
}

}  // namespace client::gui
