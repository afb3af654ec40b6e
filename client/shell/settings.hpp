#pragma once
// The player's options record, its clamps, its key bindings and the file
// client/options.json that keeps them.

#include "client/resources/resource_error.hpp"
#include "client/shell/client_error.hpp"

#include <tl/expected.hpp>

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace client::shell {

inline constexpr std::size_t binding_count = 19;

// Action names in index order; the first nine are held, the rest act on press.
inline constexpr std::array<std::string_view, binding_count> binding_names = {
    "forward",     "backward",  "left",   "right",    "jump",        "sneak",   "sprint",
    "attack",      "use_item",  "reload", "interact", "drop_weapon", "inspect", "buy_menu",
    "last_weapon", "inventory", "chat",   "command",  "perspective"};

inline constexpr std::array<std::string_view, binding_count> default_binding_keys = {
    "KeyW",      "KeyS",       "KeyA", "KeyD",  "Space", "ControlLeft", "ShiftLeft",
    "MouseLeft", "MouseRight", "KeyR", "KeyE",  "KeyG",  "KeyF",        "KeyB",
    "KeyQ",      "KeyI",       "KeyT", "Slash", "F5"};

struct Bindings {
    // A record read without a layout follows the old default layout 0.
    std::uint8_t layout = 0;
    std::array<std::string, binding_count> keys = [] {
        std::array<std::string, binding_count> k;
        for (std::size_t i = 0; i < binding_count; ++i) k[i] = std::string(default_binding_keys[i]);
        return k;
    }();
    bool operator==(const Bindings&) const = default;
};

struct Volumes {
    static constexpr std::size_t count = 11;
    static constexpr std::array<std::string_view, count> names = {
        "master",  "music",   "records", "weather", "blocks", "hostile",
        "neutral", "players", "ambient", "voice",   "ui"};
    std::array<float, count> gains = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    float& master() { return gains[0]; }
    bool operator==(const Volumes&) const = default;
};

Bindings default_bindings();
// Moves a layout-0 record's three old default keys to the new defaults.
void upgrade_binding_layout(Bindings& bindings);

// The ranges sanitize_settings keeps the view settings in.
inline constexpr float min_fov = 30.0f, max_fov = 110.0f;
inline constexpr std::uint8_t min_render_distance = 2, max_render_distance = 32;

struct Settings {
    float fov = 70.0f;
    float fov_effects = 1.0f;
    std::uint8_t render_distance = 12;
    float mouse_sensitivity = 0.5f;
    bool invert_mouse = false;
    std::uint8_t gui_scale = 0;
    bool fullscreen = false;
    bool vsync = false;
    std::uint32_t max_fps = 0;
    bool view_bobbing = true;
    float chat_opacity = 1.0f;
    Volumes volumes;
    Bindings bindings = default_bindings();
    bool operator==(const Settings&) const = default;
};

Settings default_settings();
Settings sanitize_settings(Settings settings);

// A missing file gives the defaults; any other fault an error.
tl::expected<Settings, ClientError> load_settings(const std::filesystem::path& path);
// The file's JSON text; `path` names the file in messages.
tl::expected<Settings, ClientError> parse_settings(std::string_view text,
                                                   const std::filesystem::path& path);
// The file's text: indented, keys in declaration order, no final line feed.
std::string settings_json(const Settings& settings);
tl::expected<void, ClientError> save_settings(const Settings& settings,
                                              const std::filesystem::path& path);

}  // namespace client::shell
