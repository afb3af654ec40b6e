// The window shell on the real window layer and GPU layer.

#include "client/shell/shell.hpp"
#include "platform/gpu/gpu.hpp"
#include "platform/os/system.hpp"
#include "platform/window/window.hpp"

#include <fmt/format.h>

#include <cstdlib>
#include <optional>
#include <vector>

namespace client::shell {
namespace gpu = platform::gpu;
namespace win = platform::window;

namespace {

// Adapts the platform window to the shell's window interface. Most calls pass straight through.
// Where the platform returns a result object, the bool methods keep its success and drop its error
// text.
class PlatformWindow final : public ShellWindow {
public:
    explicit PlatformWindow(std::shared_ptr<win::Window> w) : window_(std::move(w)) {}
    std::pair<std::uint32_t, std::uint32_t> inner_size() const override {
        const auto s = window_->inner_size();
        return {s.width, s.height};
    }
    bool has_focus() const override { return window_->has_focus(); }
    void set_title(const std::string& title) override { window_->set_title(title); }
    void set_fullscreen(bool borderless) override { (void)window_->set_fullscreen(borderless); }
    // A mode that is neither Locked nor Confined releases the cursor. No second mode is tried when
    // the platform refuses one: the false return leaves that choice to the caller.
    bool set_cursor_grab(GrabMode mode) override {
        const auto m = mode == GrabMode::Locked     ? win::CursorGrabMode::Locked
                       : mode == GrabMode::Confined ? win::CursorGrabMode::Confined
                                                    : win::CursorGrabMode::None;
        return window_->set_cursor_grab(m).has_value();
    }
    void set_cursor_visible(bool visible) override { window_->set_cursor_visible(visible); }
    bool set_cursor_position(double x, double y) override {
        return window_->set_cursor_position(x, y).has_value();
    }
    void request_redraw() override { window_->request_redraw(); }
    std::optional<std::string> text() override { return window_->clipboard_text(); }
    bool set_text(const std::string& text) override {
        return window_->set_clipboard_text(text).has_value();
    }

private:
    std::shared_ptr<win::Window> window_;
};

// Owns the GPU objects behind the window and at most one acquired frame. acquire() stores the
// frame in frame_, draw_and_present() draws into it, presents it and empties frame_ again, and
// configure() starts a new set of surface images.
class PlatformSurface final : public ShellSurface {
public:
    PlatformSurface(gpu::Instance instance, gpu::Adapter adapter, gpu::Device device,
                    gpu::Surface surface, std::shared_ptr<gpu::ErrorSlot> slot)
        : instance_(std::move(instance)),
          adapter_(std::move(adapter)),
          device_(std::move(device)),
          surface_(std::move(surface)),
          slot_(std::move(slot)) {}

    // A suboptimal texture is still stored and can be drawn this frame; the status tells the
    // caller that the surface no longer fits the window exactly. On an error no new frame is
    // stored and the error's status is passed on.
    gpu::AcquireStatus acquire() override {
        auto texture = surface_.get_current_texture();
        if (!texture) return texture.error().status;
        frame_.emplace(std::move(*texture));
        return frame_->suboptimal() ? gpu::AcquireStatus::Suboptimal : gpu::AcquireStatus::Success;
    }

    tl::expected<void, ClientError> draw_and_present(GameState& game,
                                                     const render::FrameView& view) override {
        // Without an acquired frame there is nothing to draw, and that counts as success.
        if (!frame_) return {};
        // One view per surface image, made the first time the image comes.
        const std::uint32_t image = frame_->image_index();
        // The list grows to the highest image index seen. If image 2 comes first, the list gets
        // three entries and 0 and 1 stay empty until their images come.
        if (views_.size() <= image) views_.resize(image + 1);
        if (!views_[image]) {
            auto target = frame_->texture().create_view();
            // A failed view drops the frame unpresented and still returns success. The error goes
            // through the device instead, to be picked up from the error slot later.
            if (!target) {
                device_.report(target.error());
                frame_.reset();
                return {};
            }
            views_[image] = std::move(*target);
        }
        auto drawn = render_frame(game, *views_[image], view);
        // The frame is presented and released before the draw result is looked at, so a failed
        // draw does not keep the surface image acquired.
        frame_->present();
        frame_.reset();
        if (!drawn) return drawn;
        // What the renderers reported to the device while drawing fails the
        // frame as well: one result for everything that went wrong in it.
        if (auto text = slot_->take())
            return tl::unexpected(
                client_error_window(ClientError::Window::Kind::Gpu, std::move(*text)));
        return {};
    }

