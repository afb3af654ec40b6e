#pragma once
// The block-model bake: before the window opens, every block state's models
// are selected, resolved and baked into flat tables that the mesh workers
// read by state id without any lookup by name: one render record per state,
// one list of quads, one list of weighted variants, the block atlas, the
// fluid sprites, the block-entity references and the block-entity atlas.
// The tables never change afterwards and are shared read-only.

#include "client/render/blocks/bake_warnings.hpp"
#include "client/render/blocks/block_entity_atlas.hpp"
#include "client/render/blocks/block_entity_ref.hpp"
#include "client/render/blocks/block_states.hpp"
#include "client/render/blocks/face_bake.hpp"
#include "client/render/entity_models.hpp"
#include "client/render/game_random.hpp"
#include "client/render/render_error.hpp"
#include "client/resources/atlas.hpp"
#include "client/resources/layers.hpp"
#include "platform/base/text_hash.hpp"

#include <tl/expected.hpp>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace client::render {

// One option of a block state that draws one of several models per position.
struct VariantEntry {
    std::uint32_t first_quad = 0;
    std::uint32_t quad_count = 0;
    // This option's weight and all earlier ones', at most 2^31 - 1.
    std::uint32_t cumulative_weight = 0;
    bool operator==(const VariantEntry&) const = default;
};

inline constexpr std::uint32_t no_block_index = 0xFFFFFFFF;

enum class FluidKind : std::uint8_t { Water = 0, Lava = 1, None = 2 };

inline constexpr std::uint32_t no_flat_quad = 0xFFFFFFFF;
// A state that draws more quads than four whole cubes is heavy: it gets a
// flat cube for sections over their mesh budget.
inline constexpr std::uint32_t heavy_state_quads = 24;

struct BlockRenderInfo {
    std::uint32_t first_quad = 0, quad_count = 0;  // with options: the first option's
    std::uint32_t first_variant = 0, variant_count = 0;
    // The block's place among the distinct block names in id order; blocks
    // with equal indices are one block (its cull group). All ones for air.
    std::uint32_t block_index = no_block_index;
    float fluid_height = 0;
    std::uint8_t full_faces = 0;  // bit d: side d fully covered, by every option
    std::uint8_t fluid = static_cast<std::uint8_t>(FluidKind::None);
    std::uint8_t has_translucent = 0;
    std::uint8_t entity_model = 0;  // quads of a block-entity model: not meshed in sections
    // Faces towards another block of the same block index are hidden (glass
    // beside glass).
    std::uint8_t cull_same_group = 0;
    // A heavy state's flat-coloured cube (six quads), drawn in its place in
    // a section whose mesh would pass its budget; none for the others.
    std::uint32_t flat_quad = no_flat_quad;

    bool operator==(const BlockRenderInfo&) const = default;
};

struct BlockParticleInfo {
    std::uint8_t has_sprite = 0;
    std::uint32_t sprite = 0;  // into the block atlas's sprites
    bool operator==(const BlockParticleInfo&) const = default;
};

struct SpriteRect {
    bool present = false;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // normalised to the atlas
    bool operator==(const SpriteRect&) const = default;
};

struct FluidSprite {
    SpriteRect rect;  // the still texture
    std::array<std::uint8_t, 3> tint{255, 255, 255};
    std::uint8_t layer = 0;  // translucent when the sprite has translucent texels
};

struct BakedBlockModels {
    BakedBlockModels();
    BakedBlockModels(const BakedBlockModels&);
    BakedBlockModels(BakedBlockModels&&) noexcept;
    BakedBlockModels& operator=(const BakedBlockModels&);
    BakedBlockModels& operator=(BakedBlockModels&&) noexcept;
    ~BakedBlockModels();

    resources::AtlasImage atlas;      // level 0 and four mip levels
    std::vector<SpriteRect> sprites;  // by sprite index
    platform::TextMap<std::uint32_t> sprite_names;

