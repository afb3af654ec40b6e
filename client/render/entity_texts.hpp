#pragma once
// What the entity, player and tracer renderers tell the player.

#include <string_view>

namespace client::render {

// The GPU layer's reason.
inline constexpr std::string_view entity_gpu_failed_text = "Varlık çizimi kurulamadı: {}";
// What could not be drawn, then the limit of the device in bytes.
inline constexpr std::string_view entity_buffer_limit_text =
    "Uyarı: {} aygıtın sınırına ({} bayt) ulaştı; fazlası çizilmiyor.";

}  // namespace client::render
