#pragma once
// A small server pack for the weapon data load: weapon items whose models
// share parent chains and one generated weapon texture, broken
// definitions, plain items and a narrow texture that is never decoded.

#include "client/items/tests/memory_source.hpp"
#include "client/render/tests/viewmodel_writer.hpp"
#include "platform/gpu/types.hpp"

#include <string>

namespace client::items::testing {

// The texture side of the device the client asks for, which every texture
// of the tests' packs fits.
inline constexpr std::uint32_t device_side = platform::gpu::Limits{}.max_texture_dimension_2d;

// The element of a model whose two faces (north and south) sit on the
// carrier pixels (x, y) and (x + 1, y) of a square texture of that size.
std::string carrier_element(std::uint32_t x, std::uint32_t y, const std::string& texture = "#skin",
                            std::uint32_t texture_size = 256);

// The weapon texture: a block with two faces (the second translucent) at
// the origin of a square image, as a PNG.
std::string weapon_png(std::uint32_t size = 256);

// 20 item definitions: weapons:rifle_red and weapons:rifle_blue (one mesh
// through weapons:item/rifle_base), weapons:pistol (one quad on a plain
// texture: no mesh), minecraft:small_box (a 64-wide texture), two broken
// definitions and 14 sticks whose models all reach item/handheld.
MemorySource weapon_pack();

}  // namespace client::items::testing
