/*
 * Turns window sizes into the menus' GuiMetrics and cursor positions into GUI pixels. The scale
 * itself comes from the gui module's layout functions, which the automatic, default and
 * largest-scale queries all end up calling. No state is kept between calls.
 */
#include "client/menus/gui_scale.hpp"

#include "client/gui/gui_state.hpp"
#include "platform/base/numeric.hpp"

#include <algorithm>
#include <cmath>

namespace client::menus {

namespace {

// Multiplies before dividing, in double, so little precision is lost: with a GUI side of 427, a
// window of 854 and a cursor at 101, 50.5 floors to 50. Floor rather than truncation keeps a
// cursor just left of the window at -1 instead of 0.
std::int32_t scaled_axis(std::int32_t gui, std::uint32_t window, float cursor) {
    if (window == 0) return 0;
    const double v = std::floor(static_cast<double>(gui) * static_cast<double>(cursor) / window);
    return platform::saturating_cast<std::int32_t>(v);
}

}  // namespace

std::uint32_t automatic_gui_scale(std::uint32_t w, std::uint32_t h) {
    return gui::gui_scale_for(w, h, 0);
}

GuiMetrics gui_scale_for(std::uint32_t w, std::uint32_t h, std::uint32_t setting) {
    const gui::GuiFrameLayout l = gui::gui_layout_for(w, h, setting);
    // The GUI's sides are bounded by the largest int32 already.
    return {l.scale, static_cast<std::int32_t>(l.gui_width),
            static_cast<std::int32_t>(l.gui_height)};
}

std::uint32_t largest_gui_scale(std::uint32_t w, std::uint32_t h,
                                std::span<const DisplaySize> displays) {
    std::uint32_t out = automatic_gui_scale(w, h);
    for (const DisplaySize& d : displays)
        out = std::max(out, automatic_gui_scale(d.width, d.height));
    return out;
}

GuiMetrics default_gui_metrics(std::uint32_t setting) {
    return gui_scale_for(854, 480, setting);
}

GuiPoint cursor_in_gui(GuiMetrics metrics, std::uint32_t window_width, std::uint32_t window_height,
                       float cursor_x, float cursor_y) {
    return {scaled_axis(metrics.width, window_width, cursor_x),
            scaled_axis(metrics.height, window_height, cursor_y)};
}

}  // namespace client::menus
