#pragma once
// What a stack draws when its models are refused: the missing model, a full
// cube with the magenta and black missing texture on every face and no
// display transforms, the same on every road (icons, held items, items on
// entities and on the ground). Main thread only, like the roads.

#include "client/items/icon_model.hpp"
#include "client/items/model_tables.hpp"

#include <memory>
#include <string_view>

namespace client::items {

// The texture id the missing model's faces name. No file is read for it:
// every road that loads item textures answers it with missing_texture().
inline constexpr std::string_view missing_texture_id = "minecraft:missingno";

// 16 × 16, four 8 × 8 squares, magenta top left and bottom right.
const std::shared_ptr<const TextureImage>& missing_texture();

// The cube as the held and entity roads draw it: six quads.
const std::shared_ptr<const BakedModel>& missing_baked_model();
// The cube as the icons bake it.
const IconModel& missing_icon_model();

}  // namespace client::items
