#pragma once
// The GUI atlas: the images of the menus, the chat line and the legacy HUD
// packed on shelves into one 2048-texel-wide texture (only its top 1280 rows
// are packed): a white patch for untextured fills, the menu font's glyphs,
// the 32 GUI sprites and later the item icons. Images never move; their
// pixels wait in the pending regions until the GPU texture is written.

#include "client/gui/asset.hpp"
#include "client/gui/sprite_meta.hpp"
#include "client/gui/sprite_sizes.hpp"
#include "platform/base/shelf_packer.hpp"

#include <tl/expected.hpp>

#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace client::gui {

inline constexpr std::uint32_t gui_atlas_size = 2048;
inline constexpr std::uint32_t gui_atlas_packed_height = 1280;

struct AtlasRegion {
    std::vector<std::uint8_t> pixels;  // RGBA8, rows of width * 4 bytes
    std::uint32_t x = 0, y = 0, width = 0, height = 0;
};

struct AtlasRect {
    std::uint32_t x = 0, y = 0, width = 0, height = 0;
    bool operator==(const AtlasRect&) const = default;
};

// The room to the right of a row the packer has left behind, packed on
// shelves of its own.
struct AtlasSpare {
    std::uint32_t x = 0, y = 0;
    platform::ShelfPacker packer;
    bool operator==(const AtlasSpare&) const = default;
};

// What atlas_insert knows of the rows beside the packer: the open row's top
// and right end, and the room its closed rows left.
struct AtlasRows {
    // Whether later images may take the room closed rows left: in an atlas
    // whose images all go in through atlas_insert and never start over.
    bool reuse = false;
    std::uint32_t top = 0, end = 0;
    std::vector<AtlasSpare> spare;
    bool operator==(const AtlasRows&) const = default;
};

struct GuiAtlas {
    platform::ShelfPacker packer{gui_atlas_size, gui_atlas_packed_height};
    std::vector<AtlasRegion> pending;  // placed but not yet written, in placement order
    AtlasRows rows;
};

// The atlas's rows from gui_atlas_packed_height down are the item icons',
// packed as an area of their own that starts over when the icons do.
inline GuiAtlas gui_atlas_icon_area() {
    GuiAtlas area;
    area.packer = platform::ShelfPacker(gui_atlas_size, gui_atlas_size, gui_atlas_packed_height);
    return area;
}

struct ImageRef {
    std::uint32_t width = 0, height = 0;
    std::span<const std::uint8_t> pixels;  // RGBA8, width * height * 4 bytes
};

// Places the image in the room closed rows left (where the atlas reuses
// it), else on the current shelf or a new one; nothing of the packer
// changes when it does not fit ("{label} atlasa sığmıyor ({w} × {h}).").
tl::expected<AtlasRect, GuiError> atlas_insert(GuiAtlas& atlas, ImageRef image,
                                               std::string_view label);

struct GuiSprite {
    AtlasRect rect;
    SpriteScaling scaling;  // stretch when the sprite has no metadata
};

inline constexpr std::size_t gui_sprite_count = 32;

struct GuiSpriteName {
    std::string_view name;
    bool in_sprites_dir;  // "textures/gui/sprites", else "textures/gui"
    // The size the screens lay it out at, the jar's own image's.
    ImageSize layout;
};
// The fixed sprite table in load order; its first entry is the crosshair.
extern const std::array<GuiSpriteName, gui_sprite_count> gui_sprite_names;

// The size the screens lay the sprite "textures/gui/sprites/<name>.png" out
// at ("hud/hotbar": 182 x 22), the table's and the HUD's; none where they
// give it none.
std::optional<ImageSize> gui_sprite_layout(std::string_view name);
using GuiSpriteTable = std::array<GuiSprite, gui_sprite_count>;

// Loads "<dir>/<name>.png", packs it and reads its scaling. A texture
// pack's metadata that does not read, or whose sizes or borders cannot lay
// the sprite out, leaves it stretched with one warning on `warnings`; the
// client jar's own failing metadata is an error.
tl::expected<GuiSprite, GuiError> load_gui_sprite(const resources::ResourceReader& reader,
                                                  GuiAtlas& atlas, std::string_view dir,
                                                  std::string_view name,
                                                  std::FILE* warnings = stderr);

// The CPU side of the atlas build: the white patch at (0, 0), then what the
// caller puts in after it (the menu font its glyphs), then the 32 sprites in
// table order, stopping at the first failure. Each sprite keeps what the
// largest GUI scale of the window shows of it (its layout size times
// `max_gui_scale`, that of the largest display), a pack's larger image
// shrunk by the one rule (resources::kept_size()) against the jar's copy of
// it; where they do not all fit so, what a smaller scale shows. One warning
// names a sprite whose screens at that largest scale lose texels
// (screen_loses_texels()), by its cause. What screens at a larger scale
// lose is asked of `kept` (add_texel_losses()).
struct GuiAtlasBuild {
    GuiAtlas atlas;
    GuiSpriteTable sprites;
    std::vector<KeptSprite> kept;  // the sprites placed from their files
};
tl::expected<GuiAtlasBuild, GuiError> start_gui_sprites();
tl::expected<void, GuiError> add_gui_sprites(GuiAtlasBuild& build,
                                             const resources::ResourceReader& reader,
                                             std::FILE* warnings = stderr,
                                             std::uint32_t max_gui_scale = 1);
// Both, with nothing in between.
tl::expected<GuiAtlasBuild, GuiError> build_gui_sprites(const resources::ResourceReader& reader,
                                                        std::FILE* warnings = stderr,
                                                        std::uint32_t max_gui_scale = 1);

}  // namespace client::gui
