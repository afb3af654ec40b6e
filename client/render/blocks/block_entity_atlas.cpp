/*
 * Packs the textures of block entities into a single RGBA8 atlas and records where each one lies.
 * A texture's index in the fixed name list ties everything together: sizes, slots, failures and
 * pixels all use it. The layout needs sizes alone: it picks a width and, if room is short, a
 * common shrink factor, then allocates the pixels and draws placeholders. Images are copied into
 * their slots afterwards, so files can be decoded one by one on several workers without holding
 * them all at once. The same steps also serve images already in memory and a plain single-threaded
 * load.
 */
#include "client/render/blocks/block_entity_atlas.hpp"

#include "client/render/blocks/bake_workers.hpp"
#include "client/render/blocks/mesh_texts.hpp"
#include "client/resources/image_fit.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <numeric>
#include <optional>
#include <set>

namespace client::render {
namespace {

// Both the width the search starts from and the least side limit the layout works with.
constexpr std::uint32_t first_width = 1024;
// 512 MiB of decoded pixels, which at four bytes a texel is 2^27 texels, for one texture.
constexpr std::uint64_t block_entity_decode_limit = 0x20000000;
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

// The order is part of the contract within the atlas code, since an index into this list
// identifies a texture in every parallel array. The list is built once, on the first call, and
// callers keep references to it.
const std::vector<std::string>& block_entity_texture_names() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        out.emplace_back("entity/shulker/shulker");
        for (const auto dye : dye_names)
            out.push_back(fmt::format("entity/shulker/shulker_{}", dye));
        // Seven kinds by three sides make 21 names.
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

namespace {

// The texture's file from the topmost layer that holds it.
std::optional<resources::Bytes> read_block_entity_texture(const resources::ResourceLayers& layers,
                                                          std::string_view name) {
    const std::string path = fmt::format("assets/minecraft/textures/{}.png", name);
    // A file that is not there and one that fails to read give the same empty result, so the
    // caller treats both as a failed texture.
    const resources::IndexEntry* entry = layers.find_resource(path);
    if (entry == nullptr) return std::nullopt;
    auto bytes = layers.read_layer_entry(path, *entry);
    if (!bytes) return std::nullopt;
    return std::move(*bytes);
}

// The top left corner of a texture in atlas pixels.
struct Place {
    std::uint32_t x, y;
};

// The height is 64 bits wide because rows are stacked before anyone checks them against the side
// limit. Places are indexed by texture, not by position in the packing order.
struct Layout {
    std::uint32_t width = 0;
    std::uint64_t height = 0;
    std::vector<Place> places;
};

// Rows of `width` in `order`, each image cut to the width; the height the
// smallest power of two that holds them.
Layout shelve(std::span<const resources::ImageSize> sizes, std::span<const std::size_t> order,
              std::uint32_t width) {
    Layout out{width, 1, std::vector<Place>(sizes.size())};
    std::uint64_t x = 0, y = 0, row = 0;
    for (const std::size_t i : order) {
        // Cutting to the width guarantees that an image fits at the start of an empty row, so one
        // wrap is enough.
        const std::uint64_t w = std::min(sizes[i].width, width);
        const std::uint64_t h = sizes[i].height;
        // With width 1024 and images of 512 x 128, 512 x 64 and 64 x 64, the first two fill the
        // row exactly and the third wraps to (0, 128). The rows then end at 192, and the height
        // doubles from 1 up to 256.
        if (x + w <= width) {
            row = std::max(row, h);
        } else {
            y += row;
            x = 0;
            row = h;
        }
        out.places[i] = {static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)};
        x += w;
    }
    while (out.height < y + row) out.height *= 2;
    return out;
}

// What the console says of the atlas, of its texture `i` drawn smaller.
void say_drawn_smaller(BlockEntityAtlas& atlas, std::size_t i) {
    const BlockEntityAtlas::Slot& slot = atlas.slots[i];
    atlas.drawn_smaller =
        fmt::format(fmt::runtime(block_entity_atlas_smaller_text), block_entity_texture_names()[i],
                    slot.image.width, slot.image.height, slot.drawn.width, slot.drawn.height,
                    atlas.width, atlas.height);
}

}  // namespace

std::optional<resources::RgbaImage> load_block_entity_texture(
    const resources::ResourceLayers& layers, std::string_view name) {
    const auto bytes = read_block_entity_texture(layers, name);
    if (!bytes) return std::nullopt;
    return resources::decode_png_rgba8(*bytes, block_entity_decode_limit);
}

// Learns the size from the file's bytes without producing pixels, so that the layout can be made
// before any decode. It applies the same byte limit as the decode, so a texture too large to
// decode is already counted as failed when space is shared out.
std::optional<resources::SpriteSize> load_block_entity_texture_size(
    const resources::ResourceLayers& layers, std::string_view name) {
    const auto bytes = read_block_entity_texture(layers, name);
    if (!bytes) return std::nullopt;
    const auto size = resources::png_size(*bytes);
    if (!size || size->width == 0 || size->height == 0 ||
        size->rgba_bytes() > block_entity_decode_limit)
        return std::nullopt;
    const std::string path = fmt::format("assets/minecraft/textures/{}.png", name);
    return resources::SpriteSize{
        *size, size->rgba_bytes(),
        resources::size_multiple_of(layers, path, *size, resources::ImageCut::Whole)};
}

// Tries shrink factors from the mildest up, and for each one widths from the narrowest up, and
// keeps the first layout that fits. Drawn sizes and layout are those of the last round tried. On
// return only the placeholders are drawn; the other slots wait for their images.
BlockEntityAtlas layout_block_entity_atlas(std::vector<std::optional<resources::SpriteSize>> sizes,
                                           AtlasBounds bounds) {
    const auto& names = block_entity_texture_names();
    // A short list is padded with empty entries, which then count as failed textures.
    sizes.resize(names.size());
    BlockEntityAtlas atlas;
    const resources::ImageSize placeholder_size{64, 64};
    std::vector<std::uint8_t> failed(names.size(), 0);
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (sizes[i]) continue;
        atlas.failed_names.push_back(names[i]);
        // A failed texture still gets a slot and a rectangle, so a lookup of any listed name
        // succeeds and shows the placeholder.
        sizes[i] = resources::SpriteSize{placeholder_size, 0, {}};
        failed[i] = 1;
    }
    const auto size_of = [&](std::size_t i) { return sizes[i]->frame; };

