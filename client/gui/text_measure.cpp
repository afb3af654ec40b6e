/*
 * Turns texts into styled characters and measures them by adding up glyph advances. Both kinds of
 * text are first made into spans, then have their section-sign codes applied, so a code takes up
 * no width of its own in text_width. The two fitting functions take bare characters and treat a
 * section sign like any other.
 */
#include "client/gui/text_measure.hpp"

#include "platform/base/numeric.hpp"
#include "platform/base/text.hpp"

#include <cmath>

namespace client::gui {

std::vector<StyledChar> text_runs(const GuiTextState& state, const client_net::RichText& text) {
    const std::vector<StyledSpan> spans = flatten_component(state.text_context(), text);
    return apply_section_codes(spans);
}

std::vector<StyledChar> text_runs_from_str(std::string_view text) {
    // Cuts overlong text at a character boundary, so no UTF-8 sequence is split.
    text = text.substr(0, platform::text::utf8_floor(text, max_display_text_bytes));
    const std::vector<StyledSpan> spans = spans_from_str(text);
    return apply_section_codes(spans);
}

std::int32_t text_width(FontContext context, std::string_view text) {
    const std::vector<StyledChar> chars = text_runs_from_str(text);
    float sum = 0.0f;
    for (const StyledChar& c : chars) sum += glyph_advance(context, c.style, c.ch);
    // Rounded up once, after summing: two advances of 5.5 give 11, not 12.
    return platform::saturating_cast<std::int32_t>(std::ceil(sum));
}

std::size_t chars_fitting_width(FontContext context, std::span<const char32_t> chars,
                                std::int32_t width) {
    const SpanStyle style;
    float remaining = static_cast<float>(width);
    for (std::size_t i = 0; i < chars.size(); ++i) {
        remaining -= glyph_advance(context, style, chars[i]);
        // An exact fit counts: with width 10 and advances 6, 4 and 1 the result is 2.
        if (remaining < 0) return i;
    }
    return chars.size();
}

std::size_t chars_fitting_width_from_end(FontContext context, std::span<const char32_t> chars,
                                         std::int32_t width) {
    const SpanStyle style;
    float sum = 0.0f;
    for (std::size_t n = 0; n < chars.size(); ++n) {
        // n is both the count that fits so far and the distance from the last character.
        sum += glyph_advance(context, style, chars[chars.size() - 1 - n]);
        if (static_cast<float>(width) < sum) return n;
    }
    return chars.size();
}

}  // namespace client::gui
