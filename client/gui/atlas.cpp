#include "client/gui/atlas.hpp"

#include "client/gui/texts.hpp"
#include "client/resources/image_fit.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <bit>
#include <numeric>

namespace client::gui {

const std::array<GuiSpriteName, gui_sprite_count> gui_sprite_names{{
    {"hud/crosshair", true, hud_size::crosshair},
    {"inworld_menu_background", false, menu_size::background_tile},
    {"widget/button", true, {200, 20}},
    {"widget/button_highlighted", true, {200, 20}},
    {"widget/button_disabled", true, {200, 20}},
    {"widget/slider", true, {200, 20}},
    {"widget/slider_handle", true, {8, 20}},
    {"widget/slider_handle_highlighted", true, {8, 20}},
    {"widget/scroller", true, {6, 32}},
    {"widget/scroller_background", true, {6, 32}},
    {"inworld_menu_list_background", false, menu_size::background_tile},
    {"inworld_header_separator", false, menu_size::separator_tile},
    {"inworld_footer_separator", false, menu_size::separator_tile},
    {"hud/hotbar", true, hud_size::hotbar},
    {"hud/hotbar_selection", true, hud_size::hotbar_selection},
    {"hud/hotbar_offhand_left", true, hud_size::hotbar_offhand},
    {"hud/heart/container", true, hud_size::icon},
    {"hud/heart/full", true, hud_size::icon},
    {"hud/heart/half", true, hud_size::icon},
    {"hud/food_empty", true, hud_size::icon},
    {"hud/food_full", true, hud_size::icon},
    {"hud/food_half", true, hud_size::icon},
    {"container/inventory", false, {256, 256}},
    {"container/slot_highlight_back", true, {24, 24}},
    {"container/slot_highlight_front", true, {24, 24}},
    {"container/slot/helmet", true, {16, 16}},
    {"container/slot/chestplate", true, {16, 16}},
    {"container/slot/leggings", true, {16, 16}},
    {"container/slot/boots", true, {16, 16}},
    {"container/slot/shield", true, {16, 16}},
    {"tooltip/background", true, {100, 100}},
    {"tooltip/frame", true, {100, 100}},
}};

std::optional<ImageSize> gui_sprite_layout(std::string_view name) {
    for (const GuiSpriteName& s : gui_sprite_names)
        if (s.in_sprites_dir && s.name == name) return s.layout;
    // The HUD's sprites that only the texture registry holds.
    static constexpr std::array<std::pair<std::string_view, ImageSize>, 4> hud_only{{
        {"hud/heart/container_blinking", hud_size::icon},
        {"hud/heart/full_blinking", hud_size::icon},
        {"hud/heart/half_blinking", hud_size::icon},
        {"hud/experience_bar_background", hud_size::bar},
    }};
    for (const auto& [sprite, size] : hud_only)
        if (sprite == name) return size;
    if (name.starts_with("boss_bar/")) return hud_size::bar;
    return std::nullopt;
}

namespace {

std::optional<platform::ShelfPlace> place_in(platform::ShelfPacker& packer, AtlasRows& rows,
                                             std::uint32_t w, std::uint32_t h) {
    if (!rows.reuse) return packer.place(w, h);
    for (AtlasSpare& s : rows.spare)
        if (const auto at = s.packer.place(w, h))
            return platform::ShelfPlace{s.x + at->x, s.y + at->y};
    const std::uint32_t closing_height = packer.row_height();
    const auto at = packer.place(w, h);
    if (!at) return at;
    if (at->y != rows.top) {
        if (closing_height != 0 && rows.end < packer.width())
            rows.spare.push_back(
                {rows.end, rows.top,
                 platform::ShelfPacker(packer.width() - rows.end, closing_height)});
        rows.top = at->y;
        rows.end = 0;
    }
    rows.end = std::max(rows.end, at->x + w);
    return at;
}

}  // namespace

tl::expected<AtlasRect, GuiError> atlas_insert(GuiAtlas& atlas, ImageRef image,
                                               std::string_view label) {
    const std::uint32_t w = image.width, h = image.height;
    const auto at = place_in(atlas.packer, atlas.rows, w, h);
    if (!at) return tl::unexpected(texts::does_not_fit_atlas(label, w, h));
    const std::uint32_t left = at->x, top = at->y;
    if (w != 0 && h != 0) {
        const std::size_t bytes = std::size_t{w} * h * 4;
        AtlasRegion region;
        region.pixels.assign(image.pixels.begin(),
                             image.pixels.begin() +
                                 static_cast<std::ptrdiff_t>(std::min(bytes, image.pixels.size())));
        region.pixels.resize(bytes);
        region.x = left;
        region.y = top;
        region.width = w;
        region.height = h;
        atlas.pending.push_back(std::move(region));
    }
    return AtlasRect{left, top, w, h};
}

namespace {

// A sprite's image as read: a pack's image that cannot be used, and any file
// that cannot be read, is already the missing texture, said once.
struct SpriteImage {
    std::string path;
    DecodedImage image;  // the copy kept for the largest scale
    // Its read size is the file's, before the image was cut to the atlas;
    // its layout the screens', the jar's image's when they have none.
    SpriteFile file;
    bool from_pack = false;
    bool missing = false;

