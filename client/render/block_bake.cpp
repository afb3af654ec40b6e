/*
 * Bakes the block states into quads, variants, sprites and block-entity data for drawing. The
 * states are grouped by block, then each stage feeds the next: block-state files, model
 * selections, resolved models, textures, quads. The heavy stages run on the workers, where a task
 * writes only to its own slots, and the calling thread joins the results in a fixed order, so the
 * output does not depend on which worker finishes first. Trouble in a texture pack costs a block
 * its models and leaves a warning, while a broken block-state file of the jar ends the bake.
 */
#include "client/render/block_bake.hpp"

#include "client/render/bake_workers.hpp"
#include "client/render/block_state_bake.hpp"
#include "client/render/model_resolver.hpp"
#include "client/resources/blockstate.hpp"
#include "client/resources/skins.hpp"
#include "client/resources/tints.hpp"
#include "platform/json/value.hpp"

#include <fmt/format.h>

#include <limits>
#include <unordered_set>

namespace client::render {

namespace {

namespace json = platform::json;
using resources::ClientError;
using resources::ModelRef;
using resources::ModelSelection;

// This name both requests the texture and finds its sprite in the finished atlas, so one constant
// serves the two uses.
constexpr std::string_view water_sprite = "minecraft:block/water_still";
constexpr std::string_view lava_sprite = "minecraft:block/lava_still";

// One block: its namespaced name, its states in id order and what its
// block-state file says.
struct Block {
    std::string name;
    // Indices into the `states` span, and equally into the per-state output lists.
    std::vector<std::uint32_t> states;
    // Empty when the file is missing or refused. A block can still turn flat later with its
    // definition in place, so `flat` is the flag to test before drawing models.
    std::optional<resources::BlockStateDefinition> definition;
    bool flat = false;  // drawn as a flat-coloured cube
    std::optional<ClientError> jar_error;
    std::optional<std::string> broken_pack_file;
};

// Runs on a worker and so only records the outcome in its own block; the caller turns it into
// warnings or an error afterwards.
void read_definition(Block& block, const resources::ResourceLayers& layers) {
    const std::string path =
        resources::resource_location_affixed("blockstates", block.name, ".json");
    const auto refuse = [&](ClientError error) {
        // A texture pack's broken file costs only its block; the jar's stops the bake.
        if (resources::resource_from_pack(layers, path))
            block.broken_pack_file = error.display();
        else
            block.jar_error = std::move(error);
        block.flat = true;
    };
    auto document = resources::read_json_resource<json::Value>(layers, path);
    if (!document) return refuse(std::move(document).error());
    // Success without a document means that no such file exists. The block is flat with neither
    // error field set, which is how the caller recognises a missing block-state file.
    if (!*document) {
        block.flat = true;
        return;
    }
    auto definition = resources::parse_blockstate_definition(**document);
    if (!definition)
        return refuse(resources::client_error_parse(fmt::format("Oyun dosyası {}", path),
                                                    definition.error()));
    block.definition = std::move(*definition);
}

// Every reference a selection draws: the fixed ones, then the weighted ones.
template <class F>
void for_each_ref(const ModelSelection& s, F&& f) {
    // Fixed references are held by pointer and weighted ones by value; the callback sees both as
    // plain references.
    for (const ModelRef* r : s.fixed) f(*r);
    for (const ModelRef& r : s.weighted) f(r);
}

}  // namespace

// A state's id is its position in `states`. An error comes back when the workers cannot start, a
// block-state file of the jar is broken or the joined lists outgrow 32-bit indices.
tl::expected<BakedBlockModels, ClientError> bake_block_models(
    const BakeConfig& config, std::span<const BlockStateDescription> states) {
    BakeWorkers workers = TRY(BakeWorkers::start(config.layers, config.threads));
    BakedBlockModels out;
    BakeWarnings& warnings = out.warnings;

    // The blocks, by first appearance; air takes the default record.
    std::vector<Block> blocks;
    {
        // The keys view the names in `states`, which stay put. Views of the blocks' own names
        // could dangle when `blocks` grows and moves its strings.
        std::unordered_map<std::string_view, std::size_t> index_of;
        for (std::uint32_t id = 0; id < states.size(); ++id) {
            if (states[id].is_air) continue;
            // The size before the append is the new block's index. States named stone, air, dirt,
            // stone give block 0 with states 0 and 3 and block 1 with state 2, so a block's ids
            // need not be adjacent.
            const auto [at, added] = index_of.emplace(states[id].name, blocks.size());
            if (added) blocks.emplace_back().name = states[id].name;
            blocks[at->second].states.push_back(id);
        }
    }

    // Each task reads through the layers of the worker it runs on.
    workers.for_each(blocks.size(), [&](std::size_t b, std::size_t worker) {
        read_definition(blocks[b], workers.layers(worker));
    });
    for (Block& block : blocks) {
        // Walking in block order reports the first broken block, whichever worker failed first.
        if (block.jar_error) return tl::unexpected(std::move(*block.jar_error));
        if (block.broken_pack_file)
            warnings.broken_pack_files.insert(*block.broken_pack_file);
        else if (block.flat)
            warnings.missing_blockstates.insert(block.name);
    }

    // The models every state draws.
    std::vector<ModelSelection> selections(states.size());
    // Bytes rather than vector<bool>, whose elements share storage: workers setting neighbouring
    // flags there would race.
    std::vector<std::uint8_t> unmatched(blocks.size(), 0);
    workers.for_each(blocks.size(), [&](std::size_t b, std::size_t) {
        const Block& block = blocks[b];
        if (!block.definition) return;
        for (const std::uint32_t id : block.states) {
            // An id belongs to exactly one block, so no two workers write the same selection. Air
            // and blocks without a definition keep an empty one.
            selections[id] =
                resources::select_blockstate_models(*block.definition, states[id].properties);
            if (selections[id].no_match) unmatched[b] = 1;
        }
    });
    std::vector<std::string> model_names;
    {
        // Views into the strings of `selections`, which must not change while this set is in use.
        std::unordered_set<std::string_view> seen;
        for (const ModelSelection& s : selections)
            for_each_ref(s, [&](const ModelRef& r) {
                if (seen.insert(r.model).second) model_names.push_back(r.model);
            });
    }
    ModelResolver resolver(workers.layers(0));
    resolver.resolve_all(model_names, workers);
    std::unordered_map<std::string_view, const ResolvedModel*> models;
    // Owns the models behind the raw pointers in `models`, so it has to live until the last quad
    // is baked.
    std::vector<std::shared_ptr<const ResolvedModel>> keep;
    for (const std::string& name : model_names) {
        keep.push_back(resolver.resolve_model(name));
        models.emplace(name, keep.back().get());
    }

    // A block that reaches a texture pack's unreadable model is drawn flat.
    for (std::size_t b = 0; b < blocks.size(); ++b) {
        Block& block = blocks[b];
        if (!block.definition) continue;
        for (const std::uint32_t id : block.states)
            for_each_ref(selections[id], [&](const ModelRef& r) {
                // Every drawn reference was collected into `model_names` above, so at() finds it.
                if (models.at(r.model)->broken_pack_file) block.flat = true;
            });
        // Tested after all the block's states, when `flat` is final: a flat block draws no
        // variant, so a missing match is not worth a warning.
        if (!block.flat && unmatched[b]) warnings.unmatched_variants.insert(block.name);
    }
    for (const auto& [path, reason] : resolver.broken_pack_files())
        warnings.broken_pack_files.insert(reason);
    warnings.unreadable_models = resolver.unreadable_models();
    warnings.model_loops = resolver.parent_loops();
    for (const auto& [loop, model] : resolver.texture_loops())
        warnings.model_loops.insert(fmt::format("{}: {}", model, loop));

    // Every texture the bake will look up, in a fixed order, loaded on the
    // workers and packed in that order.
    std::vector<std::string> textures{std::string(water_sprite), std::string(lava_sprite)};
    {
        // Holds copies, since views into `textures` could dangle as that list grows. It starts
        // with the two fluids, which are loaded even if no model names them.
        std::unordered_set<std::string> seen(textures.begin(), textures.end());
        const auto add = [&](const std::string& name) {
            if (seen.insert(name).second) textures.push_back(name);
        };
        // Models whose textures were already gathered; many states share a model, and its faces
        // need only one walk.
        std::unordered_set<const ResolvedModel*> particles, faces;
        for (const Block& block : blocks) {
            if (block.flat) continue;
            for (const std::uint32_t id : block.states) {
                const ModelSelection& s = selections[id];
                // The particle texture comes from the first reference alone, so the other models'
                // particle textures are not requested here.
                if (const ModelRef* first = first_ref(s)) {
                    const ResolvedModel* m = models.at(first->model);
                    if (m->particle && particles.insert(m).second) add(m->particle->name);
                }
                bool any_face = false;
                for_each_ref(s, [&](const ModelRef& r) {
                    const ResolvedModel* m = models.at(r.model);
                    for (const ResolvedElement& e : m->elements)
                        any_face = any_face || !e.faces.empty();
                    // The return must follow the face test above: a model seen at an earlier state
                    // still has to count towards `any_face` for this one.
                    if (!faces.insert(m).second) return;
                    for (const ResolvedElement& e : m->elements)
                        for (const ResolvedFace& f : e.faces) add(f.texture.name);
                });
                // Only a state with no model faces and no weighted references goes on to the
                // block-entity lookup, and only a shulker box then adds its texture to the block
                // atlas.
                if (any_face || !s.weighted.empty()) continue;
                const auto ref = block_entity_model_ref(states[id].name, states[id].properties);
                if (ref && ref->tag == BlockEntityModelRef::Tag::ShulkerBox)
                    add(shulker_texture(*ref));
            }
        }
    }
    std::vector<std::optional<resources::RgbaImage>> images(textures.size());
    workers.for_each(textures.size(), [&](std::size_t i, std::size_t worker) {
        images[i] = resources::load_sprite_image(workers.layers(worker), textures[i]);
    });
    resources::BlockAtlas atlas = resources::new_block_atlas();
    // Adding in list order on one thread keeps the layout independent of loading times.
    for (std::size_t i = 0; i < textures.size(); ++i)
        resources::add_loaded_sprite(atlas, textures[i], images[i]);
    images.clear();

    // Each block's states into lists of their own, then joined in block order.
    const BakedPartModel shulker_model = bake_block_entity_model({0, 0});
    const BakeInputs inputs{models, atlas, shulker_model};
    // Sized before the workers start, because they write by id and a growing list would move under
    // them. Air states keep these defaults.
    out.states.assign(states.size(), BlockRenderInfo{});
    out.particles.assign(states.size(), BlockParticleInfo{});
    out.block_entity_refs.assign(states.size(), std::nullopt);
    std::vector<std::vector<BakedQuad>> block_quads(blocks.size());
    std::vector<std::vector<VariantEntry>> block_variants(blocks.size());
    workers.for_each(blocks.size(), [&](std::size_t b, std::size_t) {
        // Each baker fills lists of its own, so the positions it records count from the start of
        // its block; the join below shifts them.
        BlockBaker baker(inputs, blocks[b].name, blocks[b].flat, static_cast<std::uint32_t>(b));
        for (const std::uint32_t id : blocks[b].states)
            baker.bake_state(states[id], selections[id], out.states[id], out.particles[id],
                             out.block_entity_refs[id]);
        block_quads[b] = std::move(baker.quads);
        block_variants[b] = std::move(baker.variants);
    });
    selections.clear();
    std::size_t quad_total = 0, variant_total = 0;
    for (std::size_t b = 0; b < blocks.size(); ++b) {
        quad_total += block_quads[b].size();
        variant_total += block_variants[b].size();
    }
    // Checked on the wide totals before anything is narrowed, so the 32-bit casts in the join
    // cannot wrap.
    if (quad_total > std::numeric_limits<std::uint32_t>::max() ||
        variant_total > std::numeric_limits<std::uint32_t>::max())
        return tl::unexpected(resources::client_error_graphics(
            resources::ClientError::Graphics::Kind::BlockModelsTooLarge));
    out.quads.reserve(quad_total);
    out.variants.reserve(variant_total);
    for (std::size_t b = 0; b < blocks.size(); ++b) {
        const auto quad_base = static_cast<std::uint32_t>(out.quads.size());
        const auto variant_base = static_cast<std::uint32_t>(out.variants.size());
        for (const std::uint32_t id : blocks[b].states) {
            // With 6 quads from earlier blocks, a state whose first quad is 4 in its own block
            // starts at 10 in the joined list.
            out.states[id].first_quad += quad_base;
            if (out.states[id].variant_count > 0) out.states[id].first_variant += variant_base;
        }
        for (VariantEntry v : block_variants[b]) {
            // Variant entries point into the quad list too and need the same shift as the states.
            v.first_quad += quad_base;
            out.variants.push_back(v);
        }
        out.quads.insert(out.quads.end(), block_quads[b].begin(), block_quads[b].end());
        block_quads[b] = {};
    }

    // The finished atlas; texture coordinates become fractions of it.
    const std::vector<resources::AtlasSprite> sprites = atlas.sprites;
    // Copied out, like the sprites and names, before the atlas is moved into the mipmap builder.
    const std::set<std::string> failed = atlas.failed_textures;
    out.sprite_names = atlas.names;
    out.atlas = resources::build_atlas_mipmaps(std::move(atlas));
    const float width = static_cast<float>(out.atlas.width);
    const float height = static_cast<float>(out.atlas.height);
    // Until here the quads hold texel positions, as the divisors are the finished atlas's size:
    // texel 32 in a width of 512 becomes 0.0625.
    for (BakedQuad& q : out.quads)
        for (Uv& uv : q.uv) uv = {uv[0] / width, uv[1] / height};
    out.sprites.reserve(sprites.size());
    // Keeps the order of the atlas's sprites, so an index from `sprite_names` fits both lists. A
    // sprite at x 32, 16 wide, in a width of 512 spans 0.0625 to 0.09375.
    for (const resources::AtlasSprite& s : sprites)
        out.sprites.push_back({true, static_cast<float>(s.x) / width,
                               static_cast<float>(s.y) / height,
                               static_cast<float>(s.x + s.width) / width,
                               static_cast<float>(s.y + s.height) / height});
    const auto fluid = [&](std::string_view name, std::array<std::uint8_t, 3> tint) {
        FluidSprite f;
        f.tint = tint;
        const auto found = out.sprite_names.find(name);
        // A fluid whose texture is absent or failed keeps its tint, with the default rectangle and
        // layer.
        if (found == out.sprite_names.end() || failed.contains(std::string(name))) return f;
        f.rect = out.sprites[found->second];
        f.layer = sprites[found->second].alpha == resources::SpriteAlphaClass::Translucent ? 2 : 0;
        return f;
    };
    out.water = fluid(water_sprite, {63, 118, 228});
    out.lava = fluid(lava_sprite, {255, 255, 255});
    // An assignment, so it must come before the skin and block-entity warnings are inserted, or it
    // would wipe them.
    warnings.unreadable_textures = failed;

    std::vector<std::string> skin_warnings;
    out.fixed_textures = resources::load_fixed_texture_array(workers.layers(0), skin_warnings);
    warnings.unreadable_textures.insert(skin_warnings.begin(), skin_warnings.end());

    const auto& entity_names = block_entity_texture_names();
    std::vector<std::optional<resources::RgbaImage>> entity_images(entity_names.size());
    // Slot i belongs to name i, so the packer receives the images in name order however the loads
    // finish.
    workers.for_each(entity_names.size(), [&](std::size_t i, std::size_t worker) {
        entity_images[i] = load_block_entity_texture(workers.layers(worker), entity_names[i]);
    });
    out.block_entity_atlas = pack_block_entity_atlas(std::move(entity_images));
    warnings.unreadable_textures.insert(out.block_entity_atlas.failed_names.begin(),
                                        out.block_entity_atlas.failed_names.end());
    out.block_entity_models = bake_block_entity_models();
    return out;
}

// Defaulted out of line, so copying, moving and destroying the members is generated in this file
// and not in each one that includes the header.
BakedBlockModels::BakedBlockModels() = default;
BakedBlockModels::BakedBlockModels(const BakedBlockModels&) = default;
BakedBlockModels::BakedBlockModels(BakedBlockModels&&) noexcept = default;
BakedBlockModels& BakedBlockModels::operator=(const BakedBlockModels&) = default;
BakedBlockModels& BakedBlockModels::operator=(BakedBlockModels&&) noexcept = default;
BakedBlockModels::~BakedBlockModels() = default;

}  // namespace client::render