    // Tallest first, equal heights by name.
    std::vector<std::size_t> order(names.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Tall images first keep rows of similar height together. The names break ties because
    // std::sort does not keep equal elements in order, and the same sizes must give the same
    // atlas.
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (size_of(a).height != size_of(b).height) return size_of(a).height > size_of(b).height;
        return names[a] < names[b];
    });

    // The width grows where the height would pass the side limit; where no
    // width within it keeps the atlas within its bytes, every texture is
    // kept within the largest share of its size (1/d) that does: a power of
    // two, or a factor a texture the jar's scaled may be shrunk by, so that
    // such a texture keeps the largest copy of whole texels there is room for.
    std::set<std::uint64_t> shares;
    // The last factor, 2^32, brings any 32-bit side down to a share of one texel, so the search
    // ends even when nothing fits.
    for (std::uint64_t d = 1; d <= (std::uint64_t{1} << 32); d *= 2) shares.insert(d);
    // A multiple of 12 adds 3, 4, 6 and 12; 1 and 2 are powers of two already present. The set is
    // ordered, so the factors are then tried as 1, 2, 3, 4, 6, 8, 12, 16 and so on.
    for (const auto& size : sizes)
        if (const std::uint32_t k = size->size_multiple ? size->size_multiple->times : 0; k > 1)
            for (std::uint32_t f = 3; f <= k; ++f)
                if (k % f == 0) shares.insert(f);
    // Raising the limit to at least the first width keeps the bounds of the clamp below in order,
    // which std::clamp requires.
    const std::uint32_t side = std::max(bounds.max_side, first_width);
    std::vector<resources::ImageSize> drawn(names.size());
    Layout layout;
    for (const std::uint64_t d : shares) {
        std::uint32_t widest = 1;
        for (std::size_t i = 0; i < names.size(); ++i) {
            const auto part = [d](std::uint32_t n) {
                // Rounds up, and never below one texel: 100 texels at d = 3 give 34. The 64-bit d
                // makes the sum 64 bits wide, so it cannot wrap.
                return static_cast<std::uint32_t>(std::max<std::uint64_t>(1, (n + d - 1) / d));
            };
            const resources::ImageSize share{part(size_of(i).width), part(size_of(i).height)};
            // The share is only an upper bound. The size really drawn also has to suit the
            // texture's own texel multiple, and becomes a single texel when no such size lies
            // within the share.
            drawn[i] = resources::kept_size(
                           size_of(i), resources::laid_out_texel_multiple(sizes[i]->size_multiple),
                           [&](resources::ImageSize s) {
                               return s.width <= share.width && s.height <= share.height;
                           })
                           .value_or(resources::ImageSize{1, 1});
            widest = std::max(widest, drawn[i].width);
        }
        // With every image at one texel there is nothing left to shrink, so this layout is taken
        // whether it fits or not.
        const bool smallest = widest == 1 && std::all_of(drawn.begin(), drawn.end(),
                                                         [](auto s) { return s.height == 1; });
        bool fits = false;
        // Starts at the power of two that holds the widest image, but not under the first width: a
        // widest image of 600 starts at 1024, one of 1500 at 2048 if the side allows.
        for (std::uint32_t width = std::clamp(std::bit_ceil(widest), first_width, side);;
             width *= 2) {
            layout = shelve(drawn, order, width);
            // Height and bytes are both tested, as a wider atlas may pass the side limit and still
            // be too large in memory. The product is taken in 64 bits.
            fits = layout.height <= side &&
                   std::uint64_t{width} * layout.height * 4 <= bounds.max_bytes;
            if (fits || width >= side) break;
        }
        if (fits || smallest) break;
    }
    atlas.width = layout.width;
    // Cuts the height only when even the smallest sizes did not fit; slots may then reach past the
    // bottom, which the copy into the atlas allows for.
    atlas.height = static_cast<std::uint32_t>(std::min<std::uint64_t>(layout.height, side));
    // Texels that no image covers stay transparent black.
    atlas.pixels.assign(std::size_t{atlas.width} * atlas.height * 4, 0);
    atlas.slots.resize(names.size());
    std::size_t example = names.size();
    for (std::size_t i = 0; i < names.size(); ++i) {
        const Place p = layout.places[i];
        // The slot keeps the source size beside the drawn size: the first is what an arriving
        // image must match, the second decides whether it is shrunk.
        atlas.slots[i] = {p.x, p.y, size_of(i), drawn[i]};
        const auto w = static_cast<float>(atlas.width), h = static_cast<float>(atlas.height);
        // The last two values are the width and height, not the far corner. In an atlas 1024 wide,
        // a texture 64 wide at x = 512 gets 0.5 and 0.0625.
        atlas.rects.emplace(names[i],
                            AtlasRect{static_cast<float>(p.x) / w, static_cast<float>(p.y) / h,
                                      static_cast<float>(drawn[i].width) / w,
                                      static_cast<float>(drawn[i].height) / h});
        // Remembers just the first texture in name order that loses texels, as the message names a
        // single example. Placeholders do not count, since no artwork is lost with them.
        if (example == names.size() && !failed[i] &&
            !resources::size_keeps_texels(size_of(i), sizes[i]->size_multiple, drawn[i]))
            example = i;
    }
    resources::RgbaImage scratch;
    const resources::RgbaImage missing = placeholder();
    // Placeholders take the same path as real images, so they too are shrunk when the layout gave
    // them less than 64 x 64.
    for (std::size_t i = 0; i < names.size(); ++i)
        if (failed[i]) fill_block_entity_texture(atlas, i, missing, scratch);
    if (example < names.size()) say_drawn_smaller(atlas, example);
    return atlas;
}

