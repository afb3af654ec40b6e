// Outline glyphs into pixels: coverage values, windings, curves, and the
// grid kept inside the atlas page, the image's rows and its buffer.

#include "client/gui/glyph_coverage.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace client::gui {
namespace {

using Point = std::array<float, 2>;

// Pixel bounds from (0, 0) to (w, h) with y flipped so that font units
// equal grid cells: grid y = h - font y.
OutlinedGlyph glyph(float w, float h) {
    OutlinedGlyph g;
    g.position_y = h;
    g.max_x = w;
    g.max_y = h;
    return g;
}

void polygon(OutlinedGlyph& g, const std::vector<Point>& points) {
    for (std::size_t i = 0; i < points.size(); ++i)
        g.curves.push_back({OutlineCurve::Kind::Line,
                            {points[i], points[(i + 1) % points.size()], Point{}, Point{}}});
}

std::uint8_t alpha(const std::vector<std::uint8_t>& image, std::uint32_t stride, std::uint32_t x,
                   std::uint32_t y) {
    return image[(x + y * stride) * 4 + 3];
}

TEST(GlyphCoverage, CoverageBecomesPremultipliedWhite) {
    struct Case {
        const char* what;
        std::vector<std::vector<Point>> contours;
        std::array<std::uint8_t, 2> pixels;  // of a 2 by 1 grid
    };
    const std::vector<Case> cases{
        {"a full square", {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}}, {255, 0}},
        {"the other winding", {{{0, 0}, {0, 1}, {1, 1}, {1, 0}}}, {255, 0}},
        {"half a pixel", {{{1, 0}, {1.5f, 0}, {1.5f, 1}, {1, 1}}}, {0, 128}},
        {"a triangle's half", {{{0, 0}, {1, 0}, {0, 1}}}, {128, 0}},
        {"opposite windings cancel",
         {{{0, 0}, {2, 0}, {2, 1}, {0, 1}}, {{1, 0}, {1, 1}, {2, 1}, {2, 0}}},
         {255, 0}},
        {"one square over another counts once",
         {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}},
         {255, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OutlinedGlyph g = glyph(2, 1);
        for (const auto& contour : c.contours) polygon(g, contour);
        std::vector<std::uint8_t> image(2 * 4, 0x11);
        rasterize_ttf_glyph(g, 2, image);
        for (std::uint32_t x = 0; x < 2; ++x)
            for (std::uint32_t b = 0; b < 4; ++b)
                EXPECT_EQ(image[x * 4 + b], c.pixels[x]) << "pixel " << x << " byte " << b;
    }
}

TEST(GlyphCoverage, CurvesEncloseTheirArea) {
    // A disc of radius 10 as four quadratic and as four cubic quarters.
    constexpr float r = 10, c = 12;
    const float k = 0.5523f * r;
    OutlinedGlyph quads = glyph(24, 24), cubics = glyph(24, 24);
    const std::array<Point, 4> ends{{{c + r, c}, {c, c + r}, {c - r, c}, {c, c - r}}};
    const std::array<Point, 4> corners{
        {{c + r, c + r}, {c - r, c + r}, {c - r, c - r}, {c + r, c - r}}};
    for (std::size_t i = 0; i < 4; ++i) {
        const Point a = ends[i], b = ends[(i + 1) % 4];
        quads.curves.push_back({OutlineCurve::Kind::Quadratic, {a, corners[i], b, Point{}}});
        const Point ta{a[0] + (corners[i][0] - a[0]) * k / r,
                       a[1] + (corners[i][1] - a[1]) * k / r};
        const Point tb{b[0] + (corners[i][0] - b[0]) * k / r,
                       b[1] + (corners[i][1] - b[1]) * k / r};
        cubics.curves.push_back({OutlineCurve::Kind::Cubic, {a, ta, tb, b}});
    }
    auto area = [](const OutlinedGlyph& g) {
        std::vector<std::uint8_t> image(24 * 24 * 4);
        rasterize_ttf_glyph(g, 24, image);
        double sum = 0;
        for (std::uint32_t y = 0; y < 24; ++y)
            for (std::uint32_t x = 0; x < 24; ++x) sum += alpha(image, 24, x, y) / 255.0;
        return std::pair{sum, alpha(image, 24, 12, 12)};
    };
    // Curves become short lines, slightly inside the
    // curve: within 3 percent of the area.
    const auto [cubic_area, cubic_centre] = area(cubics);
    EXPECT_NEAR(cubic_area, std::numbers::pi * r * r, 0.03 * std::numbers::pi * r * r);
    EXPECT_EQ(cubic_centre, 255);
    // A parabolic quarter through the corner adds two thirds of its
    // triangle to the inscribed square: 2r^2 + 4 * r^2 / 3.
    const auto [quad_area, quad_centre] = area(quads);
    EXPECT_NEAR(quad_area, 10.0 / 3 * r * r, 0.03 * 10.0 / 3 * r * r);
    EXPECT_EQ(quad_centre, 255);
}

TEST(GlyphCoverage, NothingIsWrittenOutsideTheImage) {
    {  // Empty bounds (a space) write nothing.
        OutlinedGlyph g = glyph(0, 8);
        polygon(g, {{0, 0}, {4, 0}, {4, 4}});
        std::vector<std::uint8_t> image(64, 0x11);
        rasterize_ttf_glyph(g, 4, image);
        EXPECT_EQ(image, std::vector<std::uint8_t>(64, 0x11));
        g.max_x = NAN;
        rasterize_ttf_glyph(g, 4, image);
        g.max_x = -3;
        rasterize_ttf_glyph(g, 4, image);
        EXPECT_EQ(image, std::vector<std::uint8_t>(64, 0x11));
    }
    {  // A buffer one byte short of the last pixel: that pixel is skipped.
        OutlinedGlyph g = glyph(2, 2);
        polygon(g, {{0, 0}, {2, 0}, {2, 2}, {0, 2}});
        std::vector<std::uint8_t> image(16, 0x11);
        rasterize_ttf_glyph(g, 2, std::span(image).first(15));
        EXPECT_EQ(std::vector<std::uint8_t>(image.begin(), image.begin() + 12),
                  std::vector<std::uint8_t>(12, 255));
        EXPECT_EQ(std::vector<std::uint8_t>(image.begin() + 12, image.end()),
                  std::vector<std::uint8_t>(4, 0x11));
    }
    {  // A glyph wider than the rows: its right part does not wrap into the next row.
        OutlinedGlyph g = glyph(2, 2);
        polygon(g, {{1, 1}, {2, 1}, {2, 2}, {1, 2}});  // the upper right pixel only
        std::vector<std::uint8_t> image(2 * 4, 0x11);
        rasterize_ttf_glyph(g, 1, image);
        EXPECT_EQ(image, std::vector<std::uint8_t>(8, 0));
    }
    {  // Bounds beyond an atlas page are cut to the page.
        OutlinedGlyph g = glyph(1e9f, 1e9f);
        g.position_y = 1;
        polygon(g, {{0, 0}, {1e9f, 0}, {1e9f, 1}, {0, 1}});
        const std::uint32_t side = glyph_page_size;
        std::vector<std::uint8_t> image((side + 1) * (side + 1) * 4, 0x11);
        rasterize_ttf_glyph(g, side + 1, image);
        EXPECT_EQ(alpha(image, side + 1, side - 1, 0), 255);
        EXPECT_EQ(alpha(image, side + 1, side, 0), 0x11);
        EXPECT_EQ(alpha(image, side + 1, 0, side), 0x11);
    }
}

}  // namespace
}  // namespace client::gui
