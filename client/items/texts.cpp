/*
 * Words the Turkish messages for items, models and textures that fail to load or pass a limit.
 * Errors made here carry a kind and a subject, and case_display turns those into a sentence when
 * the error is shown. The subject functions supply the front of such a sentence, while the warning
 * functions return a finished line, without a newline, for the caller to print. Nothing here keeps
 * state.
 */
#include "client/items/texts.hpp"

#include "client/items/model_budget.hpp"
#include "client/resources/library_error_members.hpp"

#include <fmt/format.h>

#include <utility>

namespace client::items {

// The case's texts, which the error finds by its type.
std::string case_display(const ItemCases::Invalid& e) {
    using K = ItemCases::Invalid::Kind;
    // There is no default: a kind without a case falls through to the empty string below, so a new
    // kind needs its own sentence here.
    switch (e.kind) {
        case K::WeaponWorkerFailed:
            return "Silah verisi yüklenirken bir iş parçacığı beklenmedik biçimde durdu.";
        case K::PixelCountMismatch:
            return fmt::format("{} okunamadı: piksel sayısı boyutla uyuşmuyor", e.subject);
    }
    return {};
}

std::string case_debug(const ItemCases::Invalid& e) {
    return resources::kind_debug("Invalid", e, case_display(e));
}

}  // namespace client::items

// Stands outside client::items because an explicit instantiation must sit in a namespace that
// encloses its template, here client::resources.
template class client::resources::LibraryError<client::items::ItemCases>;

namespace client::items::texts {

platform::json::Error with_unit_value(platform::json::Error error) {
    constexpr std::string_view found_null = "invalid type: null, ";
    // "invalid type: null, expected x" becomes "invalid type: unit value, expected x". Other
    // messages pass unchanged, and so do the error's remaining fields.
    if (std::string_view(error.message).starts_with(found_null))
        error.message = "invalid type: unit value, " + error.message.substr(found_null.size());
    return error;
}

std::string model_subject(std::string_view model_id) {
    return fmt::format("Model ({})", model_id);
}

std::string item_definition_subject(std::string_view path) {
    return fmt::format("Eşya tanımı ({})", path);
}

std::string texture_subject(std::string_view texture_name) {
    return fmt::format("Doku ({})", texture_name);
}

resources::ResourceError unreadable_file(std::string subject, const platform::json::Error& error) {
    return resources::resource_error_parse(std::move(subject), error);
}

// The subject stays empty because this kind's sentence names no file.
ItemError weapon_worker_failed() {
    return ItemError{ItemError::Invalid{ItemError::Invalid::Kind::WeaponWorkerFailed, {}}};
}

// The subject opens the sentence, so pass a finished one such as "Doku (a)", not a bare id.
ItemError pixel_count_mismatch(std::string subject) {
    return ItemError{
        ItemError::Invalid{ItemError::Invalid::Kind::PixelCountMismatch, std::move(subject)}};
}

std::string weapon_file_left_out(std::string_view message) {
    return fmt::format("Uyarı: {}; silah verisine alınmadı.", message);
}

std::string weapon_textures_over_budget(std::uint64_t budget, std::string_view texture_name) {
    // The shift turns bytes into whole MiB, rounding down: 268435456 prints as 256, and anything
    // under 1048576 prints as 0.
    return fmt::format(
        "Uyarı: silah dokuları {} MiB sınırını dolduruyor; {} ve sonra sınırı aşan dokular silah "
        "dokusu sayılmayacak.",
        budget >> 20, texture_name);
}

std::string weapon_texture_over_device_limit(std::string_view texture_name, std::uint32_t width,
                                             std::uint32_t height, std::uint32_t limit) {
    return fmt::format(
        "Uyarı: {} silah dokusu {}×{} boyutunda, ekran kartının {} piksel sınırını aşıyor; bu "
        "silah birinci şahısta gösterilmeyecek.",
        texture_name, width, height, limit);
}

std::string model_left_out(std::string_view message) {
    return fmt::format("Uyarı: {}; bu model çizilmeyecek.", message);
}

std::string stack_over_budget(std::string_view definition_path) {
    // Both limits come from the constants, so the text follows when they change.
    return fmt::format(
        "Uyarı: {}: eşyanın birlikte çizilen modelleri {} yüz ya da {} piksel² alan sınırını "
        "aşıyor; eşya eksik model olarak çizilecek.",
        definition_path, max_stack_quads, max_stack_area);
}

std::string textures_over_budget(std::string_view texture_name) {
    return fmt::format(
        "Uyarı: eşya dokuları {} MiB sınırını dolduruyor; {} ve sonra sınırı aşan dokular eksik "
        "doku olarak çizilecek.",
        item_texture_budget >> 20, texture_name);
}

// Takes the bare texture name and adds the subject itself, unlike weapon_texture_left_out, whose
// message must already name the texture.
std::string texture_not_decoded(std::string_view texture_name) {
    return fmt::format("Uyarı: {} çözülemedi; eksik doku olarak çizilecek.",
                       texture_subject(texture_name));
}

std::string weapon_texture_left_out(std::string_view message) {
    return fmt::format(
        "Uyarı: {}; eşya eksik doku olarak çizilecek, birinci şahısta gösterilmeyecek.", message);
}

std::string more_files_left_out(std::size_t count) {
    return fmt::format("Uyarı: {} dosya daha okunamadı.", count);
}

}  // namespace client::items::texts
