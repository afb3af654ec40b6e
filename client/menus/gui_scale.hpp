#pragma once
// The GUI scale for a window and the scale setting, and the cursor in GUI
// pixels.

#include <cstdint>
#include <optional>
#include <span>

namespace client::menus {

struct GuiMetrics {
    std::uint32_t scale = 1;  // at least 1
    std::int32_t width = 0, height = 0;
};

// The largest scale at which the GUI keeps 320 x 240 pixels, unless the
// setting (0 = automatic) asks for a smaller one.
std::uint32_t automatic_gui_scale(std::uint32_t window_width, std::uint32_t window_height);
GuiMetrics gui_scale_for(std::uint32_t window_width, std::uint32_t window_height,
                         std::uint32_t setting);
struct DisplaySize {
    std::uint32_t width = 0, height = 0;
};
// The largest automatic scale a window that starts at `window_width` x
// `window_height` reaches: that of the largest display it may be shown on,
// or its own where it starts larger than every one (or none is known).
std::uint32_t largest_gui_scale(std::uint32_t window_width, std::uint32_t window_height,
                                std::span<const DisplaySize> displays);
// Before the window's size is known the layout assumes 854 x 480.
GuiMetrics default_gui_metrics(std::uint32_t setting);

struct GuiPoint {
    std::int32_t x = 0, y = 0;
};
// The cursor (window pixels) in GUI pixels; a zero window side gives 0 on
// that axis, and NaN gives 0.
GuiPoint cursor_in_gui(GuiMetrics metrics, std::uint32_t window_width, std::uint32_t window_height,
                       float cursor_x, float cursor_y);

}  // namespace client::menus
