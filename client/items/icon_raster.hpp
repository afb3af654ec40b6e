#pragma once
// Item icons drawn on the processor: an icon mesh into a square RGBA image
// with four-by-four supersampling, a depth buffer, nearest-texel sampling,
// an alpha test and alpha blending.

#include "client/items/icon_mesh.hpp"
#include "client/resources/png.hpp"

#include <cstdint>
#include <span>

namespace client::items {

// `images` is indexed like the mesh's texture names; a null entry (or an
// index past the end) draws the magenta and black placeholder. The image
// is n x n pixels, rows top first.
resources::RgbaImage build_item_icon_image(std::span<const IconQuad> quads,
                                           std::span<const resources::RgbaImage* const> images,
                                           std::uint32_t n);

}  // namespace client::items
