// The translation of the window library's events, fed made-up events, and
// the physical key codes of its scancodes.

#include "platform/window/translate.hpp"
#include "platform/window/window.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace platform::window {
namespace {

// Builds one key event for window 7, the id the other builders here use as well, so a press made
// here and a text made by text() belong together unless a test passes another id. The state field
// is derived from the type so that the two agree; translate_events decides between press and
// release by the type.
SDL_Event key(Uint32 type, SDL_Scancode scancode, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.windowID = 7;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat;
    e.key.keysym.scancode = scancode;
    return e;
}

// Placed right after a press from key(), the default window id makes translate_events join the
// two. Passing another id is how a test breaks that pairing.
SDL_Event text(const char* s, Uint32 window = 7) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = window;
    // The limit is one less than the array, so the last byte is never written by the copy. Longer
    // text is cut, and strncpy fills the rest of a shorter one with zeros.
    std::strncpy(e.text.text, s, sizeof e.text.text - 1);
    return e;
}

// Sets both the type and the state from one flag. The translation accepts either button type in
// the same branch and then reads pressed from the state, so an event with just its type set would
// come out as a release.
SDL_Event button(Uint8 number, bool pressed) {
    SDL_Event e{};
    e.type = pressed ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = 7;
    e.button.button = number;
    e.button.state = pressed ? SDL_PRESSED : SDL_RELEASED;
    return e;
}

// The two numbers are the new width and height for a size change. The translation ignores them for
// the other window events, so those calls can leave them at zero.
SDL_Event window_event(SDL_WindowEventID id, Sint32 a = 0, Sint32 b = 0) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = 7;
    e.window.event = id;
    e.window.data1 = a;
    e.window.data2 = b;
    return e;
}

// Unwraps two variants, first the window event and then the keyboard input inside it. If either
// holds another alternative, std::get throws and the test fails at that point. The result refers
// into the event passed in, so the translated list must stay alive while it is used.
const KeyboardInput& key_of(const AppEvent& e) {
    return std::get<KeyboardInput>(std::get<WindowEvent>(e).event);
}

// Ten events go in and six come out: three texts are merged into the press before them, and one
// text with no press of its own is dropped. The expected positions below therefore run behind the
// input positions, for example the release is the fifth input but out[2].
TEST(Translate, KeyPressesCarryTheirTextAndReleasesAndRepeatsKeepTheirFlags) {
    std::vector<SDL_Event> in = {
        key(SDL_KEYDOWN, SDL_SCANCODE_W),
        text("w"),
        key(SDL_KEYDOWN, SDL_SCANCODE_W, true),
        text("w"),
        key(SDL_KEYUP, SDL_SCANCODE_W),
        key(SDL_KEYDOWN, SDL_SCANCODE_LSHIFT),
        key(SDL_KEYDOWN, SDL_SCANCODE_SEMICOLON),
        text("ş"),
        // text without a press before it, and a key with no known position
        text("ğ"),
        key(SDL_KEYDOWN, static_cast<SDL_Scancode>(300)),
    };
    auto out = translate_events(in).events;
    // An assertion that ends the test, since the checks below index up to out[5] and would read
    // past the end of a shorter list.
    ASSERT_EQ(out.size(), 6u);
    EXPECT_EQ(std::get<WindowEvent>(out[0]).window, 7u);
    EXPECT_EQ(key_of(out[0]).code, "KeyW");
    EXPECT_TRUE(key_of(out[0]).pressed);
    EXPECT_FALSE(key_of(out[0]).repeat);
    EXPECT_EQ(key_of(out[0]).text, "w");
    // A repeated press is an event of its own with its own text, not folded into the first press.
    // Holding W thus gives "w" once for each press event.
    EXPECT_TRUE(key_of(out[1]).repeat);
    EXPECT_EQ(key_of(out[1]).text, "w");
    EXPECT_FALSE(key_of(out[2]).pressed);
    // Text is looked for after presses and not after releases, so a release has an empty optional
    // here, not an empty string.
    EXPECT_EQ(key_of(out[2]).text, std::nullopt);
    EXPECT_EQ(key_of(out[3]).code, "ShiftLeft");
    // The event after the shift press is another press, so there is nothing to pair. The
    // look-ahead covers one event, which keeps the later "ş" with the semicolon key and away from
    // the shift.
    EXPECT_EQ(key_of(out[3]).text, std::nullopt);
    // The physical key, not the character: Turkish ş sits on the US semicolon.
    EXPECT_EQ(key_of(out[4]).code, "Semicolon");
    // Exactly "ş", without the "ğ" that follows it. A press takes one text event; the second then
    // stands alone and is left out of the result.
    EXPECT_EQ(key_of(out[4]).text, "ş");
    // A key with no code is still reported as a press, with the code left empty, so a handler must
    // be ready for a missing code.
    EXPECT_EQ(key_of(out[5]).code, std::nullopt);
}

