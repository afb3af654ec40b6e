#include "client/gui/atlas.hpp"

#include "client/gui/texts.hpp"
#include "client/resources/image_fit.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <bit>
#include <numeric>

namespace client::gui {

const std::array<GuiSpriteName, gui_sprite_count> gui_sprite_names{{
    {"hud/crosshair", true},
    {"inworld_menu_background", false},
    {"widget/button", true},
    {"widget/button_highlighted", true},
    {"widget/button_disabled", true},
    {"widget/slider", true},
    {"widget/slider_handle", true},
    {"widget/slider_handle_highlighted", true},
    {"widget/scroller", true},
    {"widget/scroller_background", true},
    {"inworld_menu_list_background", false},
    {"inworld_header_separator", false},
    {"inworld_footer_separator", false},
    {"hud/hotbar", true},
    {"hud/hotbar_selection", true},
    {"hud/hotbar_offhand_left", true},
    {"hud/heart/container", true},
    {"hud/heart/full", true},
    {"hud/heart/half", true},
    {"hud/food_empty", true},
    {"hud/food_full", true},
    {"hud/food_half", true},
    {"container/inventory", false},
    {"container/slot_highlight_back", true},
    {"container/slot_highlight_front", true},
    {"container/slot/helmet", true},
    {"container/slot/chestplate", true},
    {"container/slot/leggings", true},
    {"container/slot/boots", true},
    {"container/slot/shield", true},
    {"tooltip/background", true},
    {"tooltip/frame", true},
}};

tl::expected<AtlasRect, GuiError> atlas_insert(GuiAtlas& atlas, ImageRef image,
                                               std::string_view label) {
    const std::uint32_t w = image.width, h = image.height;
    const auto at = atlas.packer.place(w, h);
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

resources::ImageSize size_of(const DecodedImage& image) {
    return {image.width, image.height};
}

// The size drawn under the longest side `cap`.
resources::ImageSize capped(resources::ImageSize size, std::uint32_t cap) {
    const auto n = resources::halvings_to_fit(
        size, [&](resources::ImageSize s) { return s.width <= cap && s.height <= cap; });
    return resources::halved_size(size, n.value_or(32));
}

// A sprite's image as read: a pack's image that cannot be used, and any file
// that cannot be read, is already the missing texture, said once.
struct SpriteImage {
    std::string path;
    DecodedImage image;
    resources::ImageSize read_size;  // the file's, before the image was cut to the atlas
    bool from_pack = false;
    bool missing = false;
};

tl::expected<SpriteImage, GuiError> read_sprite_image(const resources::ResourceReader& reader,
                                                      std::string_view dir, std::string_view name,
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
        // No side is drawn longer than the atlas's: kept at most that from
        // the start, the sprites read whole take 16 MiB each at most.
        out.read_size = {image->width, image->height};
        const resources::ImageSize kept = capped(out.read_size, gui_atlas_size);
        out.image =
            kept == out.read_size ? std::move(*image) : resources::shrink_image(*image, kept);
        return out;
    }
    // The jar's own images that do not decode stay errors.
    if (image_file && !out.from_pack) return tl::unexpected(std::move(image).error());
    if (warnings != nullptr)
        std::fprintf(warnings, "%s\n", texts::sprite_missing(out.path, image.error()).c_str());
    out.image = resources::missing_texture_image();
    out.read_size = {out.image.width, out.image.height};
    out.missing = true;
    return out;
}

bool all_fit(const platform::ShelfPacker& packer, std::span<const SpriteImage> sprites,
             std::span<const std::size_t> order, std::uint32_t cap) {
    platform::ShelfPacker trial = packer;
    for (const std::size_t i : order) {
        const resources::ImageSize size = capped(size_of(sprites[i].image), cap);
        if (!trial.place(size.width, size.height)) return false;
    }
    return true;
}

// The order the sprites are placed in and the largest power of two that, as
// the longest side of every sprite, lets them all fit after what the atlas
// holds (none when they fit as they are). In table order when they fit so;
// else tallest first, which leaves the shelves least room unused.
std::pair<std::vector<std::size_t>, std::optional<std::uint32_t>> sprite_layout(
    const platform::ShelfPacker& packer, std::span<const SpriteImage> sprites) {
    std::vector<std::size_t> order(sprites.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::uint32_t longest = 1;
    for (const SpriteImage& s : sprites)
        longest = std::max({longest, s.image.width, s.image.height});
    if (all_fit(packer, sprites, order, longest)) return {order, std::nullopt};
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return sprites[a].image.height > sprites[b].image.height;
    });
    if (all_fit(packer, sprites, order, longest)) return {order, std::nullopt};
    std::uint32_t cap = std::bit_floor(longest);
    if (cap == longest) cap /= 2;
    while (cap > 1 && !all_fit(packer, sprites, order, cap)) cap /= 2;
    return {order, std::max<std::uint32_t>(cap, 1)};
}

