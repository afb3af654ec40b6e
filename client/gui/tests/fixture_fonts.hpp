#pragma once
// A small font store for the tests: every code point has a glyph of a fixed
// shape unless listed otherwise, the space is blank, and glyphs of the
// "minecraft:alt" font live on page 1. While `page_loading` is set every
// lookup is answered as a character of a page still loading: nothing.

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
    bool page_loading = false;
    std::uint64_t pages = 0;    // pages_arrived()
    std::uint64_t waiting = 0;  // glyphs_waiting()

    FixtureFonts();

    GlyphInfo glyph(std::string_view font, char32_t cp) override;
    GlyphInfo glyph_with_advance(std::string_view, std::int32_t width,
                                 std::uint32_t random) override;
    WhiteTexel white_texel() const override { return {0.0f, 0.01f, 0.0f, 0.01f, 3}; }
    std::uint64_t glyphs_added() const override { return added; }
    std::uint64_t pages_arrived() const override { return pages; }
    std::uint64_t glyphs_waiting() const override { return waiting; }
};

}  // namespace client::gui::testing
