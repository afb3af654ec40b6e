#pragma once
// The simple status display the menus draw themselves when the game GUI
// could not be set up: the hotbar with its selection and items, the
// offhand, ten hearts and ten food icons; and one slot's item with its
// damage bar and count, which other menu drawings use too.

#include "client/fonts/item_models.hpp"
#include "client/fonts/menu_draw.hpp"

#include <array>
#include <cstdint>
#include <span>

namespace client::fonts {

struct LegacyHudSprites {
    enum : std::size_t {
        Hotbar,
        Selection,
        Offhand,
        HeartContainer,
        HeartFull,
        HeartHalf,
        FoodEmpty,
        FoodFull,
        FoodHalf,
    };
    std::array<GuiAtlasSprite, 9> sprites{};

    // Picked by name from the GUI atlas's sprite table.
    static LegacyHudSprites from(const gui::GuiSpriteTable& table);
};

struct PlayerStatusView {
    std::uint64_t selected_slot = 0;
    float health = 20;
    std::uint32_t food = 20;
};

// Slots are indexed like the player inventory: 36 to 44 the hotbar, 45
// the offhand.
void draw_legacy_hotbar(gui::MenuTextBatch& batch, const gui::MenuFont& font,
                        std::int32_t gui_width, std::int32_t gui_height,
                        const LegacyHudSprites& sprites, std::span<const ItemSlotView> slots,
                        const PlayerStatusView& status);
void draw_slot_item(gui::MenuTextBatch& batch, const gui::MenuFont& font, const ItemSlotView& slot,
                    std::int32_t x, std::int32_t y);

}  // namespace client::fonts
