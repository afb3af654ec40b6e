/*
 * Breaks styled spans into lines that fit a pixel limit and turns them into drawable characters.
 * break_styled_lines decodes the spans into runs of code points, measures forward from the last
 * break, and encodes each piece back to UTF-8. The wrap functions then apply section-sign codes
 * line by line, which works because a line's first span carries the style in effect at the break
 * before it. wrap_text_lines feeds this from a server text and the GUI's fonts.
 */
#include "client/gui/line_break.hpp"

#include "platform/base/text.hpp"

#include <optional>
#include <string>

namespace client::gui {

namespace {

// The decoded text of one non-empty span, so a break position counts code points and cannot fall
// inside a UTF-8 sequence.
struct Run {
    std::u32string text;
    SpanStyle style;
};

// The style is the one in effect at that position, after the section codes before it in the run;
// the next line starts in it.
struct BreakPoint {
    std::size_t run = 0, index = 0;
    SpanStyle style;
};

std::vector<Run> runs_of(std::span<const StyledSpan> spans) {
    std::vector<Run> runs;
    for (const StyledSpan& span : spans) {
        if (span.text.empty()) continue;
        Run run{{}, span.style};
        std::string_view rest = span.text;
        while (!rest.empty()) {
            const auto d = platform::text::decode_utf8(rest);
            rest.remove_prefix(d.length);
            run.text.push_back(d.code_point);
        }
        runs.push_back(std::move(run));
    }
    return runs;
}

void push_span(std::vector<StyledSpan>& out, std::u32string_view text, const SpanStyle& style) {
    if (text.empty()) return;
    std::string utf8;
    utf8.reserve(text.size());
    for (char32_t c : text) platform::text::append_utf8(utf8, c);
    out.push_back({std::move(utf8), style});
}

}  // namespace

std::vector<WrappedLine> break_styled_lines(std::span<const StyledSpan> spans,
                                            std::int32_t max_width, const SpanStyle& reset_style,
                                            CharAdvance advance) {
    std::vector<Run> runs = runs_of(spans);
    const float max = static_cast<float>(max_width);
    std::vector<WrappedLine> lines;
    // The text still to break begins at runs[first].text[start], the first
    // run in `first_style` (the style in effect where the last break was).
    std::size_t first = 0, start = 0;
    SpanStyle first_style = runs.empty() ? SpanStyle() : runs[0].style;
    bool continued = false, after_newline = false;
    // Only the first run can be partly used up, so it alone takes its style and start from the
    // last break.
    auto style_of = [&](std::size_t r) { return r == first ? first_style : runs[r].style; };
    auto begin_of = [&](std::size_t r) { return r == first ? start : std::size_t{0}; };

    for (;;) {
        float width = 0.0f;
        bool has_content = false;
        std::optional<BreakPoint> space, cut;
        for (std::size_t r = first; r < runs.size() && !cut; ++r) {
            SpanStyle style = style_of(r);
            const std::u32string& t = runs[r].text;
            for (std::size_t i = begin_of(r); i < t.size(); ++i) {
                const char32_t cp = t[i];
                if (cp == U'\u00A7') {
                    // A sign that ends its run adds no width, and the next run's first character
                    // is not taken as its code.
                    if (i + 1 >= t.size()) break;
                    const char32_t code = t[++i];
                    if (code == U'r' || code == U'R') {
                        style = reset_style;
                    } else if (auto changed = section_code_style(style, code)) {
                        style = std::move(*changed);
                    }
                    continue;
                }
                if (cp == U'\n') {
                    cut = BreakPoint{r, i, style};
                    break;
                }
                // Recorded before its width is added, so a space that itself overflows can be the
                // break. With advances of 6 and a limit of 20, "ab cd" reaches 24 at c and is cut
                // at the space, giving "ab" and "cd".
                if (cp == U' ') space = BreakPoint{r, i, style};
                const float a = advance(style, cp);
                width += a;
                // The first character with a width is accepted even when wider than the limit;
                // otherwise the cut could land on the line's start and the loop would not advance.
                if (has_content && width > max) {
                    cut = space ? *space : BreakPoint{r, i, style};
                    break;
                }
                if (a != 0.0f) has_content = true;
            }
        }
        if (!cut) {
            if (first < runs.size()) {
                WrappedLine line{{}, continued};
                for (std::size_t r = first; r < runs.size(); ++r)
                    push_span(line.spans, std::u32string_view(runs[r].text).substr(begin_of(r)),
                              style_of(r));
                lines.push_back(std::move(line));
            } else if (after_newline) {
                // A newline at the end of the text leaves one empty line; a space used up there by
                // a break for width leaves none.
                lines.push_back({{}, false});
            }
            return lines;
        }

        const char32_t at = runs[cut->run].text[cut->index];
        const bool newline = at == U'\n';
        const bool consumed = newline || at == U' ';
        WrappedLine line{{}, continued};
        for (std::size_t r = first; r < cut->run; ++r)
            push_span(line.spans, std::u32string_view(runs[r].text).substr(begin_of(r)),
                      style_of(r));
        const std::size_t from = begin_of(cut->run);
        push_span(line.spans,
                  std::u32string_view(runs[cut->run].text).substr(from, cut->index - from),
                  style_of(cut->run));
        lines.push_back(std::move(line));
        continued = !newline;
        after_newline = newline;

        // The start may move only now: the pushes above read the old start and style through
        // begin_of and style_of.
        first = cut->run;
        start = cut->index + (consumed ? 1 : 0);
        first_style = std::move(cut->style);
        // Keeps start inside runs[first]. The next run begins in its own style; codes in the
        // finished run do not reach it.
        if (start >= runs[first].text.size()) {
            ++first;
            start = 0;
            if (first < runs.size()) first_style = runs[first].style;
        }
    }
}

std::vector<StyledLine> wrap_spans(std::span<const StyledSpan> spans, std::int32_t max_width,
                                   CharAdvance advance) {
    const SpanStyle reset;
    std::vector<StyledLine> out;
    for (const WrappedLine& line : break_styled_lines(spans, max_width, reset, advance))
        out.push_back(apply_section_codes(line.spans));
    return out;
}

std::vector<StyledLine> wrap_spans_indented(std::span<const StyledSpan> spans,
                                            std::int32_t max_width, CharAdvance advance) {
    const SpanStyle reset;
    std::vector<StyledLine> out;
    for (const WrappedLine& line : break_styled_lines(spans, max_width, reset, advance)) {
        StyledLine chars;
        // Added after breaking, so this space is not counted against max_width.
        if (line.continued) chars.push_back({U' ', reset});
        StyledLine body = apply_section_codes(line.spans);
        chars.insert(chars.end(), std::make_move_iterator(body.begin()),
                     std::make_move_iterator(body.end()));
        out.push_back(std::move(chars));
    }
    if (out.empty()) out.emplace_back();
    return out;
}

std::vector<MeasuredLine> wrap_text_lines(GuiTextState& text, const client_net::RichText& component,
                                          std::int32_t width) {
    const std::vector<StyledSpan> spans = flatten_component(text.text_context(), component);
    const FontContext fonts = text.font_context();
    auto advance = [&](const SpanStyle& style, char32_t cp) {
        return glyph_advance(fonts, style, cp);
    };
    std::vector<MeasuredLine> out;
    for (StyledLine& line : wrap_spans(spans, width, advance)) {
        // Measured before the line is moved from.
        const std::int32_t w = styled_width(fonts, line);
        out.push_back({std::move(line), w});
    }
    return out;
}

}  // namespace client::gui
