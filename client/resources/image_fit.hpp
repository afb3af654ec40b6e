#pragma once
// Images drawn smaller to fit a bound: an atlas with room for a texture only
// below its own size keeps it at that size rather than losing it.

#include "client/resources/png.hpp"

#include <cstdint>

namespace client::resources {

// The size `width` × `height` takes with its longer side at most `side`,
// keeping its aspect (each side at least one texel); unchanged when it is
// within the bound already.
PngSize fitted_size(std::uint32_t width, std::uint32_t height, std::uint32_t side);

// `in` (wider or taller than `side`) scaled down to fitted_size: each texel
// the average of the texels it covers, colours weighted by their alpha so
// that clear texels do not darken an edge. `out`'s storage is reused.
void fit_image(const RgbaImage& in, std::uint32_t side, RgbaImage& out);

}  // namespace client::resources
