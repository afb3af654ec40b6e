#pragma once
// The window shell driven by a scripted window and surface: what the shell
// asked of them is logged, and the network side's ends are kept.

#include "client/shell/shell.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace client::shell::testing {

struct WindowLog {
    std::uint32_t width = 640, height = 480;
    bool focused = true;
    bool refuse_locked = false;
    std::vector<std::string> titles;
    std::vector<bool> fullscreen;
    std::vector<GrabMode> grabs;
    std::vector<std::pair<double, double>> cursor_moves;
    bool cursor_visible = true;
    std::optional<std::string> clipboard;
    bool refuse_clipboard = false;
};

struct SurfaceLog {
    // Taken from the front; Success once they run out.
    std::vector<platform::gpu::AcquireStatus> outcomes;
    std::vector<std::optional<std::string>> errors;
    std::vector<platform::gpu::SurfaceConfiguration> configured;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> resized;
    int presented = 0;
    // The size its images take; none: the one asked.
    std::optional<std::pair<std::uint32_t, std::uint32_t>> takes;
};

struct Harness {
    WindowLog window;
    SurfaceLog surface;
    std::optional<client_net::NetEnds> net;
    std::unique_ptr<ClientApp> app;
    Clock::time_point now;

    explicit Harness(std::function<void(ClientConfig&)> adjust = {},
                     std::vector<platform::gpu::PresentMode> modes = {
                         platform::gpu::PresentMode::Fifo, platform::gpu::PresentMode::Mailbox});
    ~Harness();

    WindowSession& session() { return *app->running; }
    GameState& game() { return session().game; }
    void event(platform::window::WindowEventKind e);
    void frame();
    std::vector<client_net::GameCommand> commands();
    int quits();
};

void key(Harness& h, std::string_view code, bool pressed, bool repeat = false,
         std::optional<std::string> text = std::nullopt);
void tap(Harness& h, std::string_view code);
void wheel(Harness& h, float lines);
// The GUI's state (without its GPU side) laid out for a 1280 x 720 window
// at the scale.
void lay_out_gui(Harness& h, std::uint32_t scale);

}  // namespace client::shell::testing
