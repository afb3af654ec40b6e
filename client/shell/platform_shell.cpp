// The window shell on the real window layer and GPU layer.

#include "client/shell/shell.hpp"
#include "platform/gpu/gpu.hpp"
#include "platform/window/window.hpp"

#include <fmt/format.h>

#include <cstdlib>

namespace client::shell {
namespace gpu = platform::gpu;
namespace win = platform::window;

namespace {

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

private:
    std::shared_ptr<win::Window> window_;
};

class PlatformSurface final : public ShellSurface {
public:
    PlatformSurface(gpu::Instance instance, gpu::Adapter adapter, gpu::Device device,
                    gpu::Surface surface, std::shared_ptr<gpu::ErrorSlot> slot)
        : instance_(std::move(instance)),
          adapter_(std::move(adapter)),
          device_(std::move(device)),
          surface_(std::move(surface)),
          slot_(std::move(slot)) {}

    gpu::AcquireStatus acquire() override {
        auto texture = surface_.get_current_texture();
        if (!texture) return texture.error().status;
        frame_.emplace(std::move(*texture));
        return frame_->suboptimal() ? gpu::AcquireStatus::Suboptimal : gpu::AcquireStatus::Success;
    }

    void draw_and_present(GameState&) override {
        if (!frame_) return;
        // The world and the GUI draw here once the renderer lands; until
        // then the frame is cleared to the sky colour.
        if (auto drawn = clear(frame_->texture()); !drawn) device_.report(drawn.error());
        frame_->present();
        frame_.reset();
    }

    void configure(const gpu::SurfaceConfiguration& configuration) override {
        if (auto done = surface_.configure(device_, configuration); !done)
            device_.report(done.error());
    }
    void resize_render_targets(std::uint32_t, std::uint32_t) override {}
    std::optional<std::string> take_render_error() override { return slot_->take(); }

private:
    gpu::Result<void> clear(const gpu::Texture& texture) {
        const gpu::TextureView view = TRY(texture.create_view());
        gpu::CommandEncoder encoder = TRY(device_.create_command_encoder("kare"));
        {
            gpu::RenderPass pass = encoder.begin_render_pass(
                {"kare",
                 {{&view, gpu::LoadOp::Clear, gpu::Color{0.47, 0.65, 1.0, 1.0}}},
                 std::nullopt});
        }
        gpu::CommandBuffer commands = TRY(encoder.finish());
        return device_.queue().submit({std::move(commands)});
    }

