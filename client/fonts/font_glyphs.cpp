/*
 * Answers the GUI's glyph questions from the font store. Each lookup finds a FontGlyph there, and
 * glyph_info() turns it into the GUI's own form. Images placed by lookups wait in the atlas until
 * take_uploads() hands them on.
 */
#include "client/fonts/font_glyphs.hpp"

#include "client/fonts/glyph_lookup.hpp"

namespace client::fonts {

gui::GlyphInfo glyph_info(const FontGlyph& g) {
    gui::GlyphInfo out;
    // Other kinds keep their advance but are not drawn.
    out.visible = g.kind == FontGlyph::Kind::Image;
    out.u0 = g.uv.left, out.u1 = g.uv.right, out.v0 = g.uv.top, out.v1 = g.uv.bottom;
    out.left = g.quad.left, out.right = g.quad.right, out.up = g.quad.top, out.down = g.quad.bottom;
    out.page = g.page;
    out.advance = g.advance;
    return out;
}

gui::GlyphInfo FontGlyphs::glyph(std::string_view font, char32_t code_point) {
    return glyph_info(glyph_for_char(store_, *reader_, font, code_point));
}

gui::GlyphInfo FontGlyphs::glyph_with_advance(std::string_view font, std::int32_t width,
                                              std::uint32_t random) {
    return glyph_info(random_glyph_same_width(store_, *reader_, font, width, random));
}

gui::WhiteTexel FontGlyphs::white_texel() const {
    const FontGlyph& w = store_.white_glyph;
    return {w.uv.left, w.uv.right, w.uv.top, w.uv.bottom, w.page};
}

void FontGlyphs::take_uploads(std::vector<gui::GlyphPageWrite>& out) {
    for (GlyphUpload& u : store_.atlas.uploads)
        out.push_back({u.page, u.x, u.y, u.w, u.h, std::move(u.pixels)});
    // The pixels were moved out above; clearing the list makes sure each image is handed over
    // once.
    store_.atlas.uploads.clear();
}

}  // namespace client::fonts
