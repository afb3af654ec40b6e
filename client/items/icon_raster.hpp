#pragma once
// Item icons drawn on the processor: an icon mesh into a square RGBA image
// with four-by-four supersampling, a depth buffer, nearest-texel sampling,
// an alpha test and alpha blending.

#include "client/items/icon_mesh.hpp"
#include "client/resources/png.hpp"

#include <chrono>
#include <cstdint>
#include <memory>
#include <span>

namespace client::items {

// One icon drawn a stretch at a time, so that a heavy mesh spreads over
// frames: the quads in mesh order, the samples resolved once all are drawn.
class IconRaster {
public:
    explicit IconRaster(std::uint32_t n);
    IconRaster(IconRaster&&) noexcept;
    IconRaster& operator=(IconRaster&&) noexcept;
    ~IconRaster();

    // Draws the quads not drawn yet, at least one, until `deadline` has
    // passed; true once all of them are drawn. The quads and images are
    // those of every earlier call.
    bool draw(std::span<const IconQuad> quads, std::span<const resources::RgbaImage* const> images,
              std::chrono::steady_clock::time_point deadline);
    resources::RgbaImage image() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

// `images` is indexed like the mesh's texture names; a null entry (or an
// index past the end) draws the magenta and black placeholder. The image
// is n x n pixels, rows top first.
resources::RgbaImage build_item_icon_image(std::span<const IconQuad> quads,
                                           std::span<const resources::RgbaImage* const> images,
                                           std::uint32_t n);

}  // namespace client::items
