#pragma once
// Every text of the fonts library that reaches the player: the errors of
// the menu font, which stop the GUI's set-up when even the jar's font
// fails, the warning when a pack's font gives way to the jar's, and those
// of an atlas that draws images smaller. Otherwise the fonts of styled
// text, icons, names, textures and skins fall back silently.

#include "client/fonts/font_error.hpp"
#include "client/resources/png.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace client::fonts::texts {

// "{path}: {file} sayfasının karakter satırları eşit uzunlukta değil."
FontError uneven_glyph_rows(std::string_view font_path, std::string_view file);
// "{path}: {file} sayfasında ascent ({ascent}) height'tan büyük."
FontError ascent_above_height(std::string_view font_path, std::string_view file,
                              std::int32_t ascent);
// "{image}: resim karakter sayfası için çok küçük."
FontError page_too_small(std::string_view image_path);
// "Oyunun yazı tipi okunamadı: {path} hiçbir karakter sayfası vermedi."
FontError no_visible_glyph(std::string_view font_path);

// The packs' menu font could not be built; the jar's is used.
std::string menu_font_fallback(const FontError& error);

// The first GUI sprite whose screens lose texels of it (they show `shown`
// of the `file` read, and it is kept at `kept`), by its cause: a page's
// side of `side`, or the `pages` pages full; said once.
std::string gui_sprite_beyond_page(std::string_view id, resources::PngSize file,
                                   resources::PngSize shown, resources::PngSize kept,
                                   std::uint32_t side);
std::string gui_sprite_pages_full(std::string_view id, resources::PngSize file,
                                  resources::PngSize shown, resources::PngSize kept,
                                  std::size_t pages, std::uint32_t side);
// The first glyph image read at `read` that the atlas draws at `drawn`, by
// its cause: a page's side of `side`, or the `pages` pages full; each said
// once.
std::string glyph_beyond_page(resources::PngSize read, resources::PngSize drawn,
                              std::uint32_t side);
std::string glyph_pages_full(resources::PngSize read, resources::PngSize drawn, std::size_t pages,
                             std::uint32_t side);
// The first page of the menu font whose cells, read at `cell`, the menus
// could show `shown_height` texels tall, kept at `kept` within the page's
// share of the GUI atlas, `share`.
std::string menu_page_beyond_share(std::string_view image_path, resources::PngSize cell,
                                   std::uint32_t shown_height, resources::PngSize kept,
                                   resources::PngSize share);

// The name the menu font's images go into the GUI atlas under.
inline constexpr std::string_view atlas_label = "Arayüz dokusu";
// The name an item icon goes into the GUI atlas under.
inline constexpr std::string_view icon_label = "Eşya simgesi";

}  // namespace client::fonts::texts
