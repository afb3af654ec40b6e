/*
 * Walks a batch of window library events in order and builds the list of AppEvents plus a quit
 * flag. Each event is handled by its type: most give one result, a mouse motion gives two, and
 * kinds with no counterpart give none. A key press may also use up the text event behind it, so
 * the batch must keep the library's order. Nothing is kept between calls, so a press at the end of
 * one batch is not joined with a text at the start of the next.
 */
#include "platform/window/translate.hpp"

#include <algorithm>
#include <cstring>

namespace platform::window {
namespace {

MouseInput mouse_input(const SDL_MouseButtonEvent& b) {
    MouseInput m;
    // Kept for each button, named or not, because Other alone would not say which one it was.
    m.number = b.button;
    m.pressed = b.state == SDL_PRESSED;
    switch (b.button) {
        case SDL_BUTTON_LEFT:
            m.button = MouseButton::Left;
            break;
        case SDL_BUTTON_RIGHT:
            m.button = MouseButton::Right;
            break;
        case SDL_BUTTON_MIDDLE:
            m.button = MouseButton::Middle;
            break;
        case SDL_BUTTON_X1:
            m.button = MouseButton::Back;
            break;
        case SDL_BUTTON_X2:
            m.button = MouseButton::Forward;
            break;
        default:
            m.button = MouseButton::Other;
            break;
    }
    return m;
}

// Clamps before the cast, as a negative number would otherwise turn into a huge unsigned size: -5
// gives 0, and 640 stays 640.
std::uint32_t dimension(Sint32 value) {
    return static_cast<std::uint32_t>(std::max<Sint32>(value, 0));
}

}  // namespace

Translated translate_events(std::span<const SDL_Event> events) {
    Translated out;
    // The one place where an event is tied to its window id. Raw mouse movement and the quit flag
    // go round it, having no window.
    auto window_event = [&](WindowId id, WindowEventKind kind) {
        out.events.emplace_back(WindowEvent{id, std::move(kind)});
    };
    for (std::size_t i = 0; i < events.size(); ++i) {
        const SDL_Event& e = events[i];
        switch (e.type) {
            case SDL_QUIT:
                // Sets the flag and goes on, so events that follow the quit in the same batch are
                // still translated.
                out.quit = true;
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        window_event(e.window.windowID,
                                     Resized{dimension(e.window.data1), dimension(e.window.data2)});
                        break;
                    case SDL_WINDOWEVENT_CLOSE:
                        window_event(e.window.windowID, CloseRequested{});
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        window_event(e.window.windowID, Focused{true});
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        window_event(e.window.windowID, Focused{false});
                        break;
                    case SDL_WINDOWEVENT_EXPOSED:
                        window_event(e.window.windowID, RedrawRequested{});
                        break;
                    default:
                        break;
                }
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                KeyboardInput key;
                key.code = physical_key_code(e.key.keysym.scancode);
                key.pressed = e.type == SDL_KEYDOWN;
                key.repeat = e.key.repeat != 0;
                // The bound is tested first, so a press that is last in the batch never reads past
                // the end. The window ids must match as well, or text typed in one window would be
                // credited to a key in another.
                if (key.pressed && i + 1 < events.size() && events[i + 1].type == SDL_TEXTINPUT &&
                    events[i + 1].text.windowID == e.key.windowID) {
                    const char* text = events[i + 1].text.text;
                    // strnlen stops at the size of the array, so the copy stays inside it even if
                    // the text has no terminating zero.
                    key.text = std::string(text, strnlen(text, sizeof events[i + 1].text.text));
                    // Marks the text as used: with the press at 0 and its text at 1, the loop goes
                    // on at 2.
                    ++i;
                }
                window_event(e.key.windowID, std::move(key));
                break;
            }
            case SDL_MOUSEMOTION:
                window_event(e.motion.windowID,
                             CursorMoved{double(e.motion.x), double(e.motion.y)});
                out.events.emplace_back(MouseMotion{double(e.motion.xrel), double(e.motion.yrel)});
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                window_event(e.button.windowID, mouse_input(e.button));
                break;
            case SDL_MOUSEWHEEL: {
                // The library reports flipped wheels with the opposite sign. Multiplying both axes
                // by -1 gives handlers one direction to deal with.
                float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
                window_event(e.wheel.windowID, MouseWheel{LineDelta{e.wheel.preciseX * flip,
                                                                    e.wheel.preciseY * flip}});
                break;
            }
            // Text that was not taken by a press ends up here too and is dropped.
            default:
                break;
        }
    }
    return out;
}

}  // namespace platform::window
