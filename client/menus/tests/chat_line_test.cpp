/*
 * Tests the chat input line: which characters it accepts, what it submits, and how its history,
 * cursor and view move. The tests drive a ChatLineEditor through free functions and read its
 * fields back. Submitting stores a line in the editor's history, which outlives reopening the
 * line, so later steps depend on earlier submits. The page keys act on the separate ChatLog passed
 * beside the editor.
 */
#include "client/menus/chat_line.hpp"

#include "client/gui/tests/fixture_menu_font.hpp"

#include <gtest/gtest.h>

#include <string>

namespace client::menus {
namespace {

using namespace std::chrono_literals;

TEST(ChatLine, TheOpeningKeysCharacterIsDroppedAndWordsAreJoined) {
    ChatLineEditor e;
    const MenuClock::time_point pressed{1s};
    std::optional<MenuClock::time_point> opening = pressed;
    chat_line_open(e, "", pressed);
    // A character 2 ms after the press counts as the opening key's own: it is dropped and the
    // pending time cleared, so the text 1 ms later goes in.
    EXPECT_FALSE(chat_paste_text(e, opening, "t", pressed + 2ms));
    EXPECT_FALSE(opening.has_value());
    EXPECT_TRUE(chat_paste_text(e, opening, "a  b", pressed + 3ms));  // the key is long gone
    EXPECT_EQ(chat_line_submit(e), "a b");

    opening = pressed;
    chat_line_open(e, "", pressed);
    EXPECT_TRUE(chat_paste_text(e, opening, "x", pressed + 15ms));
    opening = pressed;
    EXPECT_FALSE(chat_paste_text(e, opening, "y", pressed - 1ms));  // the clock went back
    EXPECT_EQ(chat_line_utf8(e), "x");

    chat_line_open(e, "  a   b \u3000", pressed);
    // The ideographic space U+3000 is trimmed like an ordinary one.
    EXPECT_EQ(chat_line_submit(e), "a b");
    ASSERT_EQ(e.history.size(), 1u);  // the same line twice in a row is kept once
    chat_line_open(e, " \t ", pressed);
    EXPECT_EQ(chat_line_submit(e), std::nullopt);
    EXPECT_EQ(e.history.size(), 1u);

    for (int i = 0; i < 100; ++i) {
        chat_line_open(e, std::to_string(i), pressed);
        chat_line_submit(e);
    }
    // With the earlier "a b" this makes 101 lines, so the oldest was dropped; the front is the
    // oldest one kept.
    EXPECT_EQ(e.history.size(), 100u);
    EXPECT_EQ(e.history.front(), "0");
}

TEST(ChatLine, InsertLimitsInUtf16AndTheHistoryWalk) {
    ChatLineEditor e;
    EXPECT_TRUE(chat_line_insert(e, "a\x01\x7F\u00A7b"));
    EXPECT_EQ(chat_line_utf8(e), "ab");
    e = {};
    chat_line_insert(e, std::string(255, 'x'));
    EXPECT_FALSE(chat_line_insert(e, "\U0001F600"));  // needs two units, one is left
    // Just the y fits in the last unit, and a partly inserted text still returns true.
    EXPECT_TRUE(chat_line_insert(e, "yz"));
    EXPECT_EQ(e.text.size(), 256u);
    EXPECT_EQ(e.text.back(), U'y');

    e = {};
    chat_line_open(e, "eski", {});
    chat_line_submit(e);
    chat_line_open(e, "yeni", {});
    chat_line_submit(e);
    chat_line_open(e, "yazılan", {});
    ChatLog log;
    EXPECT_TRUE(chat_line_key(e, log, ChatLineKey::Up));
    EXPECT_EQ(chat_line_utf8(e), "yeni");
    EXPECT_TRUE(chat_line_key(e, log, ChatLineKey::Up));
    EXPECT_FALSE(chat_line_key(e, log, ChatLineKey::Up));
    EXPECT_EQ(chat_line_utf8(e), "eski");
    chat_line_key(e, log, ChatLineKey::Down);
    chat_line_key(e, log, ChatLineKey::Down);
    EXPECT_EQ(chat_line_utf8(e), "yazılan");
    // The cursor counts code points: the dotless i is two bytes in UTF-8 but one step here.
    EXPECT_EQ(e.cursor, 7u);
    EXPECT_FALSE(chat_line_key(e, log, ChatLineKey::Down));

    EXPECT_TRUE(chat_line_key(e, log, ChatLineKey::Backspace));
    chat_line_key(e, log, ChatLineKey::Home);
    EXPECT_TRUE(chat_line_key(e, log, ChatLineKey::Delete));
    EXPECT_FALSE(chat_line_key(e, log, ChatLineKey::Left));
    EXPECT_EQ(chat_line_utf8(e), "azıla");
}

TEST(ChatLine, TheViewFollowsTheCursorAndPagesScrollTheLog) {
    gui::testing::FixtureMenuFont font{gui::MenuGlyph{0, 0, 0, 0, 5, 8, 0, 6}};
    ChatLineEditor e;
    chat_line_insert(e, std::string(100, 'x'));  // 600 pixels in a 100-pixel view
    chat_line_fit_view(e, font.font, 104);
    // 16 glyphs take 96 pixels; a 17th would need 102.
    EXPECT_EQ(e.first_visible, 84u);  // the last 16 glyphs and the cursor after them
    e.cursor = 10;
    chat_line_fit_view(e, font.font, 104);
    EXPECT_EQ(e.first_visible, 10u);

    ChatLog log;
    for (int i = 0; i < 50; ++i) log.lines.push_back({"l", 0});
    EXPECT_TRUE(chat_line_key(e, log, ChatLineKey::PageUp));
    EXPECT_EQ(log.scroll, 19u);
    chat_line_key(e, log, ChatLineKey::PageUp);
    // Two pages of 19 would give 38, cut to 30: 50 lines less the 20 rows shown.
    EXPECT_EQ(log.scroll, 30u);
    log.new_below = true;
    chat_line_key(e, log, ChatLineKey::PageDown);
    chat_line_key(e, log, ChatLineKey::PageDown);
    EXPECT_EQ(log.scroll, 0u);
    EXPECT_FALSE(log.new_below);
}

}  // namespace
}  // namespace client::menus
