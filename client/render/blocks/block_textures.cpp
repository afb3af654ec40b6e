/*
 * Collects the texture names each block needs, packs them into one atlas and turns the result into
 * the sprite tables the renderer reads. The names are gathered per block, merged into one list
 * without repeats, measured, laid out and only then decoded into their slots by the workers. Most
 * gathered names are views into the resolved models, so those must stay alive until packing has
 * copied them. The last step divides by the size of `out.atlas`, which therefore has to be filled
 * in beforehand.
 */
#include "client/render/blocks/block_textures.hpp"

#include "client/render/blocks/bake_workers.hpp"
#include "client/render/blocks/block_state_bake.hpp"

#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace client::render {

namespace {

using resources::ModelRef;
using resources::ModelSelection;

constexpr std::string_view water_sprite = "minecraft:block/water_still";
constexpr std::string_view lava_sprite = "minecraft:block/lava_still";

}  // namespace

// Each model the definitions refer to must be in `models`, because `at` throws for a name it
// lacks.
BlockTextureNames block_texture_names(
    std::span<const BlockStateDescription> states, const BlockDefinitions& definitions,
    std::size_t b, const std::unordered_map<std::string_view, const ResolvedModel*>& models) {
    BlockTextureNames out;
    // Two sets, because a model met first for its particle must still bring its face textures when
    // it is met for its faces, and the other way round.
    std::unordered_set<const ResolvedModel*> particles, faces;
    for (const std::uint32_t id : definitions.blocks[b].states) {
        const ModelSelection& s = definitions.selections[id];
        if (const ModelRef* first = first_ref(s)) {
            const ResolvedModel* m = models.at(first->model);
            if (m->particle && particles.insert(m).second) out.names.push_back(m->particle->name);
        }
        bool any_face = false;
        for_each_ref(s, [&](const ModelRef& r) {
            const ResolvedModel* m = models.at(r.model);
            // This runs before the early return below: a state whose model was already listed by
            // an earlier state still has faces and must not fall through to the shulker lookup.
            for (const ResolvedElement& e : m->elements) any_face = any_face || !e.faces.empty();
            if (!faces.insert(m).second) return;
            for (const ResolvedElement& e : m->elements)
                for (const ResolvedFace& f : e.faces) out.names.push_back(f.texture.name);
        });
        if (any_face || !s.weighted.empty()) continue;
        const auto ref = block_entity_model_ref(states[id].name, states[id].properties);
        // The view points at the string inside `owned`. A deque leaves its elements in place when
        // it grows at the end; a vector could move a short string and leave the view dangling.
        if (ref && ref->tag == BlockEntityModelRef::Tag::ShulkerBox)
            out.names.push_back(out.owned.emplace_back(shulker_texture(*ref)));
    }
    return out;
}

resources::BlockAtlas pack_block_textures(std::span<const BlockTextureNames> blocks,
                                          const BakeWorkers& workers,
                                          const resources::AtlasLimits& limits) {
    // A model met again in a later block brings only names already there, so
    // the order is that of one walk over all blocks.
    std::vector<std::string> textures{std::string(water_sprite), std::string(lava_sprite)};
    {
        std::unordered_set<std::string_view> seen(textures.begin(), textures.end());
        for (const BlockTextureNames& block : blocks)
            for (const std::string_view name : block.names)
                if (seen.insert(name).second) textures.emplace_back(name);
    }
    // Sizes first, so that each image can go straight to its slot once
    // decoded and no more than a few are held at once.
    std::vector<std::optional<resources::SpriteSize>> sizes(textures.size());
    // Each task writes only its own element, so the workers need no lock on the results.
    workers.for_each(textures.size(), [&](std::size_t i, std::size_t worker) {
        sizes[i] = resources::load_sprite_size(workers.layers(worker), textures[i]);
    });
    std::vector<std::optional<std::uint32_t>> sprite_of;
    resources::BlockAtlas atlas = resources::layout_block_atlas(textures, sizes, limits, sprite_of);
    DecodeGate gate(decoded_bytes_at_once);
    std::vector<resources::RgbaImage> scratch(workers.count());
    // Bytes rather than `vector<bool>`, whose packed bits would make writes to neighbouring
    // elements from two workers a data race.
    std::vector<std::uint8_t> filled(textures.size(), 0), lost(textures.size(), 0);
    workers.for_each(textures.size(), [&](std::size_t i, std::size_t worker) {
        if (!sprite_of[i]) return;
        const std::uint64_t bytes = sizes[i]->decoded_bytes;
        // Declared before the image and so destroyed after it: the decoded pixels are freed before
        // the pass ends.
        const DecodeGate::Pass pass(gate, bytes);
        const auto image = resources::load_sprite_image(workers.layers(worker), textures[i]);
        filled[i] = image && resources::fill_block_sprite(atlas, *sprite_of[i], *image, *sizes[i],
                                                          scratch[worker]);
        // Its size alone says a copy keeps the jar's texels whole; an
        // artist's own drawing at that size loses what it drew.
        const resources::AtlasSprite& slot = atlas.sprites[*sprite_of[i]];
        // A set `filled` implies that the image was loaded, so the dereference is valid. Once the
        // atlas is already marked as having lost texels the comparison is skipped, as it could not
        // change the outcome.
        lost[i] = filled[i] && !atlas.texels_lost &&
                  !resources::image_keeps_texels(*image, {slot.width, slot.height});
    });
    // A texture that changed or broke since its size was read.
    for (std::size_t i = 0; i < textures.size(); ++i) {
        // Failures and the shared flag are recorded here, after the workers are done, so no task
        // writes them while another reads.
        if (sprite_of[i] && !filled[i]) resources::fail_block_sprite(atlas, textures[i]);
        atlas.texels_lost = atlas.texels_lost || lost[i];
    }
    return atlas;
}

void finish_block_atlas(resources::BlockAtlas atlas, BakedBlockModels& out) {
    const std::vector<resources::AtlasSprite>& sprites = atlas.sprites;
    out.sprite_names = std::move(atlas.names);
    const float width = static_cast<float>(out.atlas.width);
    const float height = static_cast<float>(out.atlas.height);
    out.sprites.reserve(sprites.size());
    // Rectangles keep the atlas's sprite order, so an index from `sprite_names` also selects from
    // `sprites`. A sprite at x 16, 16 wide, in an atlas 64 wide spans 0.25 to 0.5.
    for (const resources::AtlasSprite& s : sprites)
        out.sprites.push_back({true, static_cast<float>(s.x) / width,
                               static_cast<float>(s.y) / height,
                               static_cast<float>(s.x + s.width) / width,
                               static_cast<float>(s.y + s.height) / height});
    const auto fluid = [&](std::string_view name, std::array<std::uint8_t, 3> tint) {
        FluidSprite f;
        f.tint = tint;
        const auto found = out.sprite_names.find(name);
        // A fluid whose texture is absent or failed keeps its tint but has the default rectangle
        // and layer.
        if (found == out.sprite_names.end() || atlas.failed_textures.contains(std::string(name)))
            return f;
        f.rect = out.sprites[found->second];
        f.layer = sprites[found->second].alpha == resources::SpriteAlphaClass::Translucent ? 2 : 0;
        return f;
    };
    out.water = fluid(water_sprite, {63, 118, 228});
    out.lava = fluid(lava_sprite, {255, 255, 255});
    // Moved last, because the fluid lookups above still read the failed names.
    out.warnings.unreadable_textures = std::move(atlas.failed_textures);
}

}  // namespace client::render
