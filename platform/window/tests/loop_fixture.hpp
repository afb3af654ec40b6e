#pragma once
// Runs a real event loop (on Xvfb in the tests) and hands a fresh window to
// a test body at the first resume.

#include "platform/window/window.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace platform::window::testing {

inline void with_window(
    const WindowAttributes& attributes,
    const std::function<void(ActiveEventLoop&, std::shared_ptr<Window>)>& body) {
    auto loop = EventLoop::create();
    ASSERT_TRUE(loop) << loop.error().display();
    loop->set_control_flow(ControlFlow::Poll);
    auto ran = loop->run([&](ActiveEventLoop& active, AppEvent&& event) {
        if (!std::holds_alternative<Resumed>(event)) return;
        auto window = active.create_window(attributes);
        if (!window) {
            ADD_FAILURE() << window.error().display();
        } else {
            body(active, std::move(*window));
        }
        active.exit();
    });
    EXPECT_TRUE(ran);
}

}  // namespace platform::window::testing
