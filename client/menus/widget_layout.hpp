#pragma once
// The layout steps that the widget screens' layouts share, and the server
// dialog's layout that builds on them. Private to the menus library.
#include "client/menus/widget_screen.hpp"

#include <cstdint>
#include <vector>

namespace client::menus {

namespace layout_helpers {

struct Size {
    std::int32_t w = 0, h = 0;
};

Size item_size(const LayoutItem& item, const std::vector<Widget>& widgets);
GridLayout& grid_of(LayoutItem& item);
LayoutItem boxed(GridLayout grid);
std::uint64_t push_widget(WidgetScreen& s, WidgetKind kind, std::int32_t w, std::int32_t h,
                          bool active);
// Half the room left around `inner`, rounded down or to the nearest.
std::int32_t half_floor(std::int32_t outer, std::int32_t inner);
std::int32_t half_round(std::int32_t outer, std::int32_t inner);

}  // namespace layout_helpers

void layout_dialog(WidgetScreen& s, gui::GuiTextState& text, std::int32_t w, std::int32_t h,
                   const client_net::Dialog& d);

}  // namespace client::menus
