/*
 * Runs the client's window shell without a real window or graphics device. The fakes take their
 * answers from logs held by the Harness and record there what the shell asks for, so a test
 * scripts a log, sends an event and then reads the log. Time stands still unless the test changes
 * now, and commands for the network are read from the kept channel end.
 */
#include "client/shell/tests/shell_harness.hpp"

#include "client/gui/gui_state.hpp"

namespace client::shell::testing {
namespace {

using namespace std::chrono_literals;

// Holds a reference to the log, which must outlive it. Harness declares its logs before the app,
// so they are destroyed after it.
class FakeWindow final : public ShellWindow {
public:
    explicit FakeWindow(WindowLog& log) : log_(log) {}
    std::pair<std::uint32_t, std::uint32_t> inner_size() const override {
        return {log_.width, log_.height};
    }
    bool has_focus() const override { return log_.focused; }
    void set_title(const std::string& t) override { log_.titles.push_back(t); }
    void set_fullscreen(bool b) override { log_.fullscreen.push_back(b); }
    bool set_cursor_grab(GrabMode m) override {
        // A refused lock is not recorded, so grabs lists just the modes that took effect.
        if (m == GrabMode::Locked && log_.refuse_locked) return false;
        log_.grabs.push_back(m);
        return true;
    }
    void set_cursor_visible(bool v) override { log_.cursor_visible = v; }
    bool set_cursor_position(double x, double y) override {
        log_.cursor_moves.emplace_back(x, y);
        return true;
    }
    void request_redraw() override {}
    std::optional<std::string> text() override { return log_.clipboard; }
    bool set_text(const std::string& t) override {
        // A refused write leaves the earlier clipboard text for text() to return.
        if (log_.refuse_clipboard) return false;
        log_.clipboard = t;
        return true;
    }

private:
    WindowLog& log_;
};

class FakeSurface final : public ShellSurface {
public:
    explicit FakeSurface(SurfaceLog& log) : log_(log) {}
    platform::gpu::AcquireStatus acquire() override {
        if (log_.outcomes.empty()) return platform::gpu::AcquireStatus::Success;
        const auto s = log_.outcomes.front();
        log_.outcomes.erase(log_.outcomes.begin());
        return s;
    }
    tl::expected<void, ClientError> draw_and_present(GameState&,
                                                     const render::FrameView&) override {
        ++log_.presented;
        return {};
    }
    std::pair<std::uint32_t, std::uint32_t> configure(
        const platform::gpu::SurfaceConfiguration& c) override {
        log_.configured.push_back(c);
        // The scripted size is not used up: it answers every configure until the test changes it.
        return log_.takes.value_or(std::pair{c.width, c.height});
    }
    void resize_render_targets(std::uint32_t w, std::uint32_t h) override {
        log_.resized.emplace_back(w, h);
    }
    std::optional<std::string> take_render_error() override {
        // An empty entry stands for one call without an error, so {nullopt, "x"} reports "x" on
        // the second call.
        if (log_.errors.empty()) return std::nullopt;
        auto e = log_.errors.front();
        log_.errors.erase(log_.errors.begin());
        return e;
    }

private:
    SurfaceLog& log_;
};

}  // namespace

Harness::Harness(std::function<void(ClientConfig&)> adjust,
                 std::vector<platform::gpu::PresentMode> modes)
    : now(Clock::time_point{} + 1000s) {
    auto [n, g] = client_net::make_net_game_channels();
    net.emplace(std::move(n));
    ClientConfig config("c.jar");
    // Must come before the app is built: the settings changed here, such as vsync, decide the
    // present mode below.
    if (adjust) adjust(config);
    app = std::make_unique<ClientApp>(std::move(config), std::move(g));
    // No real waiting while idle; the clock below is the test's own.
    app->idle_sleep = 0ms;
    // The lambda captures the harness itself, so it must stay at one address while the app lives.
    app->clock = [this] { return now; };
    platform::gpu::SurfaceConfiguration configuration;
    configuration.present_mode = choose_present_mode(app->config.settings.vsync, modes);
    app->running.emplace(make_window_session(app->config, std::make_unique<FakeWindow>(window),
                                             std::make_unique<FakeSurface>(surface), configuration,
                                             modes, now));
    // The session was put in place by hand, so the flag is cleared to match.
    app->window_pending = false;
}

Harness::~Harness() = default;

void Harness::event(platform::window::WindowEventKind e) {
    // Handled at once, at the current now; a test that needs time to pass moves now first.
    handle_window_event(*app, e, now);
}

void Harness::frame() {
    event(platform::window::RedrawRequested{});
}

std::vector<client_net::GameCommand> Harness::commands() {
    return client_net::receive_game_commands(net->commands);
}

int Harness::quits() {
    int n = 0;
    for (auto& c : commands()) n += std::holds_alternative<client_net::game_command::Quit>(c);
    return n;
}

void key(Harness& h, std::string_view code, bool pressed, bool repeat,
         std::optional<std::string> text) {
    h.event(platform::window::KeyboardInput{code, pressed, repeat, std::move(text)});
}

// Press and release carry the same time, with no repeat and no typed text.
void tap(Harness& h, std::string_view code) {
    key(h, code, true);
    key(h, code, false);
}

void wheel(Harness& h, float lines) {
    h.event(platform::window::MouseWheel{platform::window::LineDelta{0, lines}});
}

// Keeps a GUI state that already exists and replaces just its layout. Scale 2 gives 640 x 360; the
// scale must not be zero, as it divides the window's size.
void lay_out_gui(Harness& h, std::uint32_t scale) {
    auto& state = h.game().gui_state;
    if (!state) state = std::make_unique<gui::GuiState>();
    state->layout_known = true;
    state->layout = {1280, 720, scale, 1280 / scale, 720 / scale};
}

}  // namespace client::shell::testing
