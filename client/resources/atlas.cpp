/*
 * Packs block textures into one RGBA image, then halves it repeatedly into mip levels for upload.
 * Textures arrive either one by one through add_sprite, which grows the pixels as it goes, or as a
 * whole pack, where layout_block_atlas reserves slots from sizes alone and fill_block_sprite
 * copies the pixels later. Both routes reserve with place_sprite and copy with fill_sprite, and a
 * texture that fails has its name mapped to the missing sprite. The packed atlas is then moved
 * into AtlasMipChain, whose first-level bands must be finished before finish() derives the smaller
 * levels from them.
 */
#include "client/resources/atlas.hpp"

#include "client/resources/image_fit.hpp"
#include "client/resources/png.hpp"
#include "client/resources/texture_meta.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace client::resources {

namespace {

// 16 stays 16 and 17 becomes 32. The sum wraps for values within 15 of the 32-bit limit, which is
// why place_sprite rounds heights in 64 bits instead.
std::uint32_t round_up_16(std::uint32_t v) {
    return (v + 15) / 16 * 16;
}

// Nearest integer with halves away from zero, limited to a byte.
std::uint8_t to_byte(float v) {
    const float r = std::round(v);
    // Written as a negated comparison so that NaN also gives 0; converting NaN to an integer would
    // be undefined.
    if (!(r > 0.0f)) return 0;
    if (r >= 255.0f) return 255;
    return static_cast<std::uint8_t>(r);
}

// Rows of a level made by one call of the parallel loop.
constexpr std::uint32_t kMipRowsPerTask = 16;

// Rounds up, so 40 rows make three bands of 16, 16 and 8 rows.
std::size_t band_count(std::uint32_t out_h) {
    return (out_h + kMipRowsPerTask - 1) / kMipRowsPerTask;
}

// One band of rows of the level below `source`, each texel the mean of four
// above, weighted by alpha and averaged in linear light.
void mip_band(const std::vector<std::uint8_t>& source, std::uint32_t width,
              std::vector<std::uint8_t>& out, std::uint32_t out_h,
              const std::array<float, 256>& linear, std::size_t band) {
    const std::uint32_t out_w = width / 2;
    const std::size_t stride = std::size_t{width} * 4;
    // Bands cover disjoint output rows and only read the source, so different bands of one level
    // can run at once.
    const auto first = static_cast<std::uint32_t>(band) * kMipRowsPerTask;
    const std::uint32_t last = std::min(out_h, first + kMipRowsPerTask);
    for (std::uint32_t y = first; y < last; ++y) {
        // Output row y comes from source rows 2y and 2y + 1, so the source needs at least twice
        // out_h rows.
        const std::uint8_t* r0 = source.data() + std::size_t{2 * y} * stride;
        const std::uint8_t* r1 = r0 + stride;
        std::uint8_t* o = out.data() + std::size_t{y} * out_w * 4;
        for (std::uint32_t x = 0; x < out_w; ++x) {
            const std::uint8_t* px[4] = {r0 + 8 * x, r0 + 8 * x + 4, r1 + 8 * x, r1 + 8 * x + 4};
            float s[3] = {0, 0, 0};
            float a_sum = 0;
            for (const std::uint8_t* p : px) {
                const float a = static_cast<float>(p[3]);
                // Weighting by alpha keeps the hidden colour of transparent texels out of the
                // mean. Two opaque red texels and two of alpha 0 give full red, not a darkened
                // one.
                for (int c = 0; c < 3; ++c) s[c] += linear[p[c]] * a;
                a_sum += a;
            }
            // The exponent is 1/2.2, undoing the 2.2 power of the linear table. Four fully
            // transparent texels have no weight to divide by and become black.
            for (int c = 0; c < 3; ++c)
                o[4 * x + c] =
                    a_sum > 0 ? to_byte(std::pow(s[c] / a_sum, 0.45454544f) * 255.0f) : 0;
            // Alpha is a plain mean without the gamma curve: 255, 255, 0 and 0 average 127.5,
            // stored as 128.
            o[4 * x + 3] = to_byte(a_sum * 0.25f);
        }
    }
}

}  // namespace

