/*
 * Drives the settings screen through the menu state, mostly by key presses, and checks the option
 * values, the open page and the drawn quads. The menu state works on the fixture's own options: a
 * key press changes them in place, and a value the test writes is what the next press starts from.
 * An item is chosen by its index in a list computed from the page, the scroll and the GUI size, so
 * the page has to be set before an item is selected.
 */
#include "client/menus/settings_screen.hpp"

#include "client/gui/tests/fixture_menu_font.hpp"
#include "client/menus/tests/fixture_options.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

namespace client::menus {
namespace {

using testing::Options;
constexpr auto& defaults = testing::default_keys;

struct SettingsFixture : ::testing::Test {
    gui::testing::FixtureMenuFont font{gui::MenuGlyph{0, 0, 0, 0, 5, 8, 0, 6}};
    Options options;
    MenuState s = new_menu_state(&font.font, {});

    SettingsFixture() {
        s.settings = settings_fields(options, defaults, 1);
        // A requested scale of 0 is automatic, which gives 4 here and so a GUI of 480 x 270.
        set_window_metrics(s, {1920, 1080, gui_scale_for(1920, 1080, 0)});
        open_pause_menu(s);
        // With no server dialog the pause list has three entries, and index 1 opens the settings.
        run_pause_menu_entry(s, 1);
    }
    // The release matters: without it a second press of the same key would count as a held key's
    // repeat and do nothing. The action a press returns is dropped, so a test that needs it calls
    // menu_key_input itself.
    void key(GuiKey k) {
        menu_key_input(s, k, true, {});
        menu_key_input(s, k, false, {});
    }
    // Finds the item on the page as it is laid out now. If nothing matches, the old selection
    // stays, and the next key acts on that item instead.
    void select(ItemType type, std::uint8_t kind) {
        const GuiMetrics m = menu_gui_metrics(s);
        const auto items = settings_page_items(s.settings_screen.scroll, s.settings_screen.page,
                                               m.width, m.height);
        for (std::size_t i = 0; i < items.size(); ++i)
            if (items[i].type == type && items[i].kind == kind) s.settings_screen.selected = i;
    }
};

TEST_F(SettingsFixture, PagesNavigationAndLeaving) {
    ASSERT_EQ(s.mode, MenuMode::Settings);
    EXPECT_EQ(settings_page_title(s.settings_screen.page), "Ayarlar");
    select(ItemType::PageButton, 2);
    key(GuiKey::Enter);
    EXPECT_EQ(s.settings_screen.page, SettingsPage::Controls);
    select(ItemType::PageButton, 3);
    key(GuiKey::Enter);
    EXPECT_EQ(s.settings_screen.page, SettingsPage::KeyBindings);

    // The 24 rows of 20 pixels make 480, of which 174 show. That leaves 306 out of view, and the
    // scroll limit is 4 more than that, 310.
    const SettingsList l = settings_list(SettingsPage::KeyBindings, 240);
    EXPECT_EQ(l.visible, 174);
    EXPECT_EQ(l.content, 5 * 20 + 19 * 20);
    EXPECT_EQ(l.max_scroll, 310);
    menu_scroll(s, -1);
    EXPECT_EQ(s.settings_screen.scroll, 10);

    // Tab on the last item wraps to the first; Down on the last stays.
    const auto n = settings_page_items(0, SettingsPage::KeyBindings, 480, 270).size();
    s.settings_screen.selected = n - 1;
    key(GuiKey::Down);
    EXPECT_EQ(s.settings_screen.selected, n - 1);
    key(GuiKey::Tab);
    EXPECT_EQ(s.settings_screen.selected, 0u);

    // Escape climbs one page at a time and leaves for the pause menu only from the main page.
    key(GuiKey::Escape);
    EXPECT_EQ(s.settings_screen.page, SettingsPage::Controls);
    key(GuiKey::Escape);
    EXPECT_EQ(s.settings_screen.page, SettingsPage::Main);
    key(GuiKey::Escape);
    EXPECT_EQ(s.mode, MenuMode::Pause);
}

TEST_F(SettingsFixture, StepsSwitchesAndOneApplyAction) {
    s.settings_screen.page = SettingsPage::Video;
    select(ItemType::Slider, slider_max_fps);
    // On this slider 0 is the position after 250, so Right goes from 250 to 0 and Left comes back.
    // The low end is 10, where Left changes nothing.
    options.max_fps = 250;
    key(GuiKey::Right);
    EXPECT_EQ(options.max_fps, 0u);
    key(GuiKey::Left);
    EXPECT_EQ(options.max_fps, 250u);
    options.max_fps = 10;
    key(GuiKey::Left);
    EXPECT_EQ(options.max_fps, 10u);
    // A key hands its change out at once; two changes before the frame loop
    // runs (a slider dragged) leave one action to apply them.
    EXPECT_EQ(menu_key_input(s, GuiKey::Right, true, {}), MenuAction(menu_action::ApplySettings{}));
    menu_key_input(s, GuiKey::Right, false, {});
    after_settings_action(s, settings_changed);
    after_settings_action(s, settings_changed);
    EXPECT_EQ(s.pending_actions.size(), 1u);
    s.pending_actions.clear();

    // The GUI scale switch at 1920 x 1080 (automatic 4) steps up and wraps.
    select(ItemType::Switch, switch_gui_scale);
    std::vector<int> seen;
    // The item is selected once, although the presses change the GUI size on the way: its index
    // has to mean the same switch at every scale.
    for (int i = 0; i < 5; ++i) {
        key(GuiKey::Enter);
        seen.push_back(options.gui_scale);
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 0}));
    EXPECT_EQ(menu_gui_metrics(s).scale, 4u);
    // Shift reverses the step, so from 0 the switch wraps back to 4.
    s.shift_held = true;
    key(GuiKey::Enter);
    EXPECT_EQ(options.gui_scale, 4);
    EXPECT_EQ(s.settings_screen.page, SettingsPage::Video);

