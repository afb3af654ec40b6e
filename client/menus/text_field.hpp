#pragma once
// The single-line text box of the widget screens (the text inputs of
// server dialogs): typing, pasting, deleting, caret and selection by keys
// and mouse, copy and cut, the horizontal view that keeps the caret in
// sight, and its drawing. Positions index code points; the length limit
// counts UTF-16 code units, as the server does.

#include "client/gui/draw_list.hpp"
#include "client/gui/glyph_layout.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace client::menus {

struct TextField {
    std::vector<char32_t> chars;
    std::size_t max_len = 32;
    std::size_t caret = 0;
    std::size_t anchor = 0;  // the selection's other end
    std::size_t scroll = 0;  // the first code point shown
    std::int32_t width = 0, height = 0;

    bool operator==(const TextField&) const = default;
};

enum class TextFieldCommand : std::uint8_t {
    Backspace = 0,
    Delete = 1,
    Left = 2,
    Right = 3,
    Home = 4,
    End = 5,
    SelectAll = 6,
    Copy = 7,
    Cut = 8,
};

using gui::FontContext;

std::size_t utf16_length(std::span<const char32_t> chars);
std::string text_field_utf8(const TextField& field);

// Takes the text as it is (nothing filtered) up to the limit; the caret
// ends after it.
void text_field_set_text(TextField& field, FontContext font, std::string_view text);
void truncate_utf16_len(TextField& field, std::size_t max_len);
// Replaces the selection; control characters, DEL and the section sign are
// left out, and a field at its limit is left as it is.
void text_field_insert(TextField& field, FontContext font, std::string_view text);
// True when at least one code point was handed on, let in or not.
bool text_field_type_chars(TextField& field, FontContext font, std::string_view text);
void text_field_move_caret(TextField& field, FontContext font, std::size_t pos, bool keep_anchor);
void text_field_delete_to(TextField& field, FontContext font, std::size_t pos);
// Only U+0020 separates words.
std::size_t text_field_word_boundary(std::span<const char32_t> chars, int direction,
                                     std::size_t pos);
// Copy and Cut give the selected text for the clipboard.
std::optional<std::string> text_field_command(TextField& field, FontContext font,
                                              TextFieldCommand command, bool keep_anchor,
                                              bool by_word);
void text_field_click(TextField& field, FontContext font, std::int32_t left_x, std::int32_t mouse_x,
                      bool select_word, bool keep_anchor);
void draw_text_field(const TextField& field, gui::GuiDrawList& list, FontContext font,
                     std::int32_t x, std::int32_t y, bool focused, bool caret_on);

}  // namespace client::menus
