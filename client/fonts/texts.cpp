/*
 * Builds the Turkish messages for font and GUI texture problems, along two paths. Errors are made
 * by small factories that store only a kind and its details; the sentence is put together later,
 * when the error is displayed. Warnings about images drawn smaller than they could be are
 * formatted at once and returned as strings. The fallback warning joins the two by placing an
 * error's displayed text inside its own.
 */
#include "client/fonts/texts.hpp"

#include "client/resources/library_error_members.hpp"

#include <fmt/format.h>

#include <utility>

namespace client::fonts {

// The case's texts, which the error finds by its type.
std::string case_display(const FontCases::Invalid& e) {
    using K = FontCases::Invalid::Kind;
    // Each kind reads only the fields its factory filled in. A new kind needs a sentence here and
    // a factory below.
    switch (e.kind) {
        case K::UnevenGlyphRows:
            return fmt::format("{}: {} sayfasının karakter satırları eşit uzunlukta değil.", e.font,
                               e.page);
        case K::AscentAboveHeight:
            return fmt::format("{}: {} sayfasında ascent ({}) height'tan büyük.", e.font, e.page,
                               e.ascent);
        case K::GlyphImageTooSmall:
            return fmt::format("{}: resim karakter sayfası için çok küçük.", e.font);
        case K::NoGlyphPages:
            return fmt::format("Oyunun yazı tipi okunamadı: {} hiçbir karakter sayfası vermedi.",
                               e.font);
    }
    // Reached only when `kind` matches none of the cases above; the text is then empty.
    return {};
}

std::string case_debug(const FontCases::Invalid& e) {
    // Passes the displayed sentence along, so the debug form follows any change of wording above.
    return resources::kind_debug("Invalid", e, case_display(e));
}

}  // namespace client::fonts

// Generates the template's members for the font cases in this source file. It stands between the
// two namespace blocks because an explicit instantiation must sit in a namespace that encloses the
// template, which `client::fonts` does not.
template class client::resources::LibraryError<client::fonts::FontCases>;

namespace client::fonts::texts {

namespace {
// Copies the views into strings, so the error can outlive the caller's buffers. Kinds that have no
// page or ascent leave the defaults, which their sentences do not print.
FontError invalid(FontError::Invalid::Kind kind, std::string_view font, std::string_view page = {},
                  std::int32_t ascent = 0) {
    return FontError{FontError::Invalid{kind, std::string(font), std::string(page), ascent}};
}
}  // namespace

using Kind = FontError::Invalid::Kind;

FontError uneven_glyph_rows(std::string_view font_path, std::string_view file) {
    return invalid(Kind::UnevenGlyphRows, font_path, file);
}

FontError ascent_above_height(std::string_view font_path, std::string_view file,
                              std::int32_t ascent) {
    return invalid(Kind::AscentAboveHeight, font_path, file, ascent);
}

// Here the `font` field carries the image's path rather than a font's, and the sentence for this
// kind prints it as the image.
FontError page_too_small(std::string_view image_path) {
    return invalid(Kind::GlyphImageTooSmall, image_path);
}

FontError no_visible_glyph(std::string_view font_path) {
    return invalid(Kind::NoGlyphPages, font_path);
}

// The sizes are printed as file, shown, page, kept, with `side` given twice because pages are
// square. For a 4096 × 4096 file that could show 3000 × 3000 on pages of 2048, the text names
// those three and then the kept size, say 2048 × 2048.
std::string gui_sprite_beyond_page(std::string_view id, resources::PngSize file,
                                   resources::PngSize shown, resources::PngSize kept,
                                   std::uint32_t side) {
    return fmt::format(
        "Uyarı: Arayüz dokusu {} ({} × {}) ekranda {} × {} ayrıntıyla gösterilebilecekken "
        "{} × {} boyutundaki doku sayfasına ancak {} × {} boyutunda sığıyor; o boyutta çiziliyor.",
        id, file.width, file.height, shown.width, shown.height, side, side, kept.width,
        kept.height);
}

// Here the page count and page size come before the sprite's id, unlike in the warning above. The
// sentence also announces that later sprites finding no room will be shrunk.
std::string gui_sprite_pages_full(std::string_view id, resources::PngSize file,
                                  resources::PngSize shown, resources::PngSize kept,
                                  std::size_t pages, std::uint32_t side) {
    return fmt::format(
        "Uyarı: Arayüz dokularının {} sayfası ({} × {}) dolu; {} ({} × {}) ekranda "
        "gösterilebilecek "
        "{} × {} yerine {} × {} boyutunda çiziliyor, yer bulamayan sonrakiler de küçültülerek.",
        pages, side, side, id, file.width, file.height, shown.width, shown.height, kept.width,
        kept.height);
}

// Speaks for later glyphs larger than a page as well, whereas `glyph_pages_full` speaks for those
// that find no room left.
std::string glyph_beyond_page(resources::PngSize read, resources::PngSize drawn,
                              std::uint32_t side) {
    return fmt::format(
        "Uyarı: {} × {} boyutundaki karakter görüntüsü {} × {} boyutundaki karakter atlası "
        "sayfasına ancak {} × {} boyutunda sığıyor; o boyutta çiziliyor, sayfadan büyük "
        "sonrakiler de küçültülerek.",
        read.width, read.height, side, side, drawn.width, drawn.height);
}

std::string glyph_pages_full(resources::PngSize read, resources::PngSize drawn, std::size_t pages,
                             std::uint32_t side) {
    return fmt::format(
        "Uyarı: Karakter atlasının {} sayfası ({} × {}) dolu; {} × {} boyutundaki karakter "
        "görüntüsü {} × {} boyutunda çiziliyor, yer bulamayan sonrakiler de küçültülerek.",
        pages, side, side, read.width, read.height, drawn.width, drawn.height);
}

// The sentence names the share before the kept size, the reverse of the parameter order. Both have
// the same type, so a mix-up would compile and merely print wrong numbers.
std::string menu_page_beyond_share(std::string_view image_path, resources::PngSize cell,
                                   std::uint32_t shown_height, resources::PngSize kept,
                                   resources::PngSize share) {
    return fmt::format(
        "Uyarı: Yazı tipi sayfası {} karakterlerini ({} × {}) menülerde {} piksel yüksekliğinde "
        "gösterebilecekken arayüz atlasındaki payına ({} × {}) ancak karakter başına {} × {} "
        "boyutunda sığıyor; o boyutta çiziliyor.",
        image_path, cell.width, cell.height, shown_height, share.width, share.height, kept.width,
        kept.height);
}

std::string menu_font_fallback(const FontError& error) {
    return fmt::format(
        "Uyarı: paketin yazı tipi kullanılamıyor, oyunun kendi yazı tipi "
        "kullanılıyor ({}).",
        error.display());
}

}  // namespace client::fonts::texts