BlockAtlas new_block_atlas(std::uint32_t width, std::uint32_t max_height) {
    BlockAtlas atlas;
    atlas.width = width;
    atlas.packer =
        platform::ShelfPacker{width, max_height, 0, platform::ShelfPacker::Rows::SameHeight};
    // White must be added first and the missing sprite second: the constants white_sprite (0) and
    // missing_sprite (1) rely on this order.
    const std::vector<std::uint8_t> white(16 * 16 * 4, 255);
    add_sprite(atlas, "quenk:white", 16, 16, white);
    std::vector<std::uint8_t> missing(16 * 16 * 4);
    for (std::uint32_t y = 0; y < 16; ++y) {
        for (std::uint32_t x = 0; x < 16; ++x) {
            // True in the top right and bottom left 8 by 8 quarters, which makes a checkerboard of
            // four squares.
            const bool magenta = (x >= 8) != (y >= 8);
            std::uint8_t* p = &missing[(y * 16 + x) * 4];
            p[0] = magenta ? 248 : 0;
            p[1] = 0;
            p[2] = magenta ? 248 : 0;
            p[3] = 255;
        }
    }
    add_sprite(atlas, "quenk:missing", 16, 16, missing);
    return atlas;
}

namespace {

// The product is taken in 64 bits so that large sides cannot wrap around to match a small buffer.
bool fits(const BlockAtlas& atlas, std::uint32_t width, std::uint32_t height,
          std::size_t pixel_bytes) {
    return width != 0 && width <= atlas.width && height != 0 &&
           pixel_bytes == std::uint64_t{width} * height * 4;
}

// The sprite's slot and record, its pixels not yet copied.
std::optional<std::uint32_t> place_sprite(BlockAtlas& atlas, std::string_view name,
                                          std::uint32_t width, std::uint32_t height) {
    // The slot is rounded up but the record keeps the real size, so a 20 by 16 sprite occupies 32
    // by 16 texels and is still recorded as 20 wide.
    const std::uint32_t slot_w = round_up_16(width);
    const std::uint64_t slot_h64 = (std::uint64_t{height} + 15) / 16 * 16;
    if (slot_h64 > 0xFFFFFFFFull) return std::nullopt;
    const auto at = atlas.packer.place(slot_w, static_cast<std::uint32_t>(slot_h64));
    if (!at) return std::nullopt;
    // used_height may now pass the rows held in atlas.pixels. The caller has to resize the pixels
    // before fill_sprite writes to this slot.
    atlas.used_height = atlas.packer.bottom();
    const auto index = static_cast<std::uint32_t>(atlas.sprites.size());
    atlas.sprites.push_back({at->x, at->y, width, height, SpriteAlphaClass::Opaque});
    // A repeated name moves to the new sprite. The old record stays, so indices handed out earlier
    // keep their meaning.
    atlas.names.insert_or_assign(std::string(name), index);
    return index;
}

// Copies a placed sprite's pixels to its slot, in pixels as tall as the
// atlas's used rows, and classes its alpha.
void fill_sprite(BlockAtlas& atlas, AtlasSprite& sprite, std::span<const std::uint8_t> pixels) {
    // Needs atlas.pixels to reach the slot's last row and pixels to hold exactly the sprite's
    // size, as memcpy checks neither. It writes just this sprite's texels and record, which lets
    // different sprites be filled at once.
    const std::size_t sprite_row = std::size_t{sprite.width} * 4;
    const std::size_t row_bytes = std::size_t{atlas.width} * 4;
    for (std::uint32_t r = 0; r < sprite.height; ++r)
        std::memcpy(atlas.pixels.data() + (std::size_t{sprite.y} + r) * row_bytes +
                        std::size_t{sprite.x} * 4,
                    pixels.data() + r * sprite_row, sprite_row);
    SpriteAlphaClass alpha = SpriteAlphaClass::Opaque;
    // A zero alpha makes the sprite Cutout, but the scan goes on because a later partial alpha
    // outranks it. Translucent is the final class, so the loop can stop there.
    for (std::size_t i = 3; i < pixels.size(); i += 4) {
        const std::uint8_t a = pixels[i];
        if (a == 0) {
            alpha = SpriteAlphaClass::Cutout;
        } else if (a != 255) {
            alpha = SpriteAlphaClass::Translucent;
            break;
        }
    }
    sprite.alpha = alpha;
}

// The missing sprite for a texture that cannot be loaded or packed.
std::uint32_t fail_sprite(BlockAtlas& atlas, std::string_view texture_id) {
    // Recording the name as well as the failure means later lookups find the missing sprite at
    // once instead of trying the texture again.
    atlas.failed_textures.emplace(texture_id);
    const auto missing = atlas.names.find(std::string_view("quenk:missing"));
    const std::uint32_t index = missing != atlas.names.end() ? missing->second : 0;
    atlas.names.insert_or_assign(std::string(texture_id), index);
    return index;
}

}  // namespace

