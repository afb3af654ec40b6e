/*
 * Turns stored key names into the text shown to the player and tells which keys are reserved. A
 * name is first looked up in a table of exact matches, then tried against prefix rules, and is
 * returned unchanged when nothing fits.
 */
#include "client/menus/key_names.hpp"

#include "client/menus/texts.hpp"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <array>
#include <utility>

namespace client::menus {

namespace {

using namespace std::string_view_literals;

// Entries here take precedence over the prefix rules, so "NumpadAdd" and "MouseLeft" get their own
// text. The array size is part of the type and has to change along with the entries.
constexpr std::array<std::pair<std::string_view, std::string_view>, 52> named_keys{{
    {"Tab", "Tab"},
    {"End", "End"},
    {"Home", "Home"},
    {"Enter", "Enter"},
    {"Pause", "Pause"},
    {"Insert", "Insert"},
    {"Delete", "Delete"},
    {"PageUp", "Page Up"},
    {"PageDown", "Page Down"},
    {"CapsLock", "Caps Lock"},
    {"NumLock", "Num Lock"},
    {"ScrollLock", "Scroll Lock"},
    {"PrintScreen", "Print Screen"},
    {"Space", "Boşluk"},
    {"Backspace", "Silme Tuşu"},
    {"ArrowUp", "Yukarı Ok"},
    {"ArrowDown", "Aşağı Ok"},
    {"ArrowLeft", "Sol Ok"},
    {"ArrowRight", "Sağ Ok"},
    {"Backquote", "`"},
    {"Minus", "-"},
    {"Equal", "="},
    {"BracketLeft", "["},
    {"BracketRight", "]"},
    {"Backslash", "\\"},
    {"IntlBackslash", "\\"},
    {"ShiftLeft", "Sol Shift"},
    {"ShiftRight", "Sağ Shift"},
    {"ControlLeft", "Sol Kontrol"},
    {"ControlRight", "Sağ Kontrol"},
    {"AltLeft", "Sol Alt"},
    {"AltRight", "Sağ Alt"},
    {"MetaLeft", "Sol Win"},
    {"MetaRight", "Sağ Win"},
    {"SuperLeft", "Sol Win"},
    {"SuperRight", "Sağ Win"},
    {"ContextMenu", "Menü"},
    {"MouseLeft", "Sol Tuş"},
    {"MouseRight", "Sağ Tuş"},
    {"MouseMiddle", "Orta Tuş"},
    {"NumpadAdd", "Tuş Takımı +"},
    {"NumpadSubtract", "Tuş Takımı -"},
    {"NumpadMultiply", "Tuş Takımı *"},
    {"NumpadDivide", "Tuş Takımı /"},
    {"NumpadEnter", "Tuş Takımı Enter"},
    {"NumpadComma", "Tuş Takımı ,"},
    {"NumpadDecimal", "Tuş Takımı ,"},
    {"Semicolon", ";"},
    {"Quote", "'"},
    {"Comma", ","},
    {"Period", "."},
    {"Slash", "/"},
}};

// The root locale makes the result independent of the system language; under Turkish rules "i"
// would become a dotted capital.
std::string upper(std::string_view text) {
    icu::UnicodeString s = icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
    s.toUpper(icu::Locale::getRoot());
    std::string out;
    s.toUTF8String(out);
    return out;
}

// An extra mouse button's number: 0 to 255, an optional leading "+".
bool is_mouse_button_number(std::string_view rest) {
    // One sign is dropped and at least one digit must remain, so "+7" passes and "+" alone does
    // not. Checking the limit after each digit also keeps a long run of digits from overflowing
    // value.
    if (!rest.empty() && rest.front() == '+') rest.remove_prefix(1);
    if (rest.empty()) return false;
    unsigned value = 0;
    for (char c : rest) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<unsigned>(c - '0');
        if (value > 255) return false;
    }
    return true;
}

}  // namespace

// The order matters: the table comes first, then names of at most two bytes pass through, then the
// prefixes are stripped. "KeyA" gives "A" and "Digit5" gives "5", while "Numpad7" and "Mouse4"
// keep their number behind a translated prefix. "Mouse300" fails the number check and comes back
// as stored.
std::string key_display_name(std::string_view name) {
    if (name.empty()) return std::string(texts::unbound_key);
    for (const auto& [key, shown] : named_keys)
        if (key == name) return std::string(shown);
    if (name.size() <= 2) return std::string(name);
    if (name.starts_with("Key")) return upper(name.substr(3));
    if (name.size() >= 5 && name.starts_with("Digit")) return upper(name.substr(5));
    if (name.size() >= 6 && name.starts_with("Numpad"))
        return std::string(texts::keypad_prefix) + upper(name.substr(6));
    if (name.size() >= 6 && name.starts_with("Mouse") && is_mouse_button_number(name.substr(5)))
        return std::string(texts::mouse_button_prefix) + std::string(name.substr(5));
    return std::string(name);
}

bool is_reserved_binding_key(std::string_view name) {
    if (name == "Escape" || name == "F1" || name == "F3" || name == "F11") return true;
    // "Digit0" is left out, so it stays bindable.
    return name.size() == 6 && name.starts_with("Digit") && name[5] != '0';
}

}  // namespace client::menus
