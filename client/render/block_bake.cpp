#include "client/render/block_bake.hpp"

#include "client/render/bake_workers.hpp"
#include "client/render/model_resolver.hpp"
#include "client/resources/blockstate.hpp"
#include "client/resources/skins.hpp"
#include "client/resources/tints.hpp"
#include "platform/json/value.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <unordered_set>

namespace client::render {

namespace {

namespace json = platform::json;
using resources::ClientError;
using resources::ModelRef;
using resources::ModelSelection;

constexpr std::string_view water_sprite = "minecraft:block/water_still";
constexpr std::string_view lava_sprite = "minecraft:block/lava_still";

// One block: its namespaced name, its states in id order and what its
// block-state file says.
struct Block {
    std::string name;
    std::vector<std::uint32_t> states;
    std::optional<resources::BlockStateDefinition> definition;
    bool flat = false;  // drawn as a flat-coloured cube
    std::optional<ClientError> jar_error;
    std::optional<std::string> broken_pack_file;
};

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
    for (const ModelRef* r : s.fixed) f(*r);
    for (const ModelRef& r : s.weighted) f(r);
}

const ModelRef* first_ref(const ModelSelection& s) {
    if (!s.fixed.empty()) return s.fixed.front();
    if (!s.weighted.empty()) return &s.weighted.front();
    return nullptr;
}

// The see-through blocks whose faces between two of the same block are
// hidden, as the game hides them; leaves are not among them.
bool culls_own_faces(std::string_view name) {
    constexpr std::string_view prefix = "minecraft:";
    if (!name.starts_with(prefix)) return false;
    name.remove_prefix(prefix.size());
    constexpr std::array<std::string_view, 10> names{
        "glass",       "tinted_glass", "glass_pane",  "iron_bars",   "ice",
        "frosted_ice", "slime_block",  "honey_block", "powder_snow", "copper_grate"};
    constexpr std::array<std::string_view, 3> suffixes{"_stained_glass", "_stained_glass_pane",
                                                       "_copper_grate"};
    return std::find(names.begin(), names.end(), name) != names.end() ||
           std::any_of(suffixes.begin(), suffixes.end(),
                       [&](std::string_view s) { return name.ends_with(s); });
}

std::string shulker_texture(const BlockEntityModelRef& ref) {
    constexpr std::array<std::string_view, 16> dyes{
        "white",      "orange", "magenta", "light_blue", "yellow", "lime",  "pink", "gray",
        "light_gray", "cyan",   "purple",  "blue",       "brown",  "green", "red",  "black"};
    if (ref.has_colour && ref.colour < dyes.size())
        return fmt::format("minecraft:entity/shulker/shulker_{}", dyes[ref.colour]);
    return "minecraft:entity/shulker/shulker";
}

// The flat colour of a block without a block-state file: a hue, saturation
// and value drawn from the FNV-1a hash of its name, the same on every run.
std::array<float, 3> flat_colour(std::string_view name) {
    std::uint32_t h = 0x811C9DC5u;
    for (const char c : name) {
        h ^= static_cast<unsigned char>(c);
        h *= 16777619u;
    }
    const float s = static_cast<float>(h % 360) / 60.0f;
    const float saturation = static_cast<float>(h / 512 % 30) / 100.0f + 0.35f;
    const float value = static_cast<float>(h / 131072 % 35) / 100.0f + 0.55f;
    const float chroma = saturation * value;
    const float x = chroma * (1 - std::abs(std::fmod(s, 2.0f) - 1));
    const float m = value - chroma;
    std::array<float, 3> rgb{};
    switch (static_cast<int>(std::floor(s))) {
        case 0:
            rgb = {chroma, x, 0};
            break;
        case 1:
            rgb = {x, chroma, 0};
            break;
        case 2:
            rgb = {0, chroma, x};
            break;
        case 3:
            rgb = {0, x, chroma};
            break;
        case 4:
            rgb = {x, 0, chroma};
            break;
        default:
            rgb = {chroma, 0, x};
            break;
    }
    for (float& c : rgb) c += m;
    return rgb;
}

std::uint8_t colour_byte(float v) {
    const float r = std::round(v * 255.0f);
    return r >= 255 ? 255 : r > 0 ? static_cast<std::uint8_t>(r) : 0;
}

// The facing turns of a shulker box, as quaternions (x, y, z, w).
Quaternion shulker_facing(std::uint8_t facing) {
    switch (facing) {
        case 0:
            return {1, 0, 0, 0};
        case 2:
            return {0, -0.707107f, 0.707107f, 0};
        case 3:
            return {0.707107f, 0, 0, 0.707107f};
        case 4:
            return {0.5f, -0.5f, 0.5f, 0.5f};
        case 5:
            return {0.5f, 0.5f, -0.5f, 0.5f};
        default:
            return {0, 0, 0, 1};
    }
}

constexpr std::array<std::uint32_t, 6> shulker_shades{0xFF808080, 0xFFFFFFFF, 0xFFCCCCCC,
                                                      0xFFCCCCCC, 0xFF999999, 0xFF999999};

struct ListResult {
    std::uint32_t first = 0, count = 0;
    std::uint8_t full_faces = 0;
    bool translucent = false;
};

// What every block's bake reads: the resolved models and the atlas.
struct BakeInputs {
    const std::unordered_map<std::string_view, const ResolvedModel*>& models;
    const resources::BlockAtlas& atlas;
    const BakedPartModel& shulker_model;
};

// The bake of one block's states into its own quad and variant lists; the
// render records point into those lists until they are joined.
class BlockBaker {
public:
    BlockBaker(const BakeInputs& in, const Block& block, std::uint32_t block_index)
        : in_(in), block_(block), block_index_(block_index) {}

