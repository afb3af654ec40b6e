/*
 * Tests the chat log from text to rectangles: pushed text is stripped of formatting codes, split,
 * wrapped at 320 pixels and stored newest first, then drawn as rows that fade while the chat is
 * closed. The fixture shares one log, one font and one batch, and the batch appends to its
 * instance list. A test that draws twice must therefore clear that list between draws. Times are
 * plain numbers passed in by the tests, so no clock is involved.
 */
#include "client/menus/chat_log.hpp"

#include "client/gui/tests/fixture_menu_font.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace client::menus {
namespace {

// Every glyph 6 pixels wide, a space 4.
struct ChatFixture : ::testing::Test {
    gui::testing::FixtureMenuFont fixture{gui::MenuGlyph{0, 0, 0, 0, 5, 8, 0, 6}};
    std::vector<gui::GuiRectInstance> instances;
    gui::MenuTextBatch batch;
    ChatLog log;

    ChatFixture() {
        fixture.add(U' ', gui::MenuGlyph{0, 0, 0, 0, 0, 0, 0, 4});
        // One GUI pixel per unit of the instance rectangle, y pointing down.
        batch.surface_width = 2;
        // With a surface of 2 and a doubled scale of 2, pixel x lands at x - 1 and pixel y at 1 -
        // y, which is what rects() undoes.
        batch.surface_height = 2;
        batch.twice_scale = 2;
        batch.instances = &instances;
    }
    const gui::MenuFont& font() const { return fixture.font; }

    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const ChatLine& line : log.lines) out.push_back(line.text);
        return out;
    }

    struct Rect {
        std::int32_t x0, y0, x1, y1;
        std::uint32_t alpha, rgb;
    };
    // The solid rectangles drawn (glyphs have zero-size texels apart from
    // the fill patch, so they are told apart by their size here).
    std::vector<Rect> rects() const {
        // Draw order is kept, because the tests find backgrounds, marker bars and scrollbar pieces
        // by their position in the list.
        std::vector<Rect> out;
        for (const gui::GuiRectInstance& r : instances)
            out.push_back({static_cast<std::int32_t>(std::lround(r.rect[0] + 1)),
                           static_cast<std::int32_t>(std::lround(1 - r.rect[1])),
                           static_cast<std::int32_t>(std::lround(r.rect[2] + 1)),
                           static_cast<std::int32_t>(std::lround(1 - r.rect[3])), r.colour[3],
                           (std::uint32_t{r.colour[0]} << 16) | (std::uint32_t{r.colour[1]} << 8) |
                               std::uint32_t{r.colour[2]}});
        return out;
    }
};

TEST_F(ChatFixture, TextsEnterWithoutCodesWrappedNewestFirst) {
    EXPECT_EQ(strip_formatting_codes("\u00A7aHello \u00A7lworld"), "Hello world");
    // A section sign at the end has no code character after it and is dropped alone.
    EXPECT_EQ(strip_formatting_codes("end\u00A7"), "end");

    push_chat_text(log, font(), "\u00A7aHello \u00A7lworld", 1, false);
    // Text that strips to nothing still enters the log, as an empty line.
    push_chat_text(log, font(), "\u00A7", 2, false);
    EXPECT_EQ(texts(), (std::vector<std::string>{"", "Hello world"}));
    EXPECT_EQ(log.lines[0].time, 2u);

    log = {};
    push_chat_text(log, font(), "a\nb", 0, false);
    push_chat_text(log, font(), "a\n", 0, false);
    // Newest first, so each text's own lines read backwards: "a\n" gives "a" and then an empty
    // line, which ends up in front.
    EXPECT_EQ(texts(), (std::vector<std::string>{"", "a", "b", "a"}));

    // Words of 18 pixels with 4-pixel spaces: 14 words fill 304 pixels and
    // the 15th would pass 320, so the line breaks at the space before it.
    log = {};
    std::string words;
    for (int i = 0; i < 20; ++i) words += (i ? " " : "") + std::string("abc");
    push_chat_text(log, font(), words, 0, false);
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_EQ(log.lines[1].text.size(), 14u * 3 + 13);
    // A continuation line starts with one space. The space at the break is not kept as well, or
    // there would be two here.
    EXPECT_EQ(log.lines[0].text, " " + words.substr(14 * 4));

    // A 400-pixel word is cut before the glyph that passes 320.
    log = {};
    push_chat_text(log, font(), std::string(67, 'x'), 0, false);
    // 53 glyphs are 318 pixels and a 54th would make 324. The 14 left over get the leading space
    // although the cut was inside a word.
    EXPECT_EQ(texts(),
              (std::vector<std::string>{" " + std::string(14, 'x'), std::string(53, 'x')}));

    log = {};
    for (int i = 0; i < 150; ++i) push_chat_text(log, font(), std::to_string(i), 0, false);
    ASSERT_EQ(log.lines.size(), 100u);
    EXPECT_EQ(log.lines.front().text, "149");
    EXPECT_EQ(log.lines.back().text, "50");
}