// The press belongs to window 7 and the text to window 8. Although they are neighbours, the ids
// differ, so the press goes out without text and the text is dropped, which leaves one event and
// not two.
TEST(Translate, TextOfAnotherWindowIsNotPairedWithThePress) {
    std::vector<SDL_Event> in = {key(SDL_KEYDOWN, SDL_SCANCODE_A), text("a", 8)};
    auto out = translate_events(in).events;
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(key_of(out[0]).text, std::nullopt);
}

TEST(Translate, MouseButtonsWheelAndMotion) {
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.windowID = 7;
    // The translation reads the precise, fractional amounts. A half step such as 0.5 could not be
    // expressed in the whole-number fields of the same event.
    wheel.wheel.preciseX = 0.5f;
    wheel.wheel.preciseY = -1.0f;
    // A copy that differs from the first wheel event in its direction alone, so a difference
    // between the two results can come from nothing else.
    SDL_Event flipped = wheel;
    flipped.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.windowID = 7;
    // The four motion numbers all differ, and one is negative, so swapping x with y or position
    // with movement would show in the checks at the end.
    motion.motion.x = 120;
    motion.motion.y = 45;
    motion.motion.xrel = -3;
    motion.motion.yrel = 4;
    // The order fixes the indexes used below. The six buttons give out[0] to out[5], the two wheel
    // events out[6] and out[7], and the single motion gives both out[8] and out[9].
    std::vector<SDL_Event> in = {button(SDL_BUTTON_LEFT, true),
                                 button(SDL_BUTTON_RIGHT, false),
                                 button(SDL_BUTTON_MIDDLE, true),
                                 button(SDL_BUTTON_X1, true),
                                 button(SDL_BUTTON_X2, false),
                                 button(6, true),
                                 wheel,
                                 flipped,
                                 motion};
    auto out = translate_events(in).events;
    // Nine inputs make ten outputs because the motion event is reported twice, once as a cursor
    // position and once as raw movement.
    ASSERT_EQ(out.size(), 10u);
    // Row i describes the button event at input i, so a button added to the input needs its row at
    // the same place, and the loop bound and the later indexes must move with it.
    const std::pair<MouseButton, bool> buttons[] = {
        {MouseButton::Left, true}, {MouseButton::Right, false},   {MouseButton::Middle, true},
        {MouseButton::Back, true}, {MouseButton::Forward, false}, {MouseButton::Other, true}};
    for (int i = 0; i < 6; ++i) {
        auto m = std::get<MouseInput>(std::get<WindowEvent>(out[i]).event);
        // Writing the index into the message tells which row failed, as the check itself is the
        // same line for all six.
        EXPECT_EQ(m.button, buttons[i].first) << i;
        EXPECT_EQ(m.pressed, buttons[i].second) << i;
    }
    // Button 6 has no name among the MouseButton values and becomes Other. The number is carried
    // along so that such buttons can still be told apart.
    EXPECT_EQ(std::get<MouseInput>(std::get<WindowEvent>(out[5]).event).number, 6);
    // Unwraps three variants in a row: the window event, the wheel event in it and the line delta
    // in that. A wheel amount reported in another unit would throw here instead of being compared
    // as lines.
    auto lines = [](const AppEvent& e) {
        return std::get<LineDelta>(std::get<MouseWheel>(std::get<WindowEvent>(e).event).delta);
    };
    EXPECT_EQ(lines(out[6]).x, 0.5f);
    EXPECT_EQ(lines(out[6]).y, -1.0f);
    // The flipped direction multiplies the amount by -1, so the same -1.0 that stayed as it was in
    // out[6] becomes 1.0 here.
    EXPECT_EQ(lines(out[7]).y, 1.0f);
    // The cursor position comes first and is tied to a window. The raw movement after it is an
    // alternative of AppEvent itself and has no WindowEvent around it, which is why the two are
    // unwrapped differently.
    auto cursor = std::get<CursorMoved>(std::get<WindowEvent>(out[8]).event);
    EXPECT_EQ(cursor.x, 120.0);
    EXPECT_EQ(cursor.y, 45.0);
    auto raw = std::get<MouseMotion>(out[9]);
    EXPECT_EQ(raw.dx, -3.0);
    EXPECT_EQ(raw.dy, 4.0);
}

