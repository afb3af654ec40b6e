/*
 * Works out how large the cells of a glyph page are kept and rebuilds the page at that size.
 * glyph_cell_size() divides the page by its grid, and the other public functions start from that
 * cell and give up where there is none. kept_glyph_cell() picks the size, fit_glyph_page() cuts
 * the pixels to it, and glyph_page_loss() compares the read, shown and kept cells for one GUI
 * scale. No state is shared.
 */
#include "client/fonts/glyph_fit.hpp"

#include <algorithm>

namespace client::fonts {

std::optional<resources::ImageSize> glyph_cell_size(resources::ImageSize page,
                                                    const GlyphGrid& grid) {
    // Checked before the divisions: an empty grid would divide by zero, and a page with fewer
    // texels than cells would give cells of size 0.
    if (grid.columns == 0 || grid.rows == 0 || page.width < grid.columns || page.height < grid.rows)
        return std::nullopt;
    return resources::ImageSize{static_cast<std::uint32_t>(page.width / grid.columns),
                                static_cast<std::uint32_t>(page.height / grid.rows)};
}

namespace {

std::uint64_t drawn_cell_height(const GlyphGrid& grid, std::uint32_t scale) {
    // Multiplied in 64 bits so it cannot overflow; a height of 8 at scale 4 asks for 32 texels.
    return std::uint64_t(std::max(grid.height, 1)) * std::max<std::uint32_t>(scale, 1);
}

}  // namespace

resources::ImageSize kept_glyph_cell(resources::ImageSize page, const GlyphGrid& grid,
                                     std::optional<std::uint32_t> texel_multiple,
                                     std::uint32_t max_gui_scale, resources::ImageSize most_cell) {
    const std::optional<resources::ImageSize> cell = glyph_cell_size(page, grid);
    if (!cell) return page;
    const std::uint64_t tall = drawn_cell_height(grid, max_gui_scale);
    // The first test bounds a size by most_cell, the second calls it high enough from `tall`
    // texels up. When no size comes back, the cell stays as it is, even if larger than most_cell.
    return resources::kept_size(
               *cell, texel_multiple,
               [most_cell](resources::ImageSize s) {
                   return s.width <= most_cell.width && s.height <= most_cell.height;
               },
               [tall](resources::ImageSize s) { return s.height >= tall; })
        .value_or(*cell);
}

resources::ImageSize shown_glyph_cell(resources::ImageSize page, const GlyphGrid& grid,
                                      std::uint32_t scale) {
    // The cell kept with no bound but its own and no multiple to keep whole.
    return kept_glyph_cell(page, grid, std::nullopt, scale,
                           glyph_cell_size(page, grid).value_or(page));
}

std::optional<gui::TexelLoss> glyph_page_loss(const KeptGlyphPage& page, std::uint32_t scale) {
    const std::optional<resources::ImageSize> cell = glyph_cell_size(page.read, page.grid);
    if (!cell) return std::nullopt;
    const resources::ImageSize shown = shown_glyph_cell(page.read, page.grid, scale);
    if (!gui::screen_loses_texels(*cell, page.texel_multiple, page.kept_cell, shown))
        return std::nullopt;
    return gui::TexelLoss{page.path, *cell, shown, page.kept_cell};
}

void fit_glyph_page(resources::RgbaImage& page, const GlyphGrid& grid, resources::ImageSize small) {
    const std::optional<resources::ImageSize> cell =
        glyph_cell_size({page.width, page.height}, grid);
    // Cells are not enlarged, and a pixel buffer too short for the page's size is left alone, as
    // the copies below would read past its end.
    if (!cell || small == *cell || small.width == 0 || small.height == 0 ||
        small.width > cell->width || small.height > cell->height ||
        page.pixels.size() < std::uint64_t{page.width} * page.height * 4)
        return;
    resources::RgbaImage out;
    out.width = static_cast<std::uint32_t>(small.width * grid.columns);
    out.height = static_cast<std::uint32_t>(small.height * grid.rows);
    out.pixels.assign(std::size_t{out.width} * out.height * 4, 0);
    resources::RgbaImage full{
        cell->width, cell->height,
        std::vector<std::uint8_t>(std::size_t{cell->width} * cell->height * 4)};
    resources::RgbaImage shrunk;
    for (std::uint64_t r = 0; r < grid.rows; ++r)
        for (std::uint64_t c = 0; c < grid.columns; ++c) {
            // Cut out alone, the cell cannot mix with its neighbours when shrunk. In a 256-wide
            // page of 16 × 16 cells, row 3 of cell r = 1, c = 2 starts at texel 19 × 256 + 32 =
            // 4896.
            for (std::uint32_t y = 0; y < cell->height; ++y)
                std::copy_n(
                    &page.pixels[((r * cell->height + y) * page.width + c * cell->width) * 4],
                    std::size_t{cell->width} * 4, &full.pixels[std::size_t{y} * cell->width * 4]);
            resources::shrink_image(full, small, shrunk);
            for (std::uint32_t y = 0; y < small.height; ++y)
                std::copy_n(
                    &shrunk.pixels[std::size_t{y} * small.width * 4], std::size_t{small.width} * 4,
                    &out.pixels[((r * small.height + y) * out.width + c * small.width) * 4]);
        }
    // Replaced last, since the loop reads the old page up to its final cell.
    page = std::move(out);
}

std::optional<std::uint32_t> kept_texel_multiple(resources::ImageSize read,
                                                 resources::ImageSize kept, const GlyphGrid& grid,
                                                 std::optional<std::uint32_t> texel_multiple) {
    // Cells are compared, not pages, because dropped edge texels skew the page ratio: 16 columns
    // on 130 texels, halved from 8 to 4, leave a page 64 wide, not 65.
    const std::optional<resources::ImageSize> from = glyph_cell_size(read, grid);
    const std::optional<resources::ImageSize> to = glyph_cell_size(kept, grid);
    if (!from || !to) return std::nullopt;
    return resources::kept_multiple(*from, texel_multiple, *to);
}

}  // namespace client::fonts
