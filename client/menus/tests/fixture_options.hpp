#pragma once
// A settings record for the tests and benchmarks: the fields of the
// client's own record that the menus edit, with its defaults.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace client::menus::testing {

inline constexpr std::array<std::string_view, 19> default_keys = {
    "KeyW",      "KeyS",       "KeyA", "KeyD",  "Space", "ControlLeft", "ShiftLeft",
    "MouseLeft", "MouseRight", "KeyR", "KeyE",  "KeyG",  "KeyF",        "KeyB",
    "KeyQ",      "KeyI",       "KeyT", "Slash", "F5"};

struct Options {
    float fov = 70, fov_effects = 1, mouse_sensitivity = 0.5f, chat_opacity = 1;
    std::uint8_t render_distance = 12, gui_scale = 0;
    std::uint32_t max_fps = 0;
    bool invert_mouse = false, fullscreen = false, vsync = false, view_bobbing = true;
    struct {
        std::array<float, 11> gains{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    } volumes;
    struct {
        std::uint8_t layout = 1;
        std::array<std::string, 19> keys = [] {
            std::array<std::string, 19> k;
            for (std::size_t i = 0; i < k.size(); ++i) k[i] = std::string(default_keys[i]);
            return k;
        }();
    } bindings;
};

}  // namespace client::menus::testing
