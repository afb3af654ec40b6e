#pragma once
// The player's inventory window: which slot lies under a point, a press
// turned into a slot click, and its drawing with the hovered slot, the
// carried stack and the hovered item's name.

#include "client/fonts/item_models.hpp"
#include "client/fonts/menu_draw.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace client::menus {

inline constexpr std::size_t inventory_slot_count = 46;
inline constexpr std::int32_t inventory_width = 176, inventory_height = 166;

struct SlotPoint {
    std::int32_t x = 0, y = 0;
};
// The slot's top-left corner inside the window.
std::optional<SlotPoint> inventory_slot_position(std::size_t slot);
// The slot whose cell holds the window-relative point; the crafting slots
// have no cell.
std::optional<std::uint16_t> inventory_slot_at(std::int32_t x, std::int32_t y);

struct InventorySprites {
    const fonts::GuiAtlasSprite* background = nullptr;  // 256 x 256, the top-left 176 x 166 used
    const fonts::GuiAtlasSprite* highlight_back = nullptr;
    const fonts::GuiAtlasSprite* highlight_front = nullptr;
    std::array<const fonts::GuiAtlasSprite*, 4> empty_armour{};  // helmet to boots
    const fonts::GuiAtlasSprite* empty_offhand = nullptr;
    const fonts::GuiAtlasSprite* tooltip_background = nullptr;
    const fonts::GuiAtlasSprite* tooltip_frame = nullptr;
};

struct InventoryView {
    std::optional<std::size_t> hovered;
    std::span<const fonts::ItemSlotView> slots;
    const fonts::ItemSlotView* carried = nullptr;
    std::optional<std::string> tooltip;
    std::optional<SlotPoint> cursor;  // GUI pixels
};

void draw_inventory_screen(gui::MenuTextBatch& batch, const gui::MenuFont& font,
                           std::int32_t gui_width, std::int32_t gui_height,
                           const InventorySprites& sprites, const InventoryView& view);

}  // namespace client::menus