TEST_F(ChatFixture, AScrolledOpenLogKeepsItsLinesInView) {
    for (int i = 0; i < 30; ++i) push_chat_text(log, font(), "l", 0, false);
    log.scroll = 5;
    push_chat_text(log, font(), "new", 0, true);
    // One new line moves the scroll up by one, so the rows on screen stay the same, and the flag
    // records that something arrived below.
    EXPECT_EQ(log.scroll, 6u);
    EXPECT_TRUE(log.new_below);

    log = {};
    for (int i = 0; i < 15; ++i) push_chat_text(log, font(), "l", 0, false);
    log.scroll = 5;
    push_chat_text(log, font(), "new", 0, true);
    // 16 lines fit in the 20 rows, so there is nothing to scroll: the offset falls back to 0 and
    // the flag stays clear.
    EXPECT_EQ(log.scroll, 0u);
    EXPECT_FALSE(log.new_below);

    log = {};
    for (int i = 0; i < 30; ++i) push_chat_text(log, font(), "l", 0, false);
    push_chat_text(log, font(), "new", 0, true);  // not scrolled: stays at the bottom
    EXPECT_EQ(log.scroll, 0u);
    EXPECT_FALSE(log.new_below);
}

TEST_F(ChatFixture, ClosedLogFadesWithAge) {
    struct Case {
        std::uint64_t age;
        float opacity;
        std::uint32_t background, text;  // alphas; 0 = not drawn
    };
    // Lines are at full strength up to age 180; at 190 a quarter is left, 255 becoming 63 and 127
    // becoming 31. Opacity scales the text but not the background, which is 31 in both rows for
    // 190. At 199 the alphas have already reached 0.
    const std::vector<Case> cases{
        {0, 1.0f, 127, 255}, {180, 1.0f, 127, 255}, {190, 1.0f, 31, 63},
        {190, 0.5f, 31, 31}, {199, 1.0f, 0, 0},     {200, 1.0f, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "age " << c.age << " opacity " << c.opacity);
        log = {};
        instances.clear();
        push_chat_text(log, font(), "hi", 1000, false);
        draw_chat_log(batch, font(), 240, log, 1000 + c.age, false, c.opacity);
        const auto drawn = rects();
        // A fully faded line must add no rectangles at all, not transparent ones.
        if (c.background == 0 && c.text == 0) {
            EXPECT_TRUE(drawn.empty());
            continue;
        }
        ASSERT_FALSE(drawn.empty());
        // The background row first, then the glyphs, then the marker bar.
        EXPECT_EQ(drawn.front().x0, 0);
        EXPECT_EQ(drawn.front().x1, 332);
        // The newest row is 9 pixels high and ends 40 pixels above the bottom of the GUI.
        EXPECT_EQ(drawn.front().y0, 240 - 49);
        EXPECT_EQ(drawn.front().y1, 240 - 40);
        EXPECT_EQ(drawn.front().alpha, c.background);
        EXPECT_EQ(drawn.back().x1, 2);
        EXPECT_EQ(drawn.back().rgb, 0xD0D0D0u);
        EXPECT_EQ(drawn.back().alpha, c.text);
    }
    EXPECT_DOUBLE_EQ(chat_fade_factor(10, 5), 1.0);  // a time ahead counts as age 0
}

TEST_F(ChatFixture, OpenLogRowsOpacityAndScrollbar) {
    for (int i = 0; i < 40; ++i)
        push_chat_text(log, font(), "", 0, false);  // empty lines draw no glyphs
    // The lines are 5000 old, far past the fade, yet an open log draws them at full strength.
    draw_chat_log(batch, font(), 240, log, 5000, true, 0.5f);
    const auto drawn = rects();
    // 20 backgrounds, 20 marker bars, two scrollbar pieces.
    ASSERT_EQ(drawn.size(), 42u);
    EXPECT_EQ(drawn[0].y0, 240 - 49 - 9 * 19);  // top row first
    EXPECT_EQ(drawn[0].y0, 20);
    EXPECT_EQ(drawn[19].y1, 200);
    EXPECT_EQ(drawn[0].alpha, 127u);
    EXPECT_EQ(drawn[20].alpha, 127u);  // floor(0.5 * 255)
    EXPECT_EQ(drawn[40].x0, 328);
    // The bar covers 90 of the 180 pixels, as 20 of the 40 lines are in view, and sits at the
    // bottom because the scroll is 0.
    EXPECT_EQ(drawn[40].y0, 110);
    EXPECT_EQ(drawn[40].y1, 200);
    EXPECT_EQ(drawn[40].alpha, 96u);
    EXPECT_EQ(drawn[40].rgb, 0x3333AAu);
    EXPECT_EQ(drawn[41].x0, 329);
    EXPECT_EQ(drawn[41].rgb, 0xCCCCCCu);

    instances.clear();
    log.scroll = 40;  // everything scrolled away
    draw_chat_log(batch, font(), 240, log, 5000, true, 1.0f);
    EXPECT_TRUE(instances.empty());
}

TEST_F(ChatFixture, FadeDeadlines) {
    EXPECT_EQ(chat_fade_deadline(log, 0), std::nullopt);
    push_chat_text(log, font(), "a", 100, false);
    // Age 180 is the last one at full strength, so the first change comes at 100 + 181.
    EXPECT_EQ(chat_fade_deadline(log, 110), 281u);
    // Once fading, the line changes with each step of time, so the deadline is the next one.
    EXPECT_EQ(chat_fade_deadline(log, 290), 291u);
    EXPECT_EQ(chat_fade_deadline(log, 300), std::nullopt);
    // Only the newest ten lines count.
    for (int i = 0; i < 10; ++i) push_chat_text(log, font(), "b", 0, false);
    // The line from time 100 would be only 150 old and still give 281, but it is now the eleventh.
    // The ten that count are 250 old and gone.
    EXPECT_EQ(chat_fade_deadline(log, 250), std::nullopt);
}

}  // namespace
}  // namespace client::menus
