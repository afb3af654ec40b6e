#pragma once
// A small font store for the tests: every code point has a glyph of a fixed
// shape unless listed otherwise, the space is blank, and glyphs of the
// "minecraft:alt" font live on page 1.

#include "client/gui/glyph_layout.hpp"

#include <map>
#include <string>

namespace client::gui::testing {

struct FixtureFonts final : GlyphSource {
    std::map<char32_t, GlyphInfo> glyphs;
    GlyphInfo fallback{true, 0.5f, 0.75f, 0.5f, 0.75f, 0, 5, 0, 8, 0, 6};
    std::uint64_t added = 0;
    std::uint32_t last_random = 0;
    std::int32_t last_width = 0;
    int lookups = 0;

    FixtureFonts() {
        glyphs[U' '] = GlyphInfo{false, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4};
        glyphs[U'i'] = GlyphInfo{true, 0.1f, 0.2f, 0.3f, 0.4f, 0, 1, 0, 8, 0, 2};
        glyphs[U'W'] = GlyphInfo{true, 0.1f, 0.2f, 0.3f, 0.4f, 0, 7, 1, 8, 0, 8};
        glyphs[U'h'] = GlyphInfo{true, 0, 0, 0, 0, 0, 2, 0, 8, 0, 2.5f};
    }

    GlyphInfo glyph(std::string_view font, char32_t cp) override {
        ++lookups;
        GlyphInfo g = glyphs.count(cp) ? glyphs[cp] : fallback;
        if (font == "minecraft:alt") g.page = 1;
        return g;
    }
    GlyphInfo glyph_with_advance(std::string_view, std::int32_t width,
                                 std::uint32_t random) override {
        last_random = random;
        last_width = width;
        GlyphInfo g = fallback;
        g.u0 = static_cast<float>(random % 97);
        return g;
    }
    WhiteTexel white_texel() const override { return {0.0f, 0.01f, 0.0f, 0.01f, 3}; }
    std::uint64_t glyphs_added() const override { return added; }
};

}  // namespace client::gui::testing
