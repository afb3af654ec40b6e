#include "client/menus/text_field.hpp"

#include "client/gui/tests/fixture_fonts.hpp"

#include <gtest/gtest.h>

#include <string>

namespace client::menus {
namespace {

using Cmd = TextFieldCommand;

// Every glyph 6 pixels wide and a space 4, in a box with 60 pixels inside.
struct FieldFixture : ::testing::Test {
    gui::testing::FixtureFonts fonts;
    std::uint32_t random = 0;
    FontContext font{&fonts, &random};

    TextField field(std::string_view text, std::size_t max_len = 32) {
        TextField f;
        f.width = 68;
        f.height = 20;
        truncate_utf16_len(f, max_len);
        text_field_set_text(f, font, text);
        return f;
    }
    std::string text(const TextField& f) { return text_field_utf8(f); }
};

TEST_F(FieldFixture, TheLimitCountsUtf16AndFilteredCharactersStayOut) {
    TextField full = field("abcd", 4);
    full.caret = full.anchor = 2;
    const TextField before = full;
    text_field_insert(full, font, "x");
    EXPECT_TRUE(text_field_type_chars(full, font, "y"));  // handed on, not let in
    EXPECT_EQ(full, before);

    TextField one_left = field("ab", 3);
    text_field_insert(one_left, font, "\U0001F600c");  // the first does not fit: nothing after it
    EXPECT_EQ(text(one_left), "ab");

    text_field_command(full, font, Cmd::SelectAll, false, false);
    EXPECT_EQ(full.caret, 4u);
    EXPECT_EQ(full.anchor, 0u);
    EXPECT_TRUE(text_field_type_chars(full, font, "z"));
    EXPECT_EQ(text(full), "z");

    TextField f = field("");
    EXPECT_FALSE(text_field_type_chars(f, font, "\u00A7\x7F\x01\n"));
    EXPECT_TRUE(f.chars.empty());
    f = field(
        "a\u00A7\x01"
        "b");  // setting the text keeps them
    EXPECT_EQ(f.chars.size(), 4u);
    EXPECT_EQ(field("\U0001F600\U0001F600x", 3).chars.size(), 1u);
}

TEST_F(FieldFixture, WordsSelectionsAndTheView) {
    TextField f = field("ab  cd ef");
    text_field_command(f, font, Cmd::Left, false, true);
    EXPECT_EQ(f.caret, 7u);  // from the end into "ef"'s start
    text_field_command(f, font, Cmd::Left, false, true);
    EXPECT_EQ(f.caret, 4u);  // across the space to "cd"
    text_field_command(f, font, Cmd::Left, false, true);
    EXPECT_EQ(f.caret, 0u);
    const TextField at_start = f;
    text_field_command(f, font, Cmd::Backspace, false, true);
    EXPECT_EQ(f, at_start);
    text_field_command(f, font, Cmd::End, false, false);
    const TextField at_end = f;
    text_field_command(f, font, Cmd::Delete, false, true);
    EXPECT_EQ(f, at_end);

    // Shift+Left twice selects "ef"'s last two... then Backspace deletes
    // exactly the selection.
    text_field_command(f, font, Cmd::Left, true, false);
    text_field_command(f, font, Cmd::Left, true, false);
    EXPECT_EQ(text_field_command(f, font, Cmd::Copy, false, false), "ef");
    text_field_command(f, font, Cmd::Backspace, false, false);
    EXPECT_EQ(text(f), "ab  cd ");
    EXPECT_EQ(f.caret, 7u);
    EXPECT_EQ(f.anchor, 7u);
    f.anchor = 0;
    EXPECT_EQ(text_field_command(f, font, Cmd::Cut, false, false), "ab  cd ");
    EXPECT_TRUE(f.chars.empty());

    EXPECT_EQ(text_field_word_boundary(std::vector<char32_t>{U'a', U' ', U'b'}, +1, 9), 3u);
    EXPECT_EQ(text_field_word_boundary(std::vector<char32_t>{U'a'}, 0, 1), 1u);

    // 20 glyphs in a 60-pixel view: 10 show.
    TextField wide = field(std::string(20, 'x'));
    EXPECT_EQ(wide.scroll, 10u);
    text_field_command(wide, font, Cmd::SelectAll, false, false);
    EXPECT_EQ(wide.scroll, 0u);
    EXPECT_EQ(wide.caret, 20u);
    // The caret moved onto the view's start scrolls back by what fits from
    // the end of the whole text.
    wide.scroll = 5;
    text_field_move_caret(wide, font, 5, false);
    EXPECT_EQ(wide.scroll, 0u);
    wide.scroll = 15;
    text_field_move_caret(wide, font, 15, false);
    EXPECT_EQ(wide.scroll, 5u);

    // A click left of the text lands at the view's start; a double click in
    // the first of two words selects it and the space after it.
    text_field_click(wide, font, 100, 50, false, false);
    EXPECT_EQ(wide.caret, 5u);
    TextField two = field("ab cd");
    text_field_click(two, font, 0, 4 + 7, true, false);
    EXPECT_EQ(two.anchor, 0u);
    EXPECT_EQ(two.caret, 3u);
    text_field_click(two, font, 0, 4 + 13, false, true);  // Shift keeps the anchor
    EXPECT_EQ(two.caret, 2u);
    EXPECT_EQ(two.anchor, 0u);
}

struct Drawn {
    std::vector<std::pair<gui::GuiPipeline, gui::PixelRect>> quads;
    std::vector<gui::PixelRect> texts;
};

Drawn draw(const TextField& f, FontContext font, gui::testing::FixtureFonts& fonts, bool focused,
           bool caret_on) {
    gui::DrawListState store;
    gui::GuiDrawList list(store, {&fonts, font.random}, nullptr, 400, 300);
    draw_text_field(f, list, font, 10, 20, focused, caret_on);
    Drawn out;
    for (const gui::DrawLayer& layer : store.layers) {
        for (const gui::DrawItem& item : layer.items)
            if (item.bounds) out.quads.push_back({item.pipeline, *item.bounds});
        for (const gui::TextRecord& t : layer.texts)
            if (t.bounds) out.texts.push_back(*t.bounds);
    }
    return out;
}

TEST_F(FieldFixture, TheCaretIsAnUnderscoreWhileThereIsRoomElseABar) {
    const Drawn room = draw(field(""), font, fonts, true, true);
    ASSERT_EQ(room.texts.size(), 1u);
    EXPECT_EQ(room.texts[0].x, 14);  // "_" at x + 4
    EXPECT_EQ(room.texts[0].y, 26);  // y + (20 - 8) / 2
    EXPECT_TRUE(room.quads.empty());

    const Drawn full = draw(field("", 0), font, fonts, true, true);
    EXPECT_TRUE(full.texts.empty());
    ASSERT_EQ(full.quads.size(), 1u);
    EXPECT_EQ(full.quads[0].first, gui::GuiPipeline::Plain);
    EXPECT_EQ(full.quads[0].second, (gui::PixelRect{13, 25, 1, 11}));

    EXPECT_TRUE(draw(field(""), font, fonts, true, false).texts.empty());  // blinked off

    TextField selected = field("abc");
    selected.anchor = 0;
    const Drawn sel = draw(selected, font, fonts, false, true);
    ASSERT_EQ(sel.quads.size(), 2u);
    EXPECT_EQ(sel.quads[0].first, gui::GuiPipeline::Invert);
    EXPECT_EQ(sel.quads[1].first, gui::GuiPipeline::TextHighlight);
    // From x + 3 to the caret after 18 pixels of text.
    EXPECT_EQ(sel.quads[0].second, (gui::PixelRect{13, 25, 20, 11}));
}

}  // namespace
}  // namespace client::menus
