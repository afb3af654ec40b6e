/*
 * Edits, scrolls and draws one line of text kept as code points. Commands, typing and clicks end
 * up in text_field_insert, text_field_delete_to or text_field_move_caret, which change the text or
 * the caret and anchor and then call scroll_to to pick the first code point shown. The caret and
 * anchor bound the selection, and there is none when they are equal. Positions are clamped to the
 * text length before they index it. Widths come from the font at each call, so nothing measured is
 * stored in the field.
 */
#include "client/menus/text_field.hpp"

#include "client/fonts/font_store.hpp"
#include "client/gui/text_measure.hpp"

#include "platform/base/text.hpp"

#include <algorithm>

namespace client::menus {

namespace {

// A code point above 0xFFFF needs a surrogate pair in UTF-16 and so uses two units of the limit:
// "a" followed by U+1F600 counts as 3.
std::size_t units(char32_t cp) {
    return cp > 0xFFFF ? 2 : 1;
}

// The first range ends at 0x1F, so the space, 0x20, passes; it is also the character that
// separates words.
bool filtered(char32_t cp) {
    return cp <= 0x1F || cp == 0x7F || cp == 0xA7;
}

// The leading code points that fit the budget; stops at the first that
// does not, even when a later one would.
std::vector<char32_t> within(std::span<const char32_t> chars, std::size_t budget) {
    std::vector<char32_t> out;
    for (char32_t cp : chars) {
        // Leaving the loop before subtracting keeps the unsigned budget from wrapping. With a
        // budget of 2, "a", U+1F600, "b" gives just "a": one unit is left, the second needs two,
        // and "b" is not tried.
        if (units(cp) > budget) break;
        budget -= units(cp);
        out.push_back(cp);
    }
    return out;
}

// Takes off 4 pixels at each side, the same inset at which draw_text_field starts the text. The
// two must agree, or clicks and scrolling would not match what is drawn.
std::int32_t inner_width(const TextField& f) {
    return f.width - 8;
}

// s must not exceed the text length, as subspan does not check it; callers clamp the scroll first.
// The span points into f.chars, so it must not be used after the text changes.
std::span<const char32_t> from(const TextField& f, std::size_t s) {
    return std::span<const char32_t>(f.chars).subspan(s);
}

// Moves the view as little as needed to show pos. If 10 of 20 characters fit and the view starts
// at 0, pos 15 moves it to 15 - 10 = 5. From 5, pos 8 leaves it at 5 and pos 3 moves it to 3.
void scroll_to(TextField& f, FontContext font, std::size_t pos) {
    const std::size_t length = f.chars.size();
    const std::size_t s = std::min(f.scroll, length);
    f.scroll = s;
    const std::size_t visible = gui::chars_fitting_width(font, from(f, s), inner_width(f));
    std::size_t back = s;
    // A caret right at the view's start would have nothing shown to its left, so the view goes
    // back by as many characters as fit at the end of the text. With start and pos at 20 and a
    // tail of 10 it goes to 10; with both at 5 it goes to 0.
    if (pos == s) {
        const std::size_t tail = gui::chars_fitting_width_from_end(font, f.chars, inner_width(f));
        back = pos > tail ? pos - tail : 0;
    }
    // pos - visible cannot wrap, because this branch needs pos to be greater than s + visible.
    const std::size_t next = s + visible < pos ? pos - visible : std::min(pos, back);
    f.scroll = std::min(next, length);
}

// Skips the rest of the current word and then the spaces after it, so it lands on the next word's
// start. In "ab  cd", 0 gives 4 and 4 gives 6, the end.
std::size_t forward_word(std::span<const char32_t> chars, std::size_t pos) {
    const std::size_t n = chars.size();
    if (pos > n) return n;
    std::size_t i = pos;
    while (i < n && chars[i] != U' ') ++i;
    while (i < n && chars[i] == U' ') ++i;
    return i;
}

// Skips spaces first and the word second, the reverse of forward_word, so it lands on a word's
// start. In "ab  cd", 6 gives 4 and 4 gives 0.
std::size_t backward_word(std::span<const char32_t> chars, std::size_t pos) {
    std::size_t i = std::min(pos, chars.size());
    while (i > 0 && chars[i - 1] == U' ') --i;
    while (i > 0 && chars[i - 1] != U' ') --i;
    return i;
}

std::string utf8(std::span<const char32_t> chars) {
    std::string out;
    for (char32_t cp : chars) platform::text::append_utf8(out, cp);
    return out;
}

// Caret and anchor may stand in either order; the smaller is the start. Clamping both ends keeps a
// <= b, and equal ends give an empty string.
std::string selected_text(const TextField& f) {
    const std::size_t a = std::min({f.caret, f.anchor, f.chars.size()});
    const std::size_t b = std::min(std::max(f.caret, f.anchor), f.chars.size());
    return utf8(std::span<const char32_t>(f.chars).subspan(a, b - a));
}

std::int32_t chars_width(FontContext font, std::span<const char32_t> chars) {
    return gui::styled_width(font, gui::spans_from_chars(chars));
}

}  // namespace

std::size_t utf16_length(std::span<const char32_t> chars) {
    std::size_t n = 0;
    for (char32_t cp : chars) n += units(cp);
    return n;
}

std::string text_field_utf8(const TextField& field) {
    return utf8(field.chars);
}

void text_field_set_text(TextField& f, FontContext font, std::string_view text) {
    f.chars = within(fonts::code_points_of(text), f.max_len);
    // Moving the caret also collapses the selection and fixes the scroll. A scroll left beyond a
    // shorter new text is clamped to its length, which is where the caret is, so scroll_to then
    // goes back to show the tail.
    text_field_move_caret(f, font, f.chars.size(), false);
    f.anchor = std::min(f.caret, f.chars.size());
    scroll_to(f, font, f.anchor);
}

void truncate_utf16_len(TextField& f, std::size_t max_len) {
    // The new limit is kept even when the text already fits, since later inserts read it.
    f.max_len = max_len;
    if (f.chars.empty() || utf16_length(f.chars) <= max_len) return;
    f.chars = within(f.chars, max_len);
    // Positions past the cut would break the field's invariants.
    f.caret = std::min(f.caret, f.chars.size());
    f.anchor = std::min(f.anchor, f.chars.size());
    // No font is passed in, so the scroll can only be clamped here, not worked out again from
    // widths.
    f.scroll = std::min(f.scroll, f.chars.size());
}

void text_field_insert(TextField& f, FontContext font, std::string_view text) {
    const std::size_t length = f.chars.size();
    const std::size_t start = std::min({f.caret, f.anchor, length});
    const std::size_t end = std::min(std::max(f.caret, f.anchor), length);
    const std::size_t selected =
        utf16_length(std::span<const char32_t>(f.chars).subspan(start, end - start));
    const std::size_t total = utf16_length(f.chars);
    // Compares sums because total - selected - max_len could wrap in unsigned arithmetic. A full
    // field of 32 with 5 units selected goes on with a budget of 5; with nothing selected it stops
    // here.
    if (total >= f.max_len + selected) return;
    const std::size_t budget = f.max_len + selected - total;
    std::vector<char32_t> typed = fonts::code_points_of(text);
    // Filtering comes before the budget is spent, so dropped characters do not use up room.
    std::erase_if(typed, filtered);
    const std::vector<char32_t> taken = within(typed, budget);
    // The selection goes even when nothing was taken. Cut and text_field_delete_to rely on this:
    // they pass an empty text to delete the selection.
    f.chars.erase(f.chars.begin() + static_cast<std::ptrdiff_t>(start),
                  f.chars.begin() + static_cast<std::ptrdiff_t>(end));
    f.chars.insert(f.chars.begin() + static_cast<std::ptrdiff_t>(start), taken.begin(),
                   taken.end());
    f.caret = std::min(start + taken.size(), f.chars.size());
    scroll_to(f, font, f.caret);
    f.anchor = f.caret;
    scroll_to(f, font, f.anchor);
}

bool text_field_type_chars(TextField& f, FontContext font, std::string_view text) {
    bool handed = false;
    // Each code point is its own insert: the first replaces the selection and the others follow
    // it. One that is too big does not stop the next: with one unit left, U+1F600 is refused but a
    // following "a" goes in, while a single text_field_insert of both would add nothing.
    for (char32_t cp : fonts::code_points_of(text)) {
        if (filtered(cp)) continue;
        std::string one;
        platform::text::append_utf8(one, cp);
        text_field_insert(f, font, one);
        handed = true;
    }
    return handed;
}

// A pos past the end means the end. With keep_anchor the anchor stays, so the selection grows or
// shrinks to the new caret; without it the selection is dropped.
void text_field_move_caret(TextField& f, FontContext font, std::size_t pos, bool keep_anchor) {
    f.caret = std::min(pos, f.chars.size());
    scroll_to(f, font, f.caret);
    if (!keep_anchor) {
        f.anchor = f.caret;
        scroll_to(f, font, f.anchor);
    }
    // A kept anchor past a shortened text would break the invariants.
    f.anchor = std::min(f.anchor, f.chars.size());
}

void text_field_delete_to(TextField& f, FontContext font, std::size_t pos) {
    if (f.chars.empty()) return;
    // A selection takes precedence: it alone is deleted and pos is ignored.
    if (f.caret != f.anchor) {
        text_field_insert(f, font, {});
        return;
    }
    pos = std::min(pos, f.chars.size());
    if (pos == f.caret) return;
    // pos may lie on either side of the caret. With the caret at 5, pos 3 removes characters 3 and
    // 4, and pos 6 removes character 5; the caret ends at the lower position, 3 or 5.
    const std::size_t lo = std::min(pos, f.caret),
                      hi = std::min(std::max(pos, f.caret), f.chars.size());
    f.chars.erase(f.chars.begin() + static_cast<std::ptrdiff_t>(lo),
                  f.chars.begin() + static_cast<std::ptrdiff_t>(hi));
    f.caret = lo;
    scroll_to(f, font, f.caret);
    // Brings the anchor to the caret as well; left at its old position it would make a selection
    // out of the text after the deletion.
    text_field_move_caret(f, font, lo, false);
}

// Only the sign of direction counts, and zero returns pos as it is, without clamping.
std::size_t text_field_word_boundary(std::span<const char32_t> chars, int direction,
                                     std::size_t pos) {
    if (direction > 0) return forward_word(chars, pos);
    if (direction < 0) return pos == 0 ? 0 : backward_word(chars, pos);
    return pos;
}

// by_word matters just for Backspace, Delete, Left and Right, and keep_anchor just for Left,
// Right, Home and End. An empty optional means the command yields no text, whereas Copy and Cut
// with no selection yield an empty string.
std::optional<std::string> text_field_command(TextField& f, FontContext font,
                                              TextFieldCommand command, bool keep_anchor,
                                              bool by_word) {
    const std::size_t length = f.chars.size();
    const std::size_t caret = std::min(f.caret, length);
    switch (command) {
        case TextFieldCommand::Backspace:
            if (by_word)
                text_field_delete_to(f, font, backward_word(f.chars, caret));
            else
                text_field_delete_to(f, font, caret == 0 ? 0 : caret - 1);
            return std::nullopt;
        case TextFieldCommand::Delete:
            if (by_word)
                text_field_delete_to(f, font, forward_word(f.chars, caret));
            else
                text_field_delete_to(f, font, std::min(caret + 1, length));
            return std::nullopt;
        case TextFieldCommand::Left:
            text_field_move_caret(
                f, font, by_word ? backward_word(f.chars, caret) : (caret == 0 ? 0 : caret - 1),
                keep_anchor);
            return std::nullopt;
        case TextFieldCommand::Right:
            text_field_move_caret(
                f, font, by_word ? forward_word(f.chars, caret) : std::min(caret + 1, length),
                keep_anchor);
            return std::nullopt;
        case TextFieldCommand::Home:
            text_field_move_caret(f, font, 0, keep_anchor);
            return std::nullopt;
        case TextFieldCommand::End:
            text_field_move_caret(f, font, length, keep_anchor);
            return std::nullopt;
        case TextFieldCommand::SelectAll:
            text_field_move_caret(f, font, length, false);
            // Set by hand, since text_field_move_caret has just put the anchor at the end. The
            // scroll is reset afterwards too, so a long text shows its beginning although the
            // caret is at its end.
            f.anchor = 0;
            f.scroll = 0;
            return std::nullopt;
        case TextFieldCommand::Copy:
            return selected_text(f);
        case TextFieldCommand::Cut: {
            // The text must be copied before the insert below erases it.
            std::string cut = selected_text(f);
            text_field_insert(f, font, {});
            return cut;
        }
    }
    return std::nullopt;
}

void text_field_click(TextField& f, FontContext font, std::int32_t left_x, std::int32_t mouse_x,
                      bool select_word, bool keep_anchor) {
    const std::size_t s = std::min(f.scroll, f.chars.size());
    // Text starts 4 pixels inside the field. The sum is done in 64 bits so that extreme
    // coordinates cannot overflow: a left edge of 100 and a mouse at 130 give 26 pixels of text.
    const std::int64_t into = std::int64_t{mouse_x} - left_x - 4;
    const auto room = static_cast<std::int32_t>(std::clamp<std::int64_t>(
        std::min<std::int64_t>(into, inner_width(f)), INT32_MIN, INT32_MAX));
    const std::size_t idx = s + gui::chars_fitting_width(font, from(f, s), room);
    if (!select_word) {
        text_field_move_caret(f, font, idx, keep_anchor);
        return;
    }
    // The end runs to the next word's start, so the spaces after the word are selected too: in
    // "foo bar", index 1 gives 0 to 4.
    const std::size_t start = idx == 0 ? 0 : backward_word(f.chars, idx);
    const std::size_t end = forward_word(f.chars, idx);
    text_field_move_caret(f, font, start, false);
    // Sets the caret directly so that the anchor stays at the word's start.
    f.caret = std::min(end, f.chars.size());
    scroll_to(f, font, f.caret);
}

void draw_text_field(const TextField& f, gui::GuiDrawList& list, FontContext font, std::int32_t x,
                     std::int32_t y, bool focused, bool caret_on) {
    list.sprite(gui::GuiPipeline::Textured,
                focused ? "widget/text_field_highlighted" : "widget/text_field", x, y, f.width,
                f.height, 0xFFFFFFFFu);
    const std::size_t length = f.chars.size();
    const std::size_t s = std::min(f.scroll, length);
    const auto visible =
        static_cast<std::int64_t>(gui::chars_fitting_width(font, from(f, s), f.width - 8));
    // Signed, because the caret can be left of the first shown character and the difference is
    // then negative.
    const std::int64_t rel = static_cast<std::int64_t>(f.caret) - static_cast<std::int64_t>(s);
    const std::int64_t anchor_rel =
        static_cast<std::int64_t>(f.anchor) - static_cast<std::int64_t>(s);
    // rel == visible still counts as in view: the caret then stands just after the last shown
    // character.
    const bool caret_in_view = rel >= 0 && rel <= visible;
    const std::int64_t sel = std::clamp<std::int64_t>(anchor_rel, 0, visible);
    const std::int32_t text_x = x + 4;
    const std::int32_t text_y = y + (f.height - 8) / 2;
    std::int32_t caret_x = text_x;
    // Offsets count from the scroll position and are not checked, so callers pass values between 0
    // and visible.
    auto slice = [&](std::int64_t offset, std::int64_t count) {
        return from(f, s).subspan(static_cast<std::size_t>(offset),
                                  static_cast<std::size_t>(count));
    };
    if (visible > 0) {
        const auto head = gui::spans_from_chars(slice(0, caret_in_view ? rel : visible));
        list.text(head, text_x, text_y, 0xFFE0E0E0u, true);
        caret_x = x + gui::styled_width(font, head) + 5;
    }
    // A thin bar marks a caret inside the text or a full field; an underscore marks the end, where
    // more can be typed.
    const bool bar = f.caret < length || utf16_length(f.chars) >= f.max_len;
    if (caret_in_view) {
        // With x at 0 and 30 pixels of text before the caret, caret_x is 35 and the bar moves it
        // to 34, exactly where the rest of the text must go on (4 + 30).
        if (bar) --caret_x;
        if (visible > 0 && rel < visible)
            list.text(gui::spans_from_chars(slice(rel, visible - rel)), caret_x, text_y,
                      0xFFE0E0E0u, true);
    } else {
        // A caret out of view still bounds the highlight, so it is placed at the left or right
        // edge; the clamps below keep the highlight within the field.
        caret_x = text_x + (rel > 0 ? f.width : 0);
    }
    if (rel != sel) {
        const std::int32_t w2 = chars_width(font, slice(0, sel));
        const std::int32_t a = std::min(caret_x, x + f.width);
        const std::int32_t b = std::min(x + w2 + 3, x + f.width);
        list.quad(gui::GuiPipeline::Invert, std::min(a, b), text_y - 1, std::max(a, b), text_y + 10,
                  0xFFFFFFFFu, 0xFFFFFFFFu);
        list.quad(gui::GuiPipeline::TextHighlight, std::min(a, b), text_y - 1, std::max(a, b),
                  text_y + 10, 0xFF0000FFu, 0xFF0000FFu);
    }
    if (focused && caret_on && caret_in_view) {
        if (bar)
            list.quad(gui::GuiPipeline::Plain, caret_x, text_y - 1, caret_x + 1, text_y + 10,
                      0xFFE0E0E0u, 0xFFE0E0E0u);
        else
            list.plain_text("_", caret_x, text_y, 0xFFE0E0E0u, true);
    }
}

}  // namespace client::menus