// Seven window events give six results, as a moved window has no event of its own here. The quit
// request takes another route: it sets a flag on the result and adds nothing to the list.
TEST(Translate, WindowEventsAndTheSystemsQuit) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    std::vector<SDL_Event> in = {window_event(SDL_WINDOWEVENT_SIZE_CHANGED, 640, 480),
                                 window_event(SDL_WINDOWEVENT_SIZE_CHANGED, -5, 0),
                                 window_event(SDL_WINDOWEVENT_CLOSE),
                                 window_event(SDL_WINDOWEVENT_FOCUS_GAINED),
                                 window_event(SDL_WINDOWEVENT_FOCUS_LOST),
                                 window_event(SDL_WINDOWEVENT_EXPOSED),
                                 window_event(SDL_WINDOWEVENT_MOVED, 10, 10)};
    auto plain = translate_events(in);
    EXPECT_FALSE(plain.quit);
    ASSERT_EQ(plain.events.size(), 6u);
    // Returns a copy of the inner event, so the checks read a field from a temporary within one
    // expression. Keeping a reference to such a field past that expression would leave it
    // dangling.
    auto kind = [&](int i) { return std::get<WindowEvent>(plain.events[i]).event; };
    EXPECT_EQ(std::get<Resized>(kind(0)).width, 640u);
    EXPECT_EQ(std::get<Resized>(kind(0)).height, 480u);
    // A width of -5 is raised to 0 before it becomes unsigned. Without that step it would wrap
    // round to 4294967295 - 4 = 4294967291.
    EXPECT_EQ(std::get<Resized>(kind(1)).width, 0u);
    EXPECT_TRUE(std::holds_alternative<CloseRequested>(kind(2)));
    EXPECT_TRUE(std::get<Focused>(kind(3)).focused);
    EXPECT_FALSE(std::get<Focused>(kind(4)).focused);
    // An exposed window, whose contents must be painted again, arrives as the same kind of event
    // as any other redraw.
    EXPECT_TRUE(std::holds_alternative<RedrawRequested>(kind(5)));
    // The list is the one that gave no quit above, with one event added, so the flag can be due to
    // that event alone.
    in.push_back(quit);
    EXPECT_TRUE(translate_events(in).quit);
}

