// The event loop and windows on a real X server (Xvfb in the tests).

#include "platform/window/tests/loop_fixture.hpp"

#include <SDL2/SDL.h>

#include <cstring>
#include <thread>

namespace platform::window {
namespace {

using testing::with_window;

// Lets the X server answer what the last calls asked of it.
void settle() {
    // Twenty rounds of at least 10 ms give the server 200 ms or more. Pumping moves its answers
    // into the library's queue and updates the window state, without taking the events out of the
    // queue.
    for (int i = 0; i < 20; ++i) {
        SDL_PumpEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// The handler notes what it receives in one list, and the checks after the run look at its first
// and last entries and search for the rest. The order of the entries between is left open, as it
// depends on when the server answers.
TEST(EventLoop, ResumesFirstDeliversRequestedRedrawsAndReportsItsExitLast) {
    auto loop = EventLoop::create();
    ASSERT_TRUE(loop) << loop.error().display();
    EXPECT_FALSE(EventLoop::create()) << "one loop per process";
    loop->set_control_flow(ControlFlow::Poll);

    std::vector<std::string> seen;
    // Held outside the handler so that the window stays owned between its calls. It is empty until
    // Resumed has been handled.
    std::shared_ptr<Window> window;
    int redraws = 0;
    auto ran = loop->run([&](ActiveEventLoop& active, AppEvent&& event) {
        if (std::holds_alternative<Resumed>(event)) {
            seen.push_back("resumed");
            window = active.create_window({"deneme", 320, 240}).value();
            // Asks for a size other than the 320x240 the window was created with, so a "resized
            // 400x300" entry can only stem from this request. The window's id doubles as the
            // library's own id.
            SDL_SetWindowSize(SDL_GetWindowFromID(window->id()), 400, 300);
            // A press and the text it typed, as the library queues them.
            SDL_Event e{};
            e.type = SDL_KEYDOWN;
            e.key.windowID = window->id();
            e.key.state = SDL_PRESSED;
            e.key.keysym.scancode = SDL_SCANCODE_Q;
            SDL_PushEvent(&e);
            e = {};
            e.type = SDL_TEXTINPUT;
            // The same window as the press, and pushed right after it. Both are needed for the two
            // events to be joined into one keyboard input.
            e.text.windowID = window->id();
            std::strcpy(e.text.text, "q");
            SDL_PushEvent(&e);
        } else if (std::holds_alternative<AboutToWait>(event)) {
            // Each turn asks for the next redraw, which keeps the count below moving until it
            // reaches 30 and the loop is told to exit.
            if (window) window->request_redraw();
        } else if (std::holds_alternative<LoopExiting>(event)) {
            seen.push_back("exiting");
        } else if (auto* w = std::get_if<WindowEvent>(&event)) {
            if (auto* resized = std::get_if<Resized>(&w->event))
                seen.push_back(fmt::format("resized {}x{}", resized->width, resized->height));
            // A missing code or text is written as "?" or "-". The entry "key KeyQ q" therefore
            // proves that both arrived in the same event.
            if (auto* key = std::get_if<KeyboardInput>(&w->event))
                seen.push_back(
                    fmt::format("key {} {}", key->code.value_or("?"), key->text.value_or("-")));
            // Enough turns for the X server to answer the resize.
            if (std::holds_alternative<RedrawRequested>(w->event) && ++redraws == 30) active.exit();
        }
    });
    ASSERT_TRUE(ran);
    // Must come before front() and back(), which are undefined on an empty vector.
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ(seen.front(), "resumed");
    EXPECT_EQ(seen.back(), "exiting");
    EXPECT_NE(std::find(seen.begin(), seen.end(), "key KeyQ q"), seen.end());
    EXPECT_NE(std::find(seen.begin(), seen.end(), "resized 400x300"), seen.end());
    // Exactly 30 also means that no further redraw reached the handler after the exit was
    // requested.
    EXPECT_EQ(redraws, 30);
    EXPECT_FALSE(loop->run([](ActiveEventLoop&, AppEvent&&) {})) << "a loop runs once";
}

// Asks for a size of 0 by 0, and the window must still come out at least 1 by 1.
TEST(Window, SizeFullscreenAndNativeHandles) {
    with_window({"deneme", 0, 0}, [](ActiveEventLoop&, std::shared_ptr<Window> window) {
        Size size = window->inner_size();
        EXPECT_GE(size.width, 1u);
        EXPECT_GE(size.height, 1u);
        auto native = window->native_window();
        ASSERT_TRUE(native) << native.error().display();
        // get_if gives null instead of throwing when the handle is of another kind, and the
        // assertion after it stops the test before the pointer is used.
        auto* x = std::get_if<gpu::XlibWindow>(&*native);
        ASSERT_NE(x, nullptr);
        EXPECT_NE(x->display, nullptr);
        EXPECT_NE(x->window, 0u);

        ASSERT_TRUE(window->set_fullscreen(true));
        settle();
        EXPECT_TRUE(window->is_fullscreen());
        ASSERT_TRUE(window->set_fullscreen(false));
        settle();
        EXPECT_FALSE(window->is_fullscreen());
    });
}

// The virtual screen with_xvfb.sh starts is the one display, whatever the
// window's own size.
TEST(Window, GivesTheDisplaysSizesInItsPixels) {
    with_window({"deneme", 320, 240}, [](ActiveEventLoop&, std::shared_ptr<Window> window) {
        const std::vector<Size> displays = window->display_sizes();
        ASSERT_EQ(displays.size(), 1u);
        EXPECT_EQ(displays[0].width, 1280u);
        EXPECT_EQ(displays[0].height, 800u);
    });
}

TEST(Window, StartsFullscreenWhenAsked) {
    with_window({.title = "deneme", .width = 320, .height = 240, .fullscreen = true},
                [](ActiveEventLoop&, std::shared_ptr<Window> window) {
                    // The window system applies fullscreen some time after the request, so the
                    // state is read once its answers have had time to arrive.
                    settle();
                    EXPECT_TRUE(window->is_fullscreen());
                });
}

TEST(Window, CursorGrabModesVisibilityAndPlacement) {
    with_window({"deneme", 320, 240}, [](ActiveEventLoop&, std::shared_ptr<Window> window) {
        settle();
        // Xvfb may refuse a grab; what is granted must then hold.
        if (window->set_cursor_grab(CursorGrabMode::Locked)) {
            EXPECT_TRUE(SDL_GetRelativeMouseMode());
        }
        if (window->set_cursor_grab(CursorGrabMode::Confined)) {
            // Follows the locked mode, so this also checks that confining the cursor switches
            // relative mode off again.
            EXPECT_FALSE(SDL_GetRelativeMouseMode());
            EXPECT_TRUE(SDL_GetWindowMouseGrab(SDL_GetWindowFromID(window->id())));
        }
        // Letting go must succeed even where the grabs above were refused, and it must clear both
        // kinds of grab.
        ASSERT_TRUE(window->set_cursor_grab(CursorGrabMode::None));
        EXPECT_FALSE(SDL_GetRelativeMouseMode());
        EXPECT_FALSE(SDL_GetWindowMouseGrab(SDL_GetWindowFromID(window->id())));

        window->set_cursor_visible(false);
        // SDL_QUERY reads the cursor's state without changing it.
        EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
        window->set_cursor_visible(true);
        EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);

        EXPECT_TRUE(window->set_cursor_position(160.5, 120.0));
        EXPECT_TRUE(window->set_cursor_position(1e300, std::nan("")));  // saturated, not undefined
    });
    // The position that a visible window accepts is refused for one that was created hidden.
    with_window({.title = "deneme", .width = 320, .height = 240, .visible = false},
                [](ActiveEventLoop&, std::shared_ptr<Window> window) {
                    EXPECT_FALSE(window->set_cursor_position(10, 10));
                });
}

}  // namespace
}  // namespace platform::window
