/*
 * Finds the style under a pixel by first testing the layout's overall bounds, then every glyph and
 * blank box. The result points into the layout, so it must not outlive it.
 */
#include "client/gui/pointer.hpp"

#include "platform/base/numeric.hpp"

#include <algorithm>
#include <cmath>

namespace client::gui {

namespace {

bool qualifies(const SpanStyle& style, bool with_hover) {
    return style.span().click.has_value() || (with_hover && style.span().hover.has_value());
}

// Half-open, so an edge shared by two boxes belongs to only one.
bool in(float p, float start, float end) {
    return p >= start && p < end;
}

}  // namespace

const SpanStyle* style_under_pointer(const TextLayout& layout, std::int32_t px, std::int32_t py,
                                     bool with_hover) {
    if (!layout.bounds) return nullptr;
    const Bounds& b = *layout.bounds;
    // Written as a negation so that NaN bounds are rejected along with empty ones.
    if (!(b.x0 < b.x1 && b.y0 < b.y1)) return nullptr;
    // Rounds outward: bounds from 2.3 to 9.1 admit pixels 2 to 9.
    const auto lo = [](float v) { return platform::saturating_cast<std::int32_t>(std::floor(v)); };
    const auto hi = [](float v) { return platform::saturating_cast<std::int32_t>(std::ceil(v)); };
    if (px < lo(b.x0) || px >= hi(b.x1) || py < lo(b.y0) || py >= hi(b.y1)) return nullptr;
    const float x = static_cast<float>(px), y = static_cast<float>(py);
    const SpanStyle* hit = nullptr;
    for (const GlyphQuad& g : layout.glyphs) {
        bool inside;
        if (const auto* f = std::get_if<FontGlyph>(&g.source)) {
            const float pad = g.style.bold() ? 0.1f : 0.0f;
            // Shifts the left edge for the slant: up 0 and down 8 give min(1, -1) = -1.
            const float m =
                g.style.italic() ? std::min(1 - 0.25f * f->up, 1 - 0.25f * f->down) : 0.0f;
            const float s = g.shadow_colour != 0 ? g.shadow_offset : 0.0f;
            inside = in(x, g.x + f->left + m - pad, g.x + g.advance) &&
                     in(y, g.y + f->up - pad, g.y + f->down + s + pad);
        } else {
            inside = in(x, g.x, g.x + 8) && in(y, g.y - 1, g.y + 7);
        }
        // Keeps searching after a hit, since later glyphs win over earlier ones.
        if (inside && qualifies(g.style, with_hover)) hit = &g.style;
    }
    for (const BlankBox& blank : layout.blanks)
        if (in(x, blank.x, blank.x + blank.width) && in(y, blank.y, blank.y + 9) &&
            qualifies(blank.style, with_hover))
            hit = &blank.style;
    return hit;
}

const SpanStyle* clip_rect_to_pixels(const TextLayout& layout, std::int32_t px, std::int32_t py) {
    return style_under_pointer(layout, px, py, false);
}

}  // namespace client::gui
