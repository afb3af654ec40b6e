#include "client/gui/atlas.hpp"

#include "client/gui/texts.hpp"

#include <fmt/format.h>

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

tl::expected<GuiSprite, GuiError> load_gui_sprite(const resources::ResourceReader& reader,
                                                  GuiAtlas& atlas, std::string_view dir,
                                                  std::string_view name, std::FILE* warnings) {
    const std::string path = fmt::format("{}/{}.png", dir, name);
    // One damaged file costs its sprite: a pack's image that does not
    // decode or fit, and any file that cannot be read, is drawn as the
    // missing texture. The jar's own images that do not decode stay errors.
    auto image_file = reader.read(path);
    if (image_file && !*image_file) return tl::unexpected(texts::missing_game_file(path));
    const bool from_pack = image_file && reader.from_pack(path);
    auto image = image_file
                     ? load_asset_image(path, **image_file)
                     : tl::expected<DecodedImage, GuiError>(tl::unexpected(image_file.error()));
    GuiSprite sprite;
    auto placed = image ? atlas_insert(atlas, {image->width, image->height, image->pixels},
                                       texts::sprite_label)
                        : tl::expected<AtlasRect, GuiError>(tl::unexpected(image.error()));
    if (!placed) {
        if (image_file && !from_pack) return tl::unexpected(std::move(placed).error());
        if (warnings != nullptr)
            std::fprintf(warnings, "%s\n", texts::sprite_missing(path, placed.error()).c_str());
        const DecodedImage missing = resources::missing_texture_image();
        sprite.rect = TRY(atlas_insert(atlas, {missing.width, missing.height, missing.pixels},
                                       texts::sprite_label));
        return sprite;
    }
    sprite.rect = *placed;
    // A server's pack must not stop start-up with its metadata: such a
    // sprite is drawn stretched. The jar's own files are the client's.
    const std::string meta_path = path + ".mcmeta";
    std::optional<Bytes> file = TRY(reader.read(meta_path));
    if (!file) return sprite;
    const bool meta_from_pack = reader.from_pack(meta_path);
    auto scaling = sprite_meta_from_bytes(meta_path, *file);
    if (!scaling) {
        if (!meta_from_pack) return tl::unexpected(std::move(scaling).error());
        if (warnings != nullptr)
            std::fprintf(warnings, "%s\n", texts::sprite_meta_ignored(scaling.error()).c_str());
        return sprite;
    }
    if (meta_from_pack && !scaling_is_drawable(*scaling)) {
        if (warnings != nullptr)
            std::fprintf(warnings, "%s\n", texts::sprite_meta_unusable(meta_path).c_str());
        return sprite;
    }
    sprite.scaling = *scaling;
    return sprite;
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
    for (std::size_t i = 0; i < gui_sprite_count; ++i) {
        const auto& entry = gui_sprite_names[i];
        const std::string_view dir = entry.in_sprites_dir ? "assets/minecraft/textures/gui/sprites"
                                                          : "assets/minecraft/textures/gui";
        build.sprites[i] = TRY(load_gui_sprite(reader, build.atlas, dir, entry.name, warnings));
    }
    return {};
}

tl::expected<GuiAtlasBuild, GuiError> build_gui_sprites(const resources::ResourceReader& reader,
                                                        std::FILE* warnings) {
    GuiAtlasBuild out = TRY(start_gui_sprites());
    TRY(add_gui_sprites(out, reader, warnings));
    return out;
}

}  // namespace client::gui
