#pragma once
// Which styled character of a laid-out text lies under the pointer, by the
// same geometry its glyphs are drawn with: chat lines and server screens
// find the click and hover events of what the player points at.

#include "client/gui/glyph_layout.hpp"

#include <cstdint>

namespace client::gui {

// The style of the last glyph (or, over it, recorded blank) under the
// pointer that has a click event, or with `with_hover` a hover event. The
// pointer is in the layout's own GUI pixels.
const SpanStyle* style_under_pointer(const TextLayout& layout, std::int32_t px, std::int32_t py,
                                     bool with_hover);
// The same for click events only.
const SpanStyle* clip_rect_to_pixels(const TextLayout& layout, std::int32_t px, std::int32_t py);

}  // namespace client::gui
