#pragma once
// Glyph pages kept at the size the screens draw them: a page's cells are
// shrunk by one integer factor, each cell on its own, so that a cell keeps
// at most as many texels as its glyph covers screen pixels at the largest
// GUI scale the fit allows for. A pack drawn at k times the game's
// resolution by nearest neighbour and shrunk by a factor that divides k
// gives back exactly the game's texels, each repeated k / factor times, so
// its text draws the same screen pixels as the game's own.

#include "client/resources/png.hpp"

#include <cstdint>

namespace client::fonts {

// A GUI scale above this draws a fitted glyph's texels larger than a
// screen pixel; the game's own pages already do at every scale above 1.
inline constexpr std::uint32_t glyph_fit_gui_scale = 4;

// How a page is cut: `columns` × `rows` cells, each drawn `height` GUI
// pixels high.
struct GlyphGrid {
    std::uint64_t columns = 1, rows = 1;
    std::int32_t height = 8;
};

// The smallest factor after which a cell of the page is at most `height` ×
// `scale` texels high and neither side is above `most_side` (0 for no
// bound); among the factors up to twice that one, the first that divides
// both cell sides, so that the box filter takes whole texels. 1 when the
// cells are small enough, or the grid does not fit the page.
std::uint32_t glyph_page_factor(resources::PngSize page, const GlyphGrid& grid,
                                std::uint32_t scale = glyph_fit_gui_scale,
                                std::uint32_t most_side = 0);

// The page with each cell shrunk by `factor` (sides rounded up), the cells
// still in their grid; the texels beyond the last whole cell are dropped.
// Unchanged for a factor of 1 or a grid that does not fit the page.
void fit_glyph_page(resources::RgbaImage& page, const GlyphGrid& grid, std::uint32_t factor);

}  // namespace client::fonts
