/*
 * Tests the inventory screen: finding the slot under a point, turning clicks and Escape into menu
 * actions, and drawing the window. Positions are relative to a 176 x 166 window centred in the
 * GUI, with halves rounded down. The click test goes through the whole menu state, where moving
 * the cursor sets the hovered slot that a later click reports. The drawing tests call the draw
 * function directly and look at the rectangles it emits, in order where that order matters.
 */
#include "client/menus/inventory.hpp"
#include "client/menus/menu_state.hpp"

#include "client/gui/tests/fixture_menu_font.hpp"
#include "client/gui/tests/fixture_resources.hpp"
#include "client/resources/tests/fixtures.hpp"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace client::menus {
namespace {

// Cells are 18 pixels a side with both edges tested: slot 5 covers x 7 to 24, and in the row at y
// 83, x 25 already belongs to the next cell, slot 10.
TEST(Inventory, CellsClicksAndTheWindow) {
    struct Case {
        std::int32_t x, y;
        std::optional<std::uint16_t> slot;
    };
    const std::vector<Case> cases{
        {7, 7, 5},      {24, 24, 5},  {7, 61, 8},   {7, 83, 9},
        {168, 100, 17}, {25, 83, 10}, {7, 141, 36}, {24, 158, 36},
        {76, 61, 45},   {93, 78, 45}, {6, 7, {}},   {100, 30, {}},  // the crafting grid has no cell
    };
    for (const Case& c : cases) EXPECT_EQ(inventory_slot_at(c.x, c.y), c.slot) << c.x << "," << c.y;

    gui::testing::FixtureMenuFont font{gui::MenuGlyph{0, 0, 0, 0, 5, 8, 0, 6}};
    MenuState s = new_menu_state(&font.font, {});
    // At GUI scale 1 a window pixel is a GUI pixel, so the cursor positions below need no
    // conversion.
    set_window_metrics(s, {854, 480, GuiMetrics{1, 854, 480}});
    s.mode = MenuMode::Inventory;
    const std::int32_t x0 = (854 - 176) / 2, y0 = (480 - 166) / 2;
    // Point (8, 142) of the window lies in slot 36, whose cell spans 7 to 24 across and 141 to 158
    // down.
    set_cursor(s, static_cast<float>(x0 + 8), static_cast<float>(y0 + 142));
    EXPECT_EQ(s.inventory_hovered, 36u);
    s.shift_held = true;
    EXPECT_EQ(menu_click(s, true), MenuAction(menu_action::InventoryClick{true, 36, 0, true}));
    set_cursor(s, 10, 10);  // outside the window
    // A click outside the window is still an action, with the first field false and the slot 0.
    // Shift is still held from the step before.
    EXPECT_EQ(menu_click(s, true), MenuAction(menu_action::InventoryClick{false, 0, 0, true}));
    set_cursor(s, static_cast<float>(x0 + 100), static_cast<float>(y0 + 30));  // on no cell
    EXPECT_EQ(menu_click(s, true), std::nullopt);
    EXPECT_EQ(menu_key_input(s, GuiKey::Escape, true, {}),
              MenuAction(menu_action::CloseContainer{}));
    // Escape changes the mode itself as well as returning the action.
    EXPECT_EQ(s.mode, MenuMode::Playing);
}

TEST(Inventory, DimmingEmptySlotsAndTheTooltip) {
    gui::testing::FixtureMenuFont font{gui::MenuGlyph{0, 0, 0, 0, 5, 8, 0, 6}};
    std::vector<gui::GuiRectInstance> quads;
    // One GUI pixel per unit, y pointing down.
    gui::MenuTextBatch batch{2, 2, &quads, 2, std::nullopt, {1, 1, 1, 1}};
    fonts::GuiAtlasSprite boots, tip;
    boots.atlas_width = boots.atlas_height = 16;
    tip.atlas_width = tip.atlas_height = 8;
    InventorySprites sprites;
    // Entry 3 belongs to slot 8, the last of the armour slots 5 to 8. Its cell starts at (7, 61)
    // and the picture one pixel further in, at (8, 62).
    sprites.empty_armour[3] = &boots;
    sprites.tooltip_background = &tip;
    std::vector<fonts::ItemSlotView> slots(46, empty_slot());
    InventoryView view;
    view.slots = slots;
    view.hovered = 99;  // past the slots: no highlight
    view.tooltip = std::string(20, 'x');
    view.cursor = SlotPoint{400, 100};
    draw_inventory_screen(batch, font.font, 427, 240, sprites, view);
    auto y_of = [](const gui::GuiRectInstance& q, int k) {
        return static_cast<int>(std::lround(1 - q.rect[k]));
    };
    ASSERT_GE(quads.size(), 17u);
    EXPECT_EQ(y_of(quads[16], 3), 240);  // the last band ends at the bottom
    EXPECT_EQ(quads[0].colour[3], 0xC0);
    // The dimming runs from 0xC0 to 0xD0, and 17 bands are just enough for one per alpha value.
    EXPECT_EQ(quads[16].colour[3], 0xD0);
    const std::int32_t x0 = (427 - 176) / 2, y0 = (240 - 166) / 2;
    // These two are looked for by their top left corner, so the test does not depend on where they
    // come in the draw order. The tooltip's corner should be at (256, 76).
    bool boots_drawn = false, tooltip_left = false;
    for (const gui::GuiRectInstance& q : quads) {
        const int x = static_cast<int>(std::lround(q.rect[0] + 1));
        if (x == x0 + 8 && y_of(q, 1) == y0 + 62) boots_drawn = true;
        // 120 pixels wide at x 400 passes 427: the tooltip flips left.
        if (x == 400 - 120 - 12 - 12 && y_of(q, 1) == 100 - 12 - 12) tooltip_left = true;
    }
    EXPECT_TRUE(boots_drawn);
    EXPECT_TRUE(tooltip_left);
}

// The atlas texel (x, y) from the regions waiting to be written.
std::array<std::uint8_t, 4> atlas_texel(const gui::GuiAtlas& atlas, std::uint32_t x,
                                        std::uint32_t y) {
    for (const gui::AtlasRegion& r : atlas.pending)
        if (x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height) {
            // Pixels are stored row by row, four bytes each: in a region 256 wide, the texel 2
            // across and 1 down starts at byte (256 + 2) * 4 = 1032.
            const std::uint8_t* p = &r.pixels[(std::size_t{y - r.y} * r.width + (x - r.x)) * 4];
            return {p[0], p[1], p[2], p[3]};
        }
    // A texel in no pending region reads as zeros, so it cannot match an expected colour with
    // alpha 255.
    return {};
}

// A pack's inventory background of 1024 or 2048 texels a side is kept at
// the size the window's largest GUI scale (2 here) draws it, and drawn over
// the same 176 x 166 GUI pixels and the same share of its texture as the
// jar's 256 x 256 one, in the pack's colour rather than the missing
// texture's, with nothing to say.
TEST(Inventory, APacksLargeBackgroundDrawsAtItsPlaceAndSize) {
    // This index picks the background both in the built sprite list and in the fixture's colours,
    // so the two must keep the same order.
    constexpr std::size_t background = 22;
    for (const std::uint32_t scale : {1u, 4u, 8u}) {
        SCOPED_TRACE(scale);
        gui::testing::FakeResources files = gui::testing::scaled_sprites(scale);
        const resources::testing::CapturedFile warnings;
        auto built = gui::build_gui_sprites(files, warnings.file, 2);
        ASSERT_TRUE(built) << built.error().display();
        EXPECT_EQ(warnings.text(), "");
        const gui::AtlasRect rect = built->sprites[background].rect;
        EXPECT_EQ(rect.width, rect.height);
        // Scale 1 stays at 256 texels, while 4 and 8 both come down to 512, twice the 256 pixels.
        EXPECT_EQ(rect.width, 256u * std::min(scale, 2u));

        const fonts::GuiAtlasSprite sprite = fonts::GuiAtlasSprite::of(built->sprites[background]);
        InventorySprites sprites;
        sprites.background = &sprite;
        gui::testing::FixtureMenuFont font{gui::MenuGlyph{0, 0, 0, 0, 5, 8, 0, 6}};
        std::vector<gui::GuiRectInstance> quads;
        gui::MenuTextBatch batch{2, 2, &quads, 2, std::nullopt, {1, 1, 1, 1}};
        draw_inventory_screen(batch, font.font, 427, 240, sprites, InventoryView{});
        ASSERT_GE(quads.size(), 18u);
        const gui::GuiRectInstance& q = quads[17];  // after the 17 bands of the dimming
        // The halving is done in whole numbers before the conversion, giving 125 and 37.
        const float x0 = (427 - 176) / 2, y0 = (240 - 166) / 2;
        EXPECT_EQ((std::array{q.rect[0], q.rect[1], q.rect[2], q.rect[3]}),
                  (std::array{x0 - 1, 1 - y0, x0 + 176 - 1, 1 - (y0 + 166)}));
        const auto w = static_cast<float>(rect.width);
        // Texture coordinates are in atlas texels. With a side of 512 the window takes 352 x 332
        // of them, with 256 it takes 176 x 166.
        EXPECT_EQ((std::array{q.uv[0], q.uv[1], q.uv[2], q.uv[3]}),
                  (std::array{static_cast<float>(rect.x), static_cast<float>(rect.y),
                              static_cast<float>(rect.x) + w * 176 / 256,
                              static_cast<float>(rect.y) + w * 166 / 256}));
        const auto c = gui::testing::sprite_colour(background);
        // The far edge is exclusive, so the last texel drawn is one before it in both directions.
        for (const auto& [u, v] :
             {std::pair{q.uv[0], q.uv[1]}, std::pair{q.uv[2] - 1, q.uv[3] - 1}})
            EXPECT_EQ(atlas_texel(built->atlas, static_cast<std::uint32_t>(u),
                                  static_cast<std::uint32_t>(v)),
                      (std::array<std::uint8_t, 4>{c[0], c[1], c[2], 255}));
    }
}

}  // namespace
}  // namespace client::menus
