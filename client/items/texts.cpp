#include "client/items/texts.hpp"

#include <fmt/format.h>

#include <utility>

namespace client::items::texts {

platform::json::Error with_unit_value(platform::json::Error error) {
    constexpr std::string_view found_null = "invalid type: null, ";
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

ClientError unreadable_file(std::string subject, const platform::json::Error& error) {
    return resources::client_error_parse(std::move(subject), error);
}

std::string weapon_file_left_out(std::string_view message) {
    return fmt::format("Uyarı: {}; silah verisine alınmadı.", message);
}

std::string model_left_out(std::string_view message) {
    return fmt::format("Uyarı: {}; bu model çizilmeyecek.", message);
}

std::string more_files_left_out(std::size_t count) {
    return fmt::format("Uyarı: {} dosya daha okunamadı.", count);
}

}  // namespace client::items::texts
