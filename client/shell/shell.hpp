#pragma once
// The window shell: the application record the event loop drives, the
// routing of window events, the frame, pointer capture and mouse look.
// The window and the GPU surface are reached through two small interfaces
// so the frame's rules can be driven by a scripted surface in tests.

#include "client-net/messages.hpp"
#include "client/shell/game_state.hpp"
#include "client/shell/startup.hpp"
#include "platform/gpu/types.hpp"
#include "platform/window/events.hpp"

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace client::shell {

enum class GrabMode : std::uint8_t { None, Locked, Confined };

class ShellWindow : public Clipboard {
public:
    virtual std::pair<std::uint32_t, std::uint32_t> inner_size() const = 0;
    virtual bool has_focus() const = 0;
    virtual void set_title(const std::string& title) = 0;
    virtual void set_fullscreen(bool borderless) = 0;
    // False when the window system refuses the mode.
    virtual bool set_cursor_grab(GrabMode mode) = 0;
    virtual void set_cursor_visible(bool visible) = 0;
    virtual bool set_cursor_position(double x, double y) = 0;
    virtual void request_redraw() = 0;
};

class ShellSurface {
public:
    virtual ~ShellSurface() = default;
    // Success and Suboptimal hold a texture until draw_and_present.
    virtual platform::gpu::AcquireStatus acquire() = 0;
    // Draws the frame into the held texture and presents it; a GPU error
    // the device recorded while drawing is the frame's error.
    virtual tl::expected<void, ClientError> draw_and_present(GameState& game,
                                                             const render::FrameView& view) = 0;
    // The size configured: the one asked within what the window takes.
    virtual std::pair<std::uint32_t, std::uint32_t> configure(
        const platform::gpu::SurfaceConfiguration& configuration) = 0;
    virtual void resize_render_targets(std::uint32_t width, std::uint32_t height) = 0;
    // The first GPU error the device recorded since the last call (for a
    // frame that could not be acquired).
    virtual std::optional<std::string> take_render_error() = 0;
};

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

struct WindowSession {
    std::unique_ptr<ShellWindow> window;
    std::unique_ptr<ShellSurface> surface;
    platform::gpu::SurfaceConfiguration configuration;
    std::vector<platform::gpu::PresentMode> present_modes;
    FrameLimiter limiter;
    std::unique_ptr<std::FILE, FileCloser> fps_log;
    GameState game;
    bool pointer_captured = false;
    bool fullscreen_now = false;
    bool background = false;
    client_net::SteadyLoopClock frame_clock;  // what the limiter waits on
};

struct ClientApp {
    ClientApp(ClientConfig cfg, client_net::GameEnds ends)
        : config(std::move(cfg)), channels(std::move(ends)) {}

    ClientConfig config;
    std::shared_ptr<render::BakedBlockModels> pending_models;
    client_net::GameEnds channels;
    std::optional<WindowSession> running;
    std::optional<ClientError> fatal_error;
    bool quit_sent = false;
    bool window_pending = true;  // the window is made at the first resume only
    bool exit_requested = false;
    std::FILE* err = stderr;
    // Sleeps of the frame when nothing can be drawn; tests shorten them.
    std::chrono::milliseconds idle_sleep{20};
    // The second clock reading of a frame, after its pacing.
    std::function<Clock::time_point()> clock = [] { return Clock::now(); };

    // The first fatal error wins.
    void fail(ClientError error);
};

void handle_window_event(ClientApp& app, platform::window::WindowEventKind& event,
                         Clock::time_point now);
void handle_mouse_motion(ClientApp& app, double dx, double dy);
void handle_loop_exiting(ClientApp& app);
void run_frame(ClientApp& app, Clock::time_point now);

void set_cursor_grab(WindowSession& session, bool wanted);
void apply_capture_rule(WindowSession& session, bool focused);
void focus_lost(WindowSession& session);

// The window's figures once the window and surface exist.
WindowSession make_window_session(const ClientConfig& config, std::unique_ptr<ShellWindow> window,
                                  std::unique_ptr<ShellSurface> surface,
                                  platform::gpu::SurfaceConfiguration configuration,
                                  std::vector<platform::gpu::PresentMode> present_modes,
                                  Clock::time_point now);

// Creates the event loop and runs it until the window closes or a fatal
// error ends it; that error is the result. The baked block models go to
// the game state when the window is made.
tl::expected<void, ClientError> run_event_loop(ClientConfig config,
                                               std::shared_ptr<render::BakedBlockModels> models,
                                               client_net::GameEnds channels);

// Opens the FPS log for appending, creating it when missing.
tl::expected<std::unique_ptr<std::FILE, FileCloser>, ClientError> open_fps_log(
    const std::filesystem::path& path);

}  // namespace client::shell
