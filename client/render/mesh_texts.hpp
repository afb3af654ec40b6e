#pragma once
// What the mesh workers tell the player.

#include <string_view>

namespace client::render {

// The reason, then the number of workers left.
inline constexpr std::string_view mesh_worker_lost_text =
    "Uyarı: bir ağ örme iş parçacığı durdu ({}); dünya kalan {} iş parçacığıyla örülüyor.";

// How many workers were still meshing, and the seconds waited for them.
inline constexpr std::string_view mesh_workers_hung_text =
    "Uyarı: {} ağ örme iş parçacığı {:.3g} saniyede durmadı; kapanışta bırakıldı.";

}  // namespace client::render
