#pragma once
// A menu font for tests: one page of glyphs below U+0100 over a fallback.

#include "client/gui/menu_text.hpp"

namespace client::gui::testing {

struct FixtureMenuFont {
    MenuFont font;

    explicit FixtureMenuFont(MenuGlyph fallback) {
        font.fallback = fallback;
        font.page_slots.push_back({});
        font.page_slots[0].fill(no_menu_glyph);
        font.pages[0] = 0;
    }
    void add(char32_t cp, MenuGlyph glyph) {
        font.page_slots[0][cp & 0xFF] = static_cast<std::uint16_t>(font.glyphs.size());
        font.glyphs.push_back(glyph);
    }
};

}  // namespace client::gui::testing
