#pragma once
// What the entity, player and tracer renderers tell the player.

#include <string_view>

namespace client::render {

// What could not be drawn, then the limit of the device in bytes.
inline constexpr std::string_view entity_buffer_limit_text =
    "Uyarı: {} aygıtın sınırına ({} bayt) ulaştı; fazlası çizilmiyor.";

// The first item texture without room in the entity road's item atlas, then
// the atlas's side: it and every later one without room draw as the missing
// texture.
inline constexpr std::string_view item_atlas_full_text =
    "Uyarı: eşya dokuları {1} × {1} atlasına sığmıyor; {0} ve sonra yer bulamayan dokular eksik "
    "doku olarak çizilecek.";

}  // namespace client::render
