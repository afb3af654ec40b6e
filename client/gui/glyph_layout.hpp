#pragma once
// Styled characters to positioned glyphs: the glyph of one styled character
// (a font glyph, or a small picture for sprite fonts), the layout of a
// line with its underline and strikethrough bars, blanks and background,
// and the quads each glyph and bar becomes.
//
// Glyphs come from a GlyphSource, the font store: the glyph of a code point
// in a named font, and a glyph of a given advance for obfuscated text.

#include "client/gui/styled_text.hpp"
#include "platform/base/function_ref.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <variant>
#include <vector>

namespace client::gui {

inline constexpr std::string_view default_font = "minecraft:default";

struct GlyphInfo {
    bool visible = false;  // false for glyphs that draw nothing (a space)
    float u0 = 0, u1 = 0, v0 = 0, v1 = 0;
    float left = 0, right = 0, up = 0, down = 0;  // quad extents from the pen, y down
    std::uint32_t page = 0;  // font atlas page; its low 16 bits pick the texture
    float advance = 0;
};

// The texel of the font atlas that untextured bars and backgrounds sample.
struct WhiteTexel {
    float u0 = 0, u1 = 0, v0 = 0, v1 = 0;
    std::uint32_t page = 0;
};

class GlyphSource {
public:
    virtual ~GlyphSource() = default;
    // The glyph of a code point in a font, the font's fallback glyph for
    // code points it has none for; loads the font on first use.
    virtual GlyphInfo glyph(std::string_view font, char32_t code_point) = 0;
    // A glyph of the font whose advance is `width`, picked by `random` among
    // those; the fallback glyph when the font has none of that width.
    virtual GlyphInfo glyph_with_advance(std::string_view font, std::int32_t width,
                                         std::uint32_t random) = 0;
    virtual WhiteTexel white_texel() const = 0;
    // Counts the glyphs put into the glyph atlas so far: a layout that
    // changes it added glyphs.
    virtual std::uint64_t glyphs_added() const = 0;
    // Counts the font pages that arrived so far: a text measured before a
    // change of it may measure otherwise now (a character of a page still
    // loading measures nothing).
    virtual std::uint64_t pages_arrived() const { return 0; }
    // Counts the lookups answered with nothing because the character's font
    // page was still loading: a text whose measuring changed it is the one
    // to measure again when pages arrive.
    virtual std::uint64_t glyphs_waiting() const { return 0; }
};

// What every glyph lookup needs; the random state drives obfuscated text.
struct FontContext {
    GlyphSource* fonts = nullptr;
    std::uint32_t* random = nullptr;
};

// A glyph lookup's answer: a font glyph, or the style's text object drawn
// as an 8 × 8 picture.
using GlyphLookup = std::variant<GlyphInfo, const client_net::TextObject*>;

GlyphLookup resolve_style_font(FontContext context, const SpanStyle& style, char32_t code_point,
                               bool obfuscate);

// The advance of one character for measuring: a font glyph's advance (+1
// when bold), 8 for a sprite (9 when bold); never obfuscated.
float glyph_advance(FontContext context, const SpanStyle& style, char32_t code_point);

struct FontGlyph {
    float u0 = 0, u1 = 0, v0 = 0, v1 = 0;
    float left = 0, right = 0, up = 0, down = 0;
    std::uint32_t page = 0;
};
// A sprite glyph draws the object of its style.
struct SpriteGlyph {};

struct GlyphQuad {
    std::variant<FontGlyph, SpriteGlyph> source;
    SpanStyle style;
    float x = 0, y = 0;
    std::uint32_t colour = 0;         // ARGB
    std::uint32_t shadow_colour = 0;  // ARGB, 0 for none
    float bold_offset = 0;
    float shadow_offset = 1;
    float advance = 0;

    const client_net::TextObject* object() const {
        return style->object ? &*style->object : nullptr;
    }
};

struct EffectRect {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    std::uint32_t colour = 0;
    std::uint32_t shadow_colour = 0;
    float shadow_offset = 0;
    float depth = 0;
    WhiteTexel white;
};

struct BlankBox {
    SpanStyle style;
    float x = 0, y = 0, width = 0;
};

struct Bounds {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

struct TextLayout {
    std::vector<GlyphQuad> glyphs;
    std::vector<EffectRect> effects;  // per character the strikethrough before the underline
    std::vector<BlankBox> blanks;
    std::optional<EffectRect> background;
    std::optional<Bounds> bounds;
    bool obfuscated = false;    // random glyphs: the layout must be made again each frame
    bool glyphs_added = false;  // making it put new glyphs into the glyph atlas
};

TextLayout layout_text_glyphs(FontContext context, std::span<const StyledChar> chars, float x,
                              float y, std::uint32_t colour, bool shadow, bool record_blanks,
                              std::uint32_t background);
// The pixel width: the ceiling of the summed advances (from -0.0).
std::int32_t styled_width(FontContext context, std::span<const StyledChar> chars);

// ---- quads --------------------------------------------------------------

struct QuadCorner {
    float x = 0, y = 0, u = 0, v = 0;
};
using QuadCorners = std::array<QuadCorner, 4>;

// Receives one quad: corners, depth, ARGB colour.
using QuadSink = platform::FunctionRef<void(const QuadCorners&, float, std::uint32_t)>;

// Shadow copies first, then the glyph; a bold glyph twice, one bold offset
// apart. With `flat` every quad has depth 0.
void emit_glyph_quads(const GlyphQuad& glyph, bool flat, QuadSink sink);
void emit_effect_quad(const EffectRect& bar, QuadSink sink);

// The GUI's 2D affine transform: (x, y) -> (m0 x + m2 y + m4, m1 x + m3 y + m5).
struct Affine2 {
    float m0 = 1, m1 = 0, m2 = 0, m3 = 1, m4 = 0, m5 = 0;
    std::array<float, 2> apply(float x, float y) const {
        return {m0 * x + m2 * y + m4, m1 * x + m3 * y + m5};
    }
    bool operator==(const Affine2&) const = default;
};

// A texture rectangle, always in the order u0, u1, v0, v1.
struct UvRect {
    float u0 = 0, u1 = 0, v0 = 0, v1 = 0;
};

struct GuiVertex {
    float x = 0, y = 0, u = 0, v = 0;
    std::uint32_t colour = 0;  // ARGB
    bool operator==(const GuiVertex&) const = default;
};

// The corners mapped by the transform, each with the colour.
std::array<GuiVertex, 4> transform_gui_corners(const Affine2& transform, std::uint32_t colour,
                                               const QuadCorners& corners);
// The GUI sink: the corners mapped by the transform, with the colour; the
// depth is not kept.
void push_gui_vertices(const Affine2& transform, std::vector<GuiVertex>& out,
                       const QuadCorners& corners, float depth, std::uint32_t colour);

}  // namespace client::gui
