#pragma once
// The sizes the screens draw the GUI's sprites at, in GUI pixels, and what
// of a sprite's texels those screens show: one source for the HUD that lays
// the sprites out and for the GUI atlas and the texture registry, which
// keep of each sprite what the window's largest GUI scale shows of it, by
// the one rule that keeps an image smaller (resources::kept_size()).

#include "client/resources/image_fit.hpp"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace client::gui {

using resources::ImageSize;

// The HUD's sprites, as it lays them out.
namespace hud_size {
inline constexpr ImageSize crosshair{15, 15};
inline constexpr ImageSize hotbar{182, 22};
inline constexpr ImageSize hotbar_selection{24, 23};
inline constexpr ImageSize hotbar_offhand{29, 24};
inline constexpr ImageSize icon{9, 9};   // a heart or a food icon
inline constexpr ImageSize bar{182, 5};  // the experience bar and the boss bars
}  // namespace hud_size

// The menus' backgrounds and separators, tiled across the screen in tiles
// of these sizes whatever the size of the image tiled (the jar's 16 × 16
// background stretched over each 32 × 32 tile): the atlas keeps a pack's
// larger one for the density the tiles show it at.
namespace menu_size {
inline constexpr ImageSize background_tile{32, 32};  // the menu's and the lists' backgrounds
inline constexpr ImageSize separator_tile{32, 2};    // the lines under a header, over a footer
}  // namespace menu_size

// The size the screens cover with a sprite laid out at `layout` at GUI
// scale `scale`.
inline ImageSize drawn_size(ImageSize layout, std::uint32_t scale) {
    const auto side = [&](std::uint32_t v) {
        return static_cast<std::uint32_t>(
            std::min<std::uint64_t>(std::uint64_t{v} * std::max(scale, 1u), 1u << 30));
    };
    return {side(layout.width), side(layout.height)};
}

// The texels of an image read at `read` that screens covering `drawn` with
// it show: on each side the fewer of the two. A copy shorter on a side
// loses texels there; a longer one shows no more.
inline ImageSize shown_size(ImageSize read, ImageSize drawn) {
    return {std::min(read.width, drawn.width), std::min(read.height, drawn.height)};
}
// Whether screens that show `shown` of an image read at `read` (its texels
// the jar's scaled `texel_multiple` times) lose texels of it kept at
// `kept`: shorter than they show on a side, and not keeping its texels
// (resources::keeps_texels()). What the console warns of.
inline bool screen_loses_texels(ImageSize read, std::optional<std::uint32_t> texel_multiple,
                                ImageSize kept, ImageSize shown) {
    return (kept.width < shown.width || kept.height < shown.height) &&
           !resources::keeps_texels(read, texel_multiple, kept);
}

// A sprite's file as its keeper knows it, what says what the screens of
// any GUI scale show of it.
struct SpriteFile {
    ImageSize read;  // the file's, after a first frame's cut
    // How many times the jar's image it is, where its texels are the jar's
    // scaled (resources::texel_multiple_of()).
    std::optional<std::uint32_t> texel_multiple;
    ImageSize layout;  // the screens' size at scale 1

    ImageSize shown(std::uint32_t scale) const {
        return shown_size(read, drawn_size(layout, scale));
    }
    bool loses_texels(ImageSize kept, std::uint32_t scale) const {
        return screen_loses_texels(read, texel_multiple, kept, shown(scale));
    }
};

// A pack's image that screens show with fewer texels than they draw: the
// file's size, what they show of it and the size it is kept at.
struct TexelLoss {
    std::string path;
    ImageSize file, shown, kept;
};

// A sprite as a keeper holds it.
struct KeptSprite {
    std::string path;
    SpriteFile file;
    ImageSize kept;
};
// Appends to `out` the sprites that the screens of GUI scale `scale` lose
// texels of.
inline void add_texel_losses(std::span<const KeptSprite> sprites, std::uint32_t scale,
                             std::vector<TexelLoss>& out) {
    for (const KeptSprite& s : sprites)
        if (s.file.loses_texels(s.kept, scale))
            out.push_back({s.path, s.file.read, s.file.shown(scale), s.kept});
}

// The layout of a sprite the screens give none: the jar's image's where the
// one read is `size_multiple` times its size (the game lays its sprites out
// at their own size, an artist's larger drawing at the jar's), else the one
// read's.
inline ImageSize layout_or_jar(std::optional<ImageSize> layout, ImageSize read,
                               std::optional<resources::SizeMultiple> size_multiple) {
    if (layout) return *layout;
    return resources::jar_size(read, size_multiple).value_or(read);
}

// The size a sprite read at `read` (its texels `texel_multiple` times the
// jar's image) is kept at for screens that show `shown` of it, where `fits`
// takes it.
template <typename Fits>
std::optional<ImageSize> kept_sprite_size(ImageSize read,
                                          std::optional<std::uint32_t> texel_multiple,
                                          ImageSize shown, Fits&& fits) {
    return resources::kept_size(read, texel_multiple, fits, [shown](ImageSize s) {
        return s.width >= shown.width && s.height >= shown.height;
    });
}

}  // namespace client::gui
