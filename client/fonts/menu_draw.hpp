#pragma once
// The draw primitives of the client's own menus over the GUI atlas: a solid
// fill, and a sprite blitted by its scaling (stretched, tiled, or as a
// nine-slice whose borders keep their size). Everything goes through the
// clipped rectangle of the menu text batch.

#include "client/gui/atlas.hpp"
#include "client/gui/menu_text.hpp"

#include <cstdint>

namespace client::fonts {

struct GuiAtlasSprite {
    gui::ScalingKind kind = gui::ScalingKind::Stretch;
    bool stretch_inner = false;
    // Tile: the tile size; nine-slice: the logical size the borders refer to.
    std::int32_t width = 0, height = 0;
    std::int32_t border_left = 0, border_top = 0, border_right = 0, border_bottom = 0;
    std::uint32_t atlas_x = 0, atlas_y = 0, atlas_width = 0, atlas_height = 0;

    static GuiAtlasSprite of(const gui::GuiSprite& sprite);
    // A stretched sprite over an atlas rectangle (an item icon).
    static GuiAtlasSprite stretched(const gui::AtlasRect& rect);
};

// Colours are 0xAARRGGBB; corners in any order.
void fill_menu_rect(gui::MenuTextBatch& batch, std::int32_t xa, std::int32_t ya, std::int32_t xb,
                    std::int32_t yb, std::uint32_t colour);
void gui_blit_sprite(gui::MenuTextBatch& batch, const GuiAtlasSprite& sprite, std::int32_t x,
                     std::int32_t y, std::int32_t w, std::int32_t h, std::uint32_t colour);
// Repeats the whole sprite at the tile size, column by column; the last
// column and row take the same fraction of the sprite as of the tile.
void gui_blit_tiled(gui::MenuTextBatch& batch, const GuiAtlasSprite& sprite, std::int32_t x,
                    std::int32_t y, std::int32_t w, std::int32_t h, std::int32_t tile_w,
                    std::int32_t tile_h, std::uint32_t colour);

}  // namespace client::fonts
