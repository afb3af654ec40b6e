// The menus' text: glyph lookup, colours and shadows of the rectangles,
// widths, and line breaking at byte offsets.

#include "client/gui/menu_text.hpp"
#include "client/gui/tests/fixture_menu_font.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace client::gui {
namespace {

// Letters advance 6, the space 4 and draws nothing; "h" advances 2.5; a
// glyph of advance 0.2 at U+0001; U+1F600 through the high map.
MenuFont fixture_font() {
    testing::FixtureMenuFont fixture({0, 0, 5, 8, 5, 8, 0, 6});
    MenuFont& font = fixture.font;
    for (char32_t c = U'a'; c <= U'z'; ++c) fixture.add(c, {8, 0, 13, 8, 5, 8, 1, 6});
    fixture.add(U' ', {0, 0, 0, 0, 0, 0, 0, 4});
    font.glyphs[font.page_slots[0][U'h']].advance = 2.5f;
    fixture.add(1, {0, 0, 1, 1, 1, 1, 0, 0.2f});
    font.high_glyphs[0x1F600] = font.page_slots[0][U'a'];
    return font;
}

TEST(MenuText, GlyphsColoursAndShadows) {
    const MenuFont font = fixture_font();
    EXPECT_EQ(glyph_index(font, U'Q'), no_menu_glyph);
    EXPECT_EQ(glyph_index(font, 0x1F600), glyph_index(font, U'a'));
    EXPECT_EQ(glyph_index(font, 0x1F601), no_menu_glyph);
    EXPECT_EQ(menu_glyph(font, U'Q').advance, 6);  // the fallback

    std::vector<GuiRectInstance> out;
    MenuTextBatch batch{200, 100, &out, 2, std::nullopt};
    draw_menu_glyph(batch, font, U'a', 10, 10, 0x19FFFFFF, false);
    EXPECT_TRUE(out.empty());
    draw_menu_glyph(batch, font, U'a', 10, 10, 0x1AFFFFFF, false);
    EXPECT_EQ(out.size(), 1u);
    out.clear();
    draw_menu_text(batch, font, "a", 10, 10, 0xFF808080, true);
    ASSERT_EQ(out.size(), 2u);
    // The shadow first, a pixel right and down, at a quarter of the colour.
    EXPECT_EQ(std::vector<std::uint8_t>(out[0].colour, out[0].colour + 4),
              (std::vector<std::uint8_t>{0x20, 0x20, 0x20, 0xFF}));
    EXPECT_EQ(std::vector<std::uint8_t>(out[1].colour, out[1].colour + 4),
              (std::vector<std::uint8_t>{0x80, 0x80, 0x80, 0xFF}));
    EXPECT_FLOAT_EQ(out[0].rect[0], 2 * 11.0f / 200 - 1);
    EXPECT_FLOAT_EQ(out[1].rect[1], 1 - 2 * 11.0f / 100);  // y offset 1
    out.clear();
    // A space advances without drawing; missing glyphs draw the fallback.
    draw_menu_text(batch, font, "a Q", 0, 0, 0xFFFFFFFF, false);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_FLOAT_EQ(out[1].rect[0], 2 * 10.0f / 200 - 1);
    out.clear();
    // A scissor cuts the rectangle and its texels in proportion.
    batch.scissor = ScissorRect{0, 0, 12, 100};
    draw_menu_glyph(batch, font, U'a', 10, 10, 0xFFFFFFFF, false);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_FLOAT_EQ(out[0].uv[2], 10.0f);  // 2 of 5 pixels left: texels 8 .. 10
    draw_menu_glyph(batch, font, U'a', 20, 10, 0xFFFFFFFF, false);
    EXPECT_EQ(out.size(), 1u);
}

TEST(MenuText, Widths) {
    const MenuFont font = fixture_font();
    EXPECT_EQ(menu_str_width(font, ""), 0);
    EXPECT_EQ(menu_str_width(font, "hh\x01"), 6);  // 2.5 + 2.5 + 0.2 -> 5.2 -> 6
    EXPECT_EQ(menu_str_width(font, "\x01"), 1);
    EXPECT_EQ(menu_str_width(font, "Q"), 6);
    const std::vector<char32_t> head{U'a'}, tail{U'h'};
    const std::vector<std::vector<char32_t>> segments{{U' ', U'b'}};
    EXPECT_EQ(menu_chain_width(font, head, segments, tail), 19);
    EXPECT_EQ(menu_chain_width(font, std::nullopt, std::nullopt, std::nullopt), 0);
    EXPECT_EQ(menu_glyph_chars(font, "aQ b"), (std::vector<char32_t>{U'a', U' ', U'b'}));
}

std::vector<std::pair<std::string, bool>> wrapped(std::string_view text, std::int32_t width) {
    const MenuFont font = fixture_font();
    std::vector<std::pair<std::string, bool>> out;
    wrap_menu_text(font, text, width, [&](std::string_view line, bool continued) {
        out.emplace_back(line, continued);
    });
    return out;
}

TEST(MenuText, BreaksAtByteOffsets) {
    using Lines = std::vector<std::pair<std::string, bool>>;
    EXPECT_EQ(wrapped("", 100), (Lines{{"", false}}));
    // "abc " is 22 wide and "abc d" 28; at 30 the second word does not fit.
    EXPECT_EQ(wrapped("abc def", 30), (Lines{{"abc", false}, {"def", true}}));
    EXPECT_EQ(wrapped("abcdefgh", 20), (Lines{{"abc", false}, {"def", true}, {"gh", true}}));
    EXPECT_EQ(wrapped("ab\n", 100), (Lines{{"ab", false}, {"", false}}));
    EXPECT_EQ(wrapped("ab\ncd", 100), (Lines{{"ab", false}, {"cd", false}}));
    EXPECT_EQ(wrapped("abc ", 20), (Lines{{"abc", false}}));
    EXPECT_EQ(wrapped("a  h", 8), (Lines{{"a", false}, {" h", true}}));  // one space per break
    // A line that ends at a space at its very start is empty.
    EXPECT_EQ(wrapped("a  b", 8), (Lines{{"a", false}, {"", true}, {"b", true}}));
    EXPECT_EQ(wrapped("a  b", 10), (Lines{{"a ", false}, {"b", true}}));  // at the last space seen
    EXPECT_EQ(wrapped("a", 2), (Lines{{"a", false}}));  // wider than the width, still a line
    EXPECT_EQ(wrapped("\xC5\x9F\xC5\x9F\xC5\x9F", 13),
              (Lines{{"\xC5\x9F\xC5\x9F", false}, {"\xC5\x9F", true}}));
}

}  // namespace
}  // namespace client::gui
