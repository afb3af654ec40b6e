#pragma once
// The main thread's game state: the live settings, the render side (the
// block renderer with its chunk store once the GPU exists, the local
// player's smoothed state, the look and the camera), the inventory mirror,
// the audio, the input latches and what the frame reports to the network
// side, and the GUI. The window shell creates it at the first resume,
// hands it to every redraw and input event, and ends it with the quit.

#include "client-net/messages.hpp"
#include "client/audio/audio.hpp"
#include "client/menus/gui_scale.hpp"
#include "client/render/entities/frame_view.hpp"
#include "client/shell/frame.hpp"
#include "client/shell/scenario.hpp"
#include "client/shell/settings.hpp"
#include "client/shell/shell_gui.hpp"
#include "client/shell/weapon_inputs.hpp"
#include "platform/gpu/gpu.hpp"
#include "platform/gpu/upload_allowance.hpp"

#include <array>
#include <chrono>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

namespace client::gui {
struct GuiState;
struct WorldTextState;
}  // namespace client::gui

namespace client::items {
class EntityItemSource;
struct ItemWork;
class WeaponDataLoad;
}  // namespace client::items

namespace client::resources {
class ImageLoader;
}  // namespace client::resources

namespace client::render {
struct BakedBlockModels;
class BlockRenderer;
class EntityPass;
class LayerParticleResources;
class ViewModelRenderer;
struct ViewModelPipeline;
}  // namespace client::render

namespace client::shell {

struct GameOptions {
    Settings settings = default_settings();
    std::optional<std::filesystem::path> settings_path;
    std::optional<std::vector<ScenarioStep>> scenario;
};

inline constexpr std::size_t inventory_slots = 46;
inline constexpr std::size_t hold_bindings = 9;

struct InventoryMirror {
    std::array<std::optional<client_net::ItemView>, inventory_slots> slots;
    std::uint64_t changes = 0;
    float health = 20;
    std::int32_t food = 20;
    std::uint8_t selected = 0;
    std::optional<client_net::ItemView> carried;
};

// The report of the GUI's size last sent, and one waiting to settle.
struct WindowReport {
    std::optional<client_net::game_command::ScreenMetrics> sent;
    std::optional<client_net::game_command::ScreenMetrics> pending;
    Clock::time_point pending_since{};
};

// A short press of attack or use stays reported until its deadline.
struct PulseStretch {
    std::optional<Clock::time_point> deadline;
    bool before = false;  // the flag the previous frame had
};

struct HeldInput {
    std::array<bool, hold_bindings> key{}, button{}, first_pulse{}, second_pulse{};
};

struct Modifiers {
    bool shift_left = false, shift_right = false, control_left = false, control_right = false;
    bool alt_left = false, alt_right = false, super_left = false, super_right = false;
    bool shift() const { return shift_left || shift_right; }
    bool control() const { return control_left || control_right; }
    bool alt() const { return alt_left || alt_right; }
};

class ShellHud;
struct GameGuiParts;

struct GameStateData {
    GameStateData();
    GameStateData(GameStateData&&) noexcept;
    ~GameStateData();

    Settings settings;
    std::optional<std::filesystem::path> settings_path;
    std::optional<Clock::time_point> unsaved_change;
    std::optional<Clock::time_point> render_distance_changed;
    std::optional<std::uint8_t> reported_render_distance;

    // The render side.
    std::optional<platform::gpu::Device> device;
    // The item roads' shared frame time and refusals (the icons, the held
    // items, the weapon's data), once the GPU side exists. Its image loader
    // is the one that reads and decodes every image named after start-up
    // (item textures, particles, entity textures, the GUI's text sprites and
    // font pages): it comes before those that hand it loads, so that it
    // outlives them.
    std::unique_ptr<items::ItemWork> item_work;
    resources::ImageLoader* image_loader = nullptr;  // item_work's
    std::unique_ptr<render::BlockRenderer> renderer;
    // Players, entities, block entities and particles; none when their
    // renderers could not be made.
    std::unique_ptr<render::EntityPass> entities;
    std::unique_ptr<render::LayerParticleResources> particle_resources;
    // The item models of stacks that entities show; none without them.
    std::unique_ptr<items::EntityItemSource> entity_items;
    // What one frame may upload and set up of what a pack's size sets.
    platform::gpu::UploadAllowance uploads;
    render::LocalPlayerView local;
    std::uint32_t surface_width = 1, surface_height = 1;
    float yaw = 0;
    float pitch = 0;
    std::uint32_t rotation_ack = 0;
    render::CameraMode camera_mode = render::CameraMode::first_person;
    float base_fov = 70, fov_effects = 1;
    bool view_bobbing = true;
    std::uint8_t render_distance = 12;
    float third_person_distance = 4;
    render::CameraEntity camera_entity;
    calyra_core::Vec3 fallback_camera;
    bool spectator = false;
    std::optional<std::int32_t> local_entity_id;
    std::optional<render::FrameDrawStats> draw_stats;  // of the last frame
    // A fault of the render side that ends the client at the end of the frame.
    std::optional<ClientError> fatal;

