#pragma once
// The loop's state shared with its windows, which keep the window library
// running until the last of them is gone.

#include "platform/window/window.hpp"

#include <string_view>
#include <vector>

namespace platform::window::detail {

struct LoopCore {
    ControlFlow flow = ControlFlow::Wait;
    bool exit_requested = false;
    bool ran = false;
    std::vector<WindowId> redraws;
    ~LoopCore();
};

// The library's last error text after `what`.
Error sdl_error(std::string_view what);

}  // namespace platform::window::detail
