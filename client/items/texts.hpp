#pragma once
// Every text of the item-model library that reaches the player or the log,
// in one place: the expectations its file readers name, the subjects of
// the files that did not read, the texture decoder's message and the
// warnings printed for files that were left out.

#include "client/items/item_error.hpp"
#include "client/resources/resource_error.hpp"
#include "platform/json/error.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace client::items::texts {

// Expectations of the values whose JSON form has alternatives.
inline constexpr std::string_view text_value = "metin";
inline constexpr std::string_view model_reference = "model adı ya da özel model nesnesi";
inline constexpr std::string_view value_list = "değer ya da değer listesi";
inline constexpr std::string_view colour_value = "renk (tam sayı ya da üç sayı)";

// The model and item-definition files name what they found for null "unit
// value"; the JSON layer's own wording is "null".
platform::json::Error with_unit_value(platform::json::Error error);

// "Model ({})", "Eşya tanımı ({})", "Doku ({})".
std::string model_subject(std::string_view model_id);
std::string item_definition_subject(std::string_view path);
std::string texture_subject(std::string_view texture_name);

// The display form of a JSON fault of one file: "{} okunamadı: {} at line
// {} column {}".
resources::ResourceError unreadable_file(std::string subject, const platform::json::Error& error);

// "Silah verisi yüklenirken bir iş parçacığı beklenmedik biçimde durdu."
ItemError weapon_worker_failed();
// "{subject} okunamadı: piksel sayısı boyutla uyuşmuyor"
ItemError pixel_count_mismatch(std::string subject);

// A model file that did not read, printed when it is first needed.
std::string model_left_out(std::string_view message);
// A weapon data file left out: "Uyarı: {}; silah verisine alınmadı."
std::string weapon_file_left_out(std::string_view message);
// The weapon textures' bound of `budget` bytes reached at `texture_name`.
std::string weapon_textures_over_budget(std::uint64_t budget, std::string_view texture_name);
// A weapon texture wider or taller than the device draws: the weapon is
// not shown in first person.
std::string weapon_texture_over_device_limit(std::string_view texture_name, std::uint32_t width,
                                             std::uint32_t height, std::uint32_t limit);
// A stack whose models together pass the stack budget, named by its item
// definition (a model drawn in no stack by its model file); the stack is
// drawn as the missing model.
std::string stack_over_budget(std::string_view definition_path);
// The first item texture refused for the item textures' budget: it and
// every later one past it draw as the missing texture.
std::string textures_over_budget(std::string_view texture_name);
// An item texture whose file does not decode, said by the item road that
// met it first: every road draws it as the missing texture.
std::string texture_not_decoded(std::string_view texture_name);
// The same file met first by the weapon data's load, with the decoder's
// message: no weapon is made of it.
std::string weapon_texture_left_out(std::string_view message);
// "Uyarı: {} dosya daha okunamadı." for the failures beyond the kept ones.
std::string more_files_left_out(std::size_t count);

}  // namespace client::items::texts
