// The HUD drawn: the status bars', boss bars' and texts' geometry.

#include "client/gui/hud_draw.hpp"
#include "client/gui/tests/hud_fixture.hpp"

#include <gtest/gtest.h>

#include <set>
#include <tuple>

namespace client::gui {
namespace {

using testing::HudFixture;
using testing::SpriteNames;

using Placed = std::tuple<std::string, std::int32_t, std::int32_t>;

// Draws into a bare list and reads back what was placed. SpriteNames notes each id asked for and
// gives its index as the sprite's u coordinate, so a drawn item can be traced back to its name. A
// test that draws more than once resets store in place, because list keeps referring to it.
struct HudDrawFixture : HudFixture {
    std::uint32_t random = 0;
    SpriteNames sprites;
    DrawListState store;
    // Declared last, as it is built from the members above it.
    GuiDrawList list{store, {&fonts, &random}, &sprites, 427, 240};

    // Every sprite drawn, by id and top-left corner.
    std::multiset<Placed> placed() const {
        std::multiset<Placed> out;
        // The index in u is only right for the ids list that was filled while this store was
        // drawn, so clearing one without the other would pair items with wrong names.
        for (const DrawLayer& layer : store.layers)
            for (const DrawItem& item : layer.items)
                if (item.pipeline == GuiPipeline::Textured)
                    out.insert({sprites.ids[static_cast<std::size_t>(item.vertices[0].u)],
                                item.bounds->x, item.bounds->y});
        return out;
    }
    // Counts how often an id was asked for, repeats included, without looking at positions.
    std::size_t count(std::string_view id) const {
        std::size_t n = 0;
        for (const auto& s : sprites.ids) n += s == id;
        return n;
    }
};

// Full health, 19 food and a slot number beyond the bar, on a 427 × 240 screen whose middle column
// is 427 / 2 = 213.
TEST_F(HudDrawFixture, HeartsFoodAndTheHotbar) {
    StatusSnapshot s;
    s.health = s.display_health = 20;
    s.food = 19;
    s.selected_slot = 12;  // beyond the hotbar: the ninth slot
    s.show_hotbar = true;
    draw_status_bars(list, text, s, 427, 240);
    const auto p = placed();
    const std::int32_t cx = 213;
    EXPECT_EQ(p.count({"hud/hotbar", cx - 91, 218}), 1u);
    // Slot 12 is held to index 8, and 8 × 20 = 160 units from the first slot's marker.
    EXPECT_EQ(p.count({"hud/hotbar_selection", cx - 92 + 160, 217}), 1u);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(p.count({"hud/heart/container", cx - 91 + 8 * i, 201}), 1u);
        EXPECT_EQ(p.count({"hud/heart/full", cx - 91 + 8 * i, 201}), 1u);
    }
    // Drawn from the tenth heart to the first.
    EXPECT_EQ(sprites.ids[2], "hud/heart/container");
    // 19 food is nine full icons and one half. The row fills from the right, so the half is the
    // leftmost of the ten, at cx + 10.
    EXPECT_EQ(p.count({"hud/food_half", cx + 10, 201}), 1u);
    EXPECT_EQ(count("hud/food_full"), 9u);
    EXPECT_EQ(p.count({"hud/experience_bar_background", 122, 211}), 1u);
    // No item lies in the offhand, so its frame is not drawn; the next test covers the other case.
    EXPECT_EQ(count("hud/hotbar_offhand_left"), 0u);
}

TEST_F(HudDrawFixture, TheOffhandAndTheItemsInTheirFrames) {
    StatusSnapshot s;
    s.kind = StatusKind::Hidden;
    s.show_hotbar = true;
    // The first and the ninth hotbar slot, and index 9 for the offhand.
    for (const std::size_t k : {0u, 8u, 9u}) s.items[k] = SlotDecoration{UvRect{}, {}, 1};
    draw_status_bars(list, text, s, 427, 240);
    const std::int32_t cx = 213;
    EXPECT_EQ(placed().count({"hud/hotbar_offhand_left", cx - 120, 217}), 1u);
    std::multiset<std::pair<std::int32_t, std::int32_t>> icons;
    for (const DrawLayer& layer : store.layers)
        for (const IconRecord& icon : layer.icons) icons.insert({icon.bounds->x, icon.bounds->y});
    // Icons sit 3 units inside the bar, which starts at cx - 91, 218, hence cx - 88, 221. The
    // ninth is 160 further right, and the offhand icon is 3 units inside its own frame at cx -
    // 120.
    EXPECT_EQ(icons, (std::multiset<std::pair<std::int32_t, std::int32_t>>{
                         {cx - 88, 221}, {cx - 88 + 160, 221}, {cx - 117, 221}}));
}

// The held item's name stands centred over the hearts and food, and lower
// where the HUD draws none.
TEST_F(HudDrawFixture, TheHeldItemsNameOverTheStatusBars) {
    for (const auto& [kind, top] :
         {std::pair{StatusKind::Normal, 240 - 59}, std::pair{StatusKind::Hidden, 240 - 45}}) {
        SCOPED_TRACE(static_cast<int>(kind));
        // Assigned in place: list goes on drawing into the same object, now empty.
        store = DrawListState();
        StatusSnapshot s;
        s.kind = kind;
        s.held_name = "Kazma";
        s.name_alpha = 255;
        draw_status_bars(list, text, s, 427, 240);
        std::vector<std::pair<float, float>> origins;
        for (const DrawLayer& layer : store.layers)
            for (const TextRecord& record : layer.texts)
                origins.emplace_back(record.layout.glyphs.at(0).x, record.layout.glyphs.at(0).y);
        // Measured with the same fonts and text state as the drawing, so the expected centre
        // follows the fixture's glyph widths instead of a fixed number.
        const std::int32_t width =
            styled_width(text.font_context(), text_runs(text, literal_text("Kazma")));
        ASSERT_EQ(origins.size(), 1u);
        EXPECT_EQ(origins[0],
                  (std::pair{static_cast<float>((427 - width) / 2), static_cast<float>(top)}));
    }
}

// Two health points make a heart. 21 needs an eleventh container holding a half, 7 gives three
// full and one half, and 0 still shows ten empty containers.
TEST_F(HudDrawFixture, HeartRowsHalvesAndShaking) {
    struct Case {
        std::int32_t health;
        std::size_t containers, full, half;
    };
    for (const Case& c : std::vector<Case>{{21, 11, 10, 1}, {7, 10, 3, 1}, {0, 10, 0, 0}}) {
        SCOPED_TRACE(c.health);
        store = DrawListState();
        sprites.ids.clear();
        StatusSnapshot s;
        s.health = s.display_health = c.health;
        draw_status_bars(list, text, s, 427, 240);
        EXPECT_EQ(count("hud/heart/container"), c.containers);
        EXPECT_EQ(count("hud/heart/full"), c.full);
        EXPECT_EQ(count("hud/heart/half"), c.half);
        if (c.health == 21) {
            // The eleventh heart opens a second row, 10 units above the first at 201, and starts
            // again at the left edge.
            EXPECT_EQ(placed().count({"hud/heart/half", 213 - 91, 191}), 1u);
        }
    }
    // Shaking moves some hearts down by one pixel, the same way each time
    // for one seed.
    auto rows_of = [&](std::uint64_t seed) {
        // The list and the ids are cleared together, since placed() uses one to index the other.
        store = DrawListState();
        sprites.ids.clear();
        StatusSnapshot s;
        s.health = s.display_health = 4;
        s.kind = StatusKind::Shaking;
        s.heart_seed = seed;
        draw_status_bars(list, text, s, 427, 240);
        std::set<std::int32_t> ys;
        for (const auto& [id, x, y] : placed())
            if (id == "hud/heart/container") ys.insert(y);
        return ys;
    };
    const auto shaken = rows_of(7);
    // The offsets depend on the seed alone, so drawing the same status again does not make the
    // hearts jump.
    EXPECT_EQ(shaken, rows_of(7));
    for (std::int32_t y : shaken) EXPECT_TRUE(y == 201 || y == 202);
}

// Checks that rows above the screen are skipped without changing the shake of those that remain.
// At height 240 rows run from y 201 up to -9 in steps of 3, which is 71 rows of ten: 710 hearts of
// at most two sprites each, the bound used for the largest health.
TEST_F(HudDrawFixture, HugeHealthDrawsOnlyTheRowsOnScreen) {
    auto hearts = [&](std::int32_t health, std::int32_t gui_height) {
        store = DrawListState();
        sprites.ids.clear();
        StatusSnapshot s;
        s.health = s.display_health = health;
        s.kind = StatusKind::Shaking;
        s.heart_seed = 5;
        draw_status_bars(list, text, s, 427, gui_height);
        std::multiset<Placed> out;
        for (const Placed& p : placed())
            if (std::get<0>(p).starts_with("hud/heart/")) out.insert(p);
        return out;
    };
    // 200 hearts in rows 3 pixels apart: on a screen 60 high the rows above
    // its top are left out, and the rest shake as on a tall screen.
    std::multiset<Placed> expected;
    // The hearts hang from the bottom edge, so on a screen 180 units shorter each moves up by 180.
    // Unshaken rows then lie at 21, 18 and so on up to -9; the next, at -12, stays below the limit
    // even when shaken down by one.
    for (const auto& [id, x, y] : hearts(400, 240))
        if (y - 180 >= -9) expected.insert({id, x, y - 180});
    const auto shown = hearts(400, 60);
    EXPECT_EQ(shown, expected);
    // All 200 hearts would take 400 sprites, a container and a filling each, so fewer proves that
    // rows were left out.
    EXPECT_LT(shown.size(), 2 * 200u);
    // A server's largest health draws a screenful, not a billion hearts.
    EXPECT_LE(hearts(std::numeric_limits<std::int32_t>::max(), 240).size(), 2 * 710u);
}

// Gives six bars to a screen with room for four. Bars are 19 units apart from y 12, and a third of
// 240 is 80, so the fourth at 69 is drawn and the fifth at 88 is not.
TEST_F(HudDrawFixture, BossBarsStopAtAThirdOfTheScreen) {
    for (std::uint8_t i = 0; i < 6; ++i)
        state.boss_bars.push_back({Uuid::from_halves(i, i), literal_text("Boss"),
                                   std::uint8_t(i == 1 ? 9 : i), std::uint8_t(i == 0 ? 2 : 0), 0, 0,
                                   t0});
    // One width for each bar, in the same order as state.boss_bars.
    const std::vector<std::int32_t> widths{0, 182, 5, 5, 5, 5};
    draw_boss_bar_list(state, list, text, widths, 427, 240);
    // Bars at y 12, 31, 50, 69; the next would start at 88 > 80.
    EXPECT_EQ(count("boss_bar/pink_background"), 1u);
    EXPECT_EQ(count("boss_bar/pink_progress"), 0u);  // width 0: background only
    EXPECT_EQ(count("boss_bar/notched_10_background"), 1u);
    EXPECT_EQ(count("boss_bar/white_progress"), 1u);  // unknown colour
    // The second bar has colour 9, which is outside the known range and falls back to white; it
    // stands at y 12 + 19 = 31.
    EXPECT_EQ(placed().count({"boss_bar/white_progress", 213 - 91, 31}), 1u);
    EXPECT_EQ(count("boss_bar/green_background"), 1u);
    // The fifth bar's colour: its absence shows that the list stopped after the green fourth one.
    EXPECT_EQ(count("boss_bar/yellow_background"), 0u);
    EXPECT_EQ(boss_bar_overlay_name(5), std::nullopt);
}

}  // namespace
}  // namespace client::gui
