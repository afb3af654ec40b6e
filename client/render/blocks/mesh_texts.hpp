#pragma once
// What the mesh workers and the block-entity atlas tell the player.

#include <string_view>

namespace client::render {

// The reason, then the number of workers left.
inline constexpr std::string_view mesh_worker_lost_text =
    "Uyarı: bir ağ örme iş parçacığı durdu ({}); dünya kalan {} iş parçacığıyla örülüyor.";

// The section's position, then the quad limit.
inline constexpr std::string_view section_mesh_flat_text =
    "Uyarı: ({}, {}, {}) bölümünün modelleri {} dörtgen sınırını aşıyor; ağır modeller düz "
    "renkle çiziliyor.\n";
inline constexpr std::string_view section_mesh_cut_text =
    "Uyarı: ({}, {}, {}) bölümü düz modellerle de {} dörtgen sınırını aşıyor; fazlası "
    "çizilmiyor.\n";

// The first texture that loses texels a screen shows (keeps_texels()), its
// size and the size drawn, then the atlas's size.
inline constexpr std::string_view block_entity_atlas_smaller_text =
    "Uyarı: blok varlıklarının dokuları atlasa kendi boyutlarında sığmıyor; küçültülerek "
    "çiziliyor ({}: {} × {} yerine {} × {}; atlas {} × {}).";

}  // namespace client::render
