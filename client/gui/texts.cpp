#include "client/gui/texts.hpp"

#include <fmt/format.h>

namespace client::gui::texts {

ClientError missing_game_file(std::string_view path) {
    return resources::client_error_invalid(fmt::format("Oyunun dosyalarında {} yok.", path));
}

std::string game_file_subject(std::string_view path) {
    return fmt::format("Oyunun dosyası ({})", path);
}

ClientError unreadable_game_file(std::string_view path, std::string_view message) {
    return resources::error_with_subject(game_file_subject(path), message);
}

ClientError does_not_fit_atlas(std::string_view label, std::uint32_t width, std::uint32_t height) {
    return resources::client_error_invalid(
        fmt::format("{} atlasa sığmıyor ({} × {}).", label, width, height));
}

ClientError atlas_beyond_device(std::uint32_t size, std::uint32_t limit) {
    return resources::client_error_invalid(fmt::format(
        "arayüz dokusu ({} × {}) ekran kartının sınırından ({}) büyük", size, size, limit));
}

ClientError no_pipeline_definition(std::string_view id) {
    return resources::client_error_invalid(fmt::format("Boru hattı tanımı yok: {}", id));
}

ClientError no_vertex_format(std::string_view name) {
    return resources::client_error_invalid(fmt::format("Köşe biçimi yok: {}", name));
}

ClientError no_dynamic_transforms() {
    return resources::client_error_invalid("DynamicTransforms tamponu yok");
}

ClientError gpu_failure(std::string_view what) {
    return resources::client_error_message(std::string(what));
}

std::string sprite_meta_ignored(const ClientError& error) {
    return fmt::format("Uyarı: {}; arayüz parçası ölçeklenmeden çizilecek.", error.display());
}

std::string sprite_meta_unusable(std::string_view path) {
    return fmt::format(
        "Uyarı: paketteki {} boyutları veya kenarları geçersiz, arayüz parçası ölçeklenmeden "
        "çizilecek.",
        path);
}

std::string world_text_fallback(const ClientError& error) {
    return fmt::format(
        "Uyarı: dünyadaki yazının boru hatları kurulamadı, yazı görüntüleri çizilmeyecek ({}).",
        error.display());
}

std::string game_gui_fallback(const ClientError& error) {
    return fmt::format("Uyarı: oyunun arayüz yolu kurulamadı, eski gösterge çizilecek ({}).",
                       error.display());
}

}  // namespace client::gui::texts
