#pragma once
// Turns one turn's worth of the window library's events into AppEvents.
// Pure, so it can be tried on made-up events.

#include "platform/window/events.hpp"

#include <SDL2/SDL_events.h>

#include <span>
#include <vector>

namespace platform::window {

struct Translated {
    std::vector<AppEvent> events;
    bool quit = false;  // the system asked the program to end
};

// A key press and the text it typed arrive as two events, the text right
// after the press; they become one KeyboardInput. Text with no press before
// it (an input method's composition) is not reported.
Translated translate_events(std::span<const SDL_Event> events);

}  // namespace platform::window
