/*
 * Builds the Turkish messages for GUI failures and warnings. An error carries only a kind, a
 * subject and two numbers, and case_display makes the sentence when it is asked for. The functions
 * in texts fill those fields, so the order in which they pass numbers has to agree with the
 * placeholders of the same kind. The warnings are finished strings, and several of them embed an
 * error's own sentence as the cause.
 */
#include "client/gui/texts.hpp"

#include "client/resources/library_error_members.hpp"

#include <fmt/format.h>

#include <utility>

namespace client::gui {

// The case's texts, which the error finds by its type.
std::string case_display(const GuiCases::Invalid& e) {
    using K = GuiCases::Invalid::Kind;
    // Without a default label, compilers can warn when a new kind has no text here. A value
    // outside the listed kinds reaches the empty string at the end.
    switch (e.kind) {
        case K::MissingGameFile:
            return fmt::format("Oyunun dosyalarında {} yok.", e.subject);
        case K::AtlasOverflow:
            return fmt::format("{} atlasa sığmıyor ({} × {}).", e.subject, e.first, e.second);
        case K::GuiTextureTooLarge:
            // The texture is square, so first is printed for both sides and second is the limit:
            // 16384 and 8192 read "(16384 × 16384)" and "(8192)".
            return fmt::format("arayüz dokusu ({} × {}) ekran kartının sınırından ({}) büyük",
                               e.first, e.first, e.second);
        case K::NoPipelineDefinition:
            return fmt::format("Boru hattı tanımı yok: {}", e.subject);
        case K::NoVertexFormat:
            return fmt::format("Köşe biçimi yok: {}", e.subject);
        case K::NoDynamicTransforms:
            return "DynamicTransforms tamponu yok";
    }
    return {};
}

std::string case_debug(const GuiCases::Invalid& e) {
    // Reuses the shown sentence, so the debug text cannot drift away from it.
    return resources::kind_debug("Invalid", e, case_display(e));
}

}  // namespace client::gui

// An explicit instantiation has to stand in a namespace enclosing its template, and client::gui
// does not enclose client::resources. That is why the namespace is closed before it and opened
// again after.
template class client::resources::LibraryError<client::gui::GuiCases>;