    std::vector<BakedQuad> quads;
    std::vector<VariantEntry> variants;

    void bake_state(const BlockStateDescription& state, const ModelSelection& selection,
                    BlockRenderInfo& info, BlockParticleInfo& particle,
                    std::optional<BlockEntityModelRef>& entity_ref) {
        info = {};
        info.block_index = block_index_;
        info.cull_same_group = culls_own_faces(state.name) ? 1 : 0;
        const resources::BlockStateDescription described{state.name, state.properties};
        const resources::TintColours tint = resources::block_tint_color(described);
        const std::uint64_t tint_bits = tint_word(tint.index0, tint.index1);
        entity_ref = block_entity_model_ref(state.name, state.properties);

        if (block_.flat) {
            put(info, flat_cube());
        } else {
            if (const ModelRef* first = first_ref(selection)) particle = particle_of(*first);
            if (!selection.weighted.empty()) {
                info.first_variant = static_cast<std::uint32_t>(variants.size());
                info.variant_count = static_cast<std::uint32_t>(selection.weighted.size());
                std::uint64_t total = 0;
                std::uint8_t full = 0x3F;
                bool translucent = false;
                for (const ModelRef& option : selection.weighted) {
                    const ModelRef* one[] = {&option};
                    const ListResult r = bake_list(one, tint_bits);
                    total = std::min(total + option.weight, max_variant_weight);
                    variants.push_back({r.first, r.count, static_cast<std::uint32_t>(total)});
                    full &= r.full_faces;
                    translucent = translucent || r.translucent;
                }
                info.first_quad = variants[info.first_variant].first_quad;
                info.quad_count = variants[info.first_variant].quad_count;
                info.full_faces = full;
                info.has_translucent = translucent;
            } else {
                put(info, bake_list(selection.fixed, tint_bits));
            }
            if (info.quad_count == 0 && info.variant_count == 0 && entity_ref &&
                entity_ref->tag == BlockEntityModelRef::Tag::ShulkerBox) {
                const ListResult r = shulker(*entity_ref);
                if (r.count > 0) {
                    put(info, r);
                    info.entity_model = 1;
                }
            }
        }
        const resources::FluidState fluid = resources::block_fluid(described);
        info.fluid = static_cast<std::uint8_t>(fluid.kind);
        info.fluid_height = fluid.height;
    }

private:
    static void put(BlockRenderInfo& info, const ListResult& r) {
        info.first_quad = r.first;
        info.quad_count = r.count;
        info.full_faces = r.full_faces;
        info.has_translucent = r.translucent;
    }

    const ResolvedModel* model(std::string_view name) const {
        const auto found = in_.models.find(name);
        return found != in_.models.end() ? found->second : nullptr;
    }

    std::uint32_t sprite_index(std::string_view texture) const {
        const auto found = in_.atlas.names.find(texture);
        return found != in_.atlas.names.end() ? found->second : resources::missing_sprite;
    }

    BlockParticleInfo particle_of(const ModelRef& ref) const {
        const ResolvedModel* m = model(ref.model);
        if (m == nullptr || !m->particle || in_.atlas.failed_textures.contains(m->particle->name))
            return {};
        return {1, sprite_index(m->particle->name)};
    }

