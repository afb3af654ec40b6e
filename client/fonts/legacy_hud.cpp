/*
 * Draws a plain hotbar, hearts and food by appending sprites, rectangles and text to one
 * MenuTextBatch. LegacyHudSprites::from picks the sprites from the atlas table beforehand;
 * draw_legacy_hotbar then places them by the HotbarLayout and calls draw_slot_item for the filled
 * slots. Later additions are meant to lie on top, so frames come before items and empty icons
 * before their fill. Short slot lists and out-of-range status values are tolerated.
 */
#include "client/fonts/legacy_hud.hpp"

#include "client/gui/hud_math.hpp"
#include "client/gui/sprite_sizes.hpp"
#include "platform/base/numeric.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace client::fonts {

namespace {

constexpr std::uint32_t white = 0xFFFFFFFF;

// Maps remaining 1 to hue 1/3 and 0 to hue 0, so the bar goes from green through yellow to red.
// Channels are truncated after clamping, not rounded: 0.5 gives 127.
std::uint32_t bar_colour(float remaining) {
    const float hue = remaining / 3.0f;
    const auto [r, g, b] = gui::hue_rgb(hue);
    auto byte = [](float c) {
        return static_cast<std::uint32_t>(std::clamp(c, 0.0f, 1.0f) * 255.0f);
    };
    return 0xFF000000u | (byte(r) << 16) | (byte(g) << 8) | byte(b);
}

std::int32_t side(std::uint32_t length) {
    return static_cast<std::int32_t>(length);
}

bool holds_item(std::span<const ItemSlotView> slots, std::size_t i) {
    return i < slots.size() && slots[i].item_id.has_value();
}

}  // namespace

LegacyHudSprites LegacyHudSprites::from(const gui::GuiSpriteTable& table) {
    // The order must follow the enum, because the index here is also the index into sprites. A
    // name not found in the table leaves that sprite at its default, with no size in the atlas.
    static constexpr std::array<std::string_view, 9> names = {
        "hud/hotbar",          "hud/hotbar_selection", "hud/hotbar_offhand_left",
        "hud/heart/container", "hud/heart/full",       "hud/heart/half",
        "hud/food_empty",      "hud/food_full",        "hud/food_half"};
    LegacyHudSprites out;
    for (std::size_t i = 0; i < names.size(); ++i)
        for (std::size_t k = 0; k < gui::gui_sprite_count; ++k)
            if (gui::gui_sprite_names[k].name == names[i])
                out.sprites[i] = GuiAtlasSprite::of(table[k]);
    return out;
}

void draw_slot_item(gui::MenuTextBatch& batch, const gui::MenuFont& font, const ItemSlotView& slot,
                    std::int32_t x, std::int32_t y) {
    if (slot.icon.state == 1) {
        fill_menu_rect(batch, x + 2, y + 2, x + 14, y + 14, 0xFF373737);
        fill_menu_rect(batch, x + 3, y + 3, x + 13, y + 13, 0xFF8B8B8B);
    } else if (slot.icon.state == 2) {
        gui_blit_sprite(batch, GuiAtlasSprite::stretched(slot.icon.rect), x, y, 16, 16, white);
    }
    if (slot.damage) {
        const auto damage = static_cast<std::uint32_t>(slot.damage->first);
        const std::uint32_t max = slot.damage->second;
        if (damage != 0 && max != 0) {
            const std::uint32_t d = std::min(damage, max);
            const float df = static_cast<float>(d), mf = static_cast<float>(max);
            // Damage 125 of 250 leaves 13 - 6.5 = 6.5, rounded to 7 coloured pixels on the black
            // strip of 13, with remaining 0.5 for the colour.
            const auto width = static_cast<std::int32_t>(
                std::clamp(std::round(13.0f - df * 13.0f / mf), 0.0f, 13.0f));
            const float remaining = std::max(0.0f, (mf - df) / mf);
            fill_menu_rect(batch, x + 2, y + 13, x + 15, y + 15, 0xFF000000);
            fill_menu_rect(batch, x + 2, y + 13, x + 2 + width, y + 14, bar_colour(remaining));
        }
    }
    // Count 0 is written too; 1 alone goes without a number. Text 12 wide starts at x + 5, so that
    // its right edge is at x + 17.
    if (slot.count != 1) {
        const std::string digits = fmt::format("{}", slot.count);
        const std::int32_t w = gui::menu_str_width(font, digits);
        gui::draw_menu_text(batch, font, digits, x + 17 - w, y + 9, white, true);
    }
}

void draw_legacy_hotbar(gui::MenuTextBatch& batch, const gui::MenuFont& font,
                        std::int32_t gui_width, std::int32_t gui_height,
                        const LegacyHudSprites& hud, std::span<const ItemSlotView> slots,
                        const PlayerStatusView& status) {
    using gui::hud_size::hotbar, gui::hud_size::hotbar_selection, gui::hud_size::hotbar_offhand,
        gui::hud_size::icon;
    const auto blit = [&](const GuiAtlasSprite& sprite, std::int32_t x, std::int32_t y,
                          gui::ImageSize size) {
        gui_blit_sprite(batch, sprite, x, y, side(size.width), side(size.height), white);
    };
    const gui::HotbarLayout l = gui::hotbar_layout(gui_width, gui_height);
    const auto& s = hud.sprites;
    using S = LegacyHudSprites;
    blit(s[S::Hotbar], l.left, l.top, hotbar);
    // The limit is applied in 64 bits before narrowing, so a huge slot number selects the last
    // slot instead of wrapping.
    const auto selected =
        static_cast<std::int32_t>(std::min<std::uint64_t>(status.selected_slot, 8));
    blit(s[S::Selection], l.selection_left(selected), l.frame_top, hotbar_selection);
    const bool offhand = slots.size() >= 46 && holds_item(slots, 45);
    if (offhand) blit(s[S::Offhand], l.offhand_left, l.frame_top, hotbar_offhand);
    if (slots.size() >= 37) {
        for (std::size_t k = 0; k < 9 && 36 + k < slots.size(); ++k)
            if (holds_item(slots, 36 + k))
                draw_slot_item(batch, font, slots[36 + k],
                               l.item_left(static_cast<std::int32_t>(k)), l.item_top);
        if (offhand) draw_slot_item(batch, font, slots[45], l.offhand_item_left(), l.item_top);
    }
    // NaN is handled first: clamp would let it through, and converting it to an integer is
    // undefined. Rounding up shows health 0.2 as half a heart.
    const float health = std::isnan(status.health) ? 0.0f : std::clamp(status.health, 0.0f, 20.0f);
    const auto h = static_cast<std::int32_t>(std::ceil(health));
    const auto food = static_cast<std::int64_t>(status.food);
    for (std::int32_t i = 0; i < 10; ++i) {
        const std::int32_t hx = l.heart_left(i), y = l.icons_top;
        blit(s[S::HeartContainer], hx, y, icon);
        // An icon stands for two points. With h = 7, icons 0 to 2 are full (7 > 5), icon 3 is half
        // (7 == 7) and the rest stay empty.
        if (h > 2 * i + 1)
            blit(s[S::HeartFull], hx, y, icon);
        else if (h == 2 * i + 1)
            blit(s[S::HeartHalf], hx, y, icon);
        const std::int32_t fx = l.food_left(i);
        blit(s[S::FoodEmpty], fx, y, icon);
        if (food > 2 * i + 1)
            blit(s[S::FoodFull], fx, y, icon);
        else if (food == 2 * i + 1)
            blit(s[S::FoodHalf], fx, y, icon);
    }
}

}  // namespace client::fonts