// Places the sprites in order, each drawn smaller where they would not all
// fit at their size, with one warning naming the size; a sprite that finds no
// room even so is the missing texture (a pack's) or an error (the jar's).
tl::expected<std::vector<AtlasRect>, GuiError> place_sprites(GuiAtlas& atlas,
                                                             std::span<const SpriteImage> sprites,
                                                             std::FILE* warnings) {
    const auto [order, found_cap] = sprite_layout(atlas.packer, sprites);
    const std::uint32_t cap = found_cap.value_or(gui_atlas_size);
    const SpriteImage* example = nullptr;
    resources::ImageSize example_drawn;
    std::vector<AtlasRect> out(sprites.size());
    DecodedImage smaller;
    for (const std::size_t i : order) {
        const SpriteImage& s = sprites[i];
        const resources::ImageSize size = capped(size_of(s.image), cap);
        const DecodedImage* image = &s.image;
        if (size != size_of(s.image)) {
            resources::shrink_image(s.image, size, smaller);
            image = &smaller;
        }
        if (size != s.read_size &&
            (example == nullptr ||
             s.read_size.width * std::uint64_t{s.read_size.height} >
                 example->read_size.width * std::uint64_t{example->read_size.height})) {
            example = &s;
            example_drawn = size;
        }
        auto placed =
            atlas_insert(atlas, {image->width, image->height, image->pixels}, texts::sprite_label);
        if (!placed) {
            if (!s.from_pack && !s.missing) return tl::unexpected(std::move(placed).error());
            if (warnings != nullptr)
                std::fprintf(warnings, "%s\n",
                             texts::sprite_missing(s.path, placed.error()).c_str());
            const DecodedImage missing = resources::missing_texture_image();
            placed = TRY(atlas_insert(atlas, {missing.width, missing.height, missing.pixels},
                                      texts::sprite_label));
        }
        out[i] = *placed;
    }
    if (example != nullptr && warnings != nullptr)
        std::fprintf(warnings, "%s\n",
                     texts::sprites_drawn_smaller(cap, example->path, example->read_size.width,
                                                  example->read_size.height, example_drawn.width,
                                                  example_drawn.height)
                         .c_str());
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
    const SpriteImage image = TRY(read_sprite_image(reader, dir, name, warnings));
    const std::vector<AtlasRect> rects = TRY(place_sprites(atlas, {&image, 1}, warnings));
    return GuiSprite{rects.front(), TRY(read_scaling(reader, image, warnings))};
}

tl::expected<GuiAtlasBuild, GuiError> start_gui_sprites() {
    GuiAtlasBuild out;
    static constexpr std::array<std::uint8_t, 16> white{255, 255, 255, 255, 255, 255, 255, 255,
                                                        255, 255, 255, 255, 255, 255, 255, 255};
    TRY(atlas_insert(out.atlas, {2, 2, white}, texts::sprite_label));
    return out;
}

tl::expected<void, GuiError> add_gui_sprites(GuiAtlasBuild& build,
                                             const resources::ResourceReader& reader,
                                             std::FILE* warnings) {
    // Read whole before any is placed, so that a pack's large sprites that
    // would not all fit are drawn smaller alike rather than the last ones
    // missing.
    std::vector<SpriteImage> images;
    images.reserve(gui_sprite_count);
    for (const GuiSpriteName& entry : gui_sprite_names) {
        const std::string_view dir = entry.in_sprites_dir ? "assets/minecraft/textures/gui/sprites"
                                                          : "assets/minecraft/textures/gui";
        images.push_back(TRY(read_sprite_image(reader, dir, entry.name, warnings)));
    }
    const std::vector<AtlasRect> rects = TRY(place_sprites(build.atlas, images, warnings));
    for (std::size_t i = 0; i < gui_sprite_count; ++i)
        build.sprites[i] = {rects[i], TRY(read_scaling(reader, images[i], warnings))};
    return {};
}

tl::expected<GuiAtlasBuild, GuiError> build_gui_sprites(const resources::ResourceReader& reader,
                                                        std::FILE* warnings) {
    GuiAtlasBuild out = TRY(start_gui_sprites());
    TRY(add_gui_sprites(out, reader, warnings));
    return out;
}

}  // namespace client::gui