std::optional<std::uint32_t> add_sprite(BlockAtlas& atlas, std::string_view name,
                                        std::uint32_t width, std::uint32_t height,
                                        std::span<const std::uint8_t> pixels) {
    if (!fits(atlas, width, height, pixels.size())) return std::nullopt;
    const auto index = place_sprite(atlas, name, width, height);
    if (!index) return std::nullopt;
    // The width is fixed, so adding rows at the end leaves the offsets of earlier sprites
    // unchanged. New texels start as transparent black.
    atlas.pixels.resize(std::size_t{atlas.used_height} * atlas.width * 4, 0);
    fill_sprite(atlas, atlas.sprites[*index], pixels);
    return index;
}

ResourceError game_file_error(std::string_view path, const platform::json::Error& error) {
    return resource_error_parse(fmt::format("Oyun dosyası {}", path), error);
}

std::optional<SpriteSize> load_sprite_size(const ResourceLayers& layers,
                                           std::string_view texture_id) {
    const std::string path = resource_location_affixed("textures", texture_id, ".png");
    auto bytes = layers.read_resource(path);
    // A read error and an absent file both end as no size, and the layout then treats the texture
    // as failed.
    if (!bytes || !*bytes) return std::nullopt;
    const auto size = png_size(**bytes);
    if (!size || size->width == 0 || size->height == 0 || size->rgba_bytes() > png_memory_limit)
        return std::nullopt;
    const FrameSize frame = first_frame_size(layers, path, size->width, size->height);
    // The slot is planned from the first frame, while the memory figure covers the whole image,
    // since decoding has to hold all its frames.
    return SpriteSize{
        {frame.width, frame.height},
        size->rgba_bytes(),
        size_multiple_of(layers, path, {frame.width, frame.height}, ImageCut::FirstFrame)};
}

std::optional<RgbaImage> load_sprite_image(const ResourceLayers& layers,
                                           std::string_view texture_id) {
    const std::string path = resource_location_affixed("textures", texture_id, ".png");
    auto bytes = layers.read_resource(path);
    if (!bytes || !*bytes) return std::nullopt;
    auto image = decode_png_rgba8(**bytes);
    if (!image) return std::nullopt;

    // The cut reduces an animation strip to its first frame, matching the size load_sprite_size
    // reports for the same texture.
    cut_first_frame(*image, layers, path);
    return image;
}

std::uint32_t add_loaded_sprite(BlockAtlas& atlas, std::string_view texture_id,
                                const std::optional<RgbaImage>& image) {
    // Names that failed before are found here too and return the missing sprite's index.
    if (const auto it = atlas.names.find(texture_id); it != atlas.names.end()) return it->second;
    if (image) {
        if (auto index = add_sprite(atlas, texture_id, image->width, image->height, image->pixels))
            return *index;
    }
    return fail_sprite(atlas, texture_id);
}

