// The menus' labels: an option label centred or gliding inside its row
// under the row's clip, and the two columns of lines on grey boxes.

#include "client/gui/menu_labels.hpp"
#include "client/gui/tests/fixture_menu_font.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace client::gui {
namespace {

// Every code point advances 6 by the fallback glyph, 'a' advances 4 and
// 'i' 1; glyphs are 5 by 8 without offset.
MenuFont label_font() {
    testing::FixtureMenuFont fixture({0, 0, 5, 8, 5, 8, 0, 6});
    fixture.add(U'a', {0, 0, 5, 8, 5, 8, 0, 4});
    fixture.add(U'i', {0, 0, 5, 8, 5, 8, 0, 1});
    return fixture.font;
}

// A GUI pixel rectangle and its colour as the batch received it.
struct Quad {
    float x0, y0, x1, y1;
    std::uint32_t argb;
};

// On a 2 by 2 surface at GUI scale 1, normalised x is GUI x - 1 and y is 1 - GUI y.
struct LabelFixture : ::testing::Test {
    MenuFont font = label_font();
    std::vector<GuiRectInstance> out;
    MenuTextBatch batch{2, 2, &out, 2, std::nullopt, {3, 3, 3, 3}};

    std::vector<Quad> quads() const {
        std::vector<Quad> q;
        for (const GuiRectInstance& r : out)
            q.push_back({r.rect[0] + 1, 1 - r.rect[1], r.rect[2] + 1, 1 - r.rect[3],
                         std::uint32_t{r.colour[3]} << 24 | std::uint32_t{r.colour[0]} << 16 |
                             std::uint32_t{r.colour[1]} << 8 | r.colour[2]});
        return q;
    }
};

TEST_F(LabelFixture, OptionLabelsCentreOrScroll) {
    // Box x 10, width 40: the inner width is 36.
    struct Case {
        std::vector<LabelPiece> pieces;
        RowBox box;
        double t;
        bool scrolls;
        float first_x, text_y;  // of the first glyph (not its shadow)
    };
    const RowBox row{10, 20, 40, 20};
    const std::vector<Case> cases{
        // Exactly the inner width: centred at (40 + 20) / 2 - 36 / 2.
        {{{"xxxxxx", 0xFFFFFFFF}}, row, 0, false, 12, 26},
        {{{"aaa", 0xFFFFFFFF}}, row, 0, false, 24, 26},  // (60 / 2) - 12 / 2
        // One pixel more scrolls; at t 0 it shows its right end.
        {{{"xxxxxx", 0xFFFFFFFF}, {"i", 0xFFFFFFFF}}, row, 0, true, 11, 26},
        // Overflow 2: the period is the minimum 3, so t 1.5 shows the left end.
        {{{"xxxxxxi", 0xFFFFFFFF}, {"i", 0xFFFFFFFF}}, row, 1.5, true, 12, 26},
        {{{"xxxxxxi", 0xFFFFFFFF}, {"i", 0xFFFFFFFF}}, row, 0, true, 10, 26},
        // Overflow 10: period 5.
        {{{"xxxxxxaaii", 0xFFFFFFFF}}, row, 2.5, true, 12, 26},
        // Overflow 4, period 3: a quarter period is half way.
        {{{"xxxxxxa", 0xFFFFFFFF}}, row, 0.75, true, 10, 26},
        // Glyphs the font lacks take the fallback's advance; an empty piece
        // takes no room.
        {{{"", 0xFFFFFFFF, true}, {"ĞĞ", 0xFFFFFFFF}}, row, 0, false, 24, 26},
        // The text's y divides truncating toward zero: (4 - 20 - 9) / 2 = -12.
        {{{"x", 0xFFFFFFFF}}, {0, -10, 40, 4}, 0, false, 17, -11},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        const Case& c = cases[i];
        out.clear();
        EXPECT_EQ(draw_menu_option_rows(batch, font, c.t, c.box, c.pieces), c.scrolls);
        EXPECT_FALSE(batch.scissor.has_value());
        const std::vector<Quad> q = quads();
        ASSERT_GE(q.size(), 2u);
        // Its right edge, which the clip leaves alone.
        EXPECT_NEAR(q[1].x1, c.first_x + 5, 1e-4);
        EXPECT_FLOAT_EQ(q[1].y0, c.text_y);
        if (c.scrolls)  // clipped to the row's inner edges
            for (const Quad& r : q) {
                EXPECT_GE(r.x0, 12);
                EXPECT_LE(r.x1, 48);
            }
    }
}

TEST_F(LabelFixture, UnderlinesFollowTheirPieces) {
    const std::vector<LabelPiece> pieces{
        {"", 0xFF00FF00, true}, {"x", 0xFFFFFFFF}, {"aa", 0x80C08040, true}};
    EXPECT_FALSE(draw_menu_option_rows(batch, font, 0, {0, 0, 100, 20}, pieces));
    const std::vector<Quad> q = quads();
    // Two glyphs of the first piece and two of "aa", each with its shadow,
    // then the underline's shadow and line; nothing for the empty piece.
    ASSERT_EQ(q.size(), 8u);
    // Total 14: start (100 / 2) - 7 = 43; "aa" starts at 49, is 8 wide, ty 5.
    EXPECT_EQ(q[6].x0, 49);
    EXPECT_EQ(q[6].x1, 58);
    EXPECT_EQ(q[6].y0, 15);
    EXPECT_EQ(q[6].y1, 16);
    EXPECT_EQ(q[6].argb, 0x80302010u);
    EXPECT_EQ(q[7].x0, 48);
    EXPECT_EQ(q[7].x1, 57);
    EXPECT_EQ(q[7].y0, 14);
    EXPECT_EQ(q[7].argb, 0x80C08040u);
    EXPECT_EQ(out[7].uv[0], 3);  // the batch's white texel
}

TEST_F(LabelFixture, TheCallersClipStaysInForce) {
    const std::vector<LabelPiece> wide{{"xxxxxxxxxx", 0xFFFFFFFF}};
    const ScissorRect callers{20, NAN, 30, 100};
    batch.scissor = callers;
    EXPECT_TRUE(draw_menu_option_rows(batch, font, 0, {10, 20, 40, 20}, wide));
    ASSERT_TRUE(batch.scissor.has_value());
    EXPECT_EQ(batch.scissor->min_x, 20);
    EXPECT_TRUE(std::isnan(batch.scissor->min_y));
    EXPECT_EQ(batch.scissor->max_x, 30);
    const std::vector<Quad> q = quads();
    ASSERT_FALSE(q.empty());
    for (const Quad& r : q) {
        EXPECT_GE(r.x0, 20);
        EXPECT_LE(r.x1, 30);
        EXPECT_GE(r.y0, 20);
        EXPECT_LE(r.y1, 40);
    }
}

TEST_F(LabelFixture, TextColumns) {
    std::vector<std::uint32_t> widths{7, 7, 7, 7};
    const std::vector<std::string> left{"aa", "", "x"};
    draw_text_column(batch, font, 320, left, true, widths);
    EXPECT_EQ(widths, (std::vector<std::uint32_t>{8, 0, 6}));
    std::vector<Quad> q = quads();
    // Boxes of rows 0 and 2 first, then the text without shadow.
    ASSERT_EQ(q.size(), 5u);
    EXPECT_EQ(q[0].argb, 0x90505050u);
    EXPECT_EQ((std::array{q[0].x0, q[0].y0, q[0].x1, q[0].y1}), (std::array{1.f, 1.f, 11.f, 10.f}));
    EXPECT_EQ((std::array{q[1].x0, q[1].y0, q[1].x1, q[1].y1}), (std::array{1.f, 19.f, 9.f, 28.f}));
    EXPECT_EQ(q[2].argb, 0xFFE0E0E0u);
    EXPECT_EQ(q[2].x0, 2);
    EXPECT_EQ(q[2].y0, 2);
    EXPECT_EQ(q[4].y0, 20);

    out.clear();
    const std::vector<std::string> right{"xxxxxxxxii"};  // 50 wide
    draw_text_column(batch, font, 320, right, false, widths);
    q = quads();
    ASSERT_EQ(q.size(), 11u);
    EXPECT_EQ(q[0].x0, 267);
    EXPECT_EQ(q[0].x1, 319);
    EXPECT_EQ(q[1].x0, 268);

    out.clear();
    draw_text_column(batch, font, 320, {}, true, widths);
    EXPECT_TRUE(widths.empty());
    EXPECT_TRUE(out.empty());
}

// A right-hand line that would run into the left column's box on its row
// is cut to keep two pixels clear, ending in "..."; on a row where the left
// column has no line it is drawn whole.
TEST_F(LabelFixture, ARightLineStopsShortOfTheLeftColumn) {
    std::vector<std::uint32_t> left_widths, widths;
    const std::vector<std::string> left{"xxxxx", ""};  // 30 wide: its box ends at 33
    draw_text_column(batch, font, 100, left, true, left_widths);
    out.clear();
    const std::vector<std::string> right{std::string(12, 'x'), std::string(12, 'x')};
    draw_text_column(batch, font, 100, right, false, widths, left_widths);
    const std::vector<Quad> q = quads();
    // Seven x and the three dots (60 wide) fit before 100 - 30 - 8 = 62.
    ASSERT_EQ(q.size(), 2u + 10u + 12u);
    EXPECT_EQ(q[0].x0, 37);
    EXPECT_GE(q[0].x0, 33 + 2);
    EXPECT_EQ(q[0].x1, 99);
    EXPECT_EQ(q[1].x0, 100 - 72 - 3);  // the second row, whole
    EXPECT_EQ(q[2].x0, 38);
    EXPECT_EQ(q[11].x0, 38 + 6 * 9);  // the last dot
    EXPECT_EQ(widths, (std::vector<std::uint32_t>{72, 72}));
}

}  // namespace
}  // namespace client::gui
