#pragma once
// What the mesh workers tell the player.

#include <string_view>

namespace client::render {

// The system's reason.
inline constexpr std::string_view mesh_start_failed_text = "Ağ örme iş parçacığı başlatılamadı: {}";
// The last stopped worker's reason.
inline constexpr std::string_view mesh_workers_stopped_text =
    "Ağ örme iş parçacıklarının hepsi durdu, dünya çizilemiyor: {}";
// The reason, then the number of workers left.
inline constexpr std::string_view mesh_worker_lost_text =
    "Uyarı: bir ağ örme iş parçacığı durdu ({}); dünya kalan {} iş parçacığıyla örülüyor.";

}  // namespace client::render