namespace {

// The bytes of all five levels of an atlas of level 0 `width` × `height`.
std::uint64_t mip_chain_bytes(std::uint32_t width, std::uint32_t height) {
    std::uint64_t bytes = 0;
    // For 1024 by 1024 this sums 4194304, 1048576, 262144, 65536 and 16384 bytes, 5586944 in
    // total.
    for (std::uint32_t n = 0; n < atlas_levels; ++n)
        bytes += std::uint64_t{width >> n} * (height >> n) * 4;
    return bytes;
}

// The tallest power-of-two height an atlas of this width may finish at, or
// 0 when not even the smallest fits.
std::uint32_t max_atlas_height(std::uint32_t width, const AtlasLimits& limits) {
    std::uint32_t height = 0;
    // Starting at 16 leaves one row at the fifth level (16 >> 4). With the default limits a width
    // of 8192 stops at 4096, because 8192 rows would fill the 256 MiB with level 0 alone. The
    // 64-bit counter keeps the last doubling from wrapping.
    for (std::uint64_t h = 16; h <= limits.max_side && h <= 0x80000000u; h *= 2)
        if (mip_chain_bytes(width, static_cast<std::uint32_t>(h)) <= limits.max_bytes)
            height = static_cast<std::uint32_t>(h);
    return height;
}

}  // namespace

