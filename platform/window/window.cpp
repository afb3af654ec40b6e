/*
 * Runs SDL2's video and event handling as a loop of turns and gives out the windows that live
 * inside it. Creating the loop claims a process-wide flag, starts SDL and makes one shared core;
 * running it passes each turn's translated events to the handler. The windows and the handler's
 * view of the loop hold that same core, and their redraw requests, exit request and waiting mode
 * are fields in it that the loop reads every turn. Because each window shares ownership of the
 * core, SDL stays up until the loop and the last window are gone.
 */
#include "platform/window/window.hpp"

#include "platform/window/detail.hpp"
#include "platform/window/translate.hpp"

#include <SDL2/SDL.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstdint>

namespace platform::window {
namespace detail {

namespace {
std::atomic<bool> loop_exists{false};
}

// Runs when the last owner lets go of the core. The flag is cleared after SDL_Quit, so a new loop
// cannot start SDL while this one is still shutting it down.
LoopCore::~LoopCore() {
    SDL_Quit();
    loop_exists = false;
}

// SDL keeps one current error text that later calls may replace, so this has to be called right
// after the failure. With no text the result is just `what`.
Error sdl_error(std::string_view what) {
    const char* text = SDL_GetError();
    return Error{text && *text ? fmt::format("{}: {}", what, text) : std::string(what)};
}

}  // namespace detail

using detail::sdl_error;

namespace {
SDL_Window* sdl(void* window) {
    return static_cast<SDL_Window*>(window);
}

int to_int(double v) {
    // NaN passes through std::clamp unchanged, and casting it or an out-of-range double to int is
    // undefined. So NaN gives 0, 1e12 gives INT_MAX and 2.5 rounds to 3.
    if (std::isnan(v)) return 0;
    return static_cast<int>(std::clamp(std::round(v), double(INT_MIN), double(INT_MAX)));
}
}  // namespace

Result<EventLoop> EventLoop::create() {
    // The exchange tests and claims in one step, so of two simultaneous callers only one gets
    // past. The failure paths below must give the claim back themselves, since no LoopCore exists
    // yet to do it.
    if (detail::loop_exists.exchange(true))
        return tl::unexpected(Error{"an event loop exists already"});
    // Closing the last window is the application's to handle; only a
    // signal or the session's end asks the whole program to quit.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Error error = sdl_error("starting the window system");
        SDL_Quit();
        detail::loop_exists = false;
        return tl::unexpected(std::move(error));
    }
    // Without a display the library falls back to drivers that show
    // nothing; a window nobody sees is a failure unless it was asked for.
    std::string_view driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const char* wanted = SDL_getenv("SDL_VIDEODRIVER");
    // A variable that is set but empty counts as not asked for.
    if ((driver == "offscreen" || driver == "dummy") && !(wanted && *wanted)) {
        SDL_Quit();
        detail::loop_exists = false;
        return tl::unexpected(
            Error{"starting the window system: no X11 or Wayland display is available"});
    }
    SDL_StartTextInput();
    EventLoop loop;
    loop.core_ = std::make_shared<detail::LoopCore>();
    return loop;
}

void EventLoop::set_control_flow(ControlFlow flow) {
    core_->flow = flow;
}