    // The size the rule keeps for `scale` within `side` a side, no larger
    // than `held`. A copy that is still the jar's image scaled is shrunk by
    // a factor of what it is, so that the jar's texels stay whole (at 12
    // times kept at 4 for one scale, it stays 4 for 3 rather than 3); any
    // other is fitted from the file's size, so that its aspect does not
    // drift copy after copy.
    ImageSize kept(ImageSize held, std::uint32_t scale, std::uint32_t side) const {
        const auto within = [&](ImageSize s) {
            return s.width <= std::min(side, held.width) && s.height <= std::min(side, held.height);
        };
        const auto held_multiple = resources::kept_multiple(file.read, file.texel_multiple, held);
        return (held_multiple
                    ? kept_sprite_size(held, held_multiple, file.shown(scale), within)
                    : kept_sprite_size(file.read, file.texel_multiple, file.shown(scale), within))
            .value_or(ImageSize{1, 1});
    }
    ImageSize at_scale(std::uint32_t scale, std::uint32_t side = gui_atlas_size) const {
        return kept({image.width, image.height}, scale, side);
    }
};

tl::expected<SpriteImage, GuiError> read_sprite_image(const resources::ResourceReader& reader,
                                                      std::string_view dir, std::string_view name,
                                                      std::optional<ImageSize> layout,
                                                      std::uint32_t max_scale,
                                                      std::FILE* warnings) {
    SpriteImage out;
    out.path = fmt::format("{}/{}.png", dir, name);
    auto image_file = reader.read(out.path);
    if (image_file && !*image_file) return tl::unexpected(texts::missing_game_file(out.path));
    out.from_pack = image_file && reader.from_pack(out.path);
    auto image = image_file
                     ? load_asset_image(out.path, **image_file, sprite_memory_limit)
                     : tl::expected<DecodedImage, GuiError>(tl::unexpected(image_file.error()));
    if (image) {
        // Kept from the start at most at what the largest scale shows (and
        // the atlas holds), the sprites read whole take little.
        const ImageSize read{image->width, image->height};
        // An artist's own drawing at a multiple of the jar's size is fitted
        // as any other image, and warned of where a screen loses texels.
        const auto size_multiple =
            resources::size_multiple_of(reader, out.path, read, resources::ImageCut::Whole);
        out.file = {read, resources::texel_multiple_of(*image, size_multiple),
                    layout_or_jar(layout, read, size_multiple)};
        const ImageSize kept = out.kept(read, max_scale, gui_atlas_size);
        out.image = kept == read ? std::move(*image) : resources::shrink_image(*image, kept);
        return out;
    }
    // The jar's own images that do not decode stay errors.
    if (image_file && !out.from_pack) return tl::unexpected(std::move(image).error());
    if (warnings != nullptr)
        std::fprintf(warnings, "%s\n", texts::sprite_missing(out.path, image.error()).c_str());
    out.image = resources::missing_texture_image();
    const ImageSize read{out.image.width, out.image.height};
    out.file = {read, std::nullopt, read};
    out.missing = true;
    return out;
}

bool all_fit(const GuiAtlas& atlas, std::span<const ImageSize> sizes,
             std::span<const std::size_t> order) {
    platform::ShelfPacker packer = atlas.packer;
    AtlasRows rows = atlas.rows;
    for (const std::size_t i : order)
        if (!place_in(packer, rows, sizes[i].width, sizes[i].height)) return false;
    return true;
}

// The order in which the sizes all fit after what the atlas holds: table
// order when they fit so, else tallest first, which leaves the shelves
// least room unused.
std::optional<std::vector<std::size_t>> fitting_order(const GuiAtlas& atlas,
                                                      std::span<const ImageSize> sizes) {
    std::vector<std::size_t> order(sizes.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    if (all_fit(atlas, sizes, order)) return order;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return sizes[a].height > sizes[b].height;
    });
    if (all_fit(atlas, sizes, order)) return order;
    return std::nullopt;
}

struct SpriteLayout {
    std::vector<std::size_t> order;
    std::vector<ImageSize> sizes;
    std::uint32_t scale = 1;           // the scale whose view of them is kept
    std::optional<std::uint32_t> cap;  // the longest side, when they fit no other way
};

// The sizes the sprites are drawn at: what the largest GUI scale shows
// when they all fit so, else what the largest scale that lets them fit
// shows (a smaller scale keeps whole texels of a scaled pack too, and its
// screens draw the same pixels). When even the jar's scale does not fit,
// what the rule keeps under the largest power of two that, as the longest
// side of every sprite, lets them all fit.
SpriteLayout sprite_layout(const GuiAtlas& atlas, std::span<const SpriteImage> sprites,
                           std::uint32_t max_scale) {
    SpriteLayout out;
    out.sizes.resize(sprites.size());
    for (out.scale = std::max(max_scale, 1u);; --out.scale) {
        for (std::size_t i = 0; i < sprites.size(); ++i)
            out.sizes[i] = sprites[i].at_scale(out.scale);
        if (auto order = fitting_order(atlas, out.sizes)) {
            out.order = std::move(*order);
            return out;
        }
        if (out.scale == 1) break;
    }
    std::uint32_t longest = 1;
    for (const ImageSize& s : out.sizes) longest = std::max({longest, s.width, s.height});
    std::uint32_t cap = std::bit_floor(longest);
    if (cap == longest) cap /= 2;
    for (cap = std::max<std::uint32_t>(cap, 1);; cap /= 2) {
        for (std::size_t i = 0; i < sprites.size(); ++i) out.sizes[i] = sprites[i].at_scale(1, cap);
        if (auto order = fitting_order(atlas, out.sizes)) {
            out.order = std::move(*order);
            break;
        }
        if (cap == 1) {
            out.order.resize(sprites.size());
            std::iota(out.order.begin(), out.order.end(), std::size_t{0});
            break;
        }
    }
    out.cap = cap;
    return out;
}

struct PlacedSprites {
    std::vector<AtlasRect> rects;
    std::vector<KeptSprite> kept;  // those placed from their files
};

// Places the sprites in order, each drawn smaller where they would not all
// fit at their size, with one warning naming the size; a sprite that finds no
// room even so is the missing texture (a pack's) or an error (the jar's).
tl::expected<PlacedSprites, GuiError> place_sprites(GuiAtlas& atlas,
                                                    std::span<const SpriteImage> sprites,
                                                    std::uint32_t max_scale, std::FILE* warnings) {
    const std::uint32_t top = std::max(max_scale, 1u);
    const SpriteLayout layout = sprite_layout(atlas, sprites, top);
    const SpriteImage* example = nullptr;
    ImageSize example_drawn;
    PlacedSprites out;
    out.rects.resize(sprites.size());
    DecodedImage smaller;
    for (const std::size_t i : layout.order) {
        const SpriteImage& s = sprites[i];
        const ImageSize size = layout.sizes[i];
        const DecodedImage* image = &s.image;
        if (size != ImageSize{s.image.width, s.image.height}) {
            resources::shrink_image(s.image, size, smaller);
            image = &smaller;
        }
        if (s.file.loses_texels(size, top) &&
            (example == nullptr ||
             s.file.read.width * std::uint64_t{s.file.read.height} >
                 example->file.read.width * std::uint64_t{example->file.read.height})) {
            example = &s;
            example_drawn = size;
        }
        auto placed =
            atlas_insert(atlas, {image->width, image->height, image->pixels}, texts::sprite_label);
        if (placed && !s.missing) out.kept.push_back({s.path, s.file, size});
        if (!placed) {
            if (!s.from_pack && !s.missing) return tl::unexpected(std::move(placed).error());
            if (warnings != nullptr)
                std::fprintf(warnings, "%s\n",
                             texts::sprite_missing(s.path, placed.error()).c_str());
            const DecodedImage missing = resources::missing_texture_image();
            placed = TRY(atlas_insert(atlas, {missing.width, missing.height, missing.pixels},
                                      texts::sprite_label));
        }
        out.rects[i] = *placed;
    }
    // Said by its cause: a side no sprite may pass, or the atlas's room for
    // them all at the largest scale.
    if (example != nullptr && warnings != nullptr) {
        const ImageSize file = example->file.read, drawn = example_drawn;
        const std::string text =
            layout.cap || layout.scale == top
                ? texts::sprites_drawn_smaller(layout.cap.value_or(gui_atlas_size), example->path,
                                               file.width, file.height, drawn.width, drawn.height)
                : texts::sprites_kept_for_scale(top, layout.scale, example->path, file.width,
                                                file.height, drawn.width, drawn.height);
        std::fprintf(warnings, "%s\n", text.c_str());
    }
    return out;
}

// The scaling of a placed sprite. A server's pack must not stop start-up
// with its metadata: such a sprite is drawn stretched. The jar's own files
// are the client's.
tl::expected<SpriteScaling, GuiError> read_scaling(const resources::ResourceReader& reader,
                                                   const SpriteImage& sprite, std::FILE* warnings) {
    if (sprite.missing) return SpriteScaling{};
    const std::string meta_path = sprite.path + ".mcmeta";
    std::optional<Bytes> file = TRY(reader.read(meta_path));
    if (!file) return SpriteScaling{};
    const bool meta_from_pack = reader.from_pack(meta_path);
    auto scaling = sprite_meta_from_bytes(meta_path, *file);
    if (!scaling) {
        if (!meta_from_pack) return tl::unexpected(std::move(scaling).error());
        if (warnings != nullptr)
            std::fprintf(warnings, "%s\n", texts::sprite_meta_ignored(scaling.error()).c_str());
        return SpriteScaling{};
    }
    if (meta_from_pack && !scaling_is_drawable(*scaling)) {
        if (warnings != nullptr)
            std::fprintf(warnings, "%s\n", texts::sprite_meta_unusable(meta_path).c_str());
        return SpriteScaling{};
    }
    return *scaling;
}

}  // namespace

