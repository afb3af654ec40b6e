#pragma once
// What the entity, player and tracer renderers tell the player.

#include <string_view>

namespace client::render {

// What could not be drawn, then the limit of the device in bytes.
inline constexpr std::string_view entity_buffer_limit_text =
    "Uyarı: {} aygıtın sınırına ({} bayt) ulaştı; fazlası çizilmiyor.";

}  // namespace client::render