    std::vector<BlockRenderInfo> states;  // by state id
    std::vector<BlockParticleInfo> particles;
    std::vector<BakedQuad> quads;  // uv normalised to the atlas
    std::vector<VariantEntry> variants;
    std::vector<std::optional<BlockEntityModelRef>> block_entity_refs;  // by state id

    FluidSprite water, lava;
    std::vector<std::uint8_t> fixed_textures;  // 18 layers of 64 x 64 RGBA8
    BlockEntityAtlas block_entity_atlas;
    BlockEntityModelTable block_entity_models;
    BakeWarnings warnings;

    // The record of a state; the default record (air) beyond the table.
    const BlockRenderInfo& info(std::uint32_t state) const {
        static const BlockRenderInfo none{};
        return state < states.size() ? states[state] : none;
    }
};

// The atlases' pixels, which only their uploads read: taken from the tables
// before they are shared, so that they can be let go once written while the
// tables stay.
struct BakedAtlasPixels {
    resources::AtlasImage block;
    BlockEntityAtlas block_entity;  // its size and pixels
};
// The tables keep the atlases' sizes, sprites and rectangles.
BakedAtlasPixels take_atlas_pixels(BakedBlockModels& models);

struct BakeConfig {
    resources::LayerInputs layers;
    std::size_t threads = 1;  // at least one
    resources::AtlasLimits atlas_limits;
};

// `states` lists every block state in id order. Fails on a resource-layer
// error and on a block-state file of the client jar that cannot be read or
// parsed (the error names the file); everything else falls back and is
// reported in the warnings.
tl::expected<BakedBlockModels, RenderError> bake_block_models(
    const BakeConfig& config, std::span<const BlockStateDescription> states);

// The generator's bounded draw takes a signed 32-bit bound: a larger total
// would never be drawn below. Options past the cap are never chosen.
inline constexpr std::uint64_t max_variant_weight = 0x7FFFFFFF;

// The per-position seed of weighted variants. (Inline, as the mesh workers
// draw one for most blocks.)
inline std::int64_t variant_seed(std::int32_t x, std::int32_t y, std::int32_t z) {
    const auto a = static_cast<std::int32_t>(static_cast<std::uint32_t>(x) * 3129871u);
    const std::uint64_t l = static_cast<std::uint64_t>(std::int64_t{a}) ^
                            static_cast<std::uint64_t>(std::int64_t{z}) * 116129781u ^
                            static_cast<std::uint64_t>(std::int64_t{y});
    const std::uint64_t mixed = l * l * 42317861u + l * 11u;
    return static_cast<std::int64_t>(mixed) >> 16;
}

// A number below `total` (at least 2, at most 2^31 - 1: larger totals count
// as that) drawn from the seed as the game's 48-bit generator draws its
// first bounded integer.
inline std::uint32_t draw_below(std::int64_t seed, std::uint32_t total) {
    const auto bound =
        static_cast<std::int32_t>(std::min<std::uint64_t>(total, max_variant_weight));
    return static_cast<std::uint32_t>(GameRandom(seed).next_int(bound));
}

// The quads a state draws at a block position, choosing among weighted
// options as the mesh workers do.
inline std::span<const BakedQuad> state_quads(const BakedBlockModels& tables,
                                              const BlockRenderInfo& info, std::int32_t x,
                                              std::int32_t y, std::int32_t z) {
    const auto range = [&](std::uint32_t first, std::uint32_t count) -> std::span<const BakedQuad> {
        if (std::uint64_t{first} + count > tables.quads.size()) return {};
        return {tables.quads.data() + first, count};
    };
    if (info.variant_count > 0 &&
        std::uint64_t{info.first_variant} + info.variant_count <= tables.variants.size()) {
        const std::span<const VariantEntry> options(tables.variants.data() + info.first_variant,
                                                    info.variant_count);
        const std::uint32_t total = options.back().cumulative_weight;
        const std::uint32_t r = total >= 2 ? draw_below(variant_seed(x, y, z), total) : 0;
        for (const VariantEntry& option : options)
            if (option.cumulative_weight > r) return range(option.first_quad, option.quad_count);
    }
    return range(info.first_quad, info.quad_count);
}

}  // namespace client::render