// Copies one image into its slot, and returns false with the atlas untouched if the index or the
// image does not match the layout. Slots do not overlap, so different textures may be filled at
// the same time, provided each thread brings its own scratch image.
bool fill_block_entity_texture(BlockEntityAtlas& atlas, std::size_t texture,
                               const resources::RgbaImage& image, resources::RgbaImage& scratch) {
    if (texture >= atlas.slots.size()) return false;
    const BlockEntityAtlas::Slot& slot = atlas.slots[texture];
    // The image may come from a second read of the file, so its size is compared again. The byte
    // count must agree as well, because the row copies below rely on it.
    if (image.width != slot.image.width || image.height != slot.image.height ||
        image.pixels.size() != std::size_t{image.width} * image.height * 4)
        return false;
    const resources::RgbaImage* from = &image;
    if (slot.drawn != slot.image) {
        resources::shrink_image(image, slot.drawn, scratch);
        from = &scratch;
    }
    // A slot's x is never past the atlas width, so this subtraction cannot wrap. Its y can be past
    // a cut height, which is why the rows are tested first.
    const std::uint32_t columns = std::min(from->width, atlas.width - slot.x);
    const std::uint32_t rows =
        slot.y < atlas.height ? std::min(from->height, atlas.height - slot.y) : 0;
    // Copies row by row because atlas rows are longer than image rows. In an atlas 1024 wide, the
    // slot at (512, 128) starts at byte (128 * 1024 + 512) * 4 = 526336.
    for (std::uint32_t r = 0; r < rows; ++r)
        std::memcpy(&atlas.pixels[((std::size_t{slot.y} + r) * atlas.width + slot.x) * 4],
                    &from->pixels[std::size_t{r} * from->width * 4], std::size_t{columns} * 4);
    return true;
}