    // The first-person weapon, drawn after the world, once the weapon
    // data's load is done.
    std::unique_ptr<render::ViewModelRenderer> viewmodel;
    // Made before the first frame and handed to the view model with the
    // weapon data, so that no frame compiles it.
    std::unique_ptr<render::ViewModelPipeline> viewmodel_pipeline;
    std::unique_ptr<items::WeaponDataLoad> weapon_load;
    platform::gpu::TextureFormat surface_format = platform::gpu::TextureFormat::Bgra8Unorm;
    WeaponFrameState weapon_frame;  // its hurt tilt and the light at the eye

    // The held items and the inventory state their models were made for.
    render::HandState hands;
    std::optional<std::uint64_t> hands_made_for;
    bool held_model = false;

    std::optional<ScenarioRunner> scenario;
    InventoryMirror inventory;

    // Absent when no sound could be set up; the listener and the volumes
    // are kept here and copied to the mixer whole.
    std::optional<::client::audio::Audio> audio;
    ::client::audio::AudioParameters audio_parameters;
    // The seeds of the interface's own sounds, which need not be the game's.
    std::mt19937_64 sound_seeds{0x5EED};

    double look_factor = 1.0;
    double wheel_remainder = 0;

    std::optional<client_net::InputState> written_input;
    WindowReport window_report;
    PulseStretch attack_pulse, use_pulse;

    FrameCounter frames{Clock::time_point{}};
    std::optional<FrameStats> last_stats;
    SlowFrames slow_frames;
    // A replacement of the pack's pipelines that failed after slow frames:
    // the same device fails it alike, so it is not tried again.
    bool own_gui_shaders_failed = false;
    bool own_world_text_shaders_failed = false;
    std::string status_text;
    std::optional<client_net::net_event::Stats> stats;
    std::string captured_key;
    std::string gpu_description;
    std::vector<std::string> overlay_left, overlay_right;

    ShellGui gui;
    // The GUI scale the GUI's images are kept for, and whether the window's
    // passing it has been told of.
    std::uint32_t gui_kept_scale = 1;
    bool gui_scale_passed = false;
    std::unique_ptr<ShellHud> hud;  // drawn by the GUI state below
    std::unique_ptr<::client::gui::GuiState>
        gui_state;  // the GUI on the GPU, when it could be made
    // The game GUI's fonts and HUD routing, when it could be made; they
    // point into the GUI state, so they go first.
    std::unique_ptr<GameGuiParts> game_gui;
    // Name tags and text displays, drawn with the game GUI's fonts; none
    // without the game GUI.
    std::unique_ptr<::client::gui::WorldTextState> world_text;

    Modifiers modifiers;
    HeldInput held;
    bool interact_latch = false;
    bool interact_reported = false;
    bool screen_latch = false;
    bool pointer_captured = false;
    std::optional<std::uint8_t> previous_slot;
    bool quit_requested = false;

