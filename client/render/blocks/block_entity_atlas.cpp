#include "client/render/blocks/block_entity_atlas.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <numeric>

namespace client::render {
namespace {

constexpr std::uint32_t atlas_width = 1024;
// Every image is limited by the decoder, but a pack could still make the
// atlas as large as a hundred such images together: beyond this many pixels
// in all, a texture is left out as if it could not be read.
constexpr std::uint64_t max_atlas_pixels = std::uint64_t{1} << 25;
constexpr std::array<std::string_view, 16> dye_names{
    "white",      "orange", "magenta", "light_blue", "yellow", "lime",  "pink", "gray",
    "light_gray", "cyan",   "purple",  "blue",       "brown",  "green", "red",  "black"};

// 64 x 64, squares of 8 pixels: black where (column / 8 + row / 8) is odd,
// magenta where it is even.
resources::RgbaImage placeholder() {
    resources::RgbaImage image{64, 64, std::vector<std::uint8_t>(64 * 64 * 4)};
    for (std::uint32_t y = 0; y < 64; ++y)
        for (std::uint32_t x = 0; x < 64; ++x) {
            const bool black = ((x / 8 + y / 8) & 1) != 0;
            std::uint8_t* p = &image.pixels[(std::size_t{y} * 64 + x) * 4];
            p[0] = black ? 0 : 248;
            p[1] = 0;
            p[2] = black ? 0 : 248;
            p[3] = 255;
        }
    return image;
}

}  // namespace

const std::vector<std::string>& block_entity_texture_names() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        out.emplace_back("entity/shulker/shulker");
        for (const auto dye : dye_names)
            out.push_back(fmt::format("entity/shulker/shulker_{}", dye));
        for (const std::string_view kind :
             {"normal", "trapped", "christmas", "copper", "copper_exposed", "copper_weathered",
              "copper_oxidized"})
            for (const std::string_view side : {"", "_left", "_right"})
                out.push_back(fmt::format("entity/chest/{}{}", kind, side));
        out.emplace_back("entity/chest/ender");
        out.emplace_back("entity/banner/banner_base");
        for (const std::string_view pattern : {"base",
                                               "square_bottom_left",
                                               "square_bottom_right",
                                               "square_top_left",
                                               "square_top_right",
                                               "stripe_bottom",
                                               "stripe_top",
                                               "stripe_left",
                                               "stripe_right",
                                               "stripe_center",
                                               "stripe_middle",
                                               "stripe_downright",
                                               "stripe_downleft",
                                               "small_stripes",
                                               "cross",
                                               "straight_cross",
                                               "triangle_bottom",
                                               "triangle_top",
                                               "triangles_bottom",
                                               "triangles_top",
                                               "diagonal_left",
                                               "diagonal_up_right",
                                               "diagonal_up_left",
                                               "diagonal_right",
                                               "circle",
                                               "rhombus",
                                               "half_vertical",
                                               "half_horizontal",
                                               "half_vertical_right",
                                               "half_horizontal_bottom",
                                               "border",
                                               "curly_border",
                                               "gradient",
                                               "gradient_up",
                                               "bricks",
                                               "globe",
                                               "creeper",
                                               "skull",
                                               "flower",
                                               "mojang",
                                               "piglin",
                                               "flow",
                                               "guster"})
            out.push_back(fmt::format("entity/banner/{}", pattern));
        out.emplace_back("entity/decorated_pot/decorated_pot_base");
        out.emplace_back("entity/decorated_pot/decorated_pot_side");
        for (const std::string_view pattern :
             {"angler", "archer", "arms_up", "blade", "brewer",     "burn",  "danger", "explorer",
              "flow",   "friend", "guster",  "heart", "heartbreak", "howl",  "miner",  "mourner",
              "plenty", "prize",  "scrape",  "sheaf", "shelter",    "skull", "snort"})
            out.push_back(fmt::format("entity/decorated_pot/{}_pottery_pattern", pattern));
        out.emplace_back("entity/armorstand/armorstand");
        for (const std::string_view variant : {"temperate", "warm", "cold"}) {
            out.push_back(fmt::format("entity/chicken/chicken_{}", variant));
            out.push_back(fmt::format("entity/chicken/chicken_{}_baby", variant));
        }
        return out;
    }();
    return names;
}

