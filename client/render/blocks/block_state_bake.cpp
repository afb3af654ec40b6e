/*
 * Bakes the states of one block into quads. bake_state picks the route: a flat coloured cube for a
 * block without a state file, otherwise its model lists, with the shulker box model where those
 * give no quads. bake_list, flat_cube and shulker each append to the shared quads vector and end
 * in finish, which stores the appended range in cache_ under a key, so an equal request later
 * returns the same range. The infos hold indices into quads and variants, so both may grow but
 * must not be reordered.
 */
#include "client/render/blocks/block_state_bake.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace client::render {

namespace {

using resources::ModelRef;
using resources::ModelSelection;

// The see-through blocks whose faces between two of the same block are
// hidden, as the game hides them; leaves are not among them.
bool culls_own_faces(std::string_view name) {
    constexpr std::string_view prefix = "minecraft:";
    if (!name.starts_with(prefix)) return false;
    name.remove_prefix(prefix.size());
    constexpr std::array<std::string_view, 10> names{
        "glass",       "tinted_glass", "glass_pane",  "iron_bars",   "ice",
        "frosted_ice", "slime_block",  "honey_block", "powder_snow", "copper_grate"};
    // "_stained_glass_pane" needs its own entry because a pane's name does not end in
    // "_stained_glass". "_copper_grate" takes the prefixed grates, such as "exposed_copper_grate",
    // while the plain one has no underscore before it and is listed above.
    constexpr std::array<std::string_view, 3> suffixes{"_stained_glass", "_stained_glass_pane",
                                                       "_copper_grate"};
    return std::find(names.begin(), names.end(), name) != names.end() ||
           std::any_of(suffixes.begin(), suffixes.end(),
                       [&](std::string_view s) { return name.ends_with(s); });
}

// The flat colour of a block without a block-state file: a hue, saturation
// and value drawn from the FNV-1a hash of its name, the same on every run.
std::array<float, 3> flat_colour(std::string_view name) {
    std::uint32_t h = 0x811C9DC5u;
    for (const char c : name) {
        h ^= static_cast<unsigned char>(c);
        h *= 16777619u;
    }
    // The hue as a sector from 0 to just under 6, one for each 60 degrees. Saturation then lies in
    // 0.35 to 0.64 and value in 0.55 to 0.89, so no block comes out grey, black or glaring.
    const float s = static_cast<float>(h % 360) / 60.0f;
    const float saturation = static_cast<float>(h / 512 % 30) / 100.0f + 0.35f;
    const float value = static_cast<float>(h / 131072 % 35) / 100.0f + 0.55f;
    const float chroma = saturation * value;
    // The second strongest channel, rising and falling within each pair of sectors. A hue of 90
    // gives s = 1.5 and x = chroma / 2, so case 1 yields half red and full green before m is
    // added.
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

// Clamps before the cast, since converting a float outside 0 to 255 to a byte is undefined. A NaN
// fails both comparisons and gives 0.
std::uint8_t colour_byte(float v) {
    const float r = std::round(v * 255.0f);
    return r >= 255 ? 255 : r > 0 ? static_cast<std::uint8_t>(r) : 0;
}

// The facing turns of a shulker box, as quaternions (x, y, z, w).
Quaternion shulker_facing(std::uint8_t facing) {
    // The model stands upright for facing up (1), which takes the identity of the default case, as
    // does any value outside 0 to 5. Down is a half turn about x.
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

// Opaque greys indexed by direction: down 128, up 255, north and south 204, west and east 153.
// With equal channels the byte order of the colour makes no difference.
constexpr std::array<std::uint32_t, 6> shulker_shades{0xFF808080, 0xFFFFFFFF, 0xFFCCCCCC,
                                                      0xFFCCCCCC, 0xFF999999, 0xFF999999};

}  // namespace

// The model that stands for the whole selection, used for the particle texture. The pointer may
// lead into the selection itself, so it must not outlive it. Null means the selection is empty.
const ModelRef* first_ref(const ModelSelection& s) {
    if (!s.fixed.empty()) return s.fixed.front();
    if (!s.weighted.empty()) return &s.weighted.front();
    return nullptr;
}

std::string shulker_texture(const BlockEntityModelRef& ref) {
    // Indexed by the dye index of the reference, so this order must stay the same as that of
    // dye_colour_from_name.
    constexpr std::array<std::string_view, 16> dyes{
        "white",      "orange", "magenta", "light_blue", "yellow", "lime",  "pink", "gray",
        "light_gray", "cyan",   "purple",  "blue",       "brown",  "green", "red",  "black"};
    if (ref.has_colour && ref.colour < dyes.size())
        return fmt::format("minecraft:entity/shulker/shulker_{}", dyes[ref.colour]);
    return "minecraft:entity/shulker/shulker";
}

BlockBaker::BlockBaker(const BakeInputs& in, std::string_view block_name, bool flat,
                       std::uint32_t block_index)
    : in_(in), name_(block_name), flat_(flat), block_index_(block_index) {}

BlockBaker::~BlockBaker() = default;

void BlockBaker::bake_state(const BlockStateDescription& state, const ModelSelection& selection,
                            BlockRenderInfo& info, BlockParticleInfo& particle,
                            std::optional<BlockEntityModelRef>& entity_ref) {
    // Clears what an earlier state left in info. The particle gets no such reset: it is written
    // only when the selection has a model, and otherwise keeps the caller's value.
    info = {};
    info.block_index = block_index_;
    info.cull_same_group = culls_own_faces(state.name) ? 1 : 0;
    const resources::BlockStateDescription described{state.name, state.properties};
    const resources::TintColours tint = resources::block_tint_color(described);
    const std::uint64_t tint_bits = tint_word(tint.index0, tint.index1);
    entity_ref = block_entity_model_ref(state.name, state.properties);

    if (flat_) {
        put(info, flat_cube());
    } else {
        if (const ModelRef* first = first_ref(selection)) particle = particle_of(*first);
        if (!selection.weighted.empty()) {
            info.first_variant = static_cast<std::uint32_t>(variants.size());
            info.variant_count = static_cast<std::uint32_t>(selection.weighted.size());
            std::uint64_t total = 0;
            // Starts with all six faces and is narrowed by each option, so a face counts as full
            // only if it is full in every variant. Translucency works the other way: one
            // translucent variant is enough.
            std::uint8_t full = 0x3F;
            bool translucent = false;
            for (const ModelRef& option : selection.weighted) {
                const ModelRef* one[] = {&option};
                const ListResult r = bake_list(one, tint_bits);
                // Variants store running totals, not their own weights: weights 1, 3 and 2 are
                // stored as 1, 4 and 6. The cap is applied before the total is narrowed to 32
                // bits.
                total = std::min(total + option.weight, max_variant_weight);
                variants.push_back({r.first, r.count, static_cast<std::uint32_t>(total)});
                full &= r.full_faces;
                translucent = translucent || r.translucent;
            }
            // The info's own range repeats the first variant, so it is valid without choosing one.
            info.first_quad = variants[info.first_variant].first_quad;
            info.quad_count = variants[info.first_variant].quad_count;
            info.full_faces = full;
            info.has_translucent = translucent;
        } else {
            put(info, bake_list(selection.fixed, tint_bits));
        }
        // The entity model is baked in only where the block's own models gave nothing, so the box
        // is not drawn twice. entity_model is set only if quads were made, which keeps the flag
        // false when the texture has no usable sprite.
        if (info.quad_count == 0 && info.variant_count == 0 && entity_ref &&
            entity_ref->tag == BlockEntityModelRef::Tag::ShulkerBox) {
            const ListResult r = shulker(*entity_ref);
            if (r.count > 0) {
                put(info, r);
                info.entity_model = 1;
            }
        }
    }
    // The largest variant decides, since any of them may be drawn. Without variants the loop does
    // not run and the info's own count stands.
    std::uint32_t most = info.quad_count;
    for (std::uint32_t v = info.first_variant; v < info.first_variant + info.variant_count; ++v)
        most = std::max(most, variants[v].quad_count);
    // This may append the cube's six quads, but only once for each baker, because flat_cube caches
    // them. Ranges already stored in info remain valid, being indices.
    if (most > heavy_state_quads && info.entity_model == 0) info.flat_quad = flat_cube().first;
    const resources::FluidState fluid = resources::block_fluid(described);
    info.fluid = static_cast<std::uint8_t>(fluid.kind);
    info.fluid_height = fluid.height;
}

void BlockBaker::put(BlockRenderInfo& info, const ListResult& r) {
    info.first_quad = r.first;
    info.quad_count = r.count;
    info.full_faces = r.full_faces;
    info.has_translucent = r.translucent;
}

const ResolvedModel* BlockBaker::model(std::string_view name) const {
    const auto found = in_.models.find(name);
    return found != in_.models.end() ? found->second : nullptr;
}

// A name the atlas lacks becomes the missing sprite, so callers get an index in either case, but
// they must still check it against the sprite count before use.
std::uint32_t BlockBaker::sprite_index(std::string_view texture) const {
    const auto found = in_.atlas.names.find(texture);
    return found != in_.atlas.names.end() ? found->second : resources::missing_sprite;
}

BlockParticleInfo BlockBaker::particle_of(const ModelRef& ref) const {
    const ResolvedModel* m = model(ref.model);
    // A failed texture gives no particle at all, while a name merely absent from the atlas gives
    // the missing sprite.
    if (m == nullptr || !m->particle || in_.atlas.failed_textures.contains(m->particle->name))
        return {};
    return {1, sprite_index(m->particle->name)};
}

BlockBaker::ListResult BlockBaker::finish(std::string key, std::uint32_t first) {
    ListResult r;
    r.first = first;
    // Takes everything from first to the end as one list, so a caller must note first before its
    // own appends and let nothing else append in between. An empty list is cached too, with count
    // 0.
    r.count = static_cast<std::uint32_t>(quads.size() - first);
    const std::span<const BakedQuad> list(quads.data() + first, r.count);
    r.full_faces = full_face_mask(list);
    r.translucent =
        std::any_of(list.begin(), list.end(), [](const BakedQuad& q) { return q.layer == 2; });
    cache_.emplace(std::move(key), r);
    return r;
}

BlockBaker::ListResult BlockBaker::bake_list(std::span<const ModelRef* const> refs,
                                             std::uint64_t tint) {
    // Identical lists (the many states of a block that draw the same
    // models) are baked once.
    std::string key(reinterpret_cast<const char*>(&tint), sizeof tint);
    for (const ModelRef* ref : refs) {
        key += ref->model;
        key += '\0';
        // Packs the turn into one byte: x in bits 0 and 1, y in bits 2 and 3, uvlock in bit 4. So
        // x = 1, y = 2 with uvlock gives 1 + 8 + 16 = 25. This needs x and y below 4. The weight
        // is left out, so options that differ only in weight share their quads.
        key += static_cast<char>(ref->x | ref->y << 2 | (ref->uvlock ? 16 : 0));
    }
    if (const auto found = cache_.find(key); found != cache_.end()) return found->second;
    const auto first = static_cast<std::uint32_t>(quads.size());
    for (const ModelRef* ref : refs) {
        const ResolvedModel* m = model(ref->model);
        // An unresolved model adds no quads, and the other models of the list are still baked.
        if (m == nullptr) continue;
        const VariantTurn turn{ref->x, ref->y, ref->uvlock};
        for (const ResolvedElement& element : m->elements)
            for (const ResolvedFace& face : element.faces) {
                const std::uint32_t sprite = sprite_index(face.texture.name);
                if (sprite >= in_.atlas.sprites.size()) continue;
                quads.push_back(bake_face(element, face, turn, in_.atlas.sprites[sprite], tint));
            }
    }
    return finish(std::move(key), first);
}

BlockBaker::ListResult BlockBaker::flat_cube() {
    // The key omits the block's name, which is enough because a baker serves a single block. Its
    // four bytes cannot equal a bake_list key, which opens with the eight bytes of the tint.
    std::string key = "flat";
    if (const auto found = cache_.find(key); found != cache_.end()) return found->second;
    const auto first = static_cast<std::uint32_t>(quads.size());
    const std::array<float, 3> rgb = flat_colour(name_);
    const resources::AtlasSprite& white = in_.atlas.sprites[resources::white_sprite];
    for (std::uint8_t d = 0; d < 6; ++d) {
        const float shade = face_shades[d];
        // Red goes in the lowest byte and opaque alpha in the highest. The face's shade is
        // multiplied in here, so the sides differ although the block has one colour.
        const std::uint32_t colour = std::uint32_t{colour_byte(shade * rgb[0])} |
                                     std::uint32_t{colour_byte(shade * rgb[1])} << 8 |
                                     std::uint32_t{colour_byte(shade * rgb[2])} << 16 | 0xFF000000u;
        const Float3 from{0, 0, 0}, to{16, 16, 16};
        quads.push_back(
            make_quad(face_corners(from, to, d), face_uvs(from, to, d), white, colour, d, 0));
    }
    return finish(std::move(key), first);
}

BlockBaker::ListResult BlockBaker::shulker(const BlockEntityModelRef& ref) {
    const std::string texture = shulker_texture(ref);
    // Texture and facing together decide the quads, so states that agree in both share one list.
    std::string key = "shulker:" + texture + static_cast<char>('0' + ref.facing);
    if (const auto found = cache_.find(key); found != cache_.end()) return found->second;
    const auto first = static_cast<std::uint32_t>(quads.size());
    const std::uint32_t index = sprite_index(texture);
    if (index < in_.atlas.sprites.size()) {
        const resources::AtlasSprite& sprite = in_.atlas.sprites[index];
        const Quaternion q = shulker_facing(ref.facing);
        // Read from right to left: the model is moved down by one, turned half about x by the two
        // negative scales, turned to its facing, shrunk a little so its sides do not coincide with
        // those of neighbouring blocks, and moved to the block's centre. The model point (0, 1, 0)
        // thus lands on (0.5, 0.5, 0.5).
        const Mat4 root = Mat4::translation(0.5f, 0.5f, 0.5f) *
                          Mat4::scaling(0.9995f, 0.9995f, 0.9995f) *
                          Mat4::rotation(q.x, q.y, q.z, q.w) * Mat4::scaling(1, -1, -1) *
                          Mat4::translation(0, -1, 0);
        std::vector<Mat4> matrices;
        pose_matrices(in_.shulker_model, root, {}, matrices);
        const auto& vertices = in_.shulker_model.vertices;
        // Four consecutive vertices make one quad, and an incomplete group at the end is dropped.
        // The pose of the first vertex moves all four corners.
        for (std::size_t v = 0; v + 3 < vertices.size(); v += 4) {
            const Mat4& m = matrices[vertices[v].pose_index];
            BakedQuad quad;
            std::array<Uv, 4> uvs;
            float cu = 0, cv = 0;
            for (std::size_t i = 0; i < 4; ++i) {
                const PartVertex& pv = vertices[v + i];
                quad.corners[i] = m.transform_point(pv.position);
                uvs[i] = {static_cast<float>(sprite.x) + pv.u * static_cast<float>(sprite.width),
                          static_cast<float>(sprite.y) + pv.v * static_cast<float>(sprite.height)};
                cu += uvs[i][0] / 4;
                cv += uvs[i][1] / 4;
            }
            // Each corner is drawn towards the quad's middle by at most 1/64 texel, so that
            // sampling at an edge does not pick up the neighbouring texels. A face from 32 to 48
            // becomes 32.016 to 47.984. The clamp keeps a corner from passing the middle on a very
            // narrow face.
            constexpr float pull = 1.0f / 64;
            for (std::size_t i = 0; i < 4; ++i)
                quad.uv[i] = {uvs[i][0] + std::clamp(cu - uvs[i][0], -pull, pull),
                              uvs[i][1] + std::clamp(cv - uvs[i][1], -pull, pull)};
            // The shade follows the normal after posing, so the side that ends up on top is the
            // brightest whatever the facing.
            quad.colour = shulker_shades[nearest_direction(m.transform_vector(vertices[v].normal))];
            // 255 is none of the six directions, so the quad is tied to no side of the block.
            quad.cull = 255;
            // The sprite's alpha kind serves directly as the layer, and the value 2 is what finish
            // counts as translucent.
            quad.layer = static_cast<std::uint8_t>(sprite.alpha);
            quads.push_back(quad);
        }
    }
    return finish(std::move(key), first);
}

}  // namespace client::render
