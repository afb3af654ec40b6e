/*
 * Connects window events, the game state and the GPU surface. Input events go straight to the game
 * state, and a redraw event runs a whole frame: network messages, game update, window and surface
 * changes, drawing, pacing and statistics. The handlers share the WindowSession in ClientApp and
 * ignore events until it exists. Shutdown is signalled by flags instead of direct exits:
 * exit_requested asks for the end, and quit_sent keeps handle_loop_exiting from sending a second
 * quit.
 */
#include "client/shell/shell.hpp"

#include "client/render/world/block_renderer.hpp"

#include <fmt/format.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <thread>
#include <tuple>

namespace client::shell {
namespace gpu = platform::gpu;
namespace win = platform::window;

// Later errors are dropped, so the one reported is the first, which the others may merely follow
// from.
void ClientApp::fail(ClientError error) {
    if (!fatal_error) fatal_error = std::move(error);
    exit_requested = true;
}

WindowSession make_window_session(const ClientConfig& config, std::unique_ptr<ShellWindow> window,
                                  std::unique_ptr<ShellSurface> surface,
                                  gpu::SurfaceConfiguration configuration,
                                  std::vector<gpu::PresentMode> present_modes,
                                  Clock::time_point now) {
    // Settings are sanitized here too, since a ClientConfig may carry values that did not come
    // through parse_settings.
    GameOptions options{sanitize_settings(config.settings), config.settings_path, config.scenario};
    WindowSession s{std::move(window),
                    std::move(surface),
                    std::move(configuration),
                    std::move(present_modes),
                    FrameLimiter{},
                    nullptr,
                    GameState(std::move(options), now)};
    s.background = config.background;
    // Records the state the window is taken to be in already; run_frame calls set_fullscreen only
    // when the wanted state differs from this.
    s.fullscreen_now = s.game.settings.fullscreen && !config.background;
    // A raw pointer to the window the session owns. It survives moving the session because the
    // unique_ptr's target stays put, and `game` is declared after `window`, so it is destroyed
    // first.
    s.game.gui.clipboard = s.window.get();
    s.game.surface_width = std::max<std::uint32_t>(s.configuration.width, 1);
    s.game.surface_height = std::max<std::uint32_t>(s.configuration.height, 1);
    return s;
}

tl::expected<std::unique_ptr<std::FILE, FileCloser>, ClientError> open_fps_log(
    const std::filesystem::path& path) {
    std::FILE* f = std::fopen(path.c_str(), "ab");
    // errno is read straight after the failed fopen, before another call can overwrite it.
    if (!f)
        return tl::unexpected(
            resources::resource_error_io(path, std::error_code(errno, std::generic_category())));
    return std::unique_ptr<std::FILE, FileCloser>(f);
}

// The flags change only once a grab mode is accepted. If both Locked and Confined are refused, the
// pointer still counts as free and apply_capture_rule tries again on the next frame.
void set_cursor_grab(WindowSession& s, bool wanted) {
    if (wanted == s.pointer_captured) return;
    if (wanted) {
        if (s.background) return;
        if (!s.window->set_cursor_grab(GrabMode::Locked) &&
            !s.window->set_cursor_grab(GrabMode::Confined))
            return;
    } else {
        (void)s.window->set_cursor_grab(GrabMode::None);
    }
    s.window->set_cursor_visible(!wanted);
    s.pointer_captured = wanted;
    // The game state keeps its own copy of the flag, so both must change together here.
    s.game.pointer_captured = wanted;
}

namespace {
// An extent of 1281 gives 640.5 and rounds to 641. The clamp matters only at the top of the range:
// 4294967295 rounds to 2147483648 and is cut to 2147483647, the largest 32-bit signed value.
double centre_coordinate(std::uint32_t extent) {
    const double c = std::round(extent * 0.5);  // halves away from zero
    return std::clamp(c, static_cast<double>(std::numeric_limits<std::int32_t>::min()),
                      static_cast<double>(std::numeric_limits<std::int32_t>::max()));
}
}  // namespace

// Runs every frame and brings the grab in line with focus and the game view. Losing focus only
// frees the pointer; leaving the game view with focus kept also centres the cursor, so a menu
// starts with it in a known place.
void apply_capture_rule(WindowSession& s, bool focused) {
    const bool active = s.game.game_view_active();
    if (s.pointer_captured) {
        if (!focused) {
            set_cursor_grab(s, false);
        } else if (!active) {
            set_cursor_grab(s, false);
            const auto [w, h] = s.window->inner_size();
            // The menu hears of the new position only if the window system accepted the move. It
            // gets the unrounded centre, 640.5 for a width of 1281.
            if (s.window->set_cursor_position(centre_coordinate(w), centre_coordinate(h)))
                menu_cursor_moved(s.game, static_cast<float>(w * 0.5), static_cast<float>(h * 0.5));
        }
        return;
    }
    set_cursor_grab(s, focused && active);
}

void focus_lost(WindowSession& s) {
    // Key releases may go to another window once focus is gone, so held actions are dropped now
    // and do not stick.
    release_held_input(s.game);
    if (!s.background && s.game.game_view_active()) {
        menus::open_pause_menu(s.game.gui.menu);
        ++s.game.gui.changes;
    }
    set_cursor_grab(s, false);
}

void handle_mouse_motion(ClientApp& app, double dx, double dy) {
    if (!app.running) return;
    auto& s = *app.running;
    // Motion counts as looking around only while captured; otherwise the cursor is steering a
    // menu.
    if (!s.pointer_captured || !s.game.game_view_active()) return;
    apply_mouse_look(s.game.yaw, s.game.pitch, dx, dy, s.game.look_factor,
                     s.game.settings.invert_mouse);
}

void handle_loop_exiting(ClientApp& app) {
    // Covers loop ends that did not pass through a close request or an in-game quit. After a fatal
    // error no quit is sent.
    if (app.running && !app.quit_sent && !app.fatal_error) {
        quit_client(app.running->game, app.channels, app.err);
        app.quit_sent = true;
    }
}

namespace {
void reconfigure_to(WindowSession& s, std::uint32_t w, std::uint32_t h) {
    s.configuration.width = w;
    s.configuration.height = h;
    // The window system may not have given the window the size its event
    // told of yet: the frame draws at the size the surface's images have,
    // and the surface is configured again once they are out of date.
    std::tie(w, h) = s.surface->configure(s.configuration);
    s.surface->resize_render_targets(w, h);
    s.game.surface_width = w;
    s.game.surface_height = h;
    if (s.game.renderer) s.game.renderer->resize_render_targets(w, h);
}
}  // namespace

void handle_window_event(ClientApp& app, win::WindowEventKind& event, Clock::time_point now) {
    if (!app.running) return;
    auto& s = *app.running;
    std::visit(
        [&](auto& e) {
            using E = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<E, win::Resized>) {
                // A zero-sized window cannot back a surface; the old configuration stays and
                // run_frame idles until the size is non-zero.
                if (e.width == 0 || e.height == 0) return;
                reconfigure_to(s, e.width, e.height);
            } else if constexpr (std::is_same_v<E, win::CloseRequested>) {
                quit_client(s.game, app.channels, app.err);
                app.quit_sent = true;
                app.exit_requested = true;
            } else if constexpr (std::is_same_v<E, win::Focused>) {
                if (!e.focused) focus_lost(s);
            } else if constexpr (std::is_same_v<E, win::KeyboardInput>) {
                if (!e.code) return;
                std::optional<std::string_view> text;
                if (e.text) text = *e.text;
                handle_key_input(s.game, *e.code, e.pressed, e.repeat, text, now, app.channels);
            } else if constexpr (std::is_same_v<E, win::CursorMoved>) {
                menu_cursor_moved(s.game, static_cast<float>(e.x), static_cast<float>(e.y));
            } else if constexpr (std::is_same_v<E, win::MouseWheel>) {
                // Pixel scrolling is scaled to the same unit as line scrolling: 120 pixels count
                // as 3.
                const float amount = std::visit(
                    [](const auto& d) -> float {
                        if constexpr (std::is_same_v<std::decay_t<decltype(d)>, win::PixelDelta>)
                            return static_cast<float>(d.y / 40.0);
                        else
                            return d.y;
                    },
                    e.delta);
                handle_mouse_wheel(s.game, amount, app.channels);
            } else if constexpr (std::is_same_v<E, win::MouseInput>) {
                // Indexed by the button's enum value, so the order must follow that enum. The
                // names are those the key bindings use; buttons past the fifth are ignored.
                static constexpr std::string_view names[] = {"MouseLeft", "MouseRight",
                                                             "MouseMiddle", "Mouse4", "Mouse5"};
                const auto index = static_cast<std::size_t>(e.button);
                if (index >= std::size(names)) return;
                handle_bound_input(s.game, names[index], e.pressed, false, now, app.channels);
            } else if constexpr (std::is_same_v<E, win::RedrawRequested>) {
                run_frame(app, now);
            }
        },
        event);
}

