#include "client/render/blocks/block_bake.hpp"

#include "client/render/blocks/bake_workers.hpp"
#include "client/render/blocks/block_definitions.hpp"
#include "client/render/blocks/block_state_bake.hpp"
#include "client/render/blocks/block_textures.hpp"
#include "client/render/blocks/model_resolver.hpp"
#include "client/resources/blockstate.hpp"
#include "client/resources/skins.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <functional>
#include <limits>
#include <numeric>
#include <optional>
#include <unordered_set>
#include <utility>

namespace client::render {

using resources::ModelRef;
using resources::ModelSelection;

BakedAtlasPixels take_atlas_pixels(BakedBlockModels& models) {
    BakedAtlasPixels out;
    out.block.width = models.atlas.width;
    out.block.height = models.atlas.height;
    for (std::size_t n = 0; n < out.block.levels.size(); ++n)
        out.block.levels[n] = std::exchange(models.atlas.levels[n], {});
    out.block_entity.width = models.block_entity_atlas.width;
    out.block_entity.height = models.block_entity_atlas.height;
    out.block_entity.pixels = std::exchange(models.block_entity_atlas.pixels, {});
    return out;
}

tl::expected<BakedBlockModels, RenderError> bake_block_models(
    const BakeConfig& config, std::span<const BlockStateDescription> states) {
    // The blocks, by first appearance, grouped while the files are opened;
    // then the models every state draws.
    BlockDefinitions grouped;
    BakeWorkers workers = TRY(BakeWorkers::start(config.layers, config.threads,
                                                 [&] { grouped = group_block_states(states); }));
    BakedBlockModels out;
    BakeWarnings& warnings = out.warnings;
    BlockDefinitions definitions =
        TRY(read_block_definitions(std::move(grouped), states, workers, warnings));
    std::vector<BakeBlock>& blocks = definitions.blocks;
    std::vector<ModelSelection>& selections = definitions.selections;
    const std::vector<std::uint8_t>& unmatched = definitions.unmatched;
    // The names by first appearance: each run of states's names on the
    // workers, then joined in order.
    std::vector<std::string> model_names;
    {
        constexpr std::size_t kStatesPerRun = 512;
        std::vector<std::vector<std::string_view>> runs((selections.size() + kStatesPerRun - 1) /
                                                        kStatesPerRun);
        workers.parallel()(runs.size(), [&](std::size_t run) {
            std::unordered_set<std::string_view> seen;
            const std::size_t end = std::min(selections.size(), (run + 1) * kStatesPerRun);
            for (std::size_t id = run * kStatesPerRun; id < end; ++id)
                for_each_ref(selections[id], [&](const ModelRef& r) {
                    if (seen.insert(r.model).second) runs[run].push_back(r.model);
                });
        });
        std::unordered_set<std::string_view> seen;
        for (const auto& run : runs)
            for (const std::string_view name : run)
                if (seen.insert(name).second) model_names.emplace_back(name);
    }
    std::optional<ModelResolver> resolver;
    resolver.emplace(workers.layers(0));
    resolver->resolve_all(model_names, workers);
    std::unordered_map<std::string_view, const ResolvedModel*> models;
    std::vector<std::shared_ptr<const ResolvedModel>> keep;
    for (const std::string& name : model_names) {
        keep.push_back(resolver->resolve_model(name));
        models.emplace(name, keep.back().get());
    }

    // A block that reaches a texture pack's unreadable model, or a model
    // refused for its elements with no copy within the budget, is drawn flat,
    // and so is one with a state whose models give more faces than a block
    // may cost (a pack's multipart of many heavy parts). The blocks are
    // looked at on the workers, their warnings taken afterwards; each block
    // drawn with its models then lists the textures it looks up.
    const auto faces_of = [&](const ModelRef& r) {
        std::size_t n = 0;
        for (const ResolvedElement& e : models.at(r.model)->elements) n += e.faces.size();
        return n;
    };
    std::vector<std::uint8_t> heavy(blocks.size(), 0);
    std::vector<BlockTextureNames> texture_names(blocks.size());
    workers.parallel()(blocks.size(), [&](std::size_t b) {
        BakeBlock& block = blocks[b];
        if (!block.definition) return;
        bool too_many = false;
        for (const std::uint32_t id : block.states) {
            const ModelSelection& s = selections[id];
            for_each_ref(s, [&](const ModelRef& r) {
                if (models.at(r.model)->broken_pack_file) block.flat = true;
            });
            std::size_t faces = 0;
            for (const ModelRef* r : s.fixed) faces += faces_of(*r);
            for (const ModelRef& r : s.weighted) faces = std::max(faces, faces_of(r));
            too_many = too_many || faces > max_state_faces;
        }
        if (too_many && !block.flat) {
            block.flat = true;
            heavy[b] = 1;
        }
        if (!block.flat) texture_names[b] = block_texture_names(states, definitions, b, models);
    });
    for (std::size_t b = 0; b < blocks.size(); ++b) {
        if (!blocks[b].definition) continue;
        if (heavy[b])
            warnings.heavy_blocks.insert(
                resources::resource_location_affixed("blockstates", blocks[b].name, ".json"));
        if (!blocks[b].flat && unmatched[b]) warnings.unmatched_variants.insert(blocks[b].name);
    }
    for (const auto& [path, reason] : resolver->broken_pack_files())
        warnings.broken_pack_files.insert(reason);
    warnings.refused_models = resolver->refused_files();
    warnings.unreadable_models = resolver->unreadable_models();
    warnings.model_loops = resolver->parent_loops();
    for (const auto& [loop, model] : resolver->texture_loops())
        warnings.model_loops.insert(fmt::format("{}: {}", model, loop));

    // Every texture the bake will look up, packed in a fixed order.
    resources::BlockAtlas atlas = pack_block_textures(texture_names, workers, config.atlas_limits);
    // Kept at whole texels of the jar's textures, a pack loses nothing a
    // screen shows.
    warnings.block_textures_shrunk_to = atlas.texels_lost ? atlas.shrunk_to : 0;
    texture_names.clear();

    // Each block's states into lists of their own, then joined in block order.
    // Work that does not wait for the blocks runs beside them: the atlas's
    // mip levels (the first in bands) and the fixed textures, and the model files no longer needed
    // are dropped. The jobs and the blocks with the most states go first, so that no long item
    // starts last.
    const BakedPartModel shulker_model = bake_block_entity_model({0, 0});
    const BakeInputs inputs{models, atlas, shulker_model};
    out.states.assign(states.size(), BlockRenderInfo{});
    out.particles.assign(states.size(), BlockParticleInfo{});
    out.block_entity_refs.assign(states.size(), std::nullopt);
    std::vector<std::vector<BakedQuad>> block_quads(blocks.size());
    std::vector<std::vector<VariantEntry>> block_variants(blocks.size());
    std::vector<std::uint32_t> by_size(blocks.size());
    std::iota(by_size.begin(), by_size.end(), 0u);
    std::stable_sort(by_size.begin(), by_size.end(), [&](std::uint32_t a, std::uint32_t b) {
        return blocks[a].states.size() > blocks[b].states.size();
    });
    resources::BlockAtlas atlas_pixels;
    atlas_pixels.width = atlas.width;
    atlas_pixels.pixels = std::move(atlas.pixels);
    atlas_pixels.used_height = atlas.used_height;
    resources::AtlasMipChain mips(std::move(atlas_pixels));
    // The worker that makes the first level's last band makes the rest.
    std::atomic<std::size_t> bands_left{mips.first_bands()};
    if (bands_left == 0) out.atlas = std::move(mips).finish(workers.parallel());
    std::vector<std::string> skin_warnings;
    const std::array<std::function<void(std::size_t)>, 2> beside_blocks{
        [&](std::size_t worker) {
            out.fixed_textures =
                resources::load_fixed_texture_array(workers.layers(worker), skin_warnings);
        },
        [&](std::size_t) { resolver->forget_files(); }};
    const std::size_t first_band = beside_blocks.size();
    const std::size_t first_block = first_band + mips.first_bands();
    workers.for_each(first_block + blocks.size(), [&](std::size_t item, std::size_t worker) {
        if (item < first_band) return beside_blocks[item](worker);
        if (item < first_block) {
            mips.make_first_band(item - first_band);
            if (bands_left.fetch_sub(1) == 1)
                out.atlas = std::move(mips).finish(workers.parallel());
            return;
        }
        const std::uint32_t b = by_size[item - first_block];
        BlockBaker baker(inputs, blocks[b].name, blocks[b].flat, b);
        for (const std::uint32_t id : blocks[b].states)
            baker.bake_state(states[id], selections[id], out.states[id], out.particles[id],
                             out.block_entity_refs[id]);
        release_block_definition(definitions, b);
        block_quads[b] = std::move(baker.quads);
        block_variants[b] = std::move(baker.variants);
    });
    std::size_t quad_total = 0, variant_total = 0;
    for (std::size_t b = 0; b < blocks.size(); ++b) {
        quad_total += block_quads[b].size();
        variant_total += block_variants[b].size();
    }
    if (quad_total > std::numeric_limits<std::uint32_t>::max() ||
        variant_total > std::numeric_limits<std::uint32_t>::max())
        return tl::unexpected(render_error(RenderError::Invalid::Kind::BlockModelsTooLarge));
    // The block-entity textures once the blocks' images are let go, a few
    // decoded at a time.
    {
        DecodeGate gate(decoded_bytes_at_once);
        out.block_entity_atlas = load_block_entity_atlas(workers, gate);
    }
    // Each block's lists go to their place in the joined ones on the workers,
    // their texture coordinates made fractions of the finished atlas; beside
    // them the models are dropped.
    std::vector<std::uint32_t> quad_bases(blocks.size()), variant_bases(blocks.size());
    for (std::size_t b = 0, quads = 0, variants = 0; b < blocks.size(); ++b) {
        quad_bases[b] = static_cast<std::uint32_t>(quads);
        variant_bases[b] = static_cast<std::uint32_t>(variants);
        quads += block_quads[b].size();
        variants += block_variants[b].size();
    }
    out.quads.resize(quad_total);
    out.variants.resize(variant_total);
    const float width = static_cast<float>(out.atlas.width);
    const float height = static_cast<float>(out.atlas.height);
    // The models go in runs on the workers too, each freed where it is dropped.
    models.clear();
    resolver.reset();
    constexpr std::size_t kModelsPerRun = 64;
    const std::size_t model_runs = (keep.size() + kModelsPerRun - 1) / kModelsPerRun;
    const std::size_t first_joined = model_runs;
    workers.parallel()(first_joined + blocks.size(), [&](std::size_t item) {
        if (item < first_joined) {
            const std::size_t first = item * kModelsPerRun;
            for (std::size_t m = first; m < std::min(keep.size(), first + kModelsPerRun); ++m)
                keep[m].reset();
            return;
        }
        const std::uint32_t b = by_size[item - first_joined];
        const std::uint32_t quad_base = quad_bases[b], variant_base = variant_bases[b];
        for (const std::uint32_t id : blocks[b].states) {
            out.states[id].first_quad += quad_base;
            if (out.states[id].flat_quad != no_flat_quad) out.states[id].flat_quad += quad_base;
            if (out.states[id].variant_count > 0) out.states[id].first_variant += variant_base;
        }
        for (std::size_t v = 0; v < block_variants[b].size(); ++v) {
            VariantEntry entry = block_variants[b][v];
            entry.first_quad += quad_base;
            out.variants[variant_base + v] = entry;
        }
        BakedQuad* to = out.quads.data() + quad_base;
        for (BakedQuad& q : block_quads[b]) {
            for (Uv& uv : q.uv) uv = {uv[0] / width, uv[1] / height};
            *to++ = q;
        }
        block_quads[b] = {};
        block_variants[b] = {};
    });

    finish_block_atlas(std::move(atlas), out);
    warnings.unreadable_textures.insert(skin_warnings.begin(), skin_warnings.end());
    warnings.unreadable_textures.insert(out.block_entity_atlas.failed_names.begin(),
                                        out.block_entity_atlas.failed_names.end());
    if (!out.block_entity_atlas.drawn_smaller.empty())
        warnings.atlases_drawn_smaller.push_back(out.block_entity_atlas.drawn_smaller);
    out.block_entity_models = bake_block_entity_models();
    return out;
}

}  // namespace client::render