// Every code a scancode maps to is one of the names bindings may hold.
TEST(PhysicalKeyCode, ScancodesMapIntoTheKeyCodeVocabulary) {
    // The order of the names is free, because the lookup below searches from start to end. A name
    // added here also needs the count below raised.
    static constexpr std::string_view vocabulary[] = {"Backquote",
                                                      "Backslash",
                                                      "BracketLeft",
                                                      "BracketRight",
                                                      "Comma",
                                                      "Digit0",
                                                      "Digit1",
                                                      "Digit2",
                                                      "Digit3",
                                                      "Digit4",
                                                      "Digit5",
                                                      "Digit6",
                                                      "Digit7",
                                                      "Digit8",
                                                      "Digit9",
                                                      "Equal",
                                                      "IntlBackslash",
                                                      "IntlRo",
                                                      "IntlYen",
                                                      "KeyA",
                                                      "KeyB",
                                                      "KeyC",
                                                      "KeyD",
                                                      "KeyE",
                                                      "KeyF",
                                                      "KeyG",
                                                      "KeyH",
                                                      "KeyI",
                                                      "KeyJ",
                                                      "KeyK",
                                                      "KeyL",
                                                      "KeyM",
                                                      "KeyN",
                                                      "KeyO",
                                                      "KeyP",
                                                      "KeyQ",
                                                      "KeyR",
                                                      "KeyS",
                                                      "KeyT",
                                                      "KeyU",
                                                      "KeyV",
                                                      "KeyW",
                                                      "KeyX",
                                                      "KeyY",
                                                      "KeyZ",
                                                      "Minus",
                                                      "Period",
                                                      "Quote",
                                                      "Semicolon",
                                                      "Slash",
                                                      "AltLeft",
                                                      "AltRight",
                                                      "Backspace",
                                                      "CapsLock",
                                                      "ContextMenu",
                                                      "ControlLeft",
                                                      "ControlRight",
                                                      "Enter",
                                                      "SuperLeft",
                                                      "SuperRight",
                                                      "ShiftLeft",
                                                      "ShiftRight",
                                                      "Space",
                                                      "Tab",
                                                      "Convert",
                                                      "KanaMode",
                                                      "Lang1",
                                                      "Lang2",
                                                      "Lang3",
                                                      "Lang4",
                                                      "Lang5",
                                                      "NonConvert",
                                                      "Delete",
                                                      "End",
                                                      "Help",
                                                      "Home",
                                                      "Insert",
                                                      "PageDown",
                                                      "PageUp",
                                                      "ArrowDown",
                                                      "ArrowLeft",
                                                      "ArrowRight",
                                                      "ArrowUp",
                                                      "NumLock",
                                                      "Numpad0",
                                                      "Numpad1",
                                                      "Numpad2",
                                                      "Numpad3",
                                                      "Numpad4",
                                                      "Numpad5",
                                                      "Numpad6",
                                                      "Numpad7",
                                                      "Numpad8",
                                                      "Numpad9",
                                                      "NumpadAdd",
                                                      "NumpadBackspace",
                                                      "NumpadClear",
                                                      "NumpadClearEntry",
                                                      "NumpadComma",
                                                      "NumpadDecimal",
                                                      "NumpadDivide",
                                                      "NumpadEnter",
                                                      "NumpadEqual",
                                                      "NumpadHash",
                                                      "NumpadMemoryAdd",
                                                      "NumpadMemoryClear",
                                                      "NumpadMemoryRecall",
                                                      "NumpadMemoryStore",
                                                      "NumpadMemorySubtract",
                                                      "NumpadMultiply",
                                                      "NumpadParenLeft",
                                                      "NumpadParenRight",
                                                      "NumpadStar",
                                                      "NumpadSubtract",
                                                      "Escape",
                                                      "Fn",
                                                      "FnLock",
                                                      "PrintScreen",
                                                      "ScrollLock",
                                                      "Pause",
                                                      "BrowserBack",
                                                      "BrowserFavorites",
                                                      "BrowserForward",
                                                      "BrowserHome",
                                                      "BrowserRefresh",
                                                      "BrowserSearch",
                                                      "BrowserStop",
                                                      "Eject",
                                                      "LaunchApp1",
                                                      "LaunchApp2",
                                                      "LaunchMail",
                                                      "MediaPlayPause",
                                                      "MediaSelect",
                                                      "MediaStop",
                                                      "MediaTrackNext",
                                                      "MediaTrackPrevious",
                                                      "Power",
                                                      "Sleep",
                                                      "AudioVolumeDown",
                                                      "AudioVolumeMute",
                                                      "AudioVolumeUp",
                                                      "WakeUp",
                                                      "Meta",
                                                      "Hyper",
                                                      "Turbo",
                                                      "Abort",
                                                      "Resume",
                                                      "Suspend",
                                                      "Again",
                                                      "Copy",
                                                      "Cut",
                                                      "Find",
                                                      "Open",
                                                      "Paste",
                                                      "Props",
                                                      "Select",
                                                      "Undo",
                                                      "Hiragana",
                                                      "Katakana",
                                                      "F1",
                                                      "F2",
                                                      "F3",
                                                      "F4",
                                                      "F5",
                                                      "F6",
                                                      "F7",
                                                      "F8",
                                                      "F9",
                                                      "F10",
                                                      "F11",
                                                      "F12",
                                                      "F13",
                                                      "F14",
                                                      "F15",
                                                      "F16",
                                                      "F17",
                                                      "F18",
                                                      "F19",
                                                      "F20",
                                                      "F21",
                                                      "F22",
                                                      "F23",
                                                      "F24",
                                                      "F25",
                                                      "F26",
                                                      "F27",
                                                      "F28",
                                                      "F29",
                                                      "F30",
                                                      "F31",
                                                      "F32",
                                                      "F33",
                                                      "F34",
                                                      "F35"};
    // Pins the length of the hand-written list, so a name added or lost by accident is noticed
    // even when no scancode maps to it.
    ASSERT_EQ(std::size(vocabulary), 194u);
    int mapped = 0;
    // Runs from one below the first scancode to SDL_NUM_SCANCODES itself, one past the last, so
    // physical_key_code is also called with numbers outside the table's range and must cope with
    // them. Numbers without a code are skipped.
    for (int scancode = -1; scancode <= SDL_NUM_SCANCODES; ++scancode) {
        if (auto code = physical_key_code(scancode)) {
            // std::find returns the end when the name is missing, so equality with the end is the
            // failure. The message then gives the scancode and the unknown name.
            EXPECT_NE(std::find(std::begin(vocabulary), std::end(vocabulary), *code),
                      std::end(vocabulary))
                << scancode << " " << *code;
            ++mapped;
        }
    }
    // The loop checks just the codes it is given, so a function that returned nothing for every
    // scancode would pass it. This lower bound rules that out without fixing the exact number.
    EXPECT_GT(mapped, 150);
    // Membership in the list does not prove the right name: W mapped to "KeyA" would pass the
    // loop. These pairs pin exact results, several of them where the library's name and the code
    // differ, such as GRAVE and "Backquote".
    const std::pair<SDL_Scancode, std::string_view> samples[] = {
        {SDL_SCANCODE_LGUI, "SuperLeft"},  {SDL_SCANCODE_KP_MINUS, "NumpadSubtract"},
        {SDL_SCANCODE_GRAVE, "Backquote"}, {SDL_SCANCODE_NONUSBACKSLASH, "IntlBackslash"},
        {SDL_SCANCODE_0, "Digit0"},        {SDL_SCANCODE_RETURN, "Enter"},
    };
    // Compares an optional with a plain string view. An empty optional is unequal to any value, so
    // a missing mapping fails as surely as a wrong one.
    for (auto [scancode, code] : samples) EXPECT_EQ(physical_key_code(scancode), code);
    EXPECT_EQ(physical_key_code(SDL_SCANCODE_UNKNOWN), std::nullopt);
}

TEST(EventLoop, WithoutADisplayCreationFailsWithTheLibrarysTextAndCanBeTriedAgain) {
    // These variables tell the library which X or Wayland display to connect to. The change lasts
    // for the rest of the process, so a test that needs a display can't rely on them after this
    // one has run in the same process.
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    // Two rounds, because a failed creation must not count as the loop the process already has. If
    // the first attempt left such a mark behind, the second would fail with a different text and
    // the check on the message would catch it.
    for (int attempt = 0; attempt < 2; ++attempt) {
        auto loop = EventLoop::create();
        ASSERT_FALSE(loop);
        // Looks for the fixed opening words alone, since the reason that follows comes from the
        // library and may vary. The whole text is printed if they are missing.
        EXPECT_NE(loop.error().display().find("starting the window system: "), std::string::npos)
            << loop.error().display();
    }
}

}  // namespace
}  // namespace platform::window
