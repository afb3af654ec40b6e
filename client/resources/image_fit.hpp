#pragma once
// Drawing a texture smaller where an atlas has no room for it at its own
// size: the size halved (each side rounded up, never below one texel) until
// it fits, and the image box-filtered to that size. A sprite keeps its place
// on screen whatever its texture's size, so a smaller copy is drawn where
// the full one would have been.

#include "client/resources/png.hpp"

#include <cstdint>
#include <optional>

namespace client::resources {

struct ImageSize {
    std::uint32_t width = 0, height = 0;
    bool operator==(const ImageSize&) const = default;
};

// The size after `halvings` halvings.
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

}  // namespace client::resources
