#pragma once
// The fields of the client's settings record that the settings screen
// edits, reached through pointers so that the menus need not know the
// record's file form, and the screen's own page state.

#include "client/menus/settings_options.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace client::menus {

inline constexpr std::size_t binding_count = 19;

struct SettingsFields {
    float* fov = nullptr;
    float* fov_effects = nullptr;
    float* mouse_sensitivity = nullptr;
    float* chat_opacity = nullptr;
    std::uint8_t* render_distance = nullptr;
    std::uint8_t* gui_scale = nullptr;
    std::uint32_t* max_fps = nullptr;
    bool* invert_mouse = nullptr;
    bool* fullscreen = nullptr;
    bool* vsync = nullptr;
    bool* view_bobbing = nullptr;
    std::span<float> volumes;
    std::span<std::string> keys;
    std::uint8_t* binding_layout = nullptr;
    std::span<const std::string_view> default_keys;
    std::uint8_t default_layout = 1;

    bool valid() const {
        return fov != nullptr && volumes.size() >= volume_slider_count &&
               keys.size() >= binding_count && default_keys.size() >= binding_count;
    }
};

template <class S>
SettingsFields settings_fields(S& s, std::span<const std::string_view> default_keys,
                               std::uint8_t default_layout) {
    return {&s.fov,          &s.fov_effects,     &s.mouse_sensitivity,
            &s.chat_opacity, &s.render_distance, &s.gui_scale,
            &s.max_fps,      &s.invert_mouse,    &s.fullscreen,
            &s.vsync,        &s.view_bobbing,    s.volumes.gains,
            s.bindings.keys, &s.bindings.layout, default_keys,
            default_layout};
}

enum class SettingsPage : std::uint8_t {
    Main = 0,
    Video = 1,
    Controls = 2,
    KeyBindings = 3,
    Sounds = 4
};

inline constexpr std::int32_t drag_slider = 0, drag_scrollbar = 1, drag_idle = 2;
inline constexpr std::uint8_t no_capture = 255;

struct SettingsScreenState {
    std::optional<std::uint64_t> selected, hovered;
    std::int32_t drag = drag_idle;
    float drag_fraction = 0;  // while a slider is dragged
    std::int32_t drag_y = 0;  // while the scrollbar is dragged
    std::uint64_t dragged_item = 0;
    float scroll = 0;
    SettingsPage page = SettingsPage::Main;
    std::uint8_t capture = no_capture;
};

}  // namespace client::menus
