#include "client/gui/glyph_layout.hpp"

#include "platform/base/numeric.hpp"

#include <algorithm>
#include <cmath>

namespace client::gui {

namespace {

std::string_view font_of(const SpanStyle& style) {
    const auto& font = style.span().font;
    return font ? std::string_view(*font) : default_font;
}

std::int32_t ceil_i32(float v) {
    return platform::saturating_cast<std::int32_t>(std::ceil(v));
}

std::uint32_t scale_rgb(std::uint32_t argb, float f) {
    auto channel = [&](int shift) {
        const float c = static_cast<float>((argb >> shift) & 0xFF) * f;
        return static_cast<std::uint32_t>(std::clamp(c, 0.0f, 255.0f)) << shift;
    };
    return (argb & 0xFF000000u) | channel(16) | channel(8) | channel(0);
}

void grow(std::optional<Bounds>& bounds, float x0, float y0, float x1, float y1) {
    if (!bounds) {
        bounds = Bounds{x0, y0, x1, y1};
        return;
    }
    bounds->x0 = std::min(bounds->x0, x0);
    bounds->y0 = std::min(bounds->y0, y0);
    bounds->x1 = std::max(bounds->x1, x1);
    bounds->y1 = std::max(bounds->y1, y1);
}

std::uint32_t shadow_colour_of(const SpanStyle& style, std::uint32_t colour, bool shadow) {
    if (const auto& own = style.span().shadow_colour) {
        const float a = static_cast<float>(colour >> 24) / 255.0f;
        if (a == 1.0f) return *own;
        const float sa = static_cast<float>(*own >> 24) / 255.0f;
        const float alpha = std::min(std::floor(a * sa * 255.0f), 255.0f);
        return (*own & 0x00FFFFFFu) | (static_cast<std::uint32_t>(alpha) << 24);
    }
    return shadow ? scale_rgb(colour, 0.25f) : 0;
}

}  // namespace

GlyphLookup resolve_style_font(FontContext context, const SpanStyle& style, char32_t code_point,
                               bool obfuscate) {
    if (style->object) return &*style->object;
    const std::string_view font = font_of(style);
    GlyphInfo info = context.fonts->glyph(font, code_point);
    if (obfuscate && code_point != U' ' && style.obfuscated() && context.random != nullptr) {
        std::uint32_t& state = *context.random;
        state = state * 1103515245u + 12345u;
        info = context.fonts->glyph_with_advance(font, ceil_i32(info.advance), state >> 8);
    }
    return info;
}

float glyph_advance(FontContext context, const SpanStyle& style, char32_t code_point) {
    const GlyphLookup lookup = resolve_style_font(context, style, code_point, false);
    const float bold = style.bold() ? 1.0f : 0.0f;
    if (const auto* glyph = std::get_if<GlyphInfo>(&lookup)) return glyph->advance + bold;
    return 8.0f + bold;
}

std::int32_t styled_width(FontContext context, std::span<const StyledChar> chars) {
    float sum = -0.0f;
    for (const StyledChar& c : chars) sum += glyph_advance(context, c.style, c.ch);
    return ceil_i32(sum);
}

TextLayout layout_text_glyphs(FontContext context, std::span<const StyledChar> chars, float x,
                              float y, std::uint32_t colour, bool shadow, bool record_blanks,
                              std::uint32_t background) {
    TextLayout out;
    const std::uint64_t glyphs_before = context.fonts->glyphs_added();
    const WhiteTexel white = context.fonts->white_texel();
    out.glyphs.reserve(chars.size());
    std::optional<Bounds> box;
    if (background > 0x00FFFFFFu) {
        box = Bounds{x - 1, y - 1, x, y + 9};
        out.bounds = box;
    }
    float pen = x;
    for (std::size_t index = 0; index < chars.size(); ++index) {
        const StyledChar& c = chars[index];
        const SpanStyle& style = c.style;
        const GlyphLookup lookup = resolve_style_font(context, style, c.ch, true);
        if (style.obfuscated()) out.obfuscated = true;
        const auto& own_colour = style.span().colour;
        const std::uint32_t glyph_colour =
            own_colour ? ((*own_colour & 0x00FFFFFFu) | (colour & 0xFF000000u)) : colour;
        const std::uint32_t glyph_shadow = shadow_colour_of(style, glyph_colour, shadow);
        const float s = glyph_shadow != 0 ? 1.0f : 0.0f;
        const float bar_start = index == 0 ? x - 1 : pen;
        const bool bold = style.bold();
        float advance;
        if (const auto* glyph = std::get_if<GlyphInfo>(&lookup)) {
            advance = glyph->advance + (bold ? 1.0f : 0.0f);
            if (!glyph->visible) {
                if (record_blanks) out.blanks.push_back({style, pen, y, advance});
            } else {
                out.glyphs.push_back(
                    {FontGlyph{glyph->u0, glyph->u1, glyph->v0, glyph->v1, glyph->left,
                               glyph->right, glyph->up, glyph->down, glyph->page},
                     style, pen, y, glyph_colour, glyph_shadow, bold ? 1.0f : 0.0f, 1.0f, advance});
                const float pad = bold ? 0.1f : 0.0f;
                float t = 0, b = 0;
                if (style.italic()) {
                    t = 1 - 0.25f * glyph->up;
                    b = 1 - 0.25f * glyph->down;
                }
                grow(out.bounds, pen + glyph->left + std::min(t, b) - pad, y + glyph->up - pad,
                     pen + glyph->right + s + std::max(t, b) + pad, y + glyph->down + s + pad);
            }
        } else {
            advance = bold ? 9.0f : 8.0f;
            out.glyphs.push_back({SpriteGlyph{}, style, pen, y, glyph_colour, glyph_shadow,
                                  bold ? 1.0f : 0.0f, 1.0f, advance});
            grow(out.bounds, pen, y - 1, pen + 8, y + 7);
        }
        if (box) {
            grow(box, bar_start, y - 1, pen + advance, y + 9);
            grow(out.bounds, box->x0, box->y0, box->x1, box->y1);
        }
        if (style.strikethrough()) {
            out.effects.push_back({bar_start, y + 3.5f, pen + advance, y + 4.5f, glyph_colour,
                                   glyph_shadow, 1.0f, 0.01f, white});
            grow(out.bounds, bar_start, y + 3.5f, pen + advance + s, y + 4.5f + s);
        }
        pen += advance;
        if (style.underlined()) {
            out.effects.push_back(
                {bar_start, y + 8, pen, y + 9, glyph_colour, glyph_shadow, 1.0f, 0.01f, white});
            grow(out.bounds, bar_start, y + 8, pen + s, y + 9 + s);
        }
    }
    if (box)
        out.background =
            EffectRect{box->x0, box->y0, box->x1, box->y1, background, 0, 0.0f, -0.01f, white};
    out.glyphs_added = context.fonts->glyphs_added() != glyphs_before;
    return out;
}

void emit_glyph_quads(const GlyphQuad& glyph, bool flat, QuadSink sink) {
    const float step = flat ? 0.0f : 0.001f;
    const float base = flat || glyph.shadow_colour == 0 ? 0.0f : 0.03f;
    const float s = glyph.shadow_offset;
    if (const auto* g = std::get_if<FontGlyph>(&glyph.source)) {
        const float pad = glyph.style.bold() ? 0.1f : 0.0f;
        float t = 0, b = 0;
        if (glyph.style.italic()) {
            t = 1 - 0.25f * g->up;
            b = 1 - 0.25f * g->down;
        }
        auto quad = [&](float dx, float dy, std::uint32_t colour, float depth) {
            const float x = glyph.x + dx, y = glyph.y + dy;
            sink({QuadCorner{x + g->left + t - pad, y + g->up - pad, g->u0, g->v0},
                  QuadCorner{x + g->left + b - pad, y + g->down + pad, g->u0, g->v1},
                  QuadCorner{x + g->right + b + pad, y + g->down + pad, g->u1, g->v1},
                  QuadCorner{x + g->right + t + pad, y + g->up - pad, g->u1, g->v0}},
                 depth, colour);
        };
        const bool bold = glyph.style.bold();
        if (glyph.shadow_colour != 0) {
            quad(s, s, glyph.shadow_colour, 0.0f);
            if (bold) quad(s + glyph.bold_offset, s, glyph.shadow_colour, step);
        }
        quad(0, 0, glyph.colour, base);
        if (bold) quad(glyph.bold_offset, 0, glyph.colour, base + step);
        return;
    }
    const client_net::TextObject* object = glyph.object();
    auto square = [&](float dx, float dy, float u0, float u1, float v0, float v1,
                      std::uint32_t colour, float depth) {
        const float x = glyph.x + dx, y = glyph.y + dy;
        sink({QuadCorner{x, y - 1, u0, v0}, QuadCorner{x, y + 7, u0, v1},
              QuadCorner{x + 8, y + 7, u1, v1}, QuadCorner{x + 8, y - 1, u1, v0}},
             depth, colour);
    };
    const auto* player = object ? std::get_if<client_net::text_object::Player>(object) : nullptr;
    auto draw = [&](float d, std::uint32_t colour, float depth) {
        if (player != nullptr) {
            square(d, d, 0.125f, 0.25f, 0.125f, 0.25f, colour, depth);
            if (player->hat) square(d, d, 0.625f, 0.75f, 0.125f, 0.25f, colour, depth);
        } else {
            square(d, d, 0, 1, 0, 1, colour, depth);
        }
    };
    if (glyph.shadow_colour != 0) draw(s, glyph.shadow_colour, 0.0f);
    draw(0, glyph.colour, base);
}

void emit_effect_quad(const EffectRect& bar, QuadSink sink) {
    const WhiteTexel& w = bar.white;
    auto quad = [&](float d, std::uint32_t colour, float depth) {
        sink({QuadCorner{bar.x0 + d, bar.y1 + d, w.u0, w.v0},
              QuadCorner{bar.x1 + d, bar.y1 + d, w.u0, w.v1},
              QuadCorner{bar.x1 + d, bar.y0 + d, w.u1, w.v1},
              QuadCorner{bar.x0 + d, bar.y0 + d, w.u1, w.v0}},
             depth, colour);
    };
    float depth = bar.depth;
    if (bar.shadow_colour != 0) {
        quad(bar.shadow_offset, bar.shadow_colour, depth);
        depth += 0.03f;
    }
    quad(0, bar.colour, depth);
}

std::array<GuiVertex, 4> transform_gui_corners(const Affine2& t, std::uint32_t colour,
                                               const QuadCorners& corners) {
    std::array<GuiVertex, 4> out;
    for (std::size_t i = 0; i < 4; ++i) {
        const auto [x, y] = t.apply(corners[i].x, corners[i].y);
        out[i] = {x, y, corners[i].u, corners[i].v, colour};
    }
    return out;
}

void push_gui_vertices(const Affine2& transform, std::vector<GuiVertex>& out,
                       const QuadCorners& corners, float, std::uint32_t colour) {
    const auto v = transform_gui_corners(transform, colour, corners);
    out.insert(out.end(), v.begin(), v.end());
}

}  // namespace client::gui
