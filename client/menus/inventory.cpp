/*
 * Lays out the 46 inventory slots, finds the one under a point and draws the window. The hit test
 * and the drawing both take their coordinates from inventory_slot_position, so a moved slot stays
 * consistent between them. Drawing goes from back to front: shade, background, title, rear
 * highlight, items, front highlight, then the carried stack or the tooltip.
 */
#include "client/menus/inventory.hpp"

#include "client/fonts/legacy_hud.hpp"
#include "client/menus/texts.hpp"

#include <cmath>

namespace client::menus {

namespace {

bool filled(const fonts::ItemSlotView& slot) {
    return slot.item_id.has_value();
}

void blit(gui::MenuTextBatch& batch, const fonts::GuiAtlasSprite* sprite, std::int32_t x,
          std::int32_t y, std::int32_t w, std::int32_t h) {
    if (sprite != nullptr) fonts::gui_blit_sprite(batch, *sprite, x, y, w, h, 0xFFFFFFFFu);
}

}  // namespace

// Slots 1 to 4 form a 2 x 2 block, 5 to 8 a column, 9 to 35 three rows of nine and 36 to 44 a
// single row. Slot 20, for example, is 11 past slot 9, so column 2 and row 1, at (44, 102). An
// index above 45 gives nullopt.
std::optional<SlotPoint> inventory_slot_position(std::size_t k) {
    const auto i = static_cast<std::int32_t>(k);
    if (k == 0) return SlotPoint{154, 28};
    if (k <= 4) return SlotPoint{k % 2 == 1 ? 98 : 116, 18 + 18 * ((i - 1) / 2)};
    if (k <= 8) return SlotPoint{8, 8 + 18 * (i - 5)};
    if (k <= 35) return SlotPoint{8 + 18 * ((i - 9) % 9), 84 + 18 * ((i - 9) / 9)};
    if (k <= 44) return SlotPoint{8 + 18 * (i - 36), 142};
    if (k == 45) return SlotPoint{77, 62};
    return std::nullopt;
}

// The search starts at 5, which is what leaves slots 0 to 4 without a cell. A cell spans 18
// pixels, the same as the slot spacing, so neighbours touch without overlapping: slot 36 covers x
// 7 to 24 and slot 37 begins at 25.
std::optional<std::uint16_t> inventory_slot_at(std::int32_t x, std::int32_t y) {
    auto in = [](std::int32_t v, std::int32_t lo) { return v >= lo && v <= lo + 17; };
    for (std::uint16_t k = 5; k < inventory_slot_count; ++k) {
        SlotPoint p = *inventory_slot_position(k);
        // Cells reach one pixel up and left of the item's corner.
        if (in(x, p.x - 1) && in(y, p.y - 1)) return k;
    }
    return std::nullopt;
}

void draw_inventory_screen(gui::MenuTextBatch& batch, const gui::MenuFont& font, std::int32_t w,
                           std::int32_t h, const InventorySprites& sprites,
                           const InventoryView& view) {
    // The shade is 17 bands whose alpha rises from 0xC0 at the top to 0xD0 at the bottom. Both
    // edges use the same formula, so rounding leaves no gap: at h = 240 the first two bands are 0
    // to 14 and 14 to 28.
    for (std::int32_t i = 0; i < 17; ++i)
        fonts::fill_menu_rect(batch, 0, i * h / 17, w, (i + 1) * h / 17,
                              (static_cast<std::uint32_t>(0xC0 + i) << 24) | 0x101010u);
    const std::int32_t x0 = (w - inventory_width) / 2, y0 = (h - inventory_height) / 2;
    if (sprites.background != nullptr) {
        const fonts::GuiAtlasSprite& b = *sprites.background;
        const auto u = static_cast<float>(b.atlas_x), v = static_cast<float>(b.atlas_y);
        gui::gui_push_quad_clipped(batch, static_cast<float>(x0), static_cast<float>(y0),
                                   static_cast<float>(x0 + inventory_width),
                                   static_cast<float>(y0 + inventory_height),
                                   {u, v, u + static_cast<float>(b.atlas_width) * 176 / 256,
                                    v + static_cast<float>(b.atlas_height) * 166 / 256},
                                   0xFFFFFFFFu);
    }
    gui::draw_menu_text(batch, font, texts::crafting, x0 + 97, y0 + 6, 0xFF404040u, false);
    std::optional<SlotPoint> highlight;
    if (view.hovered) highlight = inventory_slot_position(*view.hovered);
    // The 24 pixel highlight extends 4 pixels beyond the 16 pixel item on every side. Its back
    // goes down before the items and its front after them.
    if (highlight)
        blit(batch, sprites.highlight_back, x0 + highlight->x - 4, y0 + highlight->y - 4, 24, 24);
    // A slot past the end of the span counts as empty, so a short span still draws placeholders.
    auto slot_at = [&](std::size_t k) -> const fonts::ItemSlotView* {
        return k < view.slots.size() && filled(view.slots[k]) ? &view.slots[k] : nullptr;
    };
    for (std::size_t k = 5; k <= 45; ++k) {
        const SlotPoint p = *inventory_slot_position(k);
        if (const fonts::ItemSlotView* slot = slot_at(k))
            fonts::draw_slot_item(batch, font, *slot, x0 + p.x, y0 + p.y);
        else if (k <= 8)
            blit(batch, sprites.empty_armour[k - 5], x0 + p.x, y0 + p.y, 16, 16);
        else if (k == 45)
            blit(batch, sprites.empty_offhand, x0 + p.x, y0 + p.y, 16, 16);
    }
    if (highlight)
        blit(batch, sprites.highlight_front, x0 + highlight->x - 4, y0 + highlight->y - 4, 24, 24);
    if (!view.cursor) return;
    const std::int32_t cx = view.cursor->x, cy = view.cursor->y;
    // A carried stack is centred on the pointer and suppresses the tooltip.
    if (view.carried != nullptr) {
        fonts::draw_slot_item(batch, font, *view.carried, cx - 8, cy - 8);
        return;
    }
    if (!view.tooltip) return;
    const std::int32_t tw = gui::menu_str_width(font, *view.tooltip);
    std::int32_t x = cx + 12;
    // A name that would pass the right edge flips to the pointer's left: with w = 320, cx = 300
    // and tw = 60, x becomes 228. Names too wide for that side start at 4.
    if (cx + tw + 12 > w) {
        x = cx - tw - 12;
        if (x < 5) x = 4;
    }
    const std::int32_t y = cy - 1 > h ? h - 11 : cy - 12;
    blit(batch, sprites.tooltip_background, x - 12, y - 12, tw + 24, 32);
    blit(batch, sprites.tooltip_frame, x - 12, y - 12, tw + 24, 32);
    gui::draw_menu_text(batch, font, *view.tooltip, x, y, 0xFFFFFFFFu, true);
}

}  // namespace client::menus
