// The shell's input: keys, buttons, the wheel and the pointer as they reach
// the game state, the hotbar and the chat line.

#include "client/shell/tests/shell_harness.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace client::shell {
namespace {

using namespace testing;
namespace win = platform::window;
namespace cmd = client_net::game_command;
using namespace std::chrono_literals;

TEST(Shell, InputAndPointer) {
    Harness h;
    h.frame();  // captures
    // Raw motion turns the camera only while captured in the game view.
    handle_mouse_motion(*h.app, 10, 0);
    EXPECT_FLOAT_EQ(h.game().yaw, 1.5f);

    h.event(win::KeyboardInput{"KeyW", true, false, std::nullopt});
    h.event(win::KeyboardInput{std::nullopt, true, false, std::nullopt});
    h.event(win::MouseInput{win::MouseButton::Left, 0, true});
    h.event(win::MouseInput{win::MouseButton::Left, 0, false});
    h.event(win::MouseInput{win::MouseButton::Other, 6, true});
    h.frame();
    auto input = h.net->input.read();
    EXPECT_TRUE(input.forward);
    EXPECT_TRUE(input.attack);  // a short click stays held for 60 ms
    h.now += 61ms;
    h.frame();
    EXPECT_FALSE(h.net->input.read().attack);

    h.commands();
    h.event(win::KeyboardInput{"KeyR", true, false, std::nullopt});
    h.event(win::KeyboardInput{"KeyR", true, true, std::nullopt});
    h.event(win::KeyboardInput{"KeyE", true, false, std::nullopt});
    h.event(win::MouseWheel{win::PixelDelta{0, -120}});
    auto sent = h.commands();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(std::get<cmd::ActionKey>(sent[0]).action, 0);
    EXPECT_EQ(std::get<cmd::ActionKey>(sent[1]).action, 2);
    // However far the wheel turns, the hotbar moves one slot.
    EXPECT_EQ(std::get<cmd::SelectHotbarSlot>(sent[2]).slot, 1);

    // Focus loss: held input released, pause menu, pointer freed.
    h.event(win::Focused{false});
    EXPECT_EQ(h.game().gui.menu_kind(), 1);
    EXPECT_FALSE(h.session().pointer_captured);
    EXPECT_TRUE(h.window.cursor_visible);
    h.frame();
    input = h.net->input.read();
    EXPECT_FALSE(input.forward);
    handle_mouse_motion(*h.app, 10, 0);
    EXPECT_FLOAT_EQ(h.game().yaw, 1.5f);

    // Leaving the menu recaptures; opening it while captured centres the cursor.
    h.event(win::KeyboardInput{"Escape", true, false, std::nullopt});
    h.event(win::KeyboardInput{"Escape", false, false, std::nullopt});
    h.frame();
    EXPECT_TRUE(h.session().pointer_captured);
    h.event(win::KeyboardInput{"Escape", true, false, std::nullopt});
    h.event(win::KeyboardInput{"Escape", false, false, std::nullopt});
    h.frame();
    EXPECT_FALSE(h.session().pointer_captured);
    ASSERT_FALSE(h.window.cursor_moves.empty());
    EXPECT_EQ(h.window.cursor_moves.back(), (std::pair<double, double>{320, 240}));
}

TEST(Shell, OpeningTheMenuReleasesHeldInputAndInteract) {
    Harness h;
    h.frame();
    h.commands();
    h.event(win::KeyboardInput{"KeyW", true, false, std::nullopt});
    h.event(win::KeyboardInput{"KeyE", true, false, std::nullopt});
    h.frame();
    EXPECT_TRUE(h.net->input.read().forward);
    h.event(win::KeyboardInput{"Escape", true, false, std::nullopt});
    h.frame();
    EXPECT_EQ(h.net->input.read(), (client_net::InputState{}));
    auto sent = h.commands();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(std::get<cmd::ActionKey>(sent[0]).pressed, 1);
    EXPECT_EQ(std::get<cmd::ActionKey>(sent[1]).pressed, 0);
    EXPECT_EQ(std::get<cmd::ActionKey>(sent[1]).action, 2);
}

// Key and wheel sequences against the hotbar, the chat line and the input
// word: what each sequence leaves selected, sent and typed.
struct Sequence {
    const char* name;
    std::uint8_t selected_before;
    std::vector<std::uint8_t> utility_slots;  // hotbar indexes holding a utility item
    std::function<void(Harness&)> run;
    std::vector<int> slots_sent;
    std::uint8_t selected_after;
};

TEST(Shell, KeySequencesMoveTheHotbar) {
    const std::vector<Sequence> cases = {
        {"wheel remainder: three 0.4 lines move once",
         2,
         {},
         [](Harness& h) {
             for (int i = 0; i < 3; ++i) wheel(h, -0.4f);
         },
         {3},
         3},
        {"a wheel turn of 3 lines moves one slot",
         2,
         {},
         [](Harness& h) { wheel(h, 3.0f); },
         {1},
         1},
        {"up from slot 0 wraps to slot 8", 0, {}, [](Harness& h) { wheel(h, 1.0f); }, {8}, 8},
        {"a turn back drops the remainder",
         2,
         {},
         [](Harness& h) {
             wheel(h, -0.6f);
             wheel(h, 0.6f);
             wheel(h, -0.6f);
         },
         {},
         2},
        {"digit keys select, digit 4 does not",
         0,
         {},
         [](Harness& h) {
             tap(h, "Digit3");
             tap(h, "Digit4");
             tap(h, "Digit9");
         },
         {2, 8},
         8},
        {"Digit4 alone on the only utility slot does nothing",
         5,
         {5},
         [](Harness& h) { tap(h, "Digit4"); },
         {},
         5},
        {"Digit4 cycles utilities, Q goes back to the slot before",
         0,
         {4, 6},
         [](Harness& h) {
             tap(h, "Digit4");
             tap(h, "Digit4");
             tap(h, "KeyQ");
         },
         {4, 6, 0},
         0},
        {"Q with no remembered slot does nothing",
         3,
         {},
         [](Harness& h) { tap(h, "KeyQ"); },
         {},
         3},
        {"Q to a slot that is now empty does nothing",
         0,
         {},
         [](Harness& h) {
             tap(h, "Digit2");
             h.game().inventory.slots[36].reset();
             tap(h, "KeyQ");
         },
         {1},
         1},
        {"hotbar keys do nothing while the chat is open",
         0,
         {},
         [](Harness& h) {
             tap(h, "KeyT");
             tap(h, "Digit5");
             wheel(h, 1.0f);
         },
         {},
         0},
    };
    for (const Sequence& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        h.frame();  // captures the pointer
        for (std::size_t i = 0; i < 9; ++i)
            h.game().inventory.slots[36 + i] = client_net::ItemView{"minecraft:stone"};
        for (std::uint8_t slot : c.utility_slots)
            h.game().inventory.slots[36 + slot] = client_net::ItemView{
                "minecraft:fire_charge", 1, std::nullopt, "drovstrike:molotov"};
        h.game().inventory.selected = c.selected_before;
        h.commands();
        c.run(h);
        std::vector<int> sent;
        for (auto& command : h.commands())
            if (auto* s = std::get_if<cmd::SelectHotbarSlot>(&command)) sent.push_back(s->slot);
        EXPECT_EQ(sent, c.slots_sent);
        EXPECT_EQ(h.game().inventory.selected, c.selected_after);
    }
}

TEST(Shell, ChatLineTakesTypedAndPastedTextWithoutControlCharacters) {
    Harness h;
    h.frame();
    key(h, "KeyW", true);
    tap(h, "KeyT");  // opens the chat; the key does not type into it
    EXPECT_EQ(h.game().gui.menu_kind(), 2);
    key(h, "KeyA", true, false, "a\x07");
    key(h, "KeyA", false);
    // AltGr reaches the client as control with right alt: still typed.
    key(h, "ControlLeft", true);
    key(h, "AltRight", true);
    key(h, "KeyQ", true, false, "@");
    key(h, "AltRight", false);
    h.window.clipboard = "b\r\nc\td\x1b";
    key(h, "KeyV", true, false, "v");  // Ctrl+V pastes, the typed v is not inserted
    key(h, "KeyV", false);
    key(h, "ControlLeft", false);
    EXPECT_EQ(client::menus::chat_line_utf8(h.game().gui.menu.chat_line), "a@bcd");

    // A held Backspace deletes on each repeat; a held Escape closes once.
    key(h, "Backspace", true);
    key(h, "Backspace", true, true);
    EXPECT_EQ(client::menus::chat_line_utf8(h.game().gui.menu.chat_line), "a@b");
    key(h, "Escape", true);
    key(h, "Escape", true, true);
    EXPECT_EQ(h.game().gui.menu_kind(), 0);

    // W was held through the chat and counts again once it closes.
    h.frame();
    EXPECT_TRUE(h.net->input.read().forward);

    // A clipboard without text pastes nothing.
    tap(h, "KeyT");
    h.window.clipboard.reset();
    key(h, "ControlLeft", true);
    tap(h, "KeyV");
    key(h, "ControlLeft", false);
    EXPECT_EQ(client::menus::chat_line_utf8(h.game().gui.menu.chat_line), "");
}

}  // namespace
}  // namespace client::shell
