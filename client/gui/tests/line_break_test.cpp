// Line breaking of styled text: where lines break, which space is dropped,
// how section-sign codes are measured and carried over a break, and the
// chat's indented form.

#include "client/gui/line_break.hpp"
#include "platform/base/text.hpp"

#include <gtest/gtest.h>

namespace client::gui {
namespace {

// One pixel a code point, bold one more, U+200B none.
constexpr auto unit_advance = [](const SpanStyle& style, char32_t cp) {
    if (cp == U'\u200B') return 0.0f;
    return 1.0f + (style.bold() ? 1.0f : 0.0f);
};

SpanStyle coloured(std::uint32_t rgb) {
    TextStyle s;
    s.span.colour = rgb;
    return SpanStyle(std::move(s));
}

std::string joined(const std::vector<StyledSpan>& spans) {
    std::string out;
    for (const StyledSpan& s : spans) out += s.text;
    return out;
}

std::string text_of(const StyledLine& line) {
    std::string out;
    for (const StyledChar& c : line) platform::text::append_utf8(out, c.ch);
    return out;
}

struct BreakCase {
    const char* text;
    std::int32_t width;
    std::vector<std::string> lines;
    std::vector<bool> continued;
};

TEST(LineBreak, WhereLinesBreak) {
    const std::vector<BreakCase> cases{
        {"", 10, {}, {}},
        {"word", 10, {"word"}, {false}},
        {"word\n", 10, {"word", ""}, {false, false}},
        {"a\n\nb", 10, {"a", "", "b"}, {false, false, false}},
        // A break at a final space leaves no empty line after it.
        {"ab cd ", 2, {"ab", "cd"}, {false, true}},
        {"abcdef", 4, {"abcd", "ef"}, {false, true}},
        {"ab cd", 3, {"ab", "cd"}, {false, true}},
        // Other spaces stay where they are, at either end of a line.
        {"a  b", 2, {"a ", "b"}, {false, true}},
        {"abc", 0, {"a", "b", "c"}, {false, true, true}},
        {"abc", -5, {"a", "b", "c"}, {false, true, true}},
        {"\u200B\u200Babc", 0, {"\u200B\u200Ba", "b", "c"}, {false, true, true}},
        // A leading space before a word that does not fit: an empty line.
        {" abcd", 2, {"", "ab", "cd"}, {false, true, true}},
        // Codes are not measured; bold is one wider; a colour ends bold.
        {"§labc", 5, {"§lab", "c"}, {false, true}},
        {"§lab§cde", 5, {"§lab§cd", "e"}, {false, true}},
        // A sign that ends its span stays and measures nothing.
        {"ab§", 2, {"ab§"}, {false}},
    };
    const SpanStyle reset;
    for (const BreakCase& c : cases) {
        SCOPED_TRACE(c.text);
        const std::vector<StyledSpan> spans{{c.text, SpanStyle()}};
        const auto lines = break_styled_lines(spans, c.width, reset, unit_advance);
        ASSERT_EQ(lines.size(), c.lines.size());
        for (std::size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(joined(lines[i].spans), c.lines[i]) << "line " << i;
            EXPECT_EQ(lines[i].continued, c.continued[i]) << "line " << i;
        }
    }
}

TEST(LineBreak, TheStyleAtTheBreakCarriesOver) {
    // §c before the break stays on the first line; the rest is still red.
    const std::vector<StyledSpan> red_code{{"§cab cd", SpanStyle()}};
    auto lines = wrap_spans(red_code, 3, unit_advance);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(text_of(lines[1]), "cd");
    EXPECT_EQ(lines[1][0].style.span().colour, 0xFF5555u);

    // Bold carried into the second line is measured and drawn bold.
    const std::vector<StyledSpan> bold{{"§labc", SpanStyle()}};
    lines = wrap_spans(bold, 5, unit_advance);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(lines[1][0].style.bold());

    // A break at the end of one span leaves the next span its own style.
    const std::vector<StyledSpan> two{{"Hello ", SpanStyle()}, {"World", coloured(0xAA0000)}};
    lines = wrap_spans(two, 8, unit_advance);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(text_of(lines[0]), "Hello");
    EXPECT_EQ(text_of(lines[1]), "World");
    EXPECT_EQ(lines[1][0].style.span().colour, 0xAA0000u);

    // §r returns to the reset style while measuring: the c is not bold.
    const std::vector<StyledSpan> reset{{"§lab§rcd", SpanStyle()}};
    EXPECT_EQ(wrap_spans(reset, 6, unit_advance).size(), 1u);
}

TEST(LineBreak, TheChatFormIndentsContinuedLines) {
    const std::vector<StyledSpan> empty;
    EXPECT_TRUE(wrap_spans(empty, 10, unit_advance).empty());
    const auto none = wrap_spans_indented(empty, 10, unit_advance);
    ASSERT_EQ(none.size(), 1u);
    EXPECT_TRUE(none[0].empty());
    const std::vector<StyledSpan> all_empty{{"", SpanStyle()}, {"", SpanStyle()}};
    EXPECT_EQ(wrap_spans_indented(all_empty, 10, unit_advance).size(), 1u);

    const std::vector<StyledSpan> spans{{"abcdefghij\nxy", SpanStyle()}};
    const auto lines = wrap_spans_indented(spans, 4, unit_advance);
    std::vector<std::string> texts;
    for (const auto& l : lines) texts.push_back(text_of(l));
    EXPECT_EQ(texts, (std::vector<std::string>{"abcd", " efgh", " ij", "xy"}));
}

}  // namespace
}  // namespace client::gui