// The variant for images already decoded. They carry no texel multiple, so the layout has nothing
// but their plain sizes to go by.
BlockEntityAtlas pack_block_entity_atlas(std::vector<std::optional<resources::RgbaImage>> images,
                                         AtlasBounds bounds) {
    images.resize(block_entity_texture_names().size());
    std::vector<std::optional<resources::SpriteSize>> sizes(images.size());
    // An image whose byte count disagrees with its size is left without a size and so gets the
    // placeholder. The fill below refuses the same image, which leaves that placeholder in place.
    for (std::size_t i = 0; i < images.size(); ++i)
        if (images[i] &&
            images[i]->pixels.size() == std::size_t{images[i]->width} * images[i]->height * 4)
            sizes[i] = resources::SpriteSize{
                {images[i]->width, images[i]->height}, images[i]->pixels.size(), {}};
    BlockEntityAtlas atlas = layout_block_entity_atlas(std::move(sizes), bounds);
    resources::RgbaImage scratch;
    for (std::size_t i = 0; i < images.size(); ++i)
        if (images[i]) fill_block_entity_texture(atlas, i, *images[i], scratch);
    return atlas;
}

namespace {

// Both halves through the layers of `workers` (`layers_of(worker)`), each
// decode within the gate when there is one.
template <typename ForEach, typename LayersOf>
BlockEntityAtlas read_block_entity_atlas(std::size_t workers, ForEach&& for_each,
                                         LayersOf&& layers_of, DecodeGate* gate,
                                         AtlasBounds bounds) {
    const auto& names = block_entity_texture_names();
    std::vector<std::optional<resources::SpriteSize>> sizes(names.size());
    // First pass: sizes alone, each into its own element, so the workers share no data they write.
    for_each(names.size(), [&](std::size_t i, std::size_t worker) {
        sizes[i] = load_block_entity_texture_size(layers_of(worker), names[i]);
    });
    // Passes a copy on purpose: the layout gives missing textures a placeholder size in its own
    // list, while here an empty entry must go on meaning that the texture could not be read.
    BlockEntityAtlas atlas = layout_block_entity_atlas(sizes, bounds);
    // One scratch image per worker, reused between textures, so that shrinking needs no lock.
    std::vector<resources::RgbaImage> scratch(workers);
    // A copy its size alone says keeps the jar's texels whole may be of an
    // artist's own drawing, which loses what it drew.
    std::vector<std::uint8_t> filled(names.size(), 0), lost(names.size(), 0);
    for_each(names.size(), [&](std::size_t i, std::size_t worker) {
        // The layout has already listed this name as failed and drawn its placeholder.
        if (!sizes[i]) return;
        // The pass is declared before the image and so destroyed after it: the decoded pixels are
        // freed before their share of the gate is given back.
        std::optional<DecodeGate::Pass> pass;
        if (gate != nullptr) pass.emplace(*gate, sizes[i]->decoded_bytes);
        const auto image = load_block_entity_texture(layers_of(worker), names[i]);
        filled[i] = image && fill_block_entity_texture(atlas, i, *image, scratch[worker]);
        // A successful fill implies that the image exists, so the dereference depends on this
        // order of the two tests.
        lost[i] = filled[i] && !resources::image_keeps_texels(*image, atlas.slots[i].drawn);
    });
    // Runs after the workers are done, since the failed names and the message are shared. A
    // texture that had a size but could not be filled joins the failed names here, and a message
    // already set by the layout is kept.
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (sizes[i] && !filled[i]) atlas.failed_names.push_back(names[i]);
        if (lost[i] && atlas.drawn_smaller.empty()) say_drawn_smaller(atlas, i);
    }
    return atlas;
}

}  // namespace

// The parallel load of the bake: each worker reads through its own layers, and the gate is asked
// for each texture's decoded bytes before its decode.
BlockEntityAtlas load_block_entity_atlas(const BakeWorkers& workers, DecodeGate& gate,
                                         AtlasBounds bounds) {
    return read_block_entity_atlas(
        workers.count(), [&](std::size_t items, const auto& f) { workers.for_each(items, f); },
        [&](std::size_t worker) -> const resources::ResourceLayers& {
            return workers.layers(worker);
        },
        &gate, bounds);
}

// The single-threaded load, without a gate and with default bounds. Without layers every texture
// counts as failed, which gives an atlas made of placeholders.
BlockEntityAtlas build_block_entity_atlas(const resources::ResourceLayers* layers) {
    if (layers == nullptr) return pack_block_entity_atlas({});
    return read_block_entity_atlas(
        1,
        [](std::size_t items, const auto& f) {
            // The worker index is always 0, matching the single scratch image that a count of 1
            // creates.
            for (std::size_t i = 0; i < items; ++i) f(i, 0);
        },
        [&](std::size_t) -> const resources::ResourceLayers& { return *layers; }, nullptr, {});
}

// The colours stand in the same order as the dye names, so a change to one array must be made in
// the other. An unknown name gets the colour of white.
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