    ListResult finish(std::string key, std::uint32_t first) {
        ListResult r;
        r.first = first;
        r.count = static_cast<std::uint32_t>(quads.size() - first);
        const std::span<const BakedQuad> list(quads.data() + first, r.count);
        r.full_faces = full_face_mask(list);
        r.translucent =
            std::any_of(list.begin(), list.end(), [](const BakedQuad& q) { return q.layer == 2; });
        cache_.emplace(std::move(key), r);
        return r;
    }

    ListResult bake_list(std::span<const ModelRef* const> refs, std::uint64_t tint) {
        // Identical lists (the many states of a block that draw the same
        // models) are baked once.
        std::string key(reinterpret_cast<const char*>(&tint), sizeof tint);
        for (const ModelRef* ref : refs) {
            key += ref->model;
            key += '\0';
            key += static_cast<char>(ref->x | ref->y << 2 | (ref->uvlock ? 16 : 0));
        }
        if (const auto found = cache_.find(key); found != cache_.end()) return found->second;
        const auto first = static_cast<std::uint32_t>(quads.size());
        for (const ModelRef* ref : refs) {
            const ResolvedModel* m = model(ref->model);
            if (m == nullptr) continue;
            const VariantTurn turn{ref->x, ref->y, ref->uvlock};
            for (const ResolvedElement& element : m->elements)
                for (const ResolvedFace& face : element.faces) {
                    const std::uint32_t sprite = sprite_index(face.texture.name);
                    if (sprite >= in_.atlas.sprites.size()) continue;
                    quads.push_back(
                        bake_face(element, face, turn, in_.atlas.sprites[sprite], tint));
                }
        }
        return finish(std::move(key), first);
    }

    ListResult flat_cube() {
        std::string key = "flat";
        if (const auto found = cache_.find(key); found != cache_.end()) return found->second;
        const auto first = static_cast<std::uint32_t>(quads.size());
        const std::array<float, 3> rgb = flat_colour(block_.name);
        const resources::AtlasSprite& white = in_.atlas.sprites[resources::white_sprite];
        for (std::uint8_t d = 0; d < 6; ++d) {
            const float shade = face_shades[d];
            const std::uint32_t colour = std::uint32_t{colour_byte(shade * rgb[0])} |
                                         std::uint32_t{colour_byte(shade * rgb[1])} << 8 |
                                         std::uint32_t{colour_byte(shade * rgb[2])} << 16 |
                                         0xFF000000u;
            const Float3 from{0, 0, 0}, to{16, 16, 16};
            quads.push_back(
                make_quad(face_corners(from, to, d), face_uvs(from, to, d), white, colour, d, 0));
        }
        return finish(std::move(key), first);
    }

    ListResult shulker(const BlockEntityModelRef& ref) {
        const std::string texture = shulker_texture(ref);
        std::string key = "shulker:" + texture + static_cast<char>('0' + ref.facing);
        if (const auto found = cache_.find(key); found != cache_.end()) return found->second;
        const auto first = static_cast<std::uint32_t>(quads.size());
        const std::uint32_t index = sprite_index(texture);
        if (index < in_.atlas.sprites.size()) {
            const resources::AtlasSprite& sprite = in_.atlas.sprites[index];
            const Quaternion q = shulker_facing(ref.facing);
            const Mat4 root = Mat4::translation(0.5f, 0.5f, 0.5f) *
                              Mat4::scaling(0.9995f, 0.9995f, 0.9995f) *
                              Mat4::rotation(q.x, q.y, q.z, q.w) * Mat4::scaling(1, -1, -1) *
                              Mat4::translation(0, -1, 0);
            std::vector<Mat4> matrices;
            pose_matrices(in_.shulker_model, root, {}, matrices);
            const auto& vertices = in_.shulker_model.vertices;
            for (std::size_t v = 0; v + 3 < vertices.size(); v += 4) {
                const Mat4& m = matrices[vertices[v].pose_index];
                BakedQuad quad;
                std::array<Uv, 4> uvs;
                float cu = 0, cv = 0;
                for (std::size_t i = 0; i < 4; ++i) {
                    const PartVertex& pv = vertices[v + i];
                    quad.corners[i] = m.transform_point(pv.position);
                    uvs[i] = {
                        static_cast<float>(sprite.x) + pv.u * static_cast<float>(sprite.width),
                        static_cast<float>(sprite.y) + pv.v * static_cast<float>(sprite.height)};
                    cu += uvs[i][0] / 4;
                    cv += uvs[i][1] / 4;
                }
                constexpr float pull = 1.0f / 64;
                for (std::size_t i = 0; i < 4; ++i)
                    quad.uv[i] = {uvs[i][0] + std::clamp(cu - uvs[i][0], -pull, pull),
                                  uvs[i][1] + std::clamp(cv - uvs[i][1], -pull, pull)};
                quad.colour =
                    shulker_shades[nearest_direction(m.transform_vector(vertices[v].normal))];
                quad.cull = 255;
                quad.layer = static_cast<std::uint8_t>(sprite.alpha);
                quads.push_back(quad);
            }
        }
        return finish(std::move(key), first);
    }