    gpu::Instance instance_;
    gpu::Adapter adapter_;
    gpu::Device device_;
    gpu::Surface surface_;
    std::shared_ptr<gpu::ErrorSlot> slot_;
    std::optional<gpu::SurfaceTexture> frame_;
};

ClientError graphics(std::string_view what, std::string_view detail) {
    return resources::client_error_message(fmt::format(fmt::runtime(what), detail));
}

tl::expected<WindowSession, ClientError> create_session(const ClientConfig& config,
                                                        win::ActiveEventLoop& loop) {
    const Settings settings = sanitize_settings(config.settings);
    win::WindowAttributes attributes;
    attributes.title = std::string(window_title_text);
    attributes.width = std::max<std::uint32_t>(config.window_size.width, 1);
    attributes.height = std::max<std::uint32_t>(config.window_size.height, 1);
    attributes.fullscreen = settings.fullscreen && !config.background;
    attributes.active = !config.background;
    auto window = loop.create_window(attributes);
    if (!window) return tl::unexpected(graphics("pencere açılamadı ({})", window.error().text));

    auto native = (*window)->native_window();
    if (!native)
        return tl::unexpected(graphics("pencere yüzeyi kurulamadı ({})", native.error().text));
    auto instance = gpu::Instance::create(
        gpu::with_env_overrides({.window_systems = gpu::window_system_of(*native)},
                                [](const char* n) { return std::getenv(n); }));
    if (!instance)
        return tl::unexpected(
            graphics("uygun ekran kartı bulunamadı ({})", instance.error().display()));
    auto surface = instance->create_surface(*native, *window);
    if (!surface)
        return tl::unexpected(
            graphics("pencere yüzeyi kurulamadı ({})", surface.error().display()));
    gpu::RequestAdapterOptions options;
    options.compatible_surface = &*surface;
    auto adapter = instance->request_adapter(options);
    if (!adapter)
        return tl::unexpected(
            graphics("uygun ekran kartı bulunamadı ({})", adapter.error().display()));
    auto device = adapter->request_device({"quenk", gpu::Limits{}});
    if (!device)
        return tl::unexpected(graphics("ekran kartı açılamadı ({})", device.error().display()));
    auto slot = device->install_error_slot();

    const gpu::SurfaceCapabilities caps = surface->capabilities(*adapter);
    gpu::SurfaceConfiguration configuration;
    configuration.format = TRY(choose_surface_format(caps.formats));
    const auto size = (*window)->inner_size();
    configuration.width = std::max<std::uint32_t>(size.width, 1);
    configuration.height = std::max<std::uint32_t>(size.height, 1);
    configuration.present_mode = choose_present_mode(settings.vsync, caps.present_modes);
    if (auto done = surface->configure(*device, configuration); !done) device->report(done.error());

    auto platform_surface = std::make_unique<PlatformSurface>(
        std::move(*instance), std::move(*adapter), std::move(*device), std::move(*surface), slot);
    WindowSession session = make_window_session(config, std::make_unique<PlatformWindow>(*window),
                                                std::move(platform_surface), configuration,
                                                caps.present_modes, Clock::now());
    if (config.fps_log) session.fps_log = TRY(open_fps_log(*config.fps_log));
    if (auto text = slot->take())
        return tl::unexpected(resources::client_error_message(std::move(*text)));
    return session;
}

// The sounds are read through a layer stack of their own; without one the
// game runs silent.
void start_game_audio(GameState& game, const ClientConfig& config, std::FILE* err) {
    auto layers =
        resources::build_resource_layers({config.client_jar, config.packs, config.asset_store});
    if (!layers) {
        fmt::print(err, "Uyarı: ses dosyaları okunamadı, oyun sessiz sürüyor ({}).\n",
                   layers.error().display());
        return;
    }
    game.audio_parameters.volumes = game.settings.volumes.gains;
    game.audio = audio::start_audio(std::move(*layers), game.settings.volumes.gains);
}

}  // namespace

tl::expected<void, ClientError> run_event_loop(ClientConfig config, client_net::GameEnds channels) {
    auto loop = win::EventLoop::create();
    if (!loop)
        return tl::unexpected(graphics("pencere sistemi başlatılamadı ({})", loop.error().text));
    loop->set_control_flow(win::ControlFlow::Poll);
    ClientApp app(std::move(config), std::move(channels));
    auto ran = loop->run([&](win::ActiveEventLoop& active, win::AppEvent&& event) {
        std::visit(
            [&](auto& e) {
                using E = std::decay_t<decltype(e)>;
                if constexpr (std::is_same_v<E, win::WindowEvent>) {
                    handle_window_event(app, e.event, Clock::now());
                } else if constexpr (std::is_same_v<E, win::MouseMotion>) {
                    handle_mouse_motion(app, e.dx, e.dy);
                } else if constexpr (std::is_same_v<E, win::Resumed>) {
                    if (!app.window_pending) return;
                    app.window_pending = false;
                    if (auto session = create_session(app.config, active)) {
                        app.running.emplace(std::move(*session));
                        start_game_audio(app.running->game, app.config, app.err);
                    } else
                        app.fail(std::move(session).error());
                } else if constexpr (std::is_same_v<E, win::AboutToWait>) {
                    if (app.running) app.running->window->request_redraw();
                } else if constexpr (std::is_same_v<E, win::LoopExiting>) {
                    handle_loop_exiting(app);
                }
            },
            event);
        if (app.exit_requested && !active.exiting()) active.exit();
    });
    if (!ran) return tl::unexpected(graphics("pencere döngüsü durdu ({})", ran.error().text));
    if (app.fatal_error) return tl::unexpected(std::move(*app.fatal_error));
    return {};
}

}  // namespace client::shell
