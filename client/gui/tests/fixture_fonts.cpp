/*
 * Serves fixed glyph metrics from a table filled on construction, and keeps counters and the last
 * arguments on the object for tests to read back.
 */
#include "client/gui/tests/fixture_fonts.hpp"

namespace client::gui::testing {

FixtureFonts::FixtureFonts() {
    glyphs[U' '] = GlyphInfo{false, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4};
    glyphs[U'i'] = GlyphInfo{true, 0.1f, 0.2f, 0.3f, 0.4f, 0, 1, 0, 8, 0, 2};
    glyphs[U'W'] = GlyphInfo{true, 0.1f, 0.2f, 0.3f, 0.4f, 0, 7, 1, 8, 0, 8};
    glyphs[U'h'] = GlyphInfo{true, 0, 0, 0, 0, 0, 2, 0, 8, 0, 2.5f};
}

GlyphInfo FixtureFonts::glyph(std::string_view font, char32_t cp) {
    ++lookups;
    if (page_loading) {
        ++waiting;
        return GlyphInfo{};
    }
    // The count check comes first because operator[] would insert an empty entry for an unlisted
    // code point.
    GlyphInfo g = glyphs.count(cp) ? glyphs[cp] : fallback;
    if (font == "minecraft:alt") g.page = 1;
    return g;
}
GlyphInfo FixtureFonts::glyph_with_advance(std::string_view, std::int32_t width,
                                           std::uint32_t random) {
    last_random = random;
    last_width = width;
    GlyphInfo g = fallback;
    // The random value shows in u0: 100 gives 3.
    g.u0 = static_cast<float>(random % 97);
    return g;
}

}  // namespace client::gui::testing
