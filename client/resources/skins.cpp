/*
 * Prepares player skins as 64 x 64 RGBA layers and decides which layer a player is drawn with.
 * Default skins come from the resource layers, pass through fit_skin_image() and are laid end to
 * end in table order. A downloaded skin goes through decode_skin_image(), and its key gets a layer
 * number after the defaults from allocate_skin_layer(). player_skin_layer() then looks the key up
 * in that same map and falls back to the UUID's default skin.
 */
#include "client/resources/skins.hpp"

#include "client/resources/image_fit.hpp"
#include "client/resources/image_loader.hpp"
#include "client/resources/png.hpp"

#include <cstring>

namespace client::resources {

// The position in this table is the layer number, and player_skin_layer() indexes it with the
// number picked for a UUID. Slim models fill 0-8 and wide ones 9-17, so reordering changes which
// skin players get.
const std::array<DefaultSkin, default_skin_count> default_skins = {{
    {"entity/player/slim/alex", true},
    {"entity/player/slim/ari", true},
    {"entity/player/slim/efe", true},
    {"entity/player/slim/kai", true},
    {"entity/player/slim/makena", true},
    {"entity/player/slim/noor", true},
    {"entity/player/slim/steve", true},
    {"entity/player/slim/sunny", true},
    {"entity/player/slim/zuri", true},
    {"entity/player/wide/alex", false},
    {"entity/player/wide/ari", false},
    {"entity/player/wide/efe", false},
    {"entity/player/wide/kai", false},
    {"entity/player/wide/makena", false},
    {"entity/player/wide/noor", false},
    {"entity/player/wide/steve", false},
    {"entity/player/wide/sunny", false},
    {"entity/player/wide/zuri", false},
}};

namespace {

// A rectangle's source corner, its size and its destination corner, in texels of the 64-wide
// layout.
struct MirrorCopy {
    std::uint32_t sx, sy, w, h, dx, dy;
};
// The left arm and leg of the old single-layer layout, mirrored from the right ones.
constexpr std::array<MirrorCopy, 12> legacy_copies = {{
    {4, 16, 4, 4, 20, 48},
    {8, 16, 4, 4, 24, 48},
    {0, 20, 4, 12, 24, 52},
    {4, 20, 4, 12, 20, 52},
    {8, 20, 4, 12, 16, 52},
    {12, 20, 4, 12, 28, 52},
    {44, 16, 4, 4, 36, 48},
    {48, 16, 4, 4, 40, 48},
    {40, 20, 4, 12, 40, 52},
    {44, 20, 4, 12, 36, 52},
    {48, 20, 4, 12, 32, 52},
    {52, 20, 4, 12, 44, 52},
}};

// Works for 64-wide buffers alone and does not check its arguments: (1, 2) is byte (2 * 64 + 1) *
// 4 = 516.
std::uint8_t* pixel(std::vector<std::uint8_t>& img, std::uint32_t x, std::uint32_t y) {
    return &img[(std::size_t{y} * skin_size + x) * 4];
}

// Both corners are included, so 0, 0, 31, 15 covers 32 x 16 texels. Colour is left as it was.
void set_alpha(std::vector<std::uint8_t>& img, std::uint32_t x0, std::uint32_t y0, std::uint32_t x1,
               std::uint32_t y1, std::uint8_t alpha) {
    for (std::uint32_t y = y0; y <= y1; ++y)
        for (std::uint32_t x = x0; x <= x1; ++x) pixel(img, x, y)[3] = alpha;
}

bool skin_size_accepted(std::uint32_t width, std::uint32_t height) {
    return width == 64 && (height == 64 || height == 32);
}

}  // namespace

std::vector<std::uint8_t> load_fixed_texture_array(const ResourceLayers& layers,
                                                   std::vector<std::string>& warnings) {
    std::vector<std::uint8_t> out;
    out.reserve(skin_layer_bytes * default_skin_count);
    for (const DefaultSkin& skin : default_skins) {
        const std::string path = resource_location_affixed("textures", skin.texture_id, ".png");
        std::optional<RgbaImage> layer;
        // A missing file, a failed read, a refused size or a failed decode all leave `layer`
        // empty, and the skin ends up among the warnings.
        if (auto bytes = layers.read_resource(path); bytes && *bytes)
            if (auto image = decode_png_rgba8(**bytes, image_memory_limit, skin_size_taken))
                layer = fit_skin_image(*image);
        if (layer) {
            out.insert(out.end(), layer->pixels.begin(), layer->pixels.end());
        } else {
            // The blank layer holds the place, so that default skin n still starts at byte n *
            // 16384.
            out.resize(out.size() + skin_layer_bytes, 0);
            warnings.emplace_back(skin.texture_id);
        }
    }
    return out;
}

std::vector<std::uint8_t> placeholder_texture_array() {
    std::vector<std::uint8_t> out(skin_layer_bytes * default_skin_count);
    for (std::size_t i = 0; i < out.size(); i += 4) {
        out[i] = 198;
        out[i + 1] = 134;
        out[i + 2] = 66;
        out[i + 3] = 255;
    }
    return out;
}

namespace {

// The layer of a 64 x 64 or 64 x 32 image as a downloaded skin is drawn.
RgbaImage downloaded_skin_layer(const RgbaImage& image) {
    std::vector<std::uint8_t> out(skin_layer_bytes, 0);
    // The rows have the same width, so a plain copy suffices: a 64 x 32 image fills the upper 8192
    // bytes and the rest stays zero. A larger image would overrun the buffer, so callers settle
    // the size first.
    std::memcpy(out.data(), image.pixels.data(), image.pixels.size());
    const bool legacy = image.height == 32;
    if (legacy) {
        // Columns are written from right to left, which mirrors the piece: in the first entry (4,
        // 16) lands on (23, 48). Sources lie in rows 16-31 and targets in rows 48-63, so no copy
        // reads what another wrote.
        for (const MirrorCopy& c : legacy_copies)
            for (std::uint32_t row = 0; row < c.h; ++row)
                for (std::uint32_t i = 0; i < c.w; ++i)
                    std::memcpy(pixel(out, c.dx + c.w - 1 - i, c.dy + row),
                                pixel(out, c.sx + i, c.sy + row), 4);
    }
    set_alpha(out, 0, 0, 31, 15, 255);
    if (legacy) {
        // An old skin whose right half has no alpha below 128 probably has no real transparency
        // there, and would be drawn as a solid second layer. One texel below 128 is enough to keep
        // the region.
        bool all_opaque = true;
        for (std::uint32_t y = 0; y < 32 && all_opaque; ++y)
            for (std::uint32_t x = 32; x < 64; ++x)
                if (pixel(out, x, y)[3] < 128) {
                    all_opaque = false;
                    break;
                }
        // This also clears rows 16-31, which the next call makes opaque again. The order matters:
        // in the end just rows 0-15 of the right half stay clear.
        if (all_opaque) set_alpha(out, 32, 0, 63, 31, 0);
    }
    set_alpha(out, 0, 16, 63, 31, 255);
    set_alpha(out, 16, 48, 47, 63, 255);
    return RgbaImage{skin_size, skin_size, std::move(out)};
}

// A clear texel of `fitted` (shrunk from `image` by a whole factor) takes
// the plain mean of the block it covers, where the mean weighted by alpha
// has no colour: the old layout's regions made opaque show it, as they show
// the 64-wide texture's own, so a texture scaled by nearest neighbour gives
// back every texel of its 64-wide form.
void keep_clear_colours(const RgbaImage& image, RgbaImage& fitted) {
    const std::uint32_t k = image.width / fitted.width;
    for (std::uint32_t y = 0; y < fitted.height; ++y)
        for (std::uint32_t x = 0; x < fitted.width; ++x) {
            std::uint8_t* o = &fitted.pixels[(std::size_t{y} * fitted.width + x) * 4];
            if (o[3] != 0) continue;
            std::array<std::uint64_t, 3> sum{};
            for (std::uint32_t sy = y * k; sy < (y + 1) * k; ++sy)
                for (std::uint32_t sx = x * k; sx < (x + 1) * k; ++sx)
                    for (int c = 0; c < 3; ++c)
                        sum[c] += image.pixels[(std::size_t{sy} * image.width + sx) * 4 + c];
            // Adding n / 2 rounds to nearest: with k = 2, the values 1, 2, 3, 4 sum to 10 and give
            // (10 + 2) / 4 = 3.
            const std::uint64_t n = std::uint64_t{k} * k;
            for (int c = 0; c < 3; ++c) o[c] = static_cast<std::uint8_t>((sum[c] + n / 2) / n);
        }
}

}  // namespace

std::optional<RgbaImage> decode_skin_image(std::span<const std::uint8_t> bytes) {
    auto image = decode_png_rgba8(bytes, png_memory_limit, skin_size_accepted);
    // The size is tested again on the decoded image because the buffer copy that follows depends
    // on it.
    if (!image || !skin_size_accepted(image->width, image->height)) return std::nullopt;
    return downloaded_skin_layer(*image);
}

bool skin_size_taken(std::uint32_t width, std::uint32_t height) {
    // The lower bound also keeps out width 0, which would pass the remainder test. 128 x 64 is
    // taken; 96 x 96 is not, as 96 leaves 32.
    return width >= skin_size && width % skin_size == 0 && (height == width || height == width / 2);
}

std::optional<RgbaImage> fit_skin_image(const RgbaImage& image) {
    const ImageSize read{image.width, image.height};
    // The pixel count must match the stated size, since the shrinking and copying below index by
    // width and height.
    if (!skin_size_taken(read.width, read.height) ||
        image.pixels.size() != std::size_t{read.width} * read.height * 4)
        return std::nullopt;
    const ImageSize kept = kept_within_side(read, read.width / skin_size, skin_size);
    if (kept.width != skin_size) return std::nullopt;
    RgbaImage fitted = kept == read ? image : shrink_image(image, kept);
    if (kept != read) keep_clear_colours(image, fitted);
    // A 64 x 64 result keeps its own alpha, unlike a downloaded skin of that size, whose base
    // regions are forced opaque.
    if (fitted.height == skin_size) return fitted;
    return downloaded_skin_layer(fitted);
}

// The number comes from the map's size: the first key gets 18, and with 64 keys the next would be
// 82 and is refused. This holds while keys are never erased, as a smaller map would hand out a
// number still in use. A known key also returns nothing, so look it up in the map first.
std::optional<std::uint32_t> allocate_skin_layer(SkinLayerMap& map, std::string_view key) {
    if (map.find(std::string(key)) != map.end()) return std::nullopt;
    const std::size_t layer = default_skin_count + map.size();
    if (layer >= skin_layer_count) return std::nullopt;
    map.emplace(std::string(key), static_cast<std::uint32_t>(layer));
    return static_cast<std::uint32_t>(layer);
}

std::uint32_t default_skin_layer(const calyra_buf::Uuid& uuid) {
    return calyra_core::default_skin_of(uuid);
}

std::uint32_t default_skin_index(const std::optional<calyra_buf::Uuid>& uuid) {
    return uuid ? default_skin_layer(*uuid) : 6;
}

// `force` overrides a player's hidden skin, but not a key without a layer, which falls back to the
// default. The arm model comes from the player for a downloaded skin and from the table for a
// default one, so texture and model agree.
SkinChoice player_skin_layer(const SkinLayerMap& map, const PlayerSkin& player, bool force) {
    if (player.skin_key && (force || player.show_skin)) {
        if (const auto it = map.find(*player.skin_key); it != map.end())
            return {it->second, player.slim != 0};
    }
    const std::uint32_t layer = default_skin_layer(player.uuid);
    return {layer, default_skins[layer].slim};
}

}  // namespace client::resources
