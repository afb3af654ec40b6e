#pragma once
// The main thread's game state as far as the window shell needs it: the
// live settings, the status line, the look, held input, the scenario and
// the frame figures. The world, the menus and the drawing join it later.

#include "client-net/messages.hpp"
#include "client/audio/audio.hpp"
#include "client/shell/frame.hpp"
#include "client/shell/scenario.hpp"
#include "client/shell/settings.hpp"

#include <array>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

namespace client::shell {

struct GameOptions {
    Settings settings = default_settings();
    std::optional<std::filesystem::path> settings_path;
    std::optional<std::vector<ScenarioStep>> scenario;
};

struct GameState {
    explicit GameState(GameOptions options, Clock::time_point now);

    Settings settings;
    std::optional<std::filesystem::path> settings_path;
    std::optional<Clock::time_point> unsaved_change;

    std::string status_text;
    FrameCounter frames;
    std::optional<FrameStats> last_stats;
    bool quit_requested = false;

    float yaw = 0;
    float pitch = 0;
    std::uint32_t rotation_ack = 0;
    double look_factor = 1.0;
    bool pointer_captured = false;

    // 0 = no menu, 1 = the pause menu.
    std::uint8_t menu_kind = 0;
    bool screen_open = false;
    bool game_view_active() const { return menu_kind == 0 && !screen_open; }

    // The nine held bindings, and when attack and use were last pressed.
    std::array<bool, 9> held{};
    std::optional<Clock::time_point> attack_pressed_at;
    std::optional<Clock::time_point> use_pressed_at;
    bool interact_held = false;
    std::uint8_t selected_slot = 0;

    std::optional<ScenarioRunner> scenario;
    std::optional<client_net::InputState> written_input;

    // The local player's two latest tick positions, newest last.
    struct TickPosition {
        Clock::time_point at;
        Vec3d position;
    };
    std::optional<TickPosition> previous_tick;
    std::optional<TickPosition> current_tick;

    std::optional<std::uint8_t> sent_render_distance;
    std::optional<Clock::time_point> render_distance_changed;
    std::uint8_t render_distance_seen = 0;

    // Absent when no sound could be set up; the listener and the volumes
    // are kept here and copied to the mixer whole.
    std::optional<::client::audio::Audio> audio;
    ::client::audio::AudioParameters audio_parameters;
    float eye_height = 0;
};

void apply_net_message(GameState& game, client_net::NetEvent event, Clock::time_point now);
// The frame's own update: scenario, input record, settings save.
void update_frame(GameState& game, Clock::time_point now, client_net::GameEnds& ends,
                  std::FILE* err = stderr);
// Replaces the live settings with a sanitised copy when it differs.
void apply_settings(GameState& game, Settings edited, Clock::time_point now);

void handle_key_input(GameState& game, std::string_view code, bool pressed, bool repeat,
                      Clock::time_point now, client_net::GameEnds& ends);
void handle_bound_input(GameState& game, std::string_view name, bool pressed, bool repeat,
                        Clock::time_point now, client_net::GameEnds& ends);
void handle_mouse_wheel(GameState& game, float amount, client_net::GameEnds& ends);
void release_held_input(GameState& game);

// The window's close or the menu's quit: the quit command, then an unsaved
// settings change is written at once.
void quit_client(GameState& game, client_net::GameEnds& ends, std::FILE* err = stderr);
void flush_pending_settings(GameState& game, std::FILE* err = stderr);

std::optional<Vec3d> interpolated_tick_position(const GameState& game, Clock::time_point now);

}  // namespace client::shell
