/*
 * Measures, draws and wraps text in the menu font. Code points are looked up through glyph_index
 * and menu_glyph; the text drawing functions move a float pen along the advances and send each
 * glyph through glyph_at to gui_push_quad_clipped, which trims it to the batch's scissor and
 * appends an instance. The width functions add up the same advances and round up once.
 * wrap_menu_text draws nothing and hands each line to a sink.
 */
#include "client/gui/menu_text.hpp"

#include "platform/base/numeric.hpp"
#include "platform/base/text.hpp"

#include <algorithm>
#include <cmath>

namespace client::gui {

namespace {

// Each colour channel drops to a quarter with the fraction cut off, so 0xFF becomes 0x3F; alpha
// stays.
std::uint32_t shadow_of(std::uint32_t argb) {
    auto channel = [&](int shift) {
        const float c =
            std::clamp(static_cast<float>((argb >> shift) & 0xFF) * 0.25f, 0.0f, 255.0f);
        return static_cast<std::uint32_t>(c) << shift;
    };
    return (argb & 0xFF000000u) | channel(16) | channel(8) | channel(0);
}

// Text with an alpha below 26 of 255 is not drawn at all, shadow included.
bool visible(std::uint32_t colour) {
    return (colour >> 24) >= 0x1A;
}

void glyph_at(MenuTextBatch& batch, const MenuGlyph& g, float x, float y, std::uint32_t colour,
              bool shadow) {
    // A glyph of zero or NaN width pushes nothing, but the text loops still advance the pen past
    // it.
    if (!(g.width > 0)) return;
    const float top = y + g.y_offset;
    const std::array<float, 4> texels{g.u0, g.v0, g.u1, g.v1};
    if (shadow)
        gui_push_quad_clipped(batch, x + 1, top + 1, x + g.width + 1, top + g.height + 1, texels,
                              shadow_of(colour));
    gui_push_quad_clipped(batch, x, top, x + g.width, top + g.height, texels, colour);
}

std::int32_t ceil_width(float sum) {
    return platform::saturating_cast<std::int32_t>(std::ceil(sum));
}

template <class Each>
void for_each_code_point(std::string_view text, Each&& each) {
    while (!text.empty()) {
        const auto d = platform::text::decode_utf8(text);
        each(d.code_point, d.length);
        text.remove_prefix(d.length);
    }
}

}  // namespace

std::uint16_t glyph_index(const MenuFont& font, char32_t cp) {
    if (cp >= 0x10000) {
        const auto it = font.high_glyphs.find(cp);
        return it == font.high_glyphs.end() ? no_menu_glyph : it->second;
    }
    // The high byte picks a page's slot and the low byte the entry in it: U+20AC reads
    // pages[0x20], then entry 0xAC.
    const std::uint16_t slot = font.pages[cp >> 8];
    if (slot == no_menu_glyph || slot >= font.page_slots.size()) return no_menu_glyph;
    return font.page_slots[slot][cp & 0xFF];
}

const MenuGlyph& menu_glyph(const MenuFont& font, char32_t cp) {
    const std::uint16_t i = glyph_index(font, cp);
    // A missing glyph takes the fallback by failing this range check, so no_menu_glyph must not be
    // a valid index into glyphs.
    return i < font.glyphs.size() ? font.glyphs[i] : font.fallback;
}

void gui_push_quad_clipped(MenuTextBatch& batch, float x0, float y0, float x1, float y1,
                           std::array<float, 4> t, std::uint32_t argb) {
    // The equality tests also keep the divisions below from a zero side.
    if ((argb >> 24) == 0 || x0 == x1 || y0 == y1 || batch.instances == nullptr) return;
    if (batch.scissor) {
        const ScissorRect& s = *batch.scissor;
        const float nx0 = std::max(x0, s.min_x), ny0 = std::max(y0, s.min_y);
        const float nx1 = std::min(x1, s.max_x), ny1 = std::min(y1, s.max_y);
        if (!(nx0 < nx1 && ny0 < ny1)) return;
        // Texture units per pixel, so the texture is cut by the same share as the quad: x 0 to 8
        // with u 0 to 0.5, clipped at x 2, starts at u 0.125.
        const float du = (t[2] - t[0]) / (x1 - x0), dv = (t[3] - t[1]) / (y1 - y0);
        t = {t[0] + (nx0 - x0) * du, t[1] + (ny0 - y0) * dv, t[2] - (x1 - nx1) * du,
             t[3] - (y1 - ny1) * dv};
        x0 = nx0, y0 = ny0, x1 = nx1, y1 = ny1;
    }
    // Turns GUI pixels into a -1 to 1 range with y pointing up. With twice_scale 4 on a surface
    // 1280 wide, x 320 lands on 0, the middle.
    const float sx = batch.twice_scale / batch.surface_width;
    const float sy = batch.twice_scale / batch.surface_height;
    batch.instances->push_back(GuiRectInstance::make(
        {sx * x0 - 1, 1 - sy * y0, sx * x1 - 1, 1 - sy * y1}, {t[0], t[1], t[2], t[3]}, argb));
}

void draw_menu_glyph(MenuTextBatch& batch, const MenuFont& font, char32_t cp, std::int32_t x,
                     std::int32_t y, std::uint32_t colour, bool shadow) {
    // The value 0xFFFFFFFF draws nothing, where another unmapped code point would go to the
    // fallback glyph.
    if (cp == 0xFFFFFFFF || !visible(colour)) return;
    glyph_at(batch, menu_glyph(font, cp), static_cast<float>(x), static_cast<float>(y), colour,
             shadow);
}

void draw_menu_text_range(MenuTextBatch& batch, const MenuFont& font,
                          std::span<const char32_t> code_points, std::int32_t x, std::int32_t y,
                          std::uint32_t colour, bool shadow) {
    if (!visible(colour)) return;
    float pen = static_cast<float>(x);
    for (char32_t cp : code_points) {
        const MenuGlyph& g = menu_glyph(font, cp);
        glyph_at(batch, g, pen, static_cast<float>(y), colour, shadow);
        pen += g.advance;
    }
}

void draw_menu_text(MenuTextBatch& batch, const MenuFont& font, std::string_view text,
                    std::int32_t x, std::int32_t y, std::uint32_t colour, bool shadow) {
    if (!visible(colour)) return;
    float pen = static_cast<float>(x);
    for_each_code_point(text, [&](char32_t cp, std::size_t) {
        const MenuGlyph& g = menu_glyph(font, cp);
        glyph_at(batch, g, pen, static_cast<float>(y), colour, shadow);
        pen += g.advance;
    });
}

// Rounds once for the whole text: three advances of 5.5 give 17, while the characters measured one
// by one would add up to 18.
std::int32_t menu_str_width(const MenuFont& font, std::string_view text) {
    float sum = 0;
    for_each_code_point(text,
                        [&](char32_t cp, std::size_t) { sum += menu_glyph(font, cp).advance; });
    return ceil_width(sum);
}

// The parts are summed before rounding, so the result can be smaller than their separate widths
// added up; an absent part counts as nothing.
std::int32_t menu_chain_width(const MenuFont& font, std::optional<std::span<const char32_t>> head,
                              std::optional<std::span<const std::vector<char32_t>>> segments,
                              std::optional<std::span<const char32_t>> tail) {
    float sum = 0;
    auto add = [&](std::span<const char32_t> cps) {
        for (char32_t cp : cps) sum += menu_glyph(font, cp).advance;
    };
    if (head) add(*head);
    if (segments)
        for (const auto& segment : *segments) add(segment);
    if (tail) add(*tail);
    return ceil_width(sum);
}

// Drops the characters for which the font has no entry, which would otherwise show the fallback
// glyph.
std::vector<char32_t> menu_glyph_chars(const MenuFont& font, std::string_view text) {
    std::vector<char32_t> out;
    for_each_code_point(text, [&](char32_t cp, std::size_t) {
        if (glyph_index(font, cp) != no_menu_glyph) out.push_back(cp);
    });
    return out;
}

// The sink gets views into `text`, valid only as long as its storage. The flag is true for a line
// that follows a break for width. Section-sign codes are measured like other characters.
void wrap_menu_text(const MenuFont& font, std::string_view text, std::int32_t width,
                    MenuLineSink sink) {
    if (text.empty()) {
        sink({}, false);
        return;
    }
    const float limit = static_cast<float>(width);
    std::size_t start = 0;
    bool continued = false;
    for (;;) {
        float sum = 0;
        bool inked = false, break_seen = false;
        std::size_t at = start;
        std::optional<std::size_t> last_space, newline;
        bool ended = false;
        while (at < text.size()) {
            const auto d = platform::text::decode_utf8(text.substr(at));
            if (d.code_point == U'\n') {
                break_seen = true;
                newline = at;
                ended = true;
                break;
            }
            if (d.code_point == U' ') {
                break_seen = true;
                last_space = at;
            }
            const float advance = menu_glyph(font, d.code_point).advance;
            sum += advance;
            // A line takes at least one character with a width, however narrow the limit, so each
            // round moves forward.
            if (inked && sum > limit) {
                ended = true;
                break;
            }
            at += d.length;
            if (advance != 0) inked = true;
        }
        if (!ended) {
            sink(text.substr(start), continued);
            return;
        }
        // A newline comes first because the scan stops at it before any overflow; then the last
        // space, and failing that the character that overflowed.
        const std::size_t split = newline ? *newline : last_space ? *last_space : at;
        if (split >= text.size()) {
            sink(text.substr(start, split - start), continued);
            return;
        }
        const auto byte = static_cast<unsigned char>(text[split]);
        // Well-formed text does not get here, as `at` moves by whole characters. With a stray
        // continuation byte at the split, the rest goes out as one line.
        if ((byte & 0xC0) == 0x80) {  // not a character boundary
            sink(text.substr(start), continued);
            return;
        }
        sink(text.substr(start, split - start), continued);
        continued = text[split] != '\n';
        // Without a space or newline the overflowing character opens the next line; otherwise the
        // break character, one byte long, is skipped.
        if (!break_seen) {
            start = split;
            continue;
        }
        const bool was_newline = text[split] == '\n';
        start = split + 1;
        // Nothing follows the break character: a final newline still gives an empty line, a final
        // space gives none.
        if (start == text.size()) {
            if (was_newline) sink({}, false);
            return;
        }
    }
}

}  // namespace client::gui