namespace client::gui::texts {

namespace {
// Kinds without a subject or numbers leave them empty and 0. The subject is copied, so the
// caller's view may end before the error does.
GuiError invalid(GuiError::Invalid::Kind kind, std::string_view subject = {},
                 std::uint32_t first = 0, std::uint32_t second = 0) {
    return GuiError{GuiError::Invalid{kind, std::string(subject), first, second}};
}
}  // namespace

using Kind = GuiError::Invalid::Kind;

GuiError missing_game_file(std::string_view path) {
    return invalid(Kind::MissingGameFile, path);
}

std::string game_file_subject(std::string_view path) {
    return fmt::format("Oyunun dosyası ({})", path);
}

// Gives a ResourceError, unlike its neighbours: the file exists but could not be parsed, and the
// parser's detail is moved into the error.
resources::ResourceError unreadable_game_file(std::string_view path,
                                              resources::ResourceError::Parse::Detail fault) {
    return resources::resource_error_parse(game_file_subject(path), std::move(fault));
}

GuiError does_not_fit_atlas(std::string_view label, std::uint32_t width, std::uint32_t height) {
    // Width goes to first and height to second, the order in which the message prints them.
    return invalid(Kind::AtlasOverflow, label, width, height);
}

GuiError atlas_beyond_device(std::uint32_t size, std::uint32_t limit) {
    // Here second is the device's limit and not a height; one size is enough for a square atlas.
    return invalid(Kind::GuiTextureTooLarge, {}, size, limit);
}

GuiError no_pipeline_definition(std::string_view id) {
    return invalid(Kind::NoPipelineDefinition, id);
}

GuiError no_vertex_format(std::string_view name) {
    return invalid(Kind::NoVertexFormat, name);
}

GuiError no_dynamic_transforms() {
    return invalid(Kind::NoDynamicTransforms);
}

std::string sprites_drawn_smaller(std::uint32_t cap, std::string_view path, std::uint32_t width,
                                  std::uint32_t height, std::uint32_t drawn_width,
                                  std::uint32_t drawn_height) {
    // The arguments are numbered because cap appears three times, and fmt does not allow numbered
    // and automatic placeholders in one string. With cap 512, a 1024 × 256 file drawn at 512 × 128
    // ends in "1024 × 256 yerine 512 × 128".
    return fmt::format(
        "Uyarı: Arayüz dokuları atlasa kendi boyutlarında sığmıyor; kenarı {0} pikselden uzun "
        "olanlar en çok {0} × {0} boyutunda çiziliyor ({1}: {2} × {3} yerine {4} × {5}).",
        cap, path, width, height, drawn_width, drawn_height);
}

std::string sprites_kept_for_scale(std::uint32_t max_scale, std::uint32_t scale,
                                   std::string_view path, std::uint32_t width, std::uint32_t height,
                                   std::uint32_t drawn_width, std::uint32_t drawn_height) {
    // The scale that did not fit comes first, then the one used instead: 4 and 3 say that 4 is too
    // large and 3 is drawn. The sizes follow the same order, the file's before the drawn one.
    return fmt::format(
        "Uyarı: Arayüz dokuları {} kat arayüz ölçeğinin gösterdiği boyutlarıyla atlasa birlikte "
        "sığmıyor; {} kat ölçeğin gösterdiği boyutta çiziliyor ({}: {} × {} yerine {} × {}).",
        max_scale, scale, path, width, height, drawn_width, drawn_height);
}

std::string gui_scale_beyond_kept(std::uint32_t scale, std::uint32_t kept_scale, std::size_t count,
                                  const TexelLoss& example) {
    // count covers all affected textures, while a single example is spelled out: its file size in
    // parentheses, then the size the screen could show, then the size kept. Swapping shown and
    // kept would turn the meaning of "yerine" (instead of) around.
    return fmt::format(
        "Uyarı: Arayüz ölçeği {} kata çıktı, arayüz dokuları ise en çok {} kat ölçeğin gösterdiği "
        "boyutlarıyla tutuluyor; {} doku ekranda gösterilebileceğinden az ayrıntıyla çiziliyor "
        "({} ({} × {}): {} × {} yerine {} × {}).",
        scale, kept_scale, count, example.path, example.file.width, example.file.height,
        example.shown.width, example.shown.height, example.kept.width, example.kept.height);
}

std::string sprite_meta_ignored(const GuiError& error) {
    // The error's sentence comes first and the consequence follows it, so the reader learns why
    // the part is drawn unscaled.
    return fmt::format("Uyarı: {}; arayüz parçası ölçeklenmeden çizilecek.", error.display());
}

std::string sprite_meta_unusable(std::string_view path) {
    // Takes a path instead of an error: the sizes or borders were read but cannot be used.
    return fmt::format(
        "Uyarı: paketteki {} boyutları veya kenarları geçersiz, arayüz parçası ölçeklenmeden "
        "çizilecek.",
        path);
}

std::string world_text_fallback(const GuiError& error) {
    return fmt::format(
        "Uyarı: dünyadaki yazının boru hatları kurulamadı, yazı görüntüleri çizilmeyecek ({}).",
        error.display());
}

std::string sprite_missing(std::string_view path, const GuiError& error) {
    return fmt::format("Uyarı: {} kullanılamıyor, yerine eksik doku çiziliyor ({}).", path,
                       error.display());
}

std::string gui_geometry_cut(std::uint64_t bytes, std::uint64_t limit) {
    // The line break is part of this text; the other warnings built here end without one.
    return fmt::format(
        "Uyarı: arayüzün köşe verisi ({} bayt) sınırı ({} bayt) aşıyor; sığan kısmı çiziliyor.\n",
        bytes, limit);
}

std::string gui_texture_beyond_device(std::string_view id, std::uint32_t width,
                                      std::uint32_t height, std::uint32_t limit) {
    // Width and height are separate here, since a single texture need not be square as the atlas
    // is; the limit applies to a side, not to the area.
    return fmt::format(
        "Uyarı: arayüz dokusu {} ({} × {}) ekran kartının sınırından ({}) büyük; yerine eksik "
        "doku çiziliyor.",
        id, width, height, limit);
}

std::string game_gui_fallback(const GuiError& error) {
    return fmt::format("Uyarı: oyunun arayüz yolu kurulamadı, eski gösterge çizilecek ({}).",
                       error.display());
}

}  // namespace client::gui::texts
