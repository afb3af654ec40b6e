/*
 * Lays out option labels and edge columns in whole GUI pixels and pushes them into a
 * MenuTextBatch. Both drawing functions measure first and place afterwards: an option row centres
 * its pieces or scrolls them under a temporary scissor, while a column pushes its boxes and then
 * its text, shortened through fitting_front where the neighbouring column needs the room.
 * Positions are computed in 64 bits and clamped where a call takes 32.
 */
#include "client/gui/menu_labels.hpp"

#include "client/gui/gui_renderer.hpp"

#include "platform/base/text.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace client::gui {

namespace {

constexpr std::uint32_t column_box = 0x90505050u;
constexpr std::uint32_t column_text = 0xFFE0E0E0u;

// Values outside the 32-bit range stop at its limit instead of wrapping round to the other side.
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
        // Each piece is rounded up to whole pixels by itself, and the same widths later move the
        // cursor, so the total matches the layout.
        widths.push_back(menu_str_width(font, piece.text));
        total += widths.back();
    }
    const std::int64_t overflow = total - (right - left);
    const std::optional<ScissorRect> previous = batch.scissor;
    std::int64_t cursor;
    if (overflow <= 0) {
        // A row at x 10 of width 100 with 31 pixels of text starts at 60 - 15 = 45.
        cursor = (std::int64_t{box.width} + 2 * std::int64_t{box.x}) / 2 - total / 2;
    } else {
        const std::int32_t offset = scrolling_label_offset(clamp_i32(overflow), t);
        ScissorRect clip{f(left), f(box.y), f(right), f(std::int64_t{box.y} + box.height)};
        // Intersecting with the caller's clip keeps the label inside both; if nothing is left,
        // gui_push_quad_clipped drops every quad.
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
    // For a row at y 20 of height 20 this is 51 / 2 = 25, which puts the text at 26, the underline
    // at 34 and its shadow at 35.
    const std::int64_t ty = (std::int64_t{box.height} + 2 * std::int64_t{box.y} - 9) / 2;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const LabelPiece& piece = pieces[i];
        const std::int64_t w = widths[i];
        draw_menu_text(batch, font, piece.text, clamp_i32(cursor), clamp_i32(ty + 1), piece.colour,
                       true);
        if (w > 0 && piece.underline) {
            // A quarter of each colour channel; the mask removes bits shifted in from the channel
            // above. 0xFFE0E0E0 becomes 0xFF383838.
            const std::uint32_t shadow =
                (piece.colour & 0xFF000000u) | ((piece.colour >> 2) & 0x3F3F3Fu);
            gui_push_quad_clipped(batch, f(cursor), f(ty + 10), f(cursor + w + 1), f(ty + 11),
                                  batch.solid_uv, shadow);
            gui_push_quad_clipped(batch, f(cursor - 1), f(ty + 9), f(cursor + w), f(ty + 10),
                                  batch.solid_uv, piece.colour);
        }
        cursor += w;
    }
    // A return placed before this line would leave the row's clip on the batch.
    batch.scissor = previous;
    return overflow > 0;
}

namespace {

constexpr std::string_view cut_mark = "...";

// How much of the line's front fits `room` pixels with the cut mark after
// it, and that width; the whole line when it fits as it is.
std::pair<std::size_t, std::int64_t> fitting_front(const MenuFont& font, std::string_view line,
                                                   std::int64_t width, std::int64_t room) {
    if (width <= room) return {line.size(), width};
    const std::int64_t mark = menu_str_width(font, cut_mark);
    float sum = -0.0f;
    std::size_t fits = 0;
    std::int64_t fits_width = 0;
    // With a mark of 6, one-byte characters of 6 and a room of 20, two characters give 12 + 6 = 18
    // and a third would give 24, so the result is 2 bytes and 18. If not even one character fits
    // beside the mark, both values stay 0 and the caller skips the row.
    for (std::size_t at = 0; at < line.size();) {
        const platform::text::Decoded d = platform::text::decode_utf8(line.substr(at));
        sum += menu_glyph(font, d.code_point).advance;
        const std::int64_t with_mark = static_cast<std::int64_t>(std::ceil(sum)) + mark;
        if (with_mark > room) break;
        at += d.length;
        fits = at;
        fits_width = with_mark;
    }
    return {fits, fits_width};
}

}  // namespace

void draw_text_column(MenuTextBatch& batch, const MenuFont& font, std::int32_t gui_width,
                      std::span<const std::string> lines, bool left,
                      std::vector<std::uint32_t>& widths, std::span<const std::uint32_t> beside) {
    // `beside` must not view this vector, which is emptied and refilled before `beside` is read.
    // The widths stored are those of the uncut lines.
    widths.clear();
    for (const std::string& line : lines)
        widths.push_back(static_cast<std::uint32_t>(std::max(menu_str_width(font, line), 0)));
    const std::int64_t w_gui = gui_width;
    // The room a row's text has: up to two pixels short of the other
    // column's box on that row (its box reaches 3 past its text, ours
    // starts 3 before it).
    const auto room = [&](std::size_t i) -> std::int64_t {
        if (i >= beside.size() || beside[i] == 0) return std::numeric_limits<std::int64_t>::max();
        // In a GUI 320 wide with 100 beside, the room is 212: a left box ends at 215 at most and
        // the right one starts at 217.
        return std::max<std::int64_t>(w_gui - std::int64_t{beside[i]} - 8, 0);
    };
    // All boxes go in before any text, so no box follows a glyph in the instance list. Skipped
    // lines still take up their row.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].empty()) continue;
        const std::int64_t w = fitting_front(font, lines[i], widths[i], room(i)).second;
        if (w == 0) continue;
        const std::int64_t row = 9 * static_cast<std::int64_t>(i);
        const std::int64_t x0 = left ? 1 : w_gui - w - 3;
        const std::int64_t x1 = left ? w + 3 : w_gui - 1;
        gui_push_quad_clipped(batch, f(x0), f(1 + row), f(x1), f(10 + row), batch.solid_uv,
                              column_box);
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].empty()) continue;
        const auto [front, w] = fitting_front(font, lines[i], widths[i], room(i));
        if (w == 0) continue;
        const std::int64_t row = 9 * static_cast<std::int64_t>(i);
        const std::int64_t x = left ? 2 : w_gui - 2 - w;
        const std::string_view shown = std::string_view(lines[i]).substr(0, front);
        draw_menu_text(batch, font, shown, clamp_i32(x), clamp_i32(2 + row), column_text, false);
        // The mark starts where the rounded-up front ends, in agreement with the width
        // fitting_front returned.
        if (front < lines[i].size())
            draw_menu_text(batch, font, cut_mark, clamp_i32(x + menu_str_width(font, shown)),
                           clamp_i32(2 + row), column_text, false);
    }
}

}  // namespace client::gui