std::optional<resources::RgbaImage> load_block_entity_texture(
    const resources::ResourceLayers& layers, std::string_view name) {
    const std::string path = fmt::format("assets/minecraft/textures/{}.png", name);
    const resources::IndexEntry* entry = layers.find_resource(path);
    if (entry == nullptr) return std::nullopt;
    auto bytes = layers.read_layer_entry(path, *entry);
    if (!bytes) return std::nullopt;
    return resources::decode_png_rgba8(*bytes, 0x20000000);
}

BlockEntityAtlas pack_block_entity_atlas(std::vector<std::optional<resources::RgbaImage>> images) {
    const auto& names = block_entity_texture_names();
    images.resize(names.size());
    BlockEntityAtlas atlas;
    std::uint64_t pixels = 0;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (images[i]) {
            const std::uint64_t size = std::uint64_t{images[i]->width} * images[i]->height;
            if (pixels + size <= max_atlas_pixels) {
                pixels += size;
                continue;
            }
        }
        atlas.failed_names.push_back(names[i]);
        images[i] = placeholder();
    }

    // Tallest first, equal heights by name.
    std::vector<std::size_t> order(names.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (images[a]->height != images[b]->height) return images[a]->height > images[b]->height;
        return names[a] < names[b];
    });

    struct Place {
        std::uint32_t x, y;
    };
    std::vector<Place> places(names.size());
    std::uint64_t x = 0, y = 0, row = 0;
    for (const std::size_t i : order) {
        const std::uint64_t w = std::min(images[i]->width, atlas_width);
        const std::uint64_t h = images[i]->height;
        if (x + w <= atlas_width) {
            row = std::max(row, h);
        } else {
            y += row;
            x = 0;
            row = h;
        }
        places[i] = {static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)};
        x += w;
    }
    const std::uint64_t used = y + row;
    std::uint64_t height = 1;
    while (height < used) height *= 2;
    atlas.height = static_cast<std::uint32_t>(height);
    atlas.pixels.assign(std::size_t{atlas_width} * atlas.height * 4, 0);

    for (std::size_t i = 0; i < names.size(); ++i) {
        const resources::RgbaImage& image = *images[i];
        const Place p = places[i];
        const std::uint32_t columns = std::min(image.width, atlas_width - p.x);
        const std::uint32_t rows = std::min(image.height, atlas.height - p.y);
        for (std::uint32_t r = 0; r < rows; ++r)
            std::memcpy(&atlas.pixels[((std::size_t{p.y} + r) * atlas_width + p.x) * 4],
                        &image.pixels[std::size_t{r} * image.width * 4], std::size_t{columns} * 4);
        const auto w = static_cast<float>(atlas_width), h = static_cast<float>(atlas.height);
        atlas.rects.emplace(
            names[i],
            AtlasRect{static_cast<float>(p.x) / w, static_cast<float>(p.y) / h,
                      static_cast<float>(image.width) / w, static_cast<float>(image.height) / h});
    }
    return atlas;
}

BlockEntityAtlas build_block_entity_atlas(const resources::ResourceLayers* layers) {
    std::vector<std::optional<resources::RgbaImage>> images;
    for (const auto& name : block_entity_texture_names())
        images.push_back(layers ? load_block_entity_texture(*layers, name) : std::nullopt);
    return pack_block_entity_atlas(std::move(images));
}

std::uint32_t dye_colour(std::string_view name) {
    static constexpr std::array<std::uint32_t, 16> colours{
        0xF9FFFE, 0xF9801D, 0xC74EBD, 0x3AB3DA, 0xFED83D, 0x80C71F, 0xF38BAA, 0x474F52,
        0x9D9D97, 0x169C9C, 0x8932B8, 0x3C44AA, 0x835432, 0x5E7C16, 0xB02E26, 0x1D1D21};
    for (std::size_t i = 0; i < dye_names.size(); ++i)
        if (dye_names[i] == name) return colours[i];
    return 0xF9FFFE;
}

BlockEntityAtlas::BlockEntityAtlas() = default;
BlockEntityAtlas::BlockEntityAtlas(const BlockEntityAtlas&) = default;
BlockEntityAtlas::BlockEntityAtlas(BlockEntityAtlas&&) noexcept = default;
BlockEntityAtlas& BlockEntityAtlas::operator=(const BlockEntityAtlas&) = default;
BlockEntityAtlas& BlockEntityAtlas::operator=(BlockEntityAtlas&&) noexcept = default;
BlockEntityAtlas::~BlockEntityAtlas() = default;

}  // namespace client::render
