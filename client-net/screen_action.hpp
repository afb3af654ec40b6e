#pragma once
// The message that carries a HUD or screen change to the game thread.

#include <memory>

namespace client_net {

namespace proxy {
struct HudEvent;
}

// A HUD or screen change the proxy read from the server's stream. Only
// declared here: the events reach it through a pointer, so the files that
// pass events on do not parse the HUD records, texts and dialogs; those
// that make or read one include "client-net/proxy/hud_event.hpp".
using ScreenAction = proxy::HudEvent;

namespace net_event {
// Made, moved and destroyed in proxy/hud_event.cpp, where the action's type
// is whole.
struct ScreenActionEvent {
    std::unique_ptr<ScreenAction> action;

    ScreenActionEvent();
    ScreenActionEvent(std::unique_ptr<ScreenAction> action);  // NOLINT(google-explicit-constructor)
    ScreenActionEvent(ScreenActionEvent&&) noexcept;
    ScreenActionEvent& operator=(ScreenActionEvent&&) noexcept;
    ~ScreenActionEvent();
};
}  // namespace net_event

}  // namespace client_net
