#include "client/gui/menu_labels.hpp"

#include "client/gui/gui_renderer.hpp"

#include <algorithm>
#include <limits>

namespace client::gui {

namespace {

constexpr std::uint32_t column_box = 0x90505050u;
constexpr std::uint32_t column_text = 0xFFE0E0E0u;

std::int32_t clamp_i32(std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

float f(std::int64_t v) {
    return static_cast<float>(v);
}

}  // namespace

bool draw_menu_option_rows(MenuTextBatch& batch, const MenuFont& font, double t, RowBox box,
                           std::span<const LabelPiece> pieces) {
    const std::int64_t left = std::int64_t{box.x} + 2;
    const std::int64_t right = std::int64_t{box.x} + box.width - 2;
    std::vector<std::int32_t> widths;
    widths.reserve(pieces.size());
    std::int64_t total = 0;
    for (const LabelPiece& piece : pieces) {
        widths.push_back(menu_str_width(font, piece.text));
        total += widths.back();
    }
    const std::int64_t overflow = total - (right - left);
    const std::optional<ScissorRect> previous = batch.scissor;
    std::int64_t cursor;
    if (overflow <= 0) {
        cursor = (std::int64_t{box.width} + 2 * std::int64_t{box.x}) / 2 - total / 2;
    } else {
        const std::int32_t offset = scrolling_label_offset(clamp_i32(overflow), t);
        ScissorRect clip{f(left), f(box.y), f(right), f(std::int64_t{box.y} + box.height)};
        if (previous) {
            // std::max and std::min keep the first value against a NaN.
            clip.min_x = std::max(clip.min_x, previous->min_x);
            clip.min_y = std::max(clip.min_y, previous->min_y);
            clip.max_x = std::min(clip.max_x, previous->max_x);
            clip.max_y = std::min(clip.max_y, previous->max_y);
        }
        batch.scissor = clip;
        cursor = left - offset;
    }
    const std::int64_t ty = (std::int64_t{box.height} + 2 * std::int64_t{box.y} - 9) / 2;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const LabelPiece& piece = pieces[i];
        const std::int64_t w = widths[i];
        draw_menu_text(batch, font, piece.text, clamp_i32(cursor), clamp_i32(ty + 1), piece.colour,
                       true);
        if (w > 0 && piece.underline) {
            const std::uint32_t shadow =
                (piece.colour & 0xFF000000u) | ((piece.colour >> 2) & 0x3F3F3Fu);
            gui_push_quad_clipped(batch, f(cursor), f(ty + 10), f(cursor + w + 1), f(ty + 11),
                                  batch.solid_uv, shadow);
            gui_push_quad_clipped(batch, f(cursor - 1), f(ty + 9), f(cursor + w), f(ty + 10),
                                  batch.solid_uv, piece.colour);
        }
        cursor += w;
    }
    batch.scissor = previous;
    return overflow > 0;
}

void draw_text_column(MenuTextBatch& batch, const MenuFont& font, std::int32_t gui_width,
                      std::span<const std::string> lines, bool left,
                      std::vector<std::uint32_t>& widths) {
    widths.clear();
    for (const std::string& line : lines)
        widths.push_back(static_cast<std::uint32_t>(std::max(menu_str_width(font, line), 0)));
    const std::int64_t w_gui = gui_width;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].empty()) continue;
        const std::int64_t w = widths[i], row = 9 * static_cast<std::int64_t>(i);
        const std::int64_t x0 = left ? 1 : w_gui - w - 3;
        const std::int64_t x1 = left ? w + 3 : w_gui - 1;
        gui_push_quad_clipped(batch, f(x0), f(1 + row), f(x1), f(10 + row), batch.solid_uv,
                              column_box);
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].empty()) continue;
        const std::int64_t w = widths[i], row = 9 * static_cast<std::int64_t>(i);
        draw_menu_text(batch, font, lines[i], clamp_i32(left ? 2 : w_gui - 2 - w),
                       clamp_i32(2 + row), column_text, false);
    }
}

}  // namespace client::gui
