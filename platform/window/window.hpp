#pragma once
// The window layer on SDL2: one event loop per process that turns the
// library's events into AppEvents, and its windows with their size, focus,
// fullscreen state, title, cursor grab, cursor visibility and placement.
// The loop and its windows belong to the thread that created the loop.

#include "platform/gpu/types.hpp"
#include "platform/window/events.hpp"

#include <fmt/format.h>
#include <tl/expected.hpp>

#include <functional>
#include <memory>
#include <vector>

namespace platform::window {

struct Error {
    std::string text;  // the window library's own description
    const std::string& display() const { return text; }
};

template <class T>
using Result = tl::expected<T, Error>;

namespace detail {
struct LoopCore;
}

enum class ControlFlow : std::uint8_t {
    Poll,  // the next turn starts as soon as this one is done
    Wait,  // the next turn waits for an event or a redraw request
};

enum class CursorGrabMode : std::uint8_t {
    None,
    Locked,    // the cursor stays in place; only raw motion is reported
    Confined,  // the cursor stays inside the window
};

struct WindowAttributes {
    std::string title;
    std::uint32_t width = 800;  // inner size in physical pixels
    std::uint32_t height = 600;
    bool resizable = true;
    bool decorated = true;
    bool visible = true;
    bool fullscreen = false;  // borderless on the current monitor
    bool active = true;       // takes the focus when shown
};

struct Size {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

class Window {
public:
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    ~Window();

    WindowId id() const { return id_; }
    Size inner_size() const;
    // The sizes of the displays it may be shown on, in its own pixels (as
    // inner_size() gives its own); a display whose size the system does
    // not give is left out.
    std::vector<Size> display_sizes() const;
    bool has_focus() const;
    void set_title(const std::string& title);
    [[nodiscard]] Result<void> set_fullscreen(bool borderless);
    bool is_fullscreen() const;
    // Locked and confined may be refused by the window system; then the
    // grab is as before.
    [[nodiscard]] Result<void> set_cursor_grab(CursorGrabMode mode);
    void set_cursor_visible(bool visible);
    [[nodiscard]] Result<void> set_cursor_position(double x, double y);
    // Delivers a RedrawRequested for this window in the next turn.
    void request_redraw();
    // What a GPU surface for the window is made from.
    [[nodiscard]] Result<gpu::NativeWindow> native_window() const;
    // The system clipboard: its text, none when it holds no text.
    std::optional<std::string> clipboard_text() const;
    [[nodiscard]] Result<void> set_clipboard_text(const std::string& text);

private:
    friend class ActiveEventLoop;
    Window() = default;
    std::shared_ptr<detail::LoopCore> loop_;
    void* window_ = nullptr;  // SDL_Window
    WindowId id_ = 0;
};

// The loop as its handler sees it.
class ActiveEventLoop {
public:
    [[nodiscard]] Result<std::shared_ptr<Window>> create_window(const WindowAttributes& attributes);
    void set_control_flow(ControlFlow flow);
    // The loop ends after the current turn, with LoopExiting.
    void exit();
    bool exiting() const;

private:
    friend class EventLoop;
    explicit ActiveEventLoop(std::shared_ptr<detail::LoopCore> core) : core_(std::move(core)) {}
    std::shared_ptr<detail::LoopCore> core_;
};

class EventLoop {
public:
    // Starts the window library; only one loop exists at a time.
    [[nodiscard]] static Result<EventLoop> create();

    void set_control_flow(ControlFlow flow);
    using Handler = std::function<void(ActiveEventLoop&, AppEvent&&)>;
    // Runs until exit() is asked, or the system asks the program to quit.
    // Resumed comes first, LoopExiting last. A loop runs once.
    [[nodiscard]] Result<void> run(const Handler& handler);

private:
    std::shared_ptr<detail::LoopCore> core_;
};

}  // namespace platform::window

template <>
struct fmt::formatter<platform::window::Error> : fmt::formatter<std::string_view> {
    auto format(const platform::window::Error& e, format_context& ctx) const {
        return fmt::formatter<std::string_view>::format(e.display(), ctx);
    }
};
