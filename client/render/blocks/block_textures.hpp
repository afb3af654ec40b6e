#pragma once
// The block atlas of the bake: every texture the baked states look up,
// loaded on the bake's workers and packed in a fixed order, and the finished
// atlas's mip levels, sprite rectangles and fluid sprites in the tables.

#include "client/render/blocks/block_bake.hpp"
#include "client/render/blocks/block_definitions.hpp"
#include "client/render/blocks/model_resolver.hpp"
#include "client/resources/atlas.hpp"

#include <deque>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace client::render {

class BakeWorkers;

// The textures block `b`'s states look up, in the order they meet them: each
// model's particle texture and face textures once, and a shulker box's
// entity texture for a state without faces.
struct BlockTextureNames {
    std::vector<std::string_view> names;
    std::deque<std::string> owned;  // names made here rather than held by a model
};
BlockTextureNames block_texture_names(
    std::span<const BlockStateDescription> states, const BlockDefinitions& definitions,
    std::size_t b, const std::unordered_map<std::string_view, const ResolvedModel*>& models);

// Water's and lava's still textures first, then each block's in block order
// (none for a block drawn flat), each name once; packed in that order within
// the limits, the images decoded on the workers a few at a time.
resources::BlockAtlas pack_block_textures(std::span<const BlockTextureNames> blocks,
                                          const BakeWorkers& workers,
                                          const resources::AtlasLimits& limits);

// The sprite rectangles and fluid sprites of the packed atlas, as fractions
// of `out.atlas` (its mip levels, made from the atlas's pixels before); the
// textures that failed are the warnings' unreadable textures.
void finish_block_atlas(resources::BlockAtlas atlas, BakedBlockModels& out);

}  // namespace client::render
