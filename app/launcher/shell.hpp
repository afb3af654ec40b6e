#pragma once
// What the launcher needs of its window program: events to the page, the
// window looked up by its label, and ending or restarting the process. The
// window program implements these; tests use fakes.

#include "quenk-core/events.hpp"

#include <cstdint>
#include <optional>
#include <string_view>

namespace app_launcher {

struct PhysicalSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool operator==(const PhysicalSize&) const = default;
};

// A monitor's work area (the screen less task bars) in physical pixels.
struct WorkArea {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

class Window {
public:
    virtual ~Window() = default;
    // Each operation reports whether it worked; callers ignore failures.
    virtual bool hide() = 0;
    virtual bool show() = 0;
    virtual bool set_focus() = 0;
    virtual std::optional<PhysicalSize> inner_size() = 0;
    // The work area of the monitor the window is on.
    virtual std::optional<WorkArea> monitor_work_area() = 0;
    virtual bool set_size(PhysicalSize size) = 0;
    virtual bool center() = 0;
};

class AppHandle : public quenk_core::EventEmitter {
public:
    // The window with this label ("main"), or nullptr.
    virtual Window* window(std::string_view label) = 0;
    // Runs the framework's clean-up and ends the process with this code.
    virtual void exit(int code) = 0;
    // Starts the launcher's executable again and ends this process.
    virtual void restart() = 0;
};

}  // namespace app_launcher
