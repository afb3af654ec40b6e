#pragma once
// The entity textures of block entities (and the chickens), packed into one
// atlas at start-up, and the dye colours that tint banner layers. The atlas
// is 1024 texels wide, wider (powers of two) where its height would pass the
// side limit, and a pack too large for its bounds is drawn smaller, every
// texture within the same share of its size.

#include "client/resources/atlas.hpp"
#include "client/resources/image_fit.hpp"
#include "client/resources/layers.hpp"
#include "client/resources/png.hpp"
#include "platform/gpu/types.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace client::render {

class BakeWorkers;
class DecodeGate;

struct AtlasRect {
    float u = 0, v = 0, width = 0, height = 0;  // normalised to the atlas
    bool operator==(const AtlasRect&) const = default;
};

struct BlockEntityAtlas {
    BlockEntityAtlas();
    BlockEntityAtlas(const BlockEntityAtlas&);
    BlockEntityAtlas(BlockEntityAtlas&&) noexcept;
    BlockEntityAtlas& operator=(const BlockEntityAtlas&);
    BlockEntityAtlas& operator=(BlockEntityAtlas&&) noexcept;
    ~BlockEntityAtlas();

    std::vector<std::uint8_t> pixels;       // RGBA8, rows of `width` pixels, top row first
    std::vector<std::string> failed_names;  // in list order
    std::unordered_map<std::string, AtlasRect> rects;  // by the list's names
    std::uint32_t width = 1024;
    std::uint32_t height = 1;
    // The warning line when the textures are drawn smaller and some lose
    // texels a screen shows; else empty.
    std::string drawn_smaller;

    // Where each texture of the list goes, at the size it is drawn, and the
    // size its image was laid out for.
    struct Slot {
        std::uint32_t x = 0, y = 0;
        resources::ImageSize image, drawn;
    };
    std::vector<Slot> slots;
};

struct AtlasBounds {
    // The side every device takes, and the memory bound: 64 MiB (at most
    // 4096 × 4096) leaves a large pack's blocks the room they need.
    std::uint32_t max_side = platform::gpu::Limits{}.max_texture_dimension_2d;
    std::uint64_t max_bytes = std::uint64_t{64} << 20;
};

// The textures, by name without prefix or extension ("entity/chest/normal").
const std::vector<std::string>& block_entity_texture_names();

// One texture of the list through the layers; nothing when it cannot be
// read or decoded.
std::optional<resources::RgbaImage> load_block_entity_texture(
    const resources::ResourceLayers& layers, std::string_view name);
// Its size, read from the file's header, and how many times the jar's copy
// it is.
std::optional<resources::SpriteSize> load_block_entity_texture_size(
    const resources::ResourceLayers& layers, std::string_view name);
// The pack in two halves, so that the images need not be held at once: the
// atlas laid out from one size (or nothing, which becomes the placeholder)
// per name of the list, in list order, its texels clear but the
// placeholders'; then each image copied to its slot, drawn smaller where
// the slot is (`scratch` holds the smaller copy). Where the atlas has no
// room at their own sizes, every texture is kept within the largest share
// of its size that has room (a half, a third, a quarter, ...), by
// kept_size(), so that a pack scaled from the jar's textures keeps whole
// texels of them; the warning names a texture that loses texels a screen
// shows, where its size says one does (size_keeps_texels()). A fill is
// false, with nothing written, when the image is not of the size laid out;
// fills of different textures may run at once.
BlockEntityAtlas layout_block_entity_atlas(std::vector<std::optional<resources::SpriteSize>> sizes,
                                           AtlasBounds bounds = {});
bool fill_block_entity_texture(BlockEntityAtlas& atlas, std::size_t texture,
                               const resources::RgbaImage& image, resources::RgbaImage& scratch);
// Both halves over images held already, none of them the jar's scaled.
BlockEntityAtlas pack_block_entity_atlas(std::vector<std::optional<resources::RgbaImage>> images,
                                         AtlasBounds bounds = {});
// Both halves on the bake's workers, each image read and decoded through the
// gate, so that only a few are decoded at once; a texture that changed or
// broke since its size was read is listed as failed.
BlockEntityAtlas load_block_entity_atlas(const BakeWorkers& workers, DecodeGate& gate,
                                         AtlasBounds bounds = {});
// Without layers every texture is the placeholder.
BlockEntityAtlas build_block_entity_atlas(const resources::ResourceLayers* layers);

// 0xRRGGBB of a dye name; white for any other text.
std::uint32_t dye_colour(std::string_view name);

}  // namespace client::render