BlockAtlas layout_block_atlas(std::span<const std::string> texture_ids,
                              std::span<const std::optional<SpriteSize>> sizes,
                              const AtlasLimits& asked,
                              std::vector<std::optional<std::uint32_t>>& sprite_of) {
    // Room for the built-in sprites side by side, whatever was asked.
    const AtlasLimits limits{std::max(asked.max_side, 32u), asked.max_bytes};
    std::uint32_t largest = 0;
    for (const auto& size : sizes)
        if (size) largest = std::max({largest, size->frame.width, size->frame.height});
    // Each texture at its own size first, then within each power of two
    // below the largest side, down to 16, and within the side of each copy
    // of whole texels a texture the jar's scaled may be kept at, so that it
    // keeps the largest one there is room for.
    std::set<std::uint32_t, std::greater<>> below;
    // The set runs from largest to smallest and merges duplicates. The cap on side stops the
    // doubling before it wraps to 0 and loops forever.
    for (std::uint32_t side = 16; side < largest && side <= 0x40000000u; side *= 2)
        below.insert(side);
    for (const auto& size : sizes) {
        if (!size || !jar_size(size->frame, size->size_multiple)) continue;
        const std::uint32_t k = size->size_multiple->times;
        const std::uint32_t longest = std::max(size->frame.width, size->frame.height);
        // A 96-texel texture at 6 times the jar's size adds 48 and 32. Dividing by 6 gives 16,
        // which is left out because the powers of two already start there.
        for (std::uint32_t f = 2; f <= k; ++f)
            if (k % f == 0 && longest / f > 16 && longest / f < largest) below.insert(longest / f);
    }
    // Side 0 stands for every texture at its own size and is tried before the shrunken sides.
    std::vector<std::uint32_t> sides{0};
    sides.insert(sides.end(), below.begin(), below.end());
    std::vector<std::uint32_t> widths;
    // With the default limit of 8192 the widths are 1024, 2048, 4096 and 8192; a device limit
    // under 1024 gives that limit as the single width.
    for (std::uint64_t w = std::min(atlas_width, limits.max_side); w <= limits.max_side; w *= 2)
        widths.push_back(static_cast<std::uint32_t>(w));

    // Slots only, the pixels once the layout is chosen: true when every
    // texture found a slot.
    const auto lay_out = [&](std::uint32_t width, std::uint32_t side, BlockAtlas& atlas) {
        // Each attempt starts from a fresh atlas and cleared indices, so nothing of a rejected
        // layout is left behind.
        atlas = new_block_atlas(width, max_atlas_height(width, limits));
        sprite_of.assign(texture_ids.size(), std::nullopt);
        bool all = true, lost = false;
        for (std::size_t i = 0; i < texture_ids.size(); ++i) {
            const std::string_view id = texture_ids[i];
            // A repeated id shares the slot of its first appearance. If that one failed, its name
            // maps to the missing sprite and this entry stays empty as well.
            if (const auto it = atlas.names.find(id); it != atlas.names.end()) {
                if (it->second != missing_sprite) sprite_of[i] = it->second;
                continue;
            }
            // An unreadable texture does not clear `all`: drawing the pack smaller would not help
            // it, so it must not force another attempt.
            if (!sizes[i]) {
                fail_sprite(atlas, id);
                continue;
            }
            const PngSize frame = sizes[i]->frame;
            const PngSize size =
                side == 0 ? frame
                          : kept_within_side(
                                frame, laid_out_texel_multiple(sizes[i]->size_multiple), side);
            // What its size alone loses; its texels are checked once
            // decoded (image_keeps_texels()).
            lost = lost || !size_keeps_texels(frame, sizes[i]->size_multiple, size);
            std::optional<std::uint32_t> index;
            if (size.width <= width) index = place_sprite(atlas, id, size.width, size.height);
            if (!index) {
                // The loop carries on after a miss, so that the last-resort layout still places
                // whatever fits.
                all = false;
                fail_sprite(atlas, id);
                continue;
            }
            sprite_of[i] = index;
        }
        atlas.shrunk_to = side;
        atlas.texels_lost = lost;
        return all;
    };
    BlockAtlas atlas;
    bool done = false;
    // Widths are the inner loop, so widening up to the limit is preferred to shrinking textures.
    for (const std::uint32_t side : sides) {
        for (const std::uint32_t width : widths) {
            if (max_atlas_height(width, limits) == 0) continue;
            if ((done = lay_out(width, side, atlas))) break;
        }
        if (done) break;
    }
    // Not even at 16 a side: the widest atlas within the limits holds what
    // it can; where the bound leaves no room at all, the built-in sprites
    // alone.
    if (!done) {
        std::uint32_t widest = widths.front();
        for (const std::uint32_t width : widths)
            if (max_atlas_height(width, limits) != 0) widest = width;
        lay_out(widest, sides.back(), atlas);
        // Too few sprites means that even the built-in pair found no room. The replacement is 16
        // rows high, enough for both side by side in a width of at least 32, and is made
        // regardless of max_bytes.
        if (atlas.sprites.size() <= missing_sprite) {
            atlas = new_block_atlas(widest, 16);
            for (const std::string& id : texture_ids) fail_sprite(atlas, id);
            sprite_of.assign(texture_ids.size(), std::nullopt);
        }
    }
    // The pixels reach their full height here, before any fill_block_sprite call, so those calls
    // can write in place without the vector moving under them.
    atlas.pixels.resize(std::size_t{atlas.used_height} * atlas.width * 4, 0);
    return atlas;
}

bool fill_block_sprite(BlockAtlas& atlas, std::uint32_t sprite, const RgbaImage& image,
                       const SpriteSize& laid_out, RgbaImage& scratch) {
    AtlasSprite& slot = atlas.sprites[sprite];
    // Slots were sized from the file header, so an image decoded to another size would not match
    // its reservation.
    if (PngSize{image.width, image.height} != laid_out.frame) return false;
    const RgbaImage* drawn = &image;
    if (image.width != slot.width || image.height != slot.height) {
        shrink_image(image, {slot.width, slot.height}, scratch);
        drawn = &scratch;
    }
    if (drawn->pixels.size() != std::size_t{slot.width} * slot.height * 4) return false;
    fill_sprite(atlas, slot, drawn->pixels);
    return true;
}

// Changes the shared name map and failure set, so unlike filling different sprites, these calls
// must not overlap one another. A reserved slot stays in the atlas; only the name now leads
// elsewhere.
void fail_block_sprite(BlockAtlas& atlas, std::string_view texture_id) {
    fail_sprite(atlas, texture_id);
}

