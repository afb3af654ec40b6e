#pragma once
// The GUI's key codes: the keys and bindings the menus and screens act on.

#include <cstdint>

namespace client::gui {

enum class GuiKey : std::uint8_t {
    Escape = 0,
    Enter = 1,
    Backspace = 2,
    Delete = 3,
    Tab = 4,
    Left = 5,
    Right = 6,
    Up = 7,
    Down = 8,
    Home = 9,
    End = 10,
    PageUp = 11,
    PageDown = 12,
    F1 = 13,
    F3 = 14,
    OpenChat = 15,     // the chat binding
    OpenCommand = 16,  // the command binding
    Space = 17,
    SelectAll = 18,  // Control+A
    Copy = 19,       // Control+C
    Cut = 20,        // Control+X
};

}  // namespace client::gui
