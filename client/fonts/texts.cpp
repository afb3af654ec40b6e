#include "client/fonts/texts.hpp"

#include <fmt/format.h>

namespace client::fonts::texts {

using resources::client_error_invalid;
using Kind = resources::ClientError::Invalid::Kind;

ClientError uneven_glyph_rows(std::string_view font_path, std::string_view file) {
    return client_error_invalid(Kind::UnevenGlyphRows, std::string(font_path), std::string(file));
}

ClientError ascent_above_height(std::string_view font_path, std::string_view file,
                                std::int32_t ascent) {
    return client_error_invalid(Kind::AscentAboveHeight, std::string(font_path), std::string(file),
                                ascent);
}

ClientError page_too_small(std::string_view image_path) {
    return client_error_invalid(Kind::GlyphImageTooSmall, std::string(image_path));
}

ClientError no_visible_glyph(std::string_view font_path) {
    return client_error_invalid(Kind::NoGlyphPages, std::string(font_path));
}

std::string menu_font_fallback(const ClientError& error) {
    return fmt::format(
        "Uyarı: paketin yazı tipi kullanılamıyor, oyunun kendi yazı tipi "
        "kullanılıyor ({}).",
        error.display());
}

}  // namespace client::fonts::texts
