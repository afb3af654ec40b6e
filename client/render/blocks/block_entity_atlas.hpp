#pragma once
// The entity textures of block entities (and the chickens), packed into one
// 1024-pixel-wide atlas at start-up, and the dye colours that tint banner
// layers.

#include "client/resources/layers.hpp"
#include "client/resources/png.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace client::render {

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

    std::vector<std::uint8_t> pixels;                  // RGBA8, rows of 1024 pixels, top row first
    std::vector<std::string> failed_names;             // in list order
    std::unordered_map<std::string, AtlasRect> rects;  // by the list's names
    std::uint32_t width = 1024;
    std::uint32_t height = 1;
};

// The textures, by name without prefix or extension ("entity/chest/normal").
const std::vector<std::string>& block_entity_texture_names();

// One texture of the list through the layers; nothing when it cannot be
// read or decoded.
std::optional<resources::RgbaImage> load_block_entity_texture(
    const resources::ResourceLayers& layers, std::string_view name);
// Packs one image (or nothing, which becomes the placeholder) per name of
// the list, in list order.
BlockEntityAtlas pack_block_entity_atlas(std::vector<std::optional<resources::RgbaImage>> images);
// Without layers every texture is the placeholder.
BlockEntityAtlas build_block_entity_atlas(const resources::ResourceLayers* layers);

// 0xRRGGBB of a dye name; white for any other text.
std::uint32_t dye_colour(std::string_view name);

}  // namespace client::render
