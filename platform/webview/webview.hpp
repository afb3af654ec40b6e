#pragma once
// A desktop window that shows a page from assets compiled into the program,
// on GTK 3 and WebKitGTK. The page reaches the program through a script
// interface put on it before its own scripts run: command calls answered by
// the application's handler, events sent into the page, and the window's
// own operations, which the capability list checks here on the native side.

#include "platform/webview/assets.hpp"
#include "platform/webview/capability.hpp"

#include <tl/expected.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::webview {

struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
};

struct WindowSettings {
    std::string label = "main";
    std::string title;
    std::string page = "index.html";
    int width = 800, height = 600;
    int min_width = 0, min_height = 0;
    bool decorations = true;
    bool resizable = true;
    bool maximized = false;
    bool visible = true;
    bool focused = true;
    Rgba background;
};

struct AppSettings {
    WindowSettings window;
    AssetTable assets;
    // The page's security policy without script-src; the window adds
    // script-src 'self' with the hash of its own injected script.
    std::string policy;
    std::vector<Capability> capabilities;
    // The icon group: PNG images of several sizes, the window manager picks.
    std::vector<std::vector<std::uint8_t>> icons;
    bool devtools = false;
};

// The answer to one command call; any thread, once. A reply dropped without
// an answer rejects the call, so the page's promise never hangs.
class Reply {
public:
    struct State;
    explicit Reply(std::shared_ptr<State> state) : state_(std::move(state)) {}
    // `json` is the result (resolve) or the error value (reject) as JSON text.
    void resolve(std::string json) const;
    void reject(std::string json) const;

private:
    std::shared_ptr<State> state_;
};

// Runs an application command; returns false when it has no such command.
using CommandHandler =
    std::function<bool(std::string_view command, std::string_view args_json, Reply reply)>;

// A message box with one button, for a text that must reach the user when
// the program has no window of its own; waits until it is closed. False when
// there is no display to show it on.
bool show_message(std::string_view title, std::string_view text);

// The framework's own script, as injected, and its hash for script-src.
std::string_view bridge_script();
std::string_view bridge_script_hash();

class App {
public:
    // Fails when there is no display to open the window on.
    static tl::expected<std::unique_ptr<App>, WebviewError> create(AppSettings settings);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    void on_command(CommandHandler handler);
    // Any thread. Sends an event with a JSON payload to the page.
    void emit(std::string event, std::string json);
    // Any thread. Ends run(), which then returns `code`.
    void quit(int code = 0);

    // Operations on the window with the given label, from any thread; each
    // runs on the window's own thread and waits for it. Sizes are physical
    // pixels. They report failure (false, nullopt) for an unknown label.
    struct Size {
        int width = 0, height = 0;
    };
    struct Area {
        int x = 0, y = 0, width = 0, height = 0;
    };
    bool show_window(std::string_view label);
    bool hide_window(std::string_view label);
    bool focus_window(std::string_view label);
    std::optional<Size> inner_size(std::string_view label);
    std::optional<Area> monitor_work_area(std::string_view label);
    bool set_inner_size(std::string_view label, Size size);
    bool center_window(std::string_view label);
    // Shows the window and runs until it is closed or quit() is called.
    int run();

    struct Impl;

private:
    explicit App(std::shared_ptr<Impl> impl);
    std::shared_ptr<Impl> impl_;
};

}  // namespace platform::webview
