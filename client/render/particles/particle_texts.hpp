#pragma once
// What the particle atlas tells the player.

#include <string_view>

namespace client::render {

// The first texture the side a particle texture keeps draws smaller than
// its texels, its size and the size drawn, then that side.
inline constexpr std::string_view particle_side_smaller_text =
    "Uyarı: parçacık dokusu {0} ({1} × {2}) bir parçacık dokusunun en çok {5} × {5} "
    "boyutunu aşıyor; {3} × {4} boyutunda çiziliyor, aşan sonrakiler de küçültülerek.";

// The first texture drawn smaller than its texels for the atlas's room, its
// size and the size drawn, then the atlas's side.
inline constexpr std::string_view particle_atlas_smaller_text =
    "Uyarı: parçacık dokusu {0} ({1} × {2}) {5} × {5} parçacık atlasına kendi boyutunda "
    "sığmıyor; {3} × {4} boyutunda çiziliyor, sığmayan sonrakiler de küçültülerek.";

}  // namespace client::render
