// Kept apart: the window-system header below defines macros (None, Bool)
// that other headers' names would collide with.
#include "platform/window/detail.hpp"

#include <SDL2/SDL_syswm.h>

namespace platform::window {

Result<gpu::NativeWindow> Window::native_window() const {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(static_cast<SDL_Window*>(window_), &info))
        return tl::unexpected(detail::sdl_error("reading the window's system handles"));
    switch (info.subsystem) {
#if defined(SDL_VIDEO_DRIVER_X11)
        case SDL_SYSWM_X11:
            return gpu::XlibWindow{info.info.x11.display, info.info.x11.window};
#endif
#if defined(SDL_VIDEO_DRIVER_WAYLAND)
        case SDL_SYSWM_WAYLAND:
            return gpu::WaylandWindow{info.info.wl.display, info.info.wl.surface};
#endif
        default:
            return tl::unexpected(Error{"the window system is neither X11 nor Wayland"});
    }
}

}  // namespace platform::window