std::uint32_t load_atlas_sprites(BlockAtlas& atlas, const ResourceLayers& layers,
                                 std::string_view texture_id) {
    // Looking the name up first avoids reading and decoding a texture that is already packed or
    // has failed.
    if (const auto it = atlas.names.find(texture_id); it != atlas.names.end()) return it->second;
    return add_loaded_sprite(atlas, texture_id, load_sprite_image(layers, texture_id));
}

AtlasMipChain::AtlasMipChain(BlockAtlas atlas) {
    // A power of two of at least 16 halves exactly through the four smaller levels. A used height
    // of 1040 becomes 2048, the added rows being transparent.
    std::uint32_t height = 16;
    while (height < atlas.used_height && height < 0x80000000u) height *= 2;
    image_.width = atlas.width;
    image_.height = height;
    atlas.pixels.resize(std::size_t{height} * atlas.width * 4, 0);
    image_.levels[0] = std::move(atlas.pixels);
    // Every level is allocated up front, so bands running on several threads write into storage
    // that no longer moves.
    for (std::uint32_t n = 1; n < atlas_levels; ++n)
        image_.levels[n].resize(std::size_t{atlas.width >> n} * (height >> n) * 4);
    // Maps a colour byte to linear light once instead of calling pow for each source texel; 128
    // becomes about 0.22.
    for (int v = 0; v < 256; ++v) linear_[v] = std::pow(static_cast<float>(v) / 255.0f, 2.2f);
}

// Counts bands of level 1, not level 0: a 2048-row image has 1024 rows there, hence 64 bands.
std::size_t AtlasMipChain::first_bands() const {
    return band_count(image_.height / 2);
}

// The band must be below first_bands(). A band left out would leave its rows zero and carry that
// into the smaller levels.
void AtlasMipChain::make_first_band(std::size_t band) {
    mip_band(image_.levels[0], image_.width, image_.levels[1], image_.height / 2, linear_, band);
}

AtlasImage AtlasMipChain::finish(const ParallelFor& parallel) && {
    // Levels are made strictly in order, since each reads the finished one above it; only the
    // bands within a level are shared out. This relies on `parallel` returning after its last call
    // has ended.
    for (std::uint32_t n = 2; n < atlas_levels; ++n) {
        const std::uint32_t width = image_.width >> (n - 1), out_h = image_.height >> n;
        const auto band = [&](std::size_t b) {
            mip_band(image_.levels[n - 1], width, image_.levels[n], out_h, linear_, b);
        };
        const std::size_t bands = band_count(out_h);
        if (parallel && bands > 1) {
            parallel(bands, band);
        } else {
            for (std::size_t b = 0; b < bands; ++b) band(b);
        }
    }
    // Moves the image out, so the chain is spent afterwards; the && qualifier makes callers show
    // this with std::move.
    return std::move(image_);
}

AtlasImage build_atlas_mipmaps(BlockAtlas atlas, const ParallelFor& parallel) {
    AtlasMipChain chain(std::move(atlas));
    const auto band = [&](std::size_t b) { chain.make_first_band(b); };
    // An empty ParallelFor would throw when called, so it is tested first. A single band runs
    // directly because there is nothing to share.
    if (parallel && chain.first_bands() > 1) {
        parallel(chain.first_bands(), band);
    } else {
        for (std::size_t b = 0; b < chain.first_bands(); ++b) band(b);
    }
    return std::move(chain).finish(parallel);
}

tl::expected<void, ResourceError> upload_atlas(const AtlasImage& image, AtlasUploader& uploader) {
    std::array<ImageView, atlas_levels> views;
    // The views point into the image's own vectors and copy nothing, so the image has to stay
    // alive and unchanged during the upload.
    for (std::uint32_t n = 0; n < atlas_levels; ++n) views[n] = image.level(n);
    return uploader.upload_rgba8(image.width, image.height, views);
}

}  // namespace client::resources
