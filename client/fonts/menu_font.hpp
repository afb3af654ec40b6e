#pragma once
// The menu font: "minecraft:default" read strictly from the topmost
// layer's copies of its definition files, with bitmap pages placed whole
// into the GUI atlas and space advances; every fault in those files is an
// error that stops the GUI's set-up.

#include "client/fonts/font_error.hpp"
#include "client/fonts/glyph_fit.hpp"
#include "client/gui/atlas.hpp"
#include "client/gui/menu_text.hpp"

#include <tl/expected.hpp>

#include <cstdint>
#include <cstdio>
#include <vector>

namespace client::fonts {

// Adds the glyph unless the code point has one; nothing once 65535 glyphs
// are stored.
void add_menu_glyph(gui::MenuFont& font, char32_t code_point, const gui::MenuGlyph& glyph);

// References are followed below this depth.
inline constexpr std::uint32_t max_menu_font_depth = 8;

// The most a page of the menu font takes of the GUI atlas: a quarter of
// its packed area, so that the sprites that follow keep room at the
// window's largest GUI scale.
inline constexpr std::uint32_t menu_page_width = gui::gui_atlas_size / 2;
inline constexpr std::uint32_t menu_page_height = gui::gui_atlas_packed_height / 2;

// A page's cells go into the atlas with a texel for each screen pixel their
// glyphs cover at `max_gui_scale`, the window's largest GUI scale, the page
// within menu_page_width × menu_page_height (kept_glyph_cell()). The first
// page that share keeps with fewer texels than the screens show of it, and
// not as whole texels of the jar's, is said on `warnings` once the font is
// built. `pages` (where given) gets the pages the font was built with, of
// which a larger scale's loss is asked (glyph_page_loss()).
[[nodiscard]] tl::expected<gui::MenuFont, FontError> create_menu_font(
    const resources::ResourceReader& reader, gui::GuiAtlas& atlas, std::FILE* warnings = nullptr,
    std::uint32_t max_gui_scale = 1, std::vector<KeptGlyphPage>* pages = nullptr);
// When the font cannot be built from `reader`, it is built from `fallback`
// (the jar's files) over the atlas as it was before, with one warning on
// `warnings`.
[[nodiscard]] tl::expected<gui::MenuFont, FontError> create_menu_font(
    const resources::ResourceReader& reader, gui::GuiAtlas& atlas,
    const resources::ResourceReader& fallback, std::FILE* warnings, std::uint32_t max_gui_scale = 1,
    std::vector<KeptGlyphPage>* pages = nullptr);

}  // namespace client::fonts
