#pragma once
// Glyph pages kept at the size the screens draw them: a page's cells are
// shrunk, each cell on its own, to the smallest size that still has a
// texel for every screen pixel its glyph covers at the window's largest
// GUI scale, the same density the GUI sprites are kept at. A page that is
// the jar's page drawn k times larger by nearest neighbour is shrunk by a
// factor of k only (resources::kept_size()), so each of the game's texels
// stays a whole square of texels and its text draws the same screen pixels
// as the game's own.

#include "client/gui/sprite_sizes.hpp"
#include "client/resources/image_fit.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace client::fonts {

// How a page is cut: `columns` × `rows` cells, each drawn `height` GUI
// pixels high.
struct GlyphGrid {
    std::uint64_t columns = 1, rows = 1;
    std::int32_t height = 8;
};

// The size of each cell of `page`; none where the grid does not fit it.
std::optional<resources::ImageSize> glyph_cell_size(resources::ImageSize page,
                                                    const GlyphGrid& grid);
// The size each cell of `page` is kept at: by resources::kept_size(), with
// `texel_multiple` how many times the jar's copy of the same file the page
// is where its texels are the jar's scaled, `most_cell` the largest cell
// the road takes, and a cell as many texels high as the screens of the
// window's largest GUI scale draw it high enough. The page's size when the
// grid does not fit it.
resources::ImageSize kept_glyph_cell(resources::ImageSize page, const GlyphGrid& grid,
                                     std::optional<std::uint32_t> texel_multiple,
                                     std::uint32_t max_gui_scale, resources::ImageSize most_cell);

// What the screens of GUI scale `scale` show of each cell of `page`: as many
// texels high as they draw it (at most its own), its aspect kept as the rule
// keeps it.
resources::ImageSize shown_glyph_cell(resources::ImageSize page, const GlyphGrid& grid,
                                      std::uint32_t scale);

// A page as a keeper holds it, what says what the screens of any GUI scale
// lose of it.
struct KeptGlyphPage {
    std::string path;
    resources::ImageSize read;  // the file's
    GlyphGrid grid;
    std::optional<std::uint32_t> texel_multiple;  // the file's
    resources::ImageSize kept_cell;
};
// What the screens of GUI scale `scale` lose texels of in the page's cells
// (gui::screen_loses_texels()): a cell's size read, shown and kept; none
// where they lose nothing.
std::optional<gui::TexelLoss> glyph_page_loss(const KeptGlyphPage& page, std::uint32_t scale);

// The page with each cell shrunk to `cell`, the cells still in their grid;
// the texels beyond the last whole cell are dropped. Unchanged where the
// cells are that size already or the grid does not fit the page.
void fit_glyph_page(resources::RgbaImage& page, const GlyphGrid& grid, resources::ImageSize cell);

// How many times the jar's cells the cells of a page kept at `kept` are,
// where the page read at `read` was `texel_multiple` times the jar's copy:
// what a further shrink may divide and keep the game's texels whole; none
// where the cells were not shrunk by a factor of it.
std::optional<std::uint32_t> kept_texel_multiple(resources::ImageSize read,
                                                 resources::ImageSize kept, const GlyphGrid& grid,
                                                 std::optional<std::uint32_t> texel_multiple);

}  // namespace client::fonts
