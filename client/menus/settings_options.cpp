/*
 * Converts stored option values into slider positions, labels and switch texts, turns slider
 * positions back into values, and finds bindings that share a key. slider_fraction and
 * apply_slider are inverse mappings and have to change together, or a handle would jump once its
 * setting is read back. slider_label reads the same values but rounds for display alone. No state
 * is kept here: apply_slider writes into the SliderValues it is given, and the other functions
 * just return their results.
 */
#include "client/menus/settings_options.hpp"

#include "client/menus/texts.hpp"

#include "platform/base/numeric.hpp"

#include <fmt/format.h>

namespace client::menus {

namespace {

template <class T>
T trunc_to(double v) {
    return platform::saturating_cast<T>(std::trunc(v));
}

// NaN fails every comparison and so slips through the clamps in slider_fraction; this last step
// keeps it from becoming a handle position.
float finite_or_zero(float f) {
    return std::isfinite(f) ? f : 0.0f;
}

// The sign goes before the number: 50 gives "name: %50".
std::string percent(std::string_view name, std::int64_t value) {
    return fmt::format("{}: %{}", name, value);
}
std::string off_form(std::string_view name) {
    return fmt::format("{}: {}", name, texts::off);
}

// Integer sliders: lo..hi spread over the track, the right end included.
std::int32_t integer_step(float p, std::int32_t lo, std::int32_t hi) {
    // Each integer owns an equal band of the track. For 30..110 there are 81 bands, so p = 0.5
    // gives floor(30 + 40.5) = 70, and p = 1 is pulled to 0.99999, giving floor(110.999) = 110.
    const float q = p >= 1.0f ? 0.99999f : p;
    const auto n = platform::saturating_cast<std::int32_t>(
        std::floor(static_cast<double>(lo) + static_cast<double>(hi - lo + 1) * q));
    return std::clamp(n, lo, hi);
}

}  // namespace

float slider_fraction(std::uint8_t kind, const SliderValues& v) {
    float f = 0;
    if (kind < volume_slider_count) {
        f = std::clamp(v.volumes[kind], 0.0f, 1.0f);
    } else if (kind == slider_fov) {
        const auto g = trunc_to<std::int32_t>(std::round(v.fov));
        // The added 0.5 puts the handle in the middle of the value's band, so integer_step reads
        // back the same number: 70 gives 40.5 / 81 = 0.5, which maps to 70 again.
        f = g <= 30 ? 0.0f : g >= 110 ? 1.0f : (static_cast<float>(g) + 0.5f - 30.0f) / 81.0f;
    } else if (kind == slider_chat_opacity) {
        f = std::clamp((v.chat_opacity - 0.1f) / 0.9f, 0.0f, 1.0f);
    } else if (kind == slider_render_distance) {
        const std::int32_t d = v.render_distance;
        f = d <= 2 ? 0.0f : d >= 32 ? 1.0f : (static_cast<float>(d) + 0.5f - 2.0f) / 31.0f;
    } else if (kind == slider_max_fps) {
        // Zero means unlimited and sits at the right end, beyond 250.
        if (v.max_fps == 0) {
            f = 1.0f;
        } else {
            const auto k = trunc_to<std::int32_t>(std::round(v.max_fps / 10.0));
            // Steps of ten fill 25 of 26 bands. A limit of 60 gives k = 6 and 5.5 / 26, which
            // apply_slider turns back into step 6.
            f = k <= 1 ? 0.0f : (static_cast<float>(std::min(k, 25)) - 0.5f) / 26.0f;
        }
    } else if (kind == slider_fov_effects) {
        // Undoes the squaring in apply_slider; negative values are raised to 0 first because their
        // square root would be NaN.
        f = std::clamp(std::sqrt(std::max(v.fov_effects, 0.0f)), 0.0f, 1.0f);
    } else if (kind == slider_mouse_sensitivity) {
        f = std::clamp(v.mouse_sensitivity, 0.0f, 1.0f);
    }
    return finite_or_zero(f);
}

std::string slider_label(std::uint8_t kind, const SliderValues& v) {
    if (kind < volume_slider_count) {
        const std::string_view name = texts::volume_names[kind];
        const float value = v.volumes[kind];
        if (value <= 0) return off_form(name);
        // Truncated, not rounded, so 0.999 shows 99 and only a full volume shows 100.
        return percent(name, trunc_to<std::int64_t>(double{value} * 100));
    }
    switch (kind) {
        case slider_fov: {
            const auto g = trunc_to<std::int32_t>(std::round(v.fov));
            if (g == 70) return std::string(texts::fov_normal);
            if (g == 110) return std::string(texts::fov_quake);
            return fmt::format("{}: {}", texts::fov, g);
        }
        case slider_chat_opacity:
            return percent(texts::chat_opacity,
                           trunc_to<std::int64_t>(double{v.chat_opacity} * 100));
        case slider_render_distance:
            return fmt::format(fmt::runtime(texts::render_distance), v.render_distance);
        case slider_max_fps: {
            if (v.max_fps == 0) return std::string(texts::fps_unlimited);
            const auto k = trunc_to<std::int32_t>(std::round(v.max_fps / 10.0));
            // The label names the nearest step, while the stored limit stays as it is: 144 reads
            // as 140.
            return fmt::format(fmt::runtime(texts::fps_limit), 10 * std::clamp(k, 1, 25));
        }
        case slider_fov_effects:
            if (v.fov_effects <= 0) return off_form(texts::fov_effects);
            return percent(texts::fov_effects, trunc_to<std::int64_t>(double{v.fov_effects} * 100));
        case slider_mouse_sensitivity:
            if (v.mouse_sensitivity <= 0) return std::string(texts::sensitivity_lowest);
            if (v.mouse_sensitivity >= 1) return std::string(texts::sensitivity_highest);
            // Doubled, so the middle position 0.5 reads as 100.
            return percent(texts::sensitivity,
                           trunc_to<std::int64_t>(double{v.mouse_sensitivity} * 200));
        default:
            return {};
    }
}

bool apply_slider(std::uint8_t kind, SliderValues& v, float x) {
    // Any position that is not finite counts as the left end, infinity included.
    const float p = std::isfinite(x) ? std::clamp(x, 0.0f, 1.0f) : 0.0f;
    auto store = [](auto& field, auto value) {
        // Compared before the write, since afterwards the two would match.
        const bool changed = !(field == value);
        field = value;
        return changed;
    };
    if (kind < volume_slider_count) return store(v.volumes[kind], p);
    switch (kind) {
        case slider_fov:
            return store(v.fov, static_cast<float>(integer_step(p, 30, 110)));
        case slider_chat_opacity:
            return store(v.chat_opacity, 0.1f + 0.9f * p);
        case slider_render_distance:
            return store(v.render_distance,
                         static_cast<std::uint8_t>(std::min(integer_step(p, 2, 32), 255)));
        case slider_max_fps: {
            const std::int32_t k = integer_step(p, 1, 26);
            // Step 26 is the extra band for unlimited, stored as 0.
            return store(v.max_fps, k < 26 ? static_cast<std::uint32_t>(k) * 10 : 0u);
        }
        case slider_fov_effects:
            return store(v.fov_effects, p * p);
        case slider_mouse_sensitivity:
            return store(v.mouse_sensitivity, p);
        default:
            return false;
    }
}

std::string switch_label(std::uint8_t kind, bool on, std::uint32_t gui_scale_setting) {
    // An unknown kind gets an empty label. The GUI scale ignores `on` and shows its number
    // instead.
    if (kind >= texts::switch_names.size()) return {};
    const std::string_view name = texts::switch_names[kind];
    if (kind == switch_gui_scale) {
        if (gui_scale_setting == 0) return fmt::format("{}: {}", name, texts::automatic);
        return fmt::format("{}: {}", name, gui_scale_setting);
    }
    return fmt::format("{}: {}", name, on ? texts::on : texts::off);
}

std::uint32_t next_gui_scale_setting(std::uint32_t s, std::uint32_t n, bool shift) {
    // Capped at 255 because the setting is kept in one byte. With n = 3 the presses run 0, 1, 2,
    // 3, 0.
    n = std::min<std::uint32_t>(n, 255);
    if (shift) {
        // A setting above n is lowered to n first, so 5 with n = 3 steps down to 2. From 0 it goes
        // round to n.
        const std::uint32_t m = std::min(s, n);
        return m == 0 ? n : m - 1;
    }
    return s < n ? s + 1 : 0;
}

bool binding_key_conflicts(std::span<const std::string> keys, std::size_t index) {
    // Unbound keys are empty and do not clash with one another.
    if (index >= keys.size() || keys[index].empty()) return false;
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (i != index && keys[i] == keys[index]) return true;
    return false;
}

}  // namespace client::menus