    // A change that keeps the scale keeps the metrics and dirties every layer.
    s.shift_held = false;
    // Going from 4 to automatic keeps the effective scale at 4, so the next change finds the
    // metrics as they should be. The dirty flags are cleared so that only the vsync press can set
    // them again.
    options.gui_scale = 0;
    for (GuiLayer& layer : s.layers) layer.dirty = false;
    select(ItemType::Switch, switch_vsync);
    key(GuiKey::Enter);
    EXPECT_TRUE(options.vsync);
    for (const GuiLayer& layer : s.layers) EXPECT_TRUE(layer.dirty);
}

TEST_F(SettingsFixture, BindingCaptureAndConflicts) {
    s.settings_screen.page = SettingsPage::KeyBindings;
    select(ItemType::BindingKey, 0);
    // There is nothing to reset while the bindings still equal the defaults.
    EXPECT_FALSE(settings_item_enabled(ItemType::ResetAll, 0, s.settings));
    key(GuiKey::Enter);
    EXPECT_EQ(s.settings_screen.capture, 0);
    // True means the key was consumed, not that it was bound: F3 is swallowed and the capture goes
    // on.
    EXPECT_TRUE(capture_binding_key(s, "F3"));
    EXPECT_EQ(s.settings_screen.capture, 0);  // still waiting
    EXPECT_TRUE(capture_binding_key(s, "KeyQ"));
    EXPECT_EQ(options.bindings.keys[0], "KeyQ");
    EXPECT_EQ(s.settings_screen.capture, no_capture);
    EXPECT_FALSE(capture_binding_key(s, "KeyZ"));                   // nothing waits
    EXPECT_TRUE(binding_key_conflicts(options.bindings.keys, 14));  // KeyQ twice
    EXPECT_TRUE(settings_item_enabled(ItemType::BindingReset, 0, s.settings));

    // Escape is consumed too, but the binding keeps its KeyS.
    select(ItemType::BindingKey, 1);
    key(GuiKey::Enter);
    EXPECT_TRUE(capture_binding_key(s, "Escape"));
    EXPECT_EQ(options.bindings.keys[1], "KeyS");

    select(ItemType::ResetAll, 0);
    key(GuiKey::Enter);
    EXPECT_EQ(options.bindings.keys[0], "KeyW");

    std::vector<gui::GuiRectInstance> quads;
    gui::MenuTextBatch batch{480, 270, &quads, 2, std::nullopt, {1, 1, 1, 1}};
    draw_settings_screen(s, batch, font.font, {}, true);
    EXPECT_FALSE(quads.empty());
}

// At 1280 x 720 (GUI 427 x 240) the Video page's switch labels are wider
// than their buttons: they glide inside the buttons' inner edges rather than
// spill over them.
TEST_F(SettingsFixture, LabelsWiderThanTheirButtonsStayInsideThem) {
    set_window_metrics(s, {1280, 720, gui_scale_for(1280, 720, 0)});
    s.settings_screen.page = SettingsPage::Video;
    const GuiMetrics m = menu_gui_metrics(s);
    ASSERT_EQ(m.height, 240);
    const auto items = settings_page_items(0, SettingsPage::Video, m.width, m.height);
    // Each pass gets its own empty quad list, so neither can hide behind what the other drew.
    for (const bool list_pass : {true, false}) {
        std::vector<gui::GuiRectInstance> quads;
        gui::MenuTextBatch batch{static_cast<float>(m.width),
                                 static_cast<float>(m.height),
                                 &quads,
                                 2,
                                 std::nullopt,
                                 {1, 1, 1, 1}};
        EXPECT_EQ(draw_settings_screen(s, batch, font.font, {}, list_pass, 0.25), list_pass);
        ASSERT_FALSE(quads.empty());
        // The quads are in clip space, -1 to 1 with y pointing up. At a width of 427, x -1 becomes
        // 0 and x 1 becomes 427; y 1 becomes the top row, 0.
        for (const gui::GuiRectInstance& q : quads) {
            const float x0 = (q.rect[0] + 1) * static_cast<float>(m.width) / 2;
            const float x1 = (q.rect[2] + 1) * static_cast<float>(m.width) / 2;
            const float y0 = (1 - q.rect[1]) * static_cast<float>(m.height) / 2;
            // One item has to hold the quad's whole width, 2 pixels in from each side: an item at
            // x 100 and 150 wide allows 102 to 248. The 0.01 absorbs float rounding from the
            // conversion. Vertically only the quad's top edge is checked.
            const bool inside =
                std::any_of(items.begin(), items.end(), [&](const SettingsItem& it) {
                    return x0 >= static_cast<float>(it.x + 2) - 0.01f &&
                           x1 <= static_cast<float>(it.x + it.width - 2) + 0.01f &&
                           y0 >= static_cast<float>(it.y) &&
                           y0 < static_cast<float>(it.y + it.height);
                });
            EXPECT_TRUE(inside) << x0 << ".." << x1 << " at " << y0;
        }
    }
}

}  // namespace
}  // namespace client::menus
