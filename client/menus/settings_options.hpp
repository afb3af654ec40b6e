#pragma once
// The settings screen's options: what each slider shows (its fraction and
// its label), how a slider position becomes a setting, the switches'
// labels and the key bindings that share a key.
//
// The operations take any settings record with the client's option fields
// (fov, fov_effects, render_distance, mouse_sensitivity, max_fps,
// chat_opacity, gui_scale, volumes.gains), so the menus need not know the
// record's file form.

#include <algorithm>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <span>
#include <string>

namespace client::menus {

inline constexpr std::uint8_t volume_slider_count = 11;
enum SliderKind : std::uint8_t {
    slider_fov = 11,
    slider_chat_opacity = 12,
    slider_render_distance = 13,
    slider_max_fps = 14,
    slider_fov_effects = 15,
    slider_mouse_sensitivity = 16,
};
enum SwitchKind : std::uint8_t {
    switch_fullscreen = 0,
    switch_vsync = 1,
    switch_gui_scale = 2,
    switch_view_bobbing = 3,
    switch_invert_mouse = 4,
};

// The values a slider reads and writes, copied out of a settings record.
struct SliderValues {
    float volumes[volume_slider_count] = {};
    float fov = 70, chat_opacity = 1, fov_effects = 1, mouse_sensitivity = 0.5f;
    std::uint8_t render_distance = 12;
    std::uint32_t max_fps = 0;
};

template <class S>
concept OptionRecord = requires(S s) {
    { s.fov } -> std::convertible_to<float>;
    { s.fov_effects } -> std::convertible_to<float>;
    { s.render_distance } -> std::convertible_to<std::uint8_t>;
    { s.mouse_sensitivity } -> std::convertible_to<float>;
    { s.max_fps } -> std::convertible_to<std::uint32_t>;
    { s.chat_opacity } -> std::convertible_to<float>;
    { s.volumes.gains[0] } -> std::convertible_to<float>;
};

template <OptionRecord S>
SliderValues slider_values(const S& s) {
    SliderValues v;
    for (std::size_t i = 0; i < volume_slider_count; ++i) v.volumes[i] = s.volumes.gains[i];
    v.fov = s.fov;
    v.chat_opacity = s.chat_opacity;
    v.fov_effects = s.fov_effects;
    v.mouse_sensitivity = s.mouse_sensitivity;
    v.render_distance = s.render_distance;
    v.max_fps = s.max_fps;
    return v;
}

// The slider's handle position, 0..1 (0 for a value that is not finite).
float slider_fraction(std::uint8_t kind, const SliderValues& values);
std::string slider_label(std::uint8_t kind, const SliderValues& values);

// Stores the slider's value for position x into `values`; true when that
// changed it (a NaN never equals itself).
bool apply_slider(std::uint8_t kind, SliderValues& values, float x);

template <OptionRecord S>
bool apply_settings_slider(std::uint8_t kind, S& s, float x) {
    SliderValues v = slider_values(s);
    if (!apply_slider(kind, v, x)) return false;
    for (std::size_t i = 0; i < volume_slider_count; ++i) s.volumes.gains[i] = v.volumes[i];
    s.fov = v.fov;
    s.chat_opacity = v.chat_opacity;
    s.fov_effects = v.fov_effects;
    s.mouse_sensitivity = v.mouse_sensitivity;
    s.render_distance = v.render_distance;
    s.max_fps = v.max_fps;
    return true;
}

// "Tam Ekran: AÇIK"; the GUI scale shows its number or "Otomatik" for 0.
std::string switch_label(std::uint8_t kind, bool on, std::uint32_t gui_scale_setting);
// The GUI scale switch pressed: up to the automatic scale and back to 0
// (automatic), or down with Shift.
std::uint32_t next_gui_scale_setting(std::uint32_t setting, std::uint32_t automatic, bool shift);

// True when another binding has exactly this binding's (non-empty) key.
bool binding_key_conflicts(std::span<const std::string> keys, std::size_t index);

}  // namespace client::menus