tl::expected<GuiSprite, GuiError> load_gui_sprite(const resources::ResourceReader& reader,
                                                  GuiAtlas& atlas, std::string_view dir,
                                                  std::string_view name, std::FILE* warnings) {
    const SpriteImage image = TRY(read_sprite_image(reader, dir, name, std::nullopt, 1, warnings));
    const PlacedSprites placed = TRY(place_sprites(atlas, {&image, 1}, 1, warnings));
    return GuiSprite{placed.rects.front(), TRY(read_scaling(reader, image, warnings))};
}

tl::expected<GuiAtlasBuild, GuiError> start_gui_sprites() {
    GuiAtlasBuild out;
    // A pack's large font pages close rows far shorter than the atlas is
    // wide: the sprites after them take the room beside them.
    out.atlas.rows.reuse = true;
    static constexpr std::array<std::uint8_t, 16> white{255, 255, 255, 255, 255, 255, 255, 255,
                                                        255, 255, 255, 255, 255, 255, 255, 255};
    TRY(atlas_insert(out.atlas, {2, 2, white}, texts::sprite_label));
    return out;
}

tl::expected<void, GuiError> add_gui_sprites(GuiAtlasBuild& build,
                                             const resources::ResourceReader& reader,
                                             std::FILE* warnings, std::uint32_t max_gui_scale) {
    // Read whole before any is placed, so that a pack's large sprites that
    // would not all fit are drawn smaller alike rather than the last ones
    // missing.
    std::vector<SpriteImage> images;
    images.reserve(gui_sprite_count);
    for (const GuiSpriteName& entry : gui_sprite_names) {
        const std::string_view dir = entry.in_sprites_dir ? "assets/minecraft/textures/gui/sprites"
                                                          : "assets/minecraft/textures/gui";
        images.push_back(
            TRY(read_sprite_image(reader, dir, entry.name, entry.layout, max_gui_scale, warnings)));
    }
    PlacedSprites placed = TRY(place_sprites(build.atlas, images, max_gui_scale, warnings));
    for (std::size_t i = 0; i < gui_sprite_count; ++i)
        build.sprites[i] = {placed.rects[i], TRY(read_scaling(reader, images[i], warnings))};
    build.kept = std::move(placed.kept);
    return {};
}

tl::expected<GuiAtlasBuild, GuiError> build_gui_sprites(const resources::ResourceReader& reader,
                                                        std::FILE* warnings,
                                                        std::uint32_t max_gui_scale) {
    GuiAtlasBuild out = TRY(start_gui_sprites());
    TRY(add_gui_sprites(out, reader, warnings, max_gui_scale));
    return out;
}

}  // namespace client::gui
