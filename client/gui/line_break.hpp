#pragma once
// Breaking styled text into lines that fit a pixel width: at the last space
// before the overflow, else before the character that overflows, and at
// every newline. The width of a character comes from the caller, so fonts
// and bold text take part without the breaker knowing the font. Section-sign
// codes are measured as the lines will be drawn and stay in the line texts.

#include "client/gui/glyph_layout.hpp"
#include "client/gui/styled_text.hpp"
#include "client/gui/text_measure.hpp"
#include "platform/base/function_ref.hpp"

#include <cstdint>
#include <span>
#include <vector>

namespace client::gui {

// The advance in pixels of one code point in a style.
using CharAdvance = platform::FunctionRef<float(const SpanStyle& style, char32_t code_point)>;

struct WrappedLine {
    std::vector<StyledSpan> spans;  // section-sign codes still inside
    bool continued = false;         // follows a break for width, not a newline
};

// Section code "r" returns to `reset_style` while measuring.
std::vector<WrappedLine> break_styled_lines(std::span<const StyledSpan> spans,
                                            std::int32_t max_width, const SpanStyle& reset_style,
                                            CharAdvance advance);

using StyledLine = std::vector<StyledChar>;

// The lines with their section-sign codes applied; none for empty input.
std::vector<StyledLine> wrap_spans(std::span<const StyledSpan> spans, std::int32_t max_width,
                                   CharAdvance advance);
// The same, every line after a break for width starting with a space, and
// always at least one (empty) line: the chat's form.
std::vector<StyledLine> wrap_spans_indented(std::span<const StyledSpan> spans,
                                            std::int32_t max_width, CharAdvance advance);

struct MeasuredLine {
    StyledLine chars;
    std::int32_t width = 0;
};

// A server text broken at `width` in the GUI's fonts, each line measured.
std::vector<MeasuredLine> wrap_text_lines(GuiTextState& text, const client_net::RichText& component,
                                          std::int32_t width);

}  // namespace client::gui
