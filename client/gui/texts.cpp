#include "client/gui/texts.hpp"

#include <fmt/format.h>

namespace client::gui::texts {

using resources::client_error_invalid;
using Kind = resources::ClientError::Invalid::Kind;

ClientError missing_game_file(std::string_view path) {
    return client_error_invalid(Kind::MissingGameFile, std::string(path));
}

std::string game_file_subject(std::string_view path) {
    return fmt::format("Oyunun dosyası ({})", path);
}

ClientError unreadable_game_file(std::string_view path, ClientError::Parse::Detail fault) {
    return resources::client_error_parse(game_file_subject(path), std::move(fault));
}

ClientError does_not_fit_atlas(std::string_view label, std::uint32_t width, std::uint32_t height) {
    return client_error_invalid(Kind::AtlasOverflow, std::string(label), {}, width, height);
}

ClientError atlas_beyond_device(std::uint32_t size, std::uint32_t limit) {
    return client_error_invalid(Kind::GuiTextureTooLarge, {}, {}, size, limit);
}

ClientError no_pipeline_definition(std::string_view id) {
    return client_error_invalid(Kind::NoPipelineDefinition, std::string(id));
}

ClientError no_vertex_format(std::string_view name) {
    return client_error_invalid(Kind::NoVertexFormat, std::string(name));
}

ClientError no_dynamic_transforms() {
    return client_error_invalid(Kind::NoDynamicTransforms);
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

std::string sprite_missing(std::string_view path, const ClientError& error) {
    return fmt::format("Uyarı: {} kullanılamıyor, yerine eksik doku çiziliyor ({}).", path,
                       error.display());
}

std::string gui_geometry_cut(std::uint64_t bytes, std::uint64_t limit) {
    return fmt::format(
        "Uyarı: arayüzün köşe verisi ({} bayt) sınırı ({} bayt) aşıyor; sığan kısmı çiziliyor.\n",
        bytes, limit);
}

std::string game_gui_fallback(const ClientError& error) {
    return fmt::format("Uyarı: oyunun arayüz yolu kurulamadı, eski gösterge çizilecek ({}).",
                       error.display());
}

}  // namespace client::gui::texts