    const BakeInputs& in_;
    const Block& block_;
    std::uint32_t block_index_;
    std::unordered_map<std::string, ListResult> cache_;
};

}  // namespace

tl::expected<BakedBlockModels, ClientError> bake_block_models(
    const BakeConfig& config, std::span<const BlockStateDescription> states) {
    BakeWorkers workers = TRY(BakeWorkers::start(config.layers, config.threads));
    BakedBlockModels out;
    BakeWarnings& warnings = out.warnings;

    // The blocks, by first appearance; air takes the default record.
    std::vector<Block> blocks;
    {
        std::unordered_map<std::string_view, std::size_t> index_of;
        for (std::uint32_t id = 0; id < states.size(); ++id) {
            if (states[id].is_air) continue;
            const auto [at, added] = index_of.emplace(states[id].name, blocks.size());
            if (added) blocks.emplace_back().name = states[id].name;
            blocks[at->second].states.push_back(id);
        }
    }

    workers.for_each(blocks.size(), [&](std::size_t b, std::size_t worker) {
        read_definition(blocks[b], workers.layers(worker));
    });
    for (Block& block : blocks) {
        if (block.jar_error) return tl::unexpected(std::move(*block.jar_error));
        if (block.broken_pack_file)
            warnings.broken_pack_files.insert(*block.broken_pack_file);
        else if (block.flat)
            warnings.missing_blockstates.insert(block.name);
    }

    // The models every state draws.
    std::vector<ModelSelection> selections(states.size());
    std::vector<std::uint8_t> unmatched(blocks.size(), 0);
    workers.for_each(blocks.size(), [&](std::size_t b, std::size_t) {
        const Block& block = blocks[b];
        if (!block.definition) return;
        for (const std::uint32_t id : block.states) {
            selections[id] =
                resources::select_blockstate_models(*block.definition, states[id].properties);
            if (selections[id].no_match) unmatched[b] = 1;
        }
    });
    std::vector<std::string> model_names;
    {
        std::unordered_set<std::string_view> seen;
        for (const ModelSelection& s : selections)
            for_each_ref(s, [&](const ModelRef& r) {
                if (seen.insert(r.model).second) model_names.push_back(r.model);
            });
    }
    ModelResolver resolver(workers.layers(0));
    resolver.resolve_all(model_names, workers);
    std::unordered_map<std::string_view, const ResolvedModel*> models;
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
                if (models.at(r.model)->broken_pack_file) block.flat = true;
            });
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
        std::unordered_set<std::string> seen(textures.begin(), textures.end());
        const auto add = [&](const std::string& name) {
            if (seen.insert(name).second) textures.push_back(name);
        };
        std::unordered_set<const ResolvedModel*> particles, faces;
        for (const Block& block : blocks) {
            if (block.flat) continue;
            for (const std::uint32_t id : block.states) {
                const ModelSelection& s = selections[id];
                if (const ModelRef* first = first_ref(s)) {
                    const ResolvedModel* m = models.at(first->model);
                    if (m->particle && particles.insert(m).second) add(m->particle->name);
                }
                bool any_face = false;
                for_each_ref(s, [&](const ModelRef& r) {
                    const ResolvedModel* m = models.at(r.model);
                    for (const ResolvedElement& e : m->elements)
                        any_face = any_face || !e.faces.empty();
                    if (!faces.insert(m).second) return;
                    for (const ResolvedElement& e : m->elements)
                        for (const ResolvedFace& f : e.faces) add(f.texture.name);
                });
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
    for (std::size_t i = 0; i < textures.size(); ++i)
        resources::add_loaded_sprite(atlas, textures[i], images[i]);
    images.clear();

    // Each block's states into lists of their own, then joined in block order.
    const BakedPartModel shulker_model = bake_block_entity_model({0, 0});
    const BakeInputs inputs{models, atlas, shulker_model};
    out.states.assign(states.size(), BlockRenderInfo{});
    out.particles.assign(states.size(), BlockParticleInfo{});
    out.block_entity_refs.assign(states.size(), std::nullopt);
    std::vector<std::vector<BakedQuad>> block_quads(blocks.size());
    std::vector<std::vector<VariantEntry>> block_variants(blocks.size());
    workers.for_each(blocks.size(), [&](std::size_t b, std::size_t) {
        BlockBaker baker(inputs, blocks[b], static_cast<std::uint32_t>(b));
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
            out.states[id].first_quad += quad_base;
            if (out.states[id].variant_count > 0) out.states[id].first_variant += variant_base;
        }
        for (VariantEntry v : block_variants[b]) {
            v.first_quad += quad_base;
            out.variants.push_back(v);
        }
        out.quads.insert(out.quads.end(), block_quads[b].begin(), block_quads[b].end());
        block_quads[b] = {};
    }

    // The finished atlas; texture coordinates become fractions of it.
    const std::vector<resources::AtlasSprite> sprites = atlas.sprites;
    const std::set<std::string> failed = atlas.failed_textures;
    out.sprite_names = atlas.names;
    out.atlas = resources::build_atlas_mipmaps(std::move(atlas));
    const float width = static_cast<float>(out.atlas.width);
    const float height = static_cast<float>(out.atlas.height);
    for (BakedQuad& q : out.quads)
        for (Uv& uv : q.uv) uv = {uv[0] / width, uv[1] / height};
    out.sprites.reserve(sprites.size());
    for (const resources::AtlasSprite& s : sprites)
        out.sprites.push_back({true, static_cast<float>(s.x) / width,
                               static_cast<float>(s.y) / height,
                               static_cast<float>(s.x + s.width) / width,
                               static_cast<float>(s.y + s.height) / height});
    const auto fluid = [&](std::string_view name, std::array<std::uint8_t, 3> tint) {
        FluidSprite f;
        f.tint = tint;
        const auto found = out.sprite_names.find(name);
        if (found == out.sprite_names.end() || failed.contains(std::string(name))) return f;
        f.rect = out.sprites[found->second];
        f.layer = sprites[found->second].alpha == resources::SpriteAlphaClass::Translucent ? 2 : 0;
        return f;
    };
    out.water = fluid(water_sprite, {63, 118, 228});
    out.lava = fluid(lava_sprite, {255, 255, 255});
    warnings.unreadable_textures = failed;

    std::vector<std::string> skin_warnings;
    out.fixed_textures = resources::load_fixed_texture_array(workers.layers(0), skin_warnings);
    warnings.unreadable_textures.insert(skin_warnings.begin(), skin_warnings.end());

    const auto& entity_names = block_entity_texture_names();
    std::vector<std::optional<resources::RgbaImage>> entity_images(entity_names.size());
    workers.for_each(entity_names.size(), [&](std::size_t i, std::size_t worker) {
        entity_images[i] = load_block_entity_texture(workers.layers(worker), entity_names[i]);
    });
    out.block_entity_atlas = pack_block_entity_atlas(std::move(entity_images));
    warnings.unreadable_textures.insert(out.block_entity_atlas.failed_names.begin(),
                                        out.block_entity_atlas.failed_names.end());
    out.block_entity_models = bake_block_entity_models();
    return out;
}

BakedBlockModels::BakedBlockModels() = default;
BakedBlockModels::BakedBlockModels(const BakedBlockModels&) = default;
BakedBlockModels::BakedBlockModels(BakedBlockModels&&) noexcept = default;
BakedBlockModels& BakedBlockModels::operator=(const BakedBlockModels&) = default;
BakedBlockModels& BakedBlockModels::operator=(BakedBlockModels&&) noexcept = default;
BakedBlockModels::~BakedBlockModels() = default;

BakeWarnings::BakeWarnings() = default;
BakeWarnings::BakeWarnings(const BakeWarnings&) = default;
BakeWarnings::BakeWarnings(BakeWarnings&&) noexcept = default;
BakeWarnings& BakeWarnings::operator=(const BakeWarnings&) = default;
BakeWarnings& BakeWarnings::operator=(BakeWarnings&&) noexcept = default;
BakeWarnings::~BakeWarnings() = default;

}  // namespace client::render
