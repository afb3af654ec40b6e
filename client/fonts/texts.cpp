#include "client/fonts/texts.hpp"

#include <fmt/format.h>

namespace client::fonts::texts {

ClientError uneven_glyph_rows(std::string_view font_path, std::string_view file) {
    return resources::client_error_invalid(
        fmt::format("{}: {} sayfasının karakter satırları eşit uzunlukta değil.", font_path, file));
}

ClientError ascent_above_height(std::string_view font_path, std::string_view file,
                                std::int32_t ascent) {
    return resources::client_error_invalid(
        fmt::format("{}: {} sayfasında ascent ({}) height'tan büyük.", font_path, file, ascent));
}

ClientError page_too_small(std::string_view image_path) {
    return resources::client_error_invalid(
        fmt::format("{}: resim karakter sayfası için çok küçük.", image_path));
}

ClientError no_visible_glyph(std::string_view font_path) {
    return resources::client_error_invalid(
        fmt::format("Oyunun yazı tipi okunamadı: {} hiçbir karakter sayfası vermedi.", font_path));
}

}  // namespace client::fonts::texts
