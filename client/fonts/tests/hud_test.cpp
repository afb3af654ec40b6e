// The legacy status display: hotbar, selection, offhand, items with their
// damage bars and counts, hearts and food.

#include "client/fonts/legacy_hud.hpp"
#include "client/fonts/menu_font.hpp"
#include "client/fonts/tests/fixture_batch.hpp"

#include <gtest/gtest.h>

namespace client::fonts {
namespace {

using testing::RecordedBatch;

// Sprite i lies at atlas x = 100 i, so a quad's u0 tells which it is.
LegacyHudSprites sprites() {
    LegacyHudSprites out;
    for (std::size_t i = 0; i < out.sprites.size(); ++i)
        out.sprites[i] = GuiAtlasSprite::stretched({static_cast<std::uint32_t>(100 * i), 0, 9, 9});
    return out;
}

// Digits advance 6 and draw 5 wide; everything else is the box.
gui::MenuFont digits() {
    gui::MenuFont font;
    font.fallback = {0, 0, 5, 8, 5, 8, 0, 6};
    // All ten digits share one atlas rectangle, so the tests can check where a count is drawn and
    // how wide it is, but not which digits it shows.
    for (char32_t c = U'0'; c <= U'9'; ++c) add_menu_glyph(font, c, {500, 0, 505, 8, 5, 8, 0, 6});
    return font;
}

// Finds a sprite's quads in drawing order. The width is tested as well as u0 because glyphs can
// start where a sprite does: the digits begin at 500, like sprite 5, but are 5 wide rather than 9.
std::vector<RecordedBatch::Quad> of_sprite(const RecordedBatch& r, std::size_t sprite) {
    std::vector<RecordedBatch::Quad> out;
    for (std::size_t i = 0; i < r.out.size(); ++i)
        if (r.at(i).u0 == static_cast<float>(100 * sprite) && r.at(i).u1 == r.at(i).u0 + 9)
            out.push_back(r.at(i));
    return out;
}

TEST(LegacyHud, HotbarSelectionAndOffhand) {
    struct Case {
        std::size_t slot_count;
        bool offhand_item;
        std::uint64_t selected;
        float selection_x;
        // Counts every icon drawn, the offhand's included.
        std::size_t items;
        bool offhand_frame;
    };
    // Slots 36 to 44 are the hotbar and 45 the offhand, so 46 slots give 9 + 1 icons, 40 give four
    // and 36 none. A selection of 12 stops at the last place, 8 * 20 = 160 to the right, and does
    // not wrap round to 3.
    const std::vector<Case> cases = {
        {46, true, 12, 160 - 92 + 160, 10, true},
        {46, false, 0, 160 - 92, 9, false},
        {40, true, 3, 160 - 92 + 60, 4, false},
        {36, true, 0, 68, 0, false},
    };
    for (const Case& c : cases) {
        std::vector<ItemSlotView> slots(c.slot_count);
        for (std::size_t i = 36; i < c.slot_count; ++i) {
            slots[i].item_id = "minecraft:stick";
            slots[i].icon = {2, {1000, 1280, 16, 16}};
        }
        // Only the id is cleared and the icon stays set, so a missing id alone must hide both the
        // offhand's frame and its item.
        if (c.slot_count > 45 && !c.offhand_item) slots[45].item_id.reset();
        RecordedBatch r;
        draw_legacy_hotbar(r.batch, digits(), 320, 240, sprites(), slots, {c.selected, 20, 20});
        const auto hotbar = of_sprite(r, LegacyHudSprites::Hotbar);
        ASSERT_EQ(hotbar.size(), 1u);
        EXPECT_EQ(hotbar[0].x0, 69);
        EXPECT_EQ(hotbar[0].y0, 218);
        EXPECT_EQ(of_sprite(r, LegacyHudSprites::Selection).at(0).x0, c.selection_x);
        const auto offhand = of_sprite(r, LegacyHudSprites::Offhand);
        ASSERT_EQ(offhand.size(), c.offhand_frame ? 1u : 0u);
        if (c.offhand_frame) {
            EXPECT_EQ(offhand[0].x0, 160 - 120);
            EXPECT_EQ(offhand[0].y0, 217);
        }
        // The hotbar's items twenty apart from 160 - 88, then the offhand's.
        std::vector<std::pair<float, float>> icons;
        for (std::size_t i = 0; i < r.out.size(); ++i)
            if (r.at(i).u0 == 1000) icons.emplace_back(r.at(i).x0, r.at(i).y0);
        // Stops here on a wrong count, since the index decides the expected place: 0 to 8 are the
        // hotbar, 9 the offhand.
        ASSERT_EQ(icons.size(), c.items);
        for (std::size_t k = 0; k < icons.size(); ++k)
            EXPECT_EQ(icons[k],
                      (std::pair<float, float>(
                          k < 9 ? 160 - 88 + 20 * static_cast<float>(k) : 160 - 117, 221)))
                << k;
    }
}

TEST(LegacyHud, HeartsAndFood) {
    struct Case {
        float health;
        std::uint32_t food;
        std::size_t full_hearts, half_hearts, full_food, half_food;
    };
    // Two points make one icon. Health 7.5 counts as 8, four full hearts, while 7.0 gives three
    // and a half. Health of 25 stops at ten hearts, and NaN or a negative value fills none.
    const std::vector<Case> cases = {
        {7.5f, 19, 4, 0, 9, 1}, {7.0f, 20, 3, 1, 10, 0},
        {25, 0, 10, 0, 0, 0},   {std::numeric_limits<float>::quiet_NaN(), 1, 0, 0, 0, 1},
        {-3, 2, 0, 0, 1, 0},
    };
    for (const Case& c : cases) {
        RecordedBatch r;
        draw_legacy_hotbar(r.batch, digits(), 320, 240, sprites(), {}, {0, c.health, c.food});
        // The containers do not depend on health, so all ten appear even for NaN.
        EXPECT_EQ(of_sprite(r, LegacyHudSprites::HeartContainer).size(), 10u);
        EXPECT_EQ(of_sprite(r, LegacyHudSprites::HeartFull).size(), c.full_hearts) << c.health;
        EXPECT_EQ(of_sprite(r, LegacyHudSprites::HeartHalf).size(), c.half_hearts) << c.health;
        EXPECT_EQ(of_sprite(r, LegacyHudSprites::FoodFull).size(), c.full_food) << c.food;
        EXPECT_EQ(of_sprite(r, LegacyHudSprites::FoodHalf).size(), c.half_food) << c.food;
    }
    // Food fills from the right end, hearts from the left.
    RecordedBatch r;
    // One point of each leaves a single half icon per row, so at(0) is the outermost one. The rows
    // end flush with the hotbar: 69 = 160 - 91, and 242 + 9 = 160 + 91.
    draw_legacy_hotbar(r.batch, digits(), 320, 240, sprites(), {}, {0, 1, 1});
    EXPECT_EQ(of_sprite(r, LegacyHudSprites::HeartHalf).at(0).x0, 69);
    EXPECT_EQ(of_sprite(r, LegacyHudSprites::FoodHalf).at(0).x0, 242);
    EXPECT_EQ(of_sprite(r, LegacyHudSprites::FoodHalf).at(0).y0, 201);
}

TEST(LegacyHud, SlotItemsWithDamageAndCount) {
    struct Case {
        std::uint32_t state;
        std::optional<std::pair<std::int32_t, std::uint32_t>> damage;
        std::uint32_t count;
        // No value means no bar at all; 0 means the black background is drawn without a coloured
        // part.
        std::optional<float> bar_width;  // the coloured bar
        std::uint32_t bar_argb;
        std::optional<float> text_x;
    };
    // The bar is 13 wide at full durability and shrinks with damage: 50 of 100 leaves 6.5, drawn
    // as 7, in yellow. Damage of 0 or a maximum of 0 draws no bar. A count of 1 has no text, but 0
    // does. Bar and count appear even in state 0, which has no icon.
    const std::vector<Case> cases = {
        {2, std::pair{1, 100u}, 64, 13, 0xFF05FF00, 105},
        {1, std::pair{0, 100u}, 1, std::nullopt, 0, std::nullopt},
        {0, std::pair{100, 100u}, 0, 0, 0, 111},
        {2, std::pair{50, 100u}, 1, 7, 0xFFFFFF00, std::nullopt},
        {2, std::pair{-1, 100u}, 1, 0, 0, std::nullopt},  // far beyond the maximum as unsigned
        {2, std::pair{5, 0u}, 1, std::nullopt, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        ItemSlotView slot;
        slot.item_id = "minecraft:bow";
        slot.icon = {c.state, {40, 1280, 48, 48}};
        slot.damage = c.damage;
        slot.count = c.count;
        RecordedBatch r;
        // Gives solid fills a u0 of 1, so the loop below can tell them from the icon at 40 and the
        // digits at 500.
        r.batch.solid_uv = {1, 1, 1, 1};
        draw_slot_item(r.batch, digits(), slot, 100, 50);
        std::vector<RecordedBatch::Quad> icon, fills, text;
        for (std::size_t i = 0; i < r.out.size(); ++i) {
            const auto q = r.at(i);
            (q.u0 == 40 ? icon : q.u0 == 1 ? fills : text).push_back(q);
        }
        EXPECT_EQ(icon.size(), c.state == 2 ? 1u : 0u);
        if (c.state == 2) {
            // The 48 pixel atlas icon still covers 16 units on screen, from 100 to 116.
            EXPECT_EQ(icon[0].x1, 116);
        }
        // State 1 draws two fills in place of the icon, and they come before any bar.
        const std::size_t placeholder = c.state == 1 ? 2 : 0;
        ASSERT_EQ(fills.size(), placeholder + (c.bar_width ? (*c.bar_width > 0 ? 2 : 1) : 0));
        if (c.state == 1) {
            EXPECT_EQ(fills[0].argb, 0xFF373737u);
        }
        if (c.bar_width) {
            EXPECT_EQ(fills[placeholder].argb, 0xFF000000u);
            EXPECT_EQ(fills[placeholder].y0, 63);
            if (*c.bar_width > 0) {
                EXPECT_EQ(fills.back().x1 - fills.back().x0, *c.bar_width);
                EXPECT_EQ(fills.back().argb, c.bar_argb);
            }
        }
        ASSERT_EQ(text.empty(), !c.text_x.has_value());
        if (c.text_x) {
            // Counts are right-aligned to 117 with 6 per digit: 64 starts at 117 - 12 = 105, and 0
            // at 111.
            EXPECT_EQ(text[1].x0, *c.text_x);  // after its shadow
            EXPECT_EQ(text[1].y0, 59);
        }
    }
}

}  // namespace
}  // namespace client::fonts
