#pragma once
// The events of the window layer's loop, free of the window library's own
// types. Keys are named by their physical position, with the W3C UI Events
// key code values ("KeyW", "ShiftLeft").

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace platform::window {

using WindowId = std::uint32_t;

struct Resized {
    std::uint32_t width = 0;  // physical pixels
    std::uint32_t height = 0;
};
struct CloseRequested {};
struct Focused {
    bool focused = false;
};
struct KeyboardInput {
    std::optional<std::string_view> code;  // none for a key without a known position
    bool pressed = false;
    bool repeat = false;
    std::optional<std::string> text;  // what the press typed, UTF-8
};
struct CursorMoved {
    double x = 0;  // window pixels from the top left
    double y = 0;
};
struct LineDelta {
    float x = 0;  // positive: right
    float y = 0;  // positive: away from the user
};
struct PixelDelta {
    double x = 0;
    double y = 0;
};
struct MouseWheel {
    std::variant<LineDelta, PixelDelta> delta;
};
enum class MouseButton : std::uint8_t { Left, Right, Middle, Back, Forward, Other };
struct MouseInput {
    MouseButton button = MouseButton::Left;
    std::uint8_t number = 0;  // the library's button number, for Other
    bool pressed = false;
};
struct RedrawRequested {};

using WindowEventKind = std::variant<Resized, CloseRequested, Focused, KeyboardInput, CursorMoved,
                                     MouseWheel, MouseInput, RedrawRequested>;

struct WindowEvent {
    WindowId window = 0;
    WindowEventKind event;
};

// Raw relative motion of the mouse, unaffected by the cursor's confinement.
struct MouseMotion {
    double dx = 0;
    double dy = 0;
};

struct NewEvents {};    // a turn of the loop begins
struct Resumed {};      // the application may create its windows
struct AboutToWait {};  // every waiting event of the turn was handled
struct LoopExiting {};  // the last event

using AppEvent =
    std::variant<NewEvents, Resumed, WindowEvent, MouseMotion, AboutToWait, LoopExiting>;

// The physical key code of the library's scancode; none when it has none.
std::optional<std::string_view> physical_key_code(int scancode);

}  // namespace platform::window