// A turn goes NewEvents, the translated events, redraws, AboutToWait. An exit asked for midway
// does not cut the turn short, as the flag is tested again only at the top.
Result<void> EventLoop::run(const Handler& handler) {
    if (core_->ran) return tl::unexpected(Error{"the event loop ran already"});
    core_->ran = true;
    ActiveEventLoop active(core_);
    std::vector<SDL_Event> batch;
    bool first = true;
    while (!core_->exit_requested) {
        handler(active, NewEvents{});
        if (std::exchange(first, false)) handler(active, Resumed{});
        batch.clear();
        SDL_Event event;
        // Tested after NewEvents because the handler may just have asked for a redraw or an exit,
        // and blocking here would hold either back until some unrelated event came. If the wait
        // fails, the turn goes on with whatever polling finds.
        if (core_->flow == ControlFlow::Wait && core_->redraws.empty() && !core_->exit_requested &&
            SDL_WaitEvent(&event))
            batch.push_back(event);
        while (SDL_PollEvent(&event)) batch.push_back(event);
        Translated turn = translate_events(batch);
        for (AppEvent& e : turn.events) {
            // The library reports sizes in its own units; the pixels are asked.
            if (auto* w = std::get_if<WindowEvent>(&e)) {
                if (auto* resized = std::get_if<Resized>(&w->event)) {
                    // If the window is already gone, the translated size stands.
                    if (SDL_Window* window = SDL_GetWindowFromID(w->window)) {
                        int pw = 0, ph = 0;
                        SDL_GetWindowSizeInPixels(window, &pw, &ph);
                        *resized = {static_cast<std::uint32_t>(std::max(pw, 0)),
                                    static_cast<std::uint32_t>(std::max(ph, 0))};
                    }
                }
            }
            handler(active, std::move(e));
        }
        if (turn.quit) core_->exit_requested = true;
        // The list is swapped out before it is walked, so a handler that asks for another redraw
        // adds to a fresh list served next turn instead of changing the one being iterated.
        for (WindowId id : std::exchange(core_->redraws, {}))
            handler(active, WindowEvent{id, RedrawRequested{}});
        handler(active, AboutToWait{});
    }
    handler(active, LoopExiting{});
    return {};
}

void ActiveEventLoop::set_control_flow(ControlFlow flow) {
    core_->flow = flow;
}
void ActiveEventLoop::exit() {
    core_->exit_requested = true;
}
bool ActiveEventLoop::exiting() const {
    return core_->exit_requested;
}

