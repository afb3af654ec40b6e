#pragma once
// The block atlas of the bake: every texture the baked states look up,
// loaded on the bake's workers and packed in a fixed order, and the finished
// atlas's mip levels, sprite rectangles and fluid sprites in the tables.

#include "client/render/blocks/block_bake.hpp"
#include "client/render/blocks/block_definitions.hpp"
#include "client/render/blocks/model_resolver.hpp"
#include "client/resources/atlas.hpp"

#include <span>
#include <string_view>
#include <unordered_map>

namespace client::render {

class BakeWorkers;

// Water's and lava's still textures first, then those of the states that are
// not drawn flat in block order: each model's particle texture and face
// textures once, and a shulker box's entity texture for a state without faces.
resources::BlockAtlas pack_block_textures(
    std::span<const BlockStateDescription> states, const BlockDefinitions& definitions,
    const std::unordered_map<std::string_view, const ResolvedModel*>& models,
    const BakeWorkers& workers);

// The sprite rectangles and fluid sprites of the packed atlas, as fractions
// of `out.atlas` (its mip levels, made from the atlas's pixels before); the
// textures that failed are the warnings' unreadable textures.
void finish_block_atlas(resources::BlockAtlas atlas, BakedBlockModels& out);

}  // namespace client::render
