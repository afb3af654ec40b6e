#pragma once
// Drawing a texture smaller where a bound has no room for it at its own
// size: an atlas keeps a smaller copy rather than losing the texture, and a
// sprite keeps its place on screen whatever its texture's size, so the
// smaller copy is drawn where the full one would have been.

#include "client/resources/png.hpp"

#include <cstdint>
#include <optional>

namespace client::resources {

using ImageSize = PngSize;

// The size `width` × `height` takes with its longer side at most `side`,
// keeping its aspect (each side at least one texel); unchanged when it is
// within the bound already.
PngSize fitted_size(std::uint32_t width, std::uint32_t height, std::uint32_t side);

// The size after `halvings` halvings (each side rounded up, never below one
// texel).
ImageSize halved_size(ImageSize size, unsigned halvings);

// The fewest halvings after which `fits` takes the size; none when even the
// 1 × 1 size does not fit.
template <typename Fits>
std::optional<unsigned> halvings_to_fit(ImageSize size, Fits&& fits) {
    for (unsigned n = 0;; ++n) {
        const ImageSize at = halved_size(size, n);
        if (fits(at)) return n;
        if (at.width <= 1 && at.height <= 1) return std::nullopt;
    }
}

// `in` at a size no larger on either side, each texel the average of the
// texels it covers, colours weighted by their alpha so that clear texels do
// not darken an edge. `out`'s storage is reused.
void shrink_image(const RgbaImage& in, ImageSize size, RgbaImage& out);
RgbaImage shrink_image(const RgbaImage& in, ImageSize size);

// `in` shrunk to fitted_size(in.width, in.height, side); copied when it is
// within `side` already.
void fit_image(const RgbaImage& in, std::uint32_t side, RgbaImage& out);

}  // namespace client::resources