    // A screen is open: a menu, the chat line, the inventory or a widget
    // screen (a dialog, the death screen).
    bool screen_open() const { return gui.menu_kind() != 0 || gui.screen.has_value(); }
    bool game_view_active() const { return !screen_open(); }
};

struct GameState : GameStateData {
    GameState(GameOptions options, Clock::time_point now);
    // A change not saved yet is written now.
    ~GameState();
    GameState(GameState&& other) noexcept;
    GameState& operator=(GameState&&) = delete;
};

struct GameGpu {
    platform::gpu::Device device;
    std::string description;  // the adapter's name and its back end
    platform::gpu::TextureFormat format = platform::gpu::TextureFormat::Bgra8Unorm;
    std::uint32_t width = 1, height = 1;
    // The sizes of the displays the window may be shown on, in its pixels:
    // the GUI's images are kept for the largest GUI scale of these and of
    // the window's own size.
    std::vector<menus::DisplaySize> displays;
};

// The GPU side of the game state, once the window's device exists: the
// resource layers, the GUI, the audio and the block renderer with its
// mesh workers. Fails with the errors of the layers and the renderer.
tl::expected<void, ClientError> init_game_state(GameState& game, GameGpu gpu,
                                                std::shared_ptr<render::BakedBlockModels> models,
                                                const resources::LayerInputs& resources,
                                                bool with_audio, std::FILE* err = stderr);

void apply_net_message(GameState& game, client_net::NetEvent event, Clock::time_point now,
                       std::FILE* err = stderr);
// The messages about the world: columns, blocks, the local player's ticks,
// the look, the camera, entities' equipment and skins.
void apply_world_message(GameState& game, client_net::NetEvent event, Clock::time_point now,
                         std::FILE* err = stderr);

// The HUD's messages: its events from the network side, death and respawn.
void apply_hud_message(GameState& game, client_net::net_event::ScreenActionEvent& event,
                       Clock::time_point now);
void apply_hud_message(GameState& game, client_net::net_event::Died& event, Clock::time_point now);
void apply_hud_message(GameState& game, client_net::net_event::ChatLine& event,
                       Clock::time_point now);
void apply_hud_message(GameState& game, client_net::net_event::Respawned& event,
                       Clock::time_point now);

// Everything a frame changes without drawing; the frame's view.
render::FrameView update_frame(GameState& game, Clock::time_point now, client_net::GameEnds& ends,
                               std::FILE* err = stderr);
// The view model, started once the weapon data's load is done; a load that
// failed ends the client.
void take_weapon_data(GameState& game);
// Goes on with the view model's GPU state within the frame's uploads; a GPU
// failure ends the client.
void set_up_viewmodel(GameState& game);
// The held items' models follow the selected slot and the off hand.
void prepare_held_items(GameState& game);
// What first person draws in front of the camera this frame: the view model
// (which draws the held stack, and lowers the last one out of an emptied
// hand), or the bare arm when the hand is empty. Neither with the HUD hidden
// or for a spectator, and no arm while the player is invisible.
struct FirstPersonChoice {
    bool view_model = false, arm = false;
};
FirstPersonChoice first_person_choice(const GameState& game, const render::FrameView& view);
// Draws the frame into the target: the world, then the GUI.
tl::expected<void, ClientError> render_frame(GameState& game,
                                             const platform::gpu::TextureView& target,
                                             const render::FrameView& view);

// Notes one frame's duration. While frames stay slower than a second, the
// pipelines that run shaders of the game's files are built again from the
// client's own, the GUI's first and, when frames are still slow or the GUI
// has none such, the world text's. Each replacement says so on `err`, and a
// failed one why it failed, its old pipelines kept for the rest of the run;
// pipelines of the client's own shaders are never touched.
void note_frame_time(GameState& game, Clock::duration took, platform::gpu::TextureFormat format,
                     std::FILE* err = stderr);

// The render side's copies of the settings.
void copy_view_settings(GameStateData& game);
// Replaces the live settings with a sanitised copy when it differs.
void apply_settings(GameState& game, Settings edited, Clock::time_point now);
// The quit command, then an unsaved settings change is written at once.
void quit_client(GameState& game, client_net::GameEnds& ends, std::FILE* err = stderr);
void flush_pending_settings(GameState& game, std::FILE* err = stderr);

// Input from the window (and the scenario), on the main thread.
void handle_key_input(GameState& game, std::string_view code, bool pressed, bool repeat,
                      std::optional<std::string_view> text, Clock::time_point now,
                      client_net::GameEnds& ends);
void handle_bound_input(GameState& game, std::string_view name, bool pressed, bool from_scenario,
                        Clock::time_point now, client_net::GameEnds& ends);
void handle_mouse_wheel(GameState& game, float steps, client_net::GameEnds& ends);
void menu_cursor_moved(GameState& game, float x, float y);
// One action the menus or a screen queued, as the game state runs it.
void run_click_action(GameState& game, menus::MenuAction action, Clock::time_point now,
                      client_net::GameEnds& ends);
void cycle_utility_slot(GameState& game, client_net::GameEnds& ends);
// Held keys and buttons let go: on focus loss and when a screen opens.
void release_held_input(GameState& game);

std::optional<calyra_core::Vec3> interpolated_tick_position(const GameState& game,
                                                            Clock::time_point now);

}  // namespace client::shell
