#include "client/menus/gui_scale.hpp"

#include "platform/base/numeric.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace client::menus {

namespace {

std::int32_t ceil_div(std::uint32_t size, std::uint32_t scale) {
    const std::uint64_t q = (std::uint64_t{size} + scale - 1) / scale;
    return static_cast<std::int32_t>(
        std::min<std::uint64_t>(q, std::numeric_limits<std::int32_t>::max()));
}

std::int32_t scaled_axis(std::int32_t gui, std::uint32_t window, float cursor) {
    if (window == 0) return 0;
    const double v = std::floor(static_cast<double>(gui) * static_cast<double>(cursor) / window);
    return platform::saturating_cast<std::int32_t>(v);
}

}  // namespace

std::uint32_t automatic_gui_scale(std::uint32_t w, std::uint32_t h) {
    const std::uint32_t m = std::min(w, h);
    std::uint32_t n = 1;
    while (n < m) {
        if (w / (n + 1) < 320 || h / (n + 1) < 240) return n;
        ++n;
    }
    return m < 2 ? 1 : m;
}

GuiMetrics gui_scale_for(std::uint32_t w, std::uint32_t h, std::uint32_t setting) {
    const std::uint32_t n = automatic_gui_scale(w, h);
    const std::uint32_t scale = setting != 0 && setting < n ? setting : n;
    return {scale, ceil_div(w, scale), ceil_div(h, scale)};
}

std::uint32_t largest_gui_scale(std::uint32_t w, std::uint32_t h,
                                std::span<const DisplaySize> displays) {
    std::uint32_t out = automatic_gui_scale(w, h);
    for (const DisplaySize& d : displays)
        out = std::max(out, automatic_gui_scale(d.width, d.height));
    return out;
}

GuiMetrics default_gui_metrics(std::uint32_t setting) {
    const std::uint32_t scale = setting == 0 ? 2 : std::min<std::uint32_t>(setting, 2);
    return {scale, ceil_div(854, scale), ceil_div(480, scale)};
}

GuiPoint cursor_in_gui(GuiMetrics metrics, std::uint32_t window_width, std::uint32_t window_height,
                       float cursor_x, float cursor_y) {
    return {scaled_axis(metrics.width, window_width, cursor_x),
            scaled_axis(metrics.height, window_height, cursor_y)};
}

}  // namespace client::menus