namespace {

// A failed write closes the log after one warning, and the game goes on without it.
void write_fps_line(ClientApp& app, const FrameStats& stats) {
    auto& s = *app.running;
    if (!s.fps_log) return;
    const std::string line = frame_time_csv_line(stats) + "\n";
    // Cleared so that a stale code from an earlier call is not reported; if the failure sets none,
    // a general text is printed.
    errno = 0;
    if (std::fwrite(line.data(), 1, line.size(), s.fps_log.get()) != line.size() ||
        std::fflush(s.fps_log.get()) != 0) {
        const int code = errno;
        fmt::print(app.err, "Uyarı: FPS kaydı yazılamadı, kayıt durduruldu ({}).\n",
                   code ? std::strerror(code) : "yazma hatası");
        s.fps_log.reset();
    }
}

}  // namespace

// Needs app.running to be set. Fullscreen, present mode, limiter and capture are settled after
// update_frame, because the update can change the settings or open a menu, and before an image is
// acquired.
void run_frame(ClientApp& app, Clock::time_point now) {
    auto& s = *app.running;
    auto& g = s.game;

    // Empties the queue first, so the update works on the newest state received.
    while (auto event = app.channels.events.try_take())
        apply_net_message(g, std::move(*event), now, app.err);
    const render::FrameView view = update_frame(g, now, app.channels, app.err);
    if (g.fatal) return app.fail(std::move(*std::exchange(g.fatal, std::nullopt)));

    const bool wanted_fullscreen = g.settings.fullscreen && !s.background;
    if (wanted_fullscreen != s.fullscreen_now) {
        s.fullscreen_now = wanted_fullscreen;
        s.window->set_fullscreen(wanted_fullscreen);
    }
    const auto mode = choose_present_mode(g.settings.vsync, s.present_modes);
    if (mode != s.configuration.present_mode) {
        s.configuration.present_mode = mode;
        reconfigure_to(s, s.configuration.width, s.configuration.height);
    }
    const auto target = limiter_target(g.settings);
    if (target != s.limiter.target) {
        s.limiter.target = target;
        // The old deadline was computed for the previous target and would mistime the next wait.
        s.limiter.deadline.reset();
    }
    apply_capture_rule(s, s.window->has_focus());

    // Every return that is not fatal goes through this, so a quit asked for in a frame that draws
    // nothing still takes effect.
    const auto finish = [&] {
        if (g.quit_requested) {
            app.quit_sent = true;
            app.exit_requested = true;
        }
    };
    const auto [w, h] = s.window->inner_size();
    if (w == 0 || h == 0) {
        // Nothing blocks on presentation here, so the sleep keeps the loop from spinning.
        std::this_thread::sleep_for(app.idle_sleep);
        return finish();
    }
    using gpu::AcquireStatus;
    const AcquireStatus status = s.surface->acquire();
    switch (status) {
        case AcquireStatus::Success:
        case AcquireStatus::Suboptimal:
            break;
        case AcquireStatus::Timeout:
        case AcquireStatus::Occluded:
            std::this_thread::sleep_for(app.idle_sleep);
            return finish();
        case AcquireStatus::Outdated:
        case AcquireStatus::Lost:
            // No image is held in this case; the frame is skipped and the next one acquires from
            // the renewed surface.
            reconfigure_to(s, w, h);
            return finish();
        case AcquireStatus::Other: {
            // A recorded GPU error explains the missing image better than the bare NoFrame kind,
            // so it is preferred.
            auto text = s.surface->take_render_error();
            if (text)
                return app.fail(
                    client_error_window(ClientError::Window::Kind::Gpu, std::move(*text)));
            return app.fail(client_error_window(ClientError::Window::Kind::NoFrame));
        }
    }
    if (auto drawn = s.surface->draw_and_present(g, view); !drawn)
        return app.fail(std::move(drawn).error());
    // A suboptimal image is still drawable. Reconfiguring waits until after presenting because the
    // acquired texture is held until then.
    if (status == AcquireStatus::Suboptimal) reconfigure_to(s, w, h);

    limit_frame_rate(s.limiter, s.frame_clock);
    // Read after pacing, so the frame time noted includes the limiter's wait.
    const auto after = app.clock();
    note_frame_time(g, after - now, s.configuration.format, app.err);
    // Yields statistics only on some frames; the title and the log line are refreshed just then.
    if (auto stats = count_frame(g.frames, after)) {
        g.last_stats = stats;
        s.window->set_title(
            window_title(g.status_text, stats->fps, interpolated_tick_position(g, now)));
        write_fps_line(app, *stats);
    }
    finish();
}

}  // namespace client::shell
