#pragma once
// Labels of the menus in the menu font: an option's label of a few coloured
// pieces, centred in its row or, when it is too wide, gliding back and
// forth inside the row clipped to it; and the two columns of plain lines
// against the left and right edges, each line on a grey box.

#include "client/gui/menu_text.hpp"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace client::gui {

struct LabelPiece {
    std::string_view text;
    std::uint32_t colour = 0;  // ARGB
    bool underline = false;
};

struct RowBox {
    std::int32_t x = 0, y = 0, width = 0, height = 0;
};

// Draws the label into the row; true when it is wider than the row's
// inner width and so scrolls (its position follows `t`, in seconds). The
// batch's clip is as it was afterwards.
bool draw_menu_option_rows(MenuTextBatch& batch, const MenuFont& font, double t, RowBox box,
                           std::span<const LabelPiece> pieces);
// One column of lines at the left (or right) edge of a GUI `gui_width`
// wide; `widths` is refilled with each line's width. `beside` holds the
// widths of the other column's lines, row by row: a line that would reach
// into the other column's box on its row is cut short with "...".
void draw_text_column(MenuTextBatch& batch, const MenuFont& font, std::int32_t gui_width,
                      std::span<const std::string> lines, bool left,
                      std::vector<std::uint32_t>& widths,
                      std::span<const std::uint32_t> beside = {});

}  // namespace client::gui