    // Returns the size the surface really took, which may differ from the one asked for, or the
    // requested size if the surface has no configuration. A failure is reported to the device, not
    // returned.
    std::pair<std::uint32_t, std::uint32_t> configure(
        const gpu::SurfaceConfiguration& configuration) override {
        // The images of the old configuration go with their views.
        views_.clear();
        if (auto done = surface_.configure(device_, configuration); !done)
            device_.report(done.error());
        const gpu::SurfaceConfiguration made = surface_.configuration().value_or(configuration);
        return {made.width, made.height};
    }
    void resize_render_targets(std::uint32_t, std::uint32_t) override {}
    std::optional<std::string> take_render_error() override { return slot_->take(); }

private:
    // Declaration order matters here, since members are destroyed in reverse: views and a pending
    // frame go before the surface, the surface before the device, and the instance last.
    gpu::Instance instance_;
    gpu::Adapter adapter_;
    gpu::Device device_;
    gpu::Surface surface_;
    std::shared_ptr<gpu::ErrorSlot> slot_;
    // Filled between acquire() and draw_and_present(), empty otherwise.
    std::optional<gpu::SurfaceTexture> frame_;
    // Indexed by the surface texture's image_index(); entries hold for one configuration.
    std::vector<std::optional<gpu::TextureView>> views_;

public:
    const gpu::Device& device() const { return device_; }
    const gpu::Adapter& adapter() const { return adapter_; }
};

using WindowKind = ClientError::Window::Kind;

std::string gpu_description(const gpu::Adapter& adapter) {
    return fmt::format("{} ({})", adapter.info().name, gpu::backend_name(adapter.info().backend));
}

// Builds the session in order of dependence: window, instance, surface, adapter, device, surface
// configuration, game state. The first step that returns an error ends the function with an error
// kind for that stage, and the objects made so far are released as the locals go out of scope.
tl::expected<WindowSession, ClientError> create_session(
    const ClientConfig& config, std::shared_ptr<render::BakedBlockModels> models,
    win::ActiveEventLoop& loop, std::FILE* err) {
    const Settings settings = sanitize_settings(config.settings);
    win::WindowAttributes attributes;
    attributes.title = std::string(window_title_text);
    // A configured size of 0 becomes 1, so the window is never asked for with an empty side.
    attributes.width = std::max<std::uint32_t>(config.window_size.width, 1);
    attributes.height = std::max<std::uint32_t>(config.window_size.height, 1);
    // A background run overrides the fullscreen setting and also opens the window without making
    // it active.
    attributes.fullscreen = settings.fullscreen && !config.background;
    attributes.active = !config.background;
    auto window = loop.create_window(attributes);
    if (!window)
        return tl::unexpected(client_error_window(WindowKind::Window, window.error().text));

    auto native = (*window)->native_window();
    if (!native)
        return tl::unexpected(client_error_window(WindowKind::WindowSurface, native.error().text));
    auto instance = gpu::Instance::create(
        gpu::with_env_overrides({.window_systems = gpu::window_system_of(*native)},
                                [](const char* n) { return std::getenv(n); }));
    if (!instance)
        return tl::unexpected(
            client_error_window(WindowKind::NoAdapter, instance.error().display()));
    auto surface = instance->create_surface(*native, *window);
    if (!surface)
        return tl::unexpected(
            client_error_window(WindowKind::WindowSurface, surface.error().display()));
    gpu::RequestAdapterOptions options;
    // The surface is made before the adapter so that the adapter can be picked to suit it. The
    // options hold a plain pointer to the local surface, so the request has to happen before the
    // surface is moved away below.
    options.compatible_surface = &*surface;
    auto adapter = instance->request_adapter(options);
    if (!adapter)
        return tl::unexpected(
            client_error_window(WindowKind::NoAdapter, adapter.error().display()));
    auto device = adapter->request_device({"quenk", gpu::Limits{}});
    if (!device)
        return tl::unexpected(client_error_window(WindowKind::Device, device.error().display()));
    // Installed before the first configure, so that errors reported during configuration and game
    // setup are caught by the check at the end of this function.
    auto slot = device->install_error_slot();

    const gpu::SurfaceCapabilities caps = surface->capabilities(*adapter);
    gpu::SurfaceConfiguration configuration;
    configuration.format = TRY(choose_surface_format(caps.formats));
    // Uses the size the window really got, which can differ from the configured one, for example
    // in fullscreen. A side of 0 is raised to 1.
    const auto size = (*window)->inner_size();
    configuration.width = std::max<std::uint32_t>(size.width, 1);
    configuration.height = std::max<std::uint32_t>(size.height, 1);
    configuration.present_mode = choose_present_mode(settings.vsync, caps.present_modes);
    // A failure here does not return at once. It is reported to the device, and the slot check at
    // the end turns it into the function's error.
    if (auto done = surface->configure(*device, configuration); !done) device->report(done.error());
    // The frame's targets take the size the surface's images have.
    if (const auto made = surface->configuration()) {
        configuration.width = made->width;
        configuration.height = made->height;
    }

    // Has to be filled before the moves below, because it reads the device and the adapter.
    GameGpu game_gpu{*device, gpu_description(*adapter), configuration.format, configuration.width,
                     configuration.height};
    for (const win::Size& display : (*window)->display_sizes())
        game_gpu.displays.push_back({display.width, display.height});
    // The instance, adapter, device and surface locals are moved from after this. The slot is
    // passed as a shared pointer copy, since this function reads it once more.
    auto platform_surface = std::make_unique<PlatformSurface>(
        std::move(*instance), std::move(*adapter), std::move(*device), std::move(*surface), slot);
    WindowSession session = make_window_session(config, std::make_unique<PlatformWindow>(*window),
                                                std::move(platform_surface), configuration,
                                                caps.present_modes, Clock::now());
    // The session comes first because the game state being set up lives inside it.
    TRY(init_game_state(session.game, std::move(game_gpu), std::move(models), config.layer_inputs(),
                        true, err));
    if (config.fps_log) session.fps_log = TRY(open_fps_log(*config.fps_log));
    // Collects what was reported to the device since the slot was installed. An error here drops
    // the finished session.
    if (auto text = slot->take())
        return tl::unexpected(
            client_error_window(ClientError::Window::Kind::Gpu, std::move(*text)));
    return session;
}

}  // namespace

// Runs the client until the loop exits. A failure of the loop itself is returned first, then the
// fatal error the app recorded, otherwise success.
tl::expected<void, ClientError> run_event_loop(ClientConfig config,
                                               std::shared_ptr<render::BakedBlockModels> models,
                                               client_net::GameEnds channels) {
    auto loop = win::EventLoop::create();
    if (!loop)
        return tl::unexpected(client_error_window(WindowKind::WindowSystem, loop.error().text));
    // Polling keeps the loop turning without input, which the redraw request in AboutToWait relies
    // on for continuous frames.
    loop->set_control_flow(win::ControlFlow::Poll);
    ClientApp app(std::move(config), std::move(channels));
    // Parked in the app until the window can be made: create_session takes the models on the first
    // Resumed event.
    app.pending_models = std::move(models);
    auto ran = loop->run([&](win::ActiveEventLoop& active, win::AppEvent&& event) {
        std::visit(
            [&](auto& e) {
                using E = std::decay_t<decltype(e)>;
                if constexpr (std::is_same_v<E, win::WindowEvent>) {
                    handle_window_event(app, e.event, Clock::now());
                } else if constexpr (std::is_same_v<E, win::MouseMotion>) {
                    handle_mouse_motion(app, e.dx, e.dy);
                } else if constexpr (std::is_same_v<E, win::Resumed>) {
                    // Resumed can arrive more than once, and the window is made for the first one
                    // alone. The return leaves just the visitor, so the exit checks after it still
                    // run.
                    if (!app.window_pending || app.exit_requested) return;
                    // Cleared before the attempt, so a failed session is not tried again; the
                    // models have been moved out by then.
                    app.window_pending = false;
                    if (auto session = create_session(app.config, std::move(app.pending_models),
                                                      active, app.err)) {
                        app.running.emplace(std::move(*session));
                    } else
                        app.fail(std::move(session).error());
                } else if constexpr (std::is_same_v<E, win::AboutToWait>) {
                    // Asks for a new frame each time the loop has handled its events and a session
                    // is running.
                    if (app.running) app.running->window->request_redraw();
                } else if constexpr (std::is_same_v<E, win::LoopExiting>) {
                    handle_loop_exiting(app);
                }
            },
            event);
        // The signals' close request, seen on every turn of the loop.
        if (platform::os::quit_requested()) app.exit_requested = true;
        // The check on exiting() keeps later turns from asking again while the loop is already
        // shutting down.
        if (app.exit_requested && !active.exiting()) active.exit();
    });
    if (!ran) return tl::unexpected(client_error_window(WindowKind::WindowLoop, ran.error().text));
    if (app.fatal_error) return tl::unexpected(std::move(*app.fatal_error));
    return {};
}

}  // namespace client::shell