Result<std::shared_ptr<Window>> ActiveEventLoop::create_window(const WindowAttributes& a) {
    // The hint is global to SDL, so it is set both ways for every window; otherwise one inactive
    // window would affect the next.
    SDL_SetHint(SDL_HINT_WINDOW_NO_ACTIVATION_WHEN_SHOWN, a.active ? "0" : "1");
    Uint32 flags = a.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
    if (a.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (!a.decorated) flags |= SDL_WINDOW_BORDERLESS;
    if (a.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // Keeps sides within 1 to 16384: 0 becomes 1 and 20000 becomes 16384.
    auto side = [](std::uint32_t v) {
        return static_cast<int>(std::clamp<std::uint32_t>(v, 1, 16384));
    };
    SDL_Window* window =
        SDL_CreateWindow(a.title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                         side(a.width), side(a.height), flags);
    if (!window) return tl::unexpected(sdl_error("creating the window"));
    std::shared_ptr<Window> out(new Window());
    out->loop_ = core_;
    out->window_ = window;
    out->id_ = SDL_GetWindowID(window);
    return out;
}

Window::~Window() {
    if (!window_) return;
    // Drops a pending redraw for an id about to vanish. `loop_` is released only after this body,
    // so the window is destroyed before any SDL_Quit.
    std::erase(loop_->redraws, id_);
    SDL_DestroyWindow(sdl(window_));
}

Size Window::inner_size() const {
    int w = 0, h = 0;
    SDL_GetWindowSizeInPixels(sdl(window_), &w, &h);
    return {static_cast<std::uint32_t>(std::max(w, 0)), static_cast<std::uint32_t>(std::max(h, 0))};
}

std::vector<Size> Window::display_sizes() const {
    // The displays' bounds are in the library's units, which a window of
    // more pixels than units (a scaled desktop) multiplies as it does its own.
    int units_w = 0, units_h = 0, pixels_w = 0, pixels_h = 0;
    SDL_GetWindowSize(sdl(window_), &units_w, &units_h);
    SDL_GetWindowSizeInPixels(sdl(window_), &pixels_w, &pixels_h);
    // With a window of 800 units and 1600 pixels, a display 1920 units wide gives 1920 * 1600 /
    // 800 = 3840. The product is 64-bit so it cannot overflow int, and a window without a usable
    // size leaves the value unscaled.
    const auto in_pixels = [](int v, int units, int pixels) {
        if (units <= 0 || pixels <= 0) return static_cast<std::uint32_t>(v);
        return static_cast<std::uint32_t>(
            std::min<std::int64_t>(std::int64_t{v} * pixels / units, UINT32_MAX));
    };
    std::vector<Size> out;
    const int count = SDL_GetNumVideoDisplays();
    for (int i = 0; i < count; ++i) {
        SDL_Rect bounds{};
        if (SDL_GetDisplayBounds(i, &bounds) != 0 || bounds.w <= 0 || bounds.h <= 0) continue;
        out.push_back(
            {in_pixels(bounds.w, units_w, pixels_w), in_pixels(bounds.h, units_h, pixels_h)});
    }
    return out;
}

bool Window::has_focus() const {
    return (SDL_GetWindowFlags(sdl(window_)) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

void Window::set_title(const std::string& title) {
    SDL_SetWindowTitle(sdl(window_), title.c_str());
}

Result<void> Window::set_fullscreen(bool borderless) {
    if (SDL_SetWindowFullscreen(sdl(window_), borderless ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        return tl::unexpected(sdl_error("changing the fullscreen state"));
    return {};
}

bool Window::is_fullscreen() const {
    // The desktop flag includes the plain fullscreen bit, so a test for nonzero would also accept
    // exclusive fullscreen.
    return (SDL_GetWindowFlags(sdl(window_)) & SDL_WINDOW_FULLSCREEN_DESKTOP) ==
           SDL_WINDOW_FULLSCREEN_DESKTOP;
}

Result<void> Window::set_cursor_grab(CursorGrabMode mode) {
    switch (mode) {
        case CursorGrabMode::None:
            SDL_SetRelativeMouseMode(SDL_FALSE);
            SDL_SetWindowMouseGrab(sdl(window_), SDL_FALSE);
            return {};
        case CursorGrabMode::Locked:
            if (SDL_SetRelativeMouseMode(SDL_TRUE) != 0)
                return tl::unexpected(sdl_error("locking the cursor"));
            return {};
        case CursorGrabMode::Confined:
            SDL_SetRelativeMouseMode(SDL_FALSE);
            SDL_SetWindowMouseGrab(sdl(window_), SDL_TRUE);
            // SDL_SetWindowMouseGrab returns nothing, so the state is read back to learn whether
            // it took.
            if (!SDL_GetWindowMouseGrab(sdl(window_)))
                return tl::unexpected(sdl_error("confining the cursor"));
            return {};
    }
    return {};
}

void Window::set_cursor_visible(bool visible) {
    // Cursor visibility belongs to SDL as a whole, so this affects every window.
    SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

Result<void> Window::set_cursor_position(double x, double y) {
    // Masking both bits and requiring only SHOWN turns away hidden and minimized windows alike.
    if ((SDL_GetWindowFlags(sdl(window_)) & (SDL_WINDOW_SHOWN | SDL_WINDOW_MINIMIZED)) !=
        SDL_WINDOW_SHOWN)
        return tl::unexpected(Error{"the window is not shown"});
    SDL_WarpMouseInWindow(sdl(window_), to_int(x), to_int(y));
    return {};
}

void Window::request_redraw() {
    // Repeated requests before delivery collapse into one: three calls give one RedrawRequested.
    if (std::find(loop_->redraws.begin(), loop_->redraws.end(), id_) == loop_->redraws.end())
        loop_->redraws.push_back(id_);
}

std::optional<std::string> Window::clipboard_text() const {
    if (SDL_HasClipboardText() != SDL_TRUE) return std::nullopt;
    char* text = SDL_GetClipboardText();
    if (text == nullptr) return std::nullopt;
    std::string out(text);
    // SDL allocated the text, so it goes back through SDL_free once copied.
    SDL_free(text);
    return out;
}

Result<void> Window::set_clipboard_text(const std::string& text) {
    if (SDL_SetClipboardText(text.c_str()) != 0) return tl::unexpected(sdl_error("the clipboard"));
    return {};
}

}  // namespace platform::window
