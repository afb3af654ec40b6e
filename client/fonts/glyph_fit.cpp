#include "client/fonts/glyph_fit.hpp"

#include "client/resources/image_fit.hpp"

#include <algorithm>
#include <optional>

namespace client::fonts {

namespace {

struct CellSize {
    std::uint64_t width = 0, height = 0;
};

std::optional<CellSize> cell_size(resources::PngSize page, const GlyphGrid& grid) {
    if (grid.columns == 0 || grid.rows == 0 || page.width < grid.columns || page.height < grid.rows)
        return std::nullopt;
    return CellSize{page.width / grid.columns, page.height / grid.rows};
}

std::uint64_t divided_up(std::uint64_t a, std::uint64_t b) {
    return a / b + (a % b != 0 ? 1 : 0);
}

}  // namespace

std::uint32_t glyph_page_factor(resources::PngSize page, const GlyphGrid& grid, std::uint32_t scale,
                                std::uint32_t most_side) {
    const std::optional<CellSize> cell = cell_size(page, grid);
    if (!cell) return 1;
    const std::uint64_t tall =
        std::max<std::uint64_t>(1, std::uint64_t(std::max(grid.height, 1)) * scale);
    std::uint64_t factor = divided_up(cell->height, tall);
    if (most_side != 0)
        factor = std::max(
            {factor, divided_up(cell->width, most_side), divided_up(cell->height, most_side)});
    const std::uint64_t larger = std::max(cell->width, cell->height);
    for (std::uint64_t f = factor; f <= 2 * factor && f <= larger; ++f)
        if (cell->width % f == 0 && cell->height % f == 0) return static_cast<std::uint32_t>(f);
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(factor, larger));
}

void fit_glyph_page(resources::RgbaImage& page, const GlyphGrid& grid, std::uint32_t factor) {
    const std::optional<CellSize> cell = cell_size({page.width, page.height}, grid);
    if (factor <= 1 || !cell || page.pixels.size() < std::uint64_t{page.width} * page.height * 4)
        return;
    const auto cell_w = static_cast<std::uint32_t>(cell->width);
    const auto cell_h = static_cast<std::uint32_t>(cell->height);
    const auto small_w = static_cast<std::uint32_t>(divided_up(cell_w, factor));
    const auto small_h = static_cast<std::uint32_t>(divided_up(cell_h, factor));
    resources::RgbaImage out;
    out.width = static_cast<std::uint32_t>(small_w * grid.columns);
    out.height = static_cast<std::uint32_t>(small_h * grid.rows);
    out.pixels.assign(std::size_t{out.width} * out.height * 4, 0);
    resources::RgbaImage full{cell_w, cell_h,
                              std::vector<std::uint8_t>(std::size_t{cell_w} * cell_h * 4)};
    resources::RgbaImage small;
    for (std::uint64_t r = 0; r < grid.rows; ++r)
        for (std::uint64_t c = 0; c < grid.columns; ++c) {
            for (std::uint32_t y = 0; y < cell_h; ++y)
                std::copy_n(&page.pixels[((r * cell_h + y) * page.width + c * cell_w) * 4],
                            std::size_t{cell_w} * 4, &full.pixels[std::size_t{y} * cell_w * 4]);
            resources::shrink_image(full, {small_w, small_h}, small);
            for (std::uint32_t y = 0; y < small_h; ++y)
                std::copy_n(&small.pixels[std::size_t{y} * small_w * 4], std::size_t{small_w} * 4,
                            &out.pixels[((r * small_h + y) * out.width + c * small_w) * 4]);
        }
    page = std::move(out);
}

}  // namespace client::fonts
