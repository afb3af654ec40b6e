#include "client/menus/screen_input.hpp"
#include "client/menus/tests/screen_fixture.hpp"
#include "client/menus/widget_draw.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace client::menus {
namespace {

namespace cn = client_net;
using testing::literal;
using testing::Screens;

TEST_F(Screens, GridsShareSpaceAlignAndMove) {
    WidgetScreen s;
    const auto buttons = [&](std::size_t n) {
        std::vector<std::uint64_t> added;
        for (std::size_t i = 0; i < n; ++i)
            added.push_back(add_button(s, literal("b"), 100, button_action::None{}));
        return added;
    };
    GridLayout g = button_grid(buttons(5), 2);
    arrange_grid(s.widgets, g);
    ASSERT_EQ(s.widgets.size(), 5u);
    EXPECT_EQ(s.widgets[1].x, 102);
    EXPECT_EQ(s.widgets[2].y, 22);
    EXPECT_EQ(s.widgets[4].x, 51);  // alone in the last row, centred under both columns
    EXPECT_EQ(s.widgets[4].y, 44);
    EXPECT_EQ(g.width, 202);
    EXPECT_EQ(button_grid(buttons(4), 2).cells.size(), 4u);
    EXPECT_EQ(button_grid(buttons(3), 0).cells.size(), 3u);

    GridLayout empty;
    arrange_grid(s.widgets, empty);
    EXPECT_EQ(empty.width, 0);
    EXPECT_EQ(empty.height, 0);

    // A 10-high widget over 3 rows with spacing 2 needs 6 pixels: 2 each;
    // a 100-wide widget centred in 151 truncates to 25, a 20-high one in 31
    // rounds to 6; a top margin of 16 makes its row 36 high.
    std::vector<Widget> w(1);
    w[0].height = 10;
    w.emplace_back(widget::ItemBox{}, 151, 31);
    w.emplace_back(widget::ItemBox{}, 100, 20);
    w.emplace_back(widget::ItemBox{}, 20, 20);
    GridLayout rows{{}, 0, 0, 0, 0, 2, 0, GridFill::Explicit};
    LayoutCell tall{std::uint64_t{0}};
    tall.row_span = 3;
    rows.cells.push_back(tall);
    arrange_grid(w, rows);
    EXPECT_EQ(rows.height, 10);
    GridLayout centred{{}, 0, 0, 0, 0, 0, 0, GridFill::Explicit};
    centred.cells.push_back(LayoutCell{std::uint64_t{1}});
    LayoutCell mid{std::uint64_t{2}};
    mid.align_x = mid.align_y = 0.5f;
    centred.cells.push_back(mid);
    arrange_grid(w, centred);
    EXPECT_EQ(w[2].x, 25);
    EXPECT_EQ(w[2].y, 6);
    GridLayout margin;
    margin.add(std::uint64_t{3}, 0, 0).margin_top = 16;
    arrange_grid(w, margin);
    EXPECT_EQ(margin.height, 36);
    EXPECT_EQ(w[3].y, 16);

    LayoutItem outer = cn::Box<GridLayout>(std::move(centred));
    set_layout_position(outer, w, 100, 50);
    EXPECT_EQ(w[2].x, 125);
    EXPECT_EQ(w[2].y, 56);
}

TEST_F(Screens, DeathQuitAndWaitingLayouts) {
    WidgetScreen death = new_widget_screen(screen_source::DeathScreen{literal("")});
    build_screen_layout(death, text, 854, 480);
    ASSERT_EQ(death.widgets.size(), 2u);
    EXPECT_EQ(death.widgets[0].x, 327);
    EXPECT_EQ(death.widgets[0].y, 192);
    EXPECT_EQ(death.widgets[1].y, 216);
    EXPECT_FALSE(death.widgets[0].active);
    ASSERT_EQ(death.texts.size(), 2u);  // no cause line for an empty message
    EXPECT_EQ(death.texts[0].scale, 2.0f);
    EXPECT_EQ(death.texts[1].runs.back().style.span().colour, std::nullopt);  // the key itself
    death.focus = 1;
    build_screen_layout(death, text, 854, 480);  // the same size: nothing
    build_screen_layout(death, text, 800, 480);
    EXPECT_EQ(death.focus, 1u);

    gui::GuiTextState translated = text;
    const std::string score = "Puan: %s";
    translated.language = [&](std::string_view k) -> const std::string* {
        return k == "deathScreen.score.value" ? &score : nullptr;
    };
    WidgetScreen scored = new_widget_screen(screen_source::DeathScreen{literal("Düştü")});
    build_screen_layout(scored, translated, 854, 480);
    ASSERT_EQ(scored.texts.size(), 3u);
    EXPECT_EQ(scored.texts[1].y, 85);
    EXPECT_EQ(scored.texts[2].runs.back().style.span().colour, 0xFFFF55u);

    WidgetScreen quit = new_widget_screen(screen_source::QuitConfirmation{});
    EXPECT_EQ(quit.tick_counter, 20);
    build_screen_layout(quit, text, 854, 480);
    ASSERT_EQ(quit.widgets.size(), 4u);
    EXPECT_FALSE(quit.widgets[2].active);
    EXPECT_EQ(quit.widgets[3].x - quit.widgets[2].x, 154);
    EXPECT_EQ(quit.widgets[2].y - quit.widgets[0].y, 9 + 8 + 0 + 8 + 16);

    for (auto [ticks, visible, active] :
         {std::tuple{0u, false, false}, std::tuple{20u, true, false}, std::tuple{99u, true, false},
          std::tuple{100u, true, true}}) {
        WidgetScreen wait =
            new_widget_screen(screen_source::WaitingForResponse{ticks, std::nullopt});
        build_screen_layout(wait, text, 854, 480);
        EXPECT_EQ(wait.widgets[0].visible, visible) << ticks;
        EXPECT_EQ(wait.widgets[0].active, active) << ticks;
        EXPECT_EQ(wait.widgets[0].y, 63);
        const auto& label = std::get<widget::Button>(wait.widgets[0].payload).label;
        if (ticks == 99) {
            const auto& t = std::get<cn::content::Translatable>(label.content);
            EXPECT_EQ(std::get<std::string>(t.args[0]), "1");
        }
        const ScreenResponse esc = screen_key_action(wait, text, GuiKey::Escape, false, false, 0);
        EXPECT_EQ(esc.code, active ? ScreenCode::Back : ScreenCode::Stay);
    }
}

TEST_F(Screens, DialogBodyPanelInputsAndValues) {
    auto d = std::make_shared<cn::Dialog>();
    d->title = literal("Başlık");
    cn::dialog_input::Text multi;
    multi.multiline = cn::dialog_input::Multiline{100, std::nullopt};
    d->inputs.push_back({"a", 200, literal("A"), multi});
    cn::dialog_input::NumberRange range;
    range.end = 10;
    range.step = 3;
    d->inputs.push_back({"n", 108, literal("N"), range});
    cn::dialog_input::SingleOption options;
    options.options = {
        {"x", std::nullopt, false}, {"y", std::nullopt, false}, {"z", std::nullopt, false}};
    d->inputs.push_back({"o", 100, literal("O"), options});
    cn::dialog_input::Boolean flag;
    d->inputs.push_back({"a", 100, literal("B"), flag});  // the same key again
    for (int i = 0; i < 30; ++i)
        d->body.push_back(cn::dialog_body::PlainMessage{literal("satır"), 200});
    d->kind.emplace<cn::dialog_kind::MultiAction>();  // no exit action: no footer

    WidgetScreen s = new_widget_screen(screen_source::Dialog{d, std::nullopt});
    s.scroll_offset = 1e9;
    build_screen_layout(s, text, 854, 480);
    const Widget& panel = s.widgets[s.scroll_panel];
    EXPECT_EQ(panel.height, 480 - 5 - 33);
    EXPECT_EQ(panel.y, 33);
    EXPECT_EQ(s.scroll_offset, s.content_height - panel.height);
    const std::uint64_t field = widget_of(
        s, [](const Widget& w) { return std::holds_alternative<widget::TextInput>(w.payload); });
    EXPECT_EQ(s.widgets[field].height, 512);

    const std::uint64_t slider = widget_of(
        s, [](const Widget& w) { return std::holds_alternative<widget::Slider>(w.payload); });
    const std::uint64_t option = widget_of(
        s, [](const Widget& w) { return std::holds_alternative<widget::OptionButton>(w.payload); });
    // A click at the slider's left edge + 4 is 0, at its right edge - 4 is 1.
    s.scroll_offset = 0;
    update_scroll_list(s);
    Widget& sw = s.widgets[slider];
    sw.y = 100;  // in view for the clicks
    screen_click_widget(s, text, sw.x + 4, sw.y + 5, false, false, 0);
    EXPECT_EQ(std::get<input_state::NumberRange>(s.input_states[1]).position, 0.0);
    screen_click_widget(s, text, sw.x + sw.width - 4, sw.y + 5, false, false, 0);
    EXPECT_EQ(std::get<input_state::NumberRange>(s.input_states[1]).position, 1.0);
    // Enter stops the slider taking the arrows; then Right changes nothing.
    screen_key_action(s, text, GuiKey::Enter, false, false, 0);
    screen_key_action(s, text, GuiKey::Right, false, false, 0);
    EXPECT_EQ(std::get<input_state::NumberRange>(s.input_states[1]).position, 1.0);
    screen_key_action(s, text, GuiKey::Enter, false, false, 0);
    screen_key_action(s, text, GuiKey::Left, false, false, 0);
    EXPECT_DOUBLE_EQ(std::get<input_state::NumberRange>(s.input_states[1]).position, 1.0 - 0.01);

    EXPECT_TRUE(activate_widget(s, text, option, std::nullopt, false));
    EXPECT_EQ(std::get<input_state::SingleOption>(s.input_states[2]).selected, 1u);
    activate_widget(s, text, option, std::nullopt, true);
    activate_widget(s, text, option, std::nullopt, true);
    EXPECT_EQ(std::get<input_state::SingleOption>(s.input_states[2]).selected, 2u);

    std::get<input_state::NumberRange>(s.input_states[1]).position = 1.0;
    const std::vector<InputValue> values = collect_dialog_input_values(s);
    ASSERT_EQ(values.size(), 3u);
    EXPECT_EQ(values[0].key, "a");
    EXPECT_EQ(values[0].text, "false");  // the boolean replaced the text in place
    EXPECT_EQ(values[1].text, "8");
    EXPECT_EQ(values[2].text, "z");
    EXPECT_EQ(expand_command_template("/tp $(o) $(n) $(none) $(a", values), "/tp z 8  $(a");

    // A resize keeps what was typed.
    std::get<input_state::Text>(s.input_states[0]).field.chars = {U'q'};
    build_screen_layout(s, text, 427, 240);
    EXPECT_EQ(std::get<input_state::Text>(s.input_states[0]).field.chars.size(), 1u);
}

TEST_F(Screens, EventsBecomeRequests) {
    auto d = std::make_shared<cn::Dialog>();
    WidgetScreen s = new_widget_screen(screen_source::Dialog{d, std::nullopt});
    struct Case {
        std::string command, sent;
    };
    for (const Case& c : {Case{"//x", "/x"}, Case{"x", "x"}, Case{"/x", "x"}}) {
        const ScreenResponse r = run_dialog_event(s, cn::click::RunCommand{c.command}, 255);
        ASSERT_EQ(r.requests.size(), 1u);
        EXPECT_EQ(std::get<screen_request::RunCommand>(r.requests[0]).command, c.sent);
    }
    EXPECT_EQ(custom_payload_bytes(std::nullopt), std::vector<std::uint8_t>{0});
    EXPECT_EQ(custom_payload_bytes(nbt::NbtValue{nbt::Mutf8String::from_text("a")}),
              (std::vector<std::uint8_t>{8, 0, 1, 'a'}));
    EXPECT_EQ(
        custom_payload_bytes(nbt::NbtValue{nbt::Mutf8String::from_text(std::string(70000, 'a'))}),
        std::nullopt);

    d->after_action = cn::AfterAction::WaitForResponse;
    EXPECT_EQ(run_dialog_event(s, std::nullopt, 255).code, ScreenCode::WaitForResponse);
    auto next = std::make_shared<const cn::Dialog>();
    const ScreenResponse show = run_dialog_event(s, cn::click::ShowDialog{next}, 255);
    EXPECT_EQ(show.code, ScreenCode::ShowDialog);
    EXPECT_EQ(show.dialog, next);

    // Escape: the exit action of a dialog that allows it, without a click sound.
    d->after_action = cn::AfterAction::Close;
    d->kind.emplace<cn::dialog_kind::MultiAction>();
    build_screen_layout(s, text, 854, 480);
    const ScreenResponse esc = screen_key_action(s, text, GuiKey::Escape, false, false, 0);
    EXPECT_EQ(esc.code, ScreenCode::Back);
    EXPECT_TRUE(esc.requests.empty());
    d->can_close_with_escape = false;
    EXPECT_EQ(screen_key_action(s, text, GuiKey::Escape, false, false, 0).code, ScreenCode::Stay);

    // Shift+Tab from the warning button wraps to the last candidate.
    screen_key_action(s, text, GuiKey::Tab, false, false, 0);
    const auto warning = s.focus;
    screen_key_action(s, text, GuiKey::Tab, true, false, 0);
    EXPECT_EQ(s.focus, warning);  // the only candidate

    WidgetScreen death = new_widget_screen(screen_source::DeathScreen{literal("x")});
    build_screen_layout(death, text, 854, 480);
    auto respawn = activate_widget(death, text, 0, std::nullopt, false);
    ASSERT_TRUE(respawn);
    EXPECT_EQ(respawn->requests.size(), 2u);
    EXPECT_FALSE(death.widgets[0].active);  // a second respawn cannot be sent
    EXPECT_EQ(activate_widget(death, text, 1, std::nullopt, false)->code, ScreenCode::QuitConfirm);
}

TEST_F(Screens, ResponsesReplaceScreensAndTicksWakeButtons) {
    auto d = std::make_shared<cn::Dialog>();
    WidgetScreen death = new_widget_screen(screen_source::DeathScreen{literal("x")});
    std::optional<WidgetScreen> open =
        new_widget_screen(screen_source::Dialog{d, cn::Box<WidgetScreen>(death)});
    apply_screen_response(open, {ScreenCode::WaitForResponse, nullptr, {}});
    ASSERT_TRUE(open);
    const auto& wait = std::get<screen_source::WaitingForResponse>(open->source);
    ASSERT_TRUE(wait.parent);  // the dialog's parent, not the dialog
    EXPECT_TRUE(std::holds_alternative<screen_source::DeathScreen>((*wait.parent)->source));
    build_screen_layout(*open, text, 854, 480);
    for (int i = 0; i < 20; ++i) screen_gui_tick(*open);
    EXPECT_EQ(open->laid_out_width, 0);  // a new label to lay out
    apply_screen_response(open, {ScreenCode::Back, nullptr, {}});
    ASSERT_TRUE(open);
    EXPECT_TRUE(std::holds_alternative<screen_source::DeathScreen>(open->source));
    build_screen_layout(*open, text, 854, 480);
    for (int i = 0; i < 19; ++i) screen_gui_tick(*open);
    EXPECT_FALSE(open->widgets[0].active);
    screen_gui_tick(*open);
    EXPECT_TRUE(open->widgets[0].active);
    apply_screen_response(open, {ScreenCode::Back, nullptr, {}});  // a death screen closes
    EXPECT_FALSE(open);
}

TEST(ScreenRules, ServerDialogsStackOnTheDeathScreenAndReplaceEachOther) {
    const auto dialog = [] { return std::make_shared<cn::Dialog>(); };
    const auto parent_source = [](const WidgetScreen& s) -> const ScreenSource* {
        const auto* d = std::get_if<screen_source::Dialog>(&s.source);
        return d != nullptr && d->parent ? &(*d->parent)->source : nullptr;
    };

    // Nothing open: the dialog has no way back, and clearing it closes it.
    std::optional<WidgetScreen> open;
    open = server_dialog_screen(open, dialog());
    EXPECT_EQ(parent_source(*open), nullptr);
    EXPECT_TRUE(clear_server_dialog(open));
    EXPECT_FALSE(open);
    EXPECT_FALSE(clear_server_dialog(open));

    // Over the death screen the dialog keeps it, as it was; a second dialog
    // and the waiting screen between them keep the same way back.
    open = new_widget_screen(screen_source::DeathScreen{literal("x")});
    open->tick_counter = 7;
    open = server_dialog_screen(open, dialog());
    ASSERT_NE(parent_source(*open), nullptr);
    EXPECT_TRUE(std::holds_alternative<screen_source::DeathScreen>(*parent_source(*open)));
    apply_screen_response(open, {ScreenCode::WaitForResponse, nullptr, {}});
    ASSERT_TRUE(std::holds_alternative<screen_source::WaitingForResponse>(open->source));
    open = server_dialog_screen(open, dialog());
    open = server_dialog_screen(open, dialog());
    ASSERT_NE(parent_source(*open), nullptr);
    EXPECT_TRUE(std::holds_alternative<screen_source::DeathScreen>(*parent_source(*open)));
    EXPECT_TRUE(clear_server_dialog(open));
    ASSERT_TRUE(open);
    EXPECT_TRUE(std::holds_alternative<screen_source::DeathScreen>(open->source));
    EXPECT_EQ(open->tick_counter, 7);

    // Clearing a dialog leaves any other screen open; the player coming back
    // closes only a death screen or its confirmation.
    EXPECT_FALSE(clear_server_dialog(open));
    EXPECT_TRUE(open);
    apply_screen_response(open, {ScreenCode::QuitConfirm, nullptr, {}});
    ASSERT_TRUE(std::holds_alternative<screen_source::QuitConfirmation>(open->source));
    EXPECT_TRUE(drop_death_screen(open));
    EXPECT_FALSE(open);
    open = server_dialog_screen(open, dialog());
    EXPECT_FALSE(drop_death_screen(open));
    EXPECT_TRUE(open);
    // A dialog over the death screen stays when the player is back, but no
    // longer leads back to it.
    open = new_widget_screen(screen_source::DeathScreen{literal("x")});
    open = server_dialog_screen(open, dialog());
    EXPECT_FALSE(drop_death_screen(open));
    ASSERT_TRUE(open);
    EXPECT_EQ(parent_source(*open), nullptr);

    // The quit confirmation has no way back: Back closes it.
    open = new_widget_screen(screen_source::QuitConfirmation{});
    apply_screen_response(open, {ScreenCode::Back, nullptr, {}});
    EXPECT_FALSE(open);
    // A dialog response without its dialog changes nothing.
    open = server_dialog_screen(open, dialog());
    apply_screen_response(open, {ScreenCode::ShowDialog, nullptr, {}});
    EXPECT_TRUE(open && std::holds_alternative<screen_source::Dialog>(open->source));
}

TEST_F(Screens, LabelsCentreGlideAndDim) {
    gui::DrawListState store;
    std::uint32_t random = 0;
    gui::GuiDrawList list(store, {&fonts, &random}, nullptr, 854, 480);
    std::vector<std::int32_t> scrolling;
    const auto drawn_x = [&] { return store.layers[store.current].texts.back().bounds->x; };
    draw_scrolling_label(list, text, literal(std::string(25, 'x')), 100, 10, 200, 20, 0, scrolling);
    EXPECT_EQ(drawn_x(), 125);  // 150 pixels centred in 200
    EXPECT_TRUE(scrolling.empty());
    draw_scrolling_label(list, text, literal(std::string(45, 'x')), 100, 10, 200, 20, 0, scrolling);
    ASSERT_EQ(scrolling.size(), 1u);
    EXPECT_EQ(scrolling[0], 270 - 196);  // 45 glyphs of 6 in a 196-pixel gap
    cn::RichText red = literal("r");
    red.style.colour = 0xFF0000;
    EXPECT_EQ(dimmed_text(literal("g")).style.colour, 0xA0A0A0u);
    EXPECT_EQ(dimmed_text(red).style.colour, 0xFF0000u);
}

// Keeps the ids of the textures registered with it.
struct RecordingTextures final : gui::TextureRegistry {
    std::vector<std::string> registered;
    std::string player_skin_texture(const cn::TextPlayerProfile&) override { return {}; }
    std::string texture_id_for_sprite(std::string_view, std::string_view) override { return {}; }
    void register_texture(std::string_view id) override { registered.emplace_back(id); }
    void register_player_skin(const cn::TextPlayerProfile&) override {}
};

TEST_F(Screens, BackgroundTilesTheMenuTextureOrVeilsTheDeathScreensInRed) {
    const std::string tile = "minecraft:textures/gui/inworld_menu_background.png";
    const struct {
        const char* name;
        ScreenSource source;
        bool tiled;
    } cases[] = {
        {"dialog", screen_source::Dialog{std::make_shared<cn::Dialog>(), std::nullopt}, true},
        {"waiting", screen_source::WaitingForResponse{}, true},
        {"death", screen_source::DeathScreen{literal("")}, false},
        {"quit", screen_source::QuitConfirmation{}, false},
    };
    for (const auto& c : cases) {
        WidgetScreen s = new_widget_screen(c.source);
        build_screen_layout(s, text, 854, 480);
        gui::DrawListState store;
        std::uint32_t random = 0;
        gui::GuiDrawList list(store, {&fonts, &random}, nullptr, 854, 480);
        RecordingTextures textures;
        std::vector<std::int32_t> scrolling;
        draw_widget_screen(list, text, s, {{}, 0, false, &textures}, scrolling);
        const gui::DrawItem* back = nullptr;
        for (const gui::DrawLayer& layer : store.layers)
            for (const gui::DrawItem& item : layer.items)
                if (back == nullptr && item.bounds == gui::PixelRect{0, 0, 854, 480}) back = &item;
        ASSERT_NE(back, nullptr) << c.name;
        ASSERT_EQ(back->vertices.size(), 4u) << c.name;
        float u = 0, v = 0;
        for (const gui::GuiVertex& corner : back->vertices) {
            u = std::max(u, corner.u);
            v = std::max(v, corner.v);
        }
        if (c.tiled) {
            // Registered so that the renderer has its pixels, and repeated
            // every 32 GUI pixels.
            EXPECT_EQ(textures.registered, std::vector<std::string>{tile}) << c.name;
            EXPECT_EQ(back->pipeline, gui::GuiPipeline::Textured) << c.name;
            EXPECT_EQ(back->material.name(), tile) << c.name;
            EXPECT_FLOAT_EQ(u, 26.6875f) << c.name;
            EXPECT_FLOAT_EQ(v, 15.0f) << c.name;
            EXPECT_EQ(back->vertices[0].colour, 0xFFFFFFFFu) << c.name;
        } else {
            EXPECT_TRUE(textures.registered.empty()) << c.name;
            EXPECT_EQ(back->pipeline, gui::GuiPipeline::Plain) << c.name;
            std::vector<std::uint32_t> colours;
            for (const gui::GuiVertex& corner : back->vertices) colours.push_back(corner.colour);
            std::sort(colours.begin(), colours.end());
            EXPECT_EQ(colours, (std::vector<std::uint32_t>{0x60500000u, 0x60500000u, 0xA0803030u,
                                                           0xA0803030u}))
                << c.name;
        }
    }
}

}  // namespace
}  // namespace client::menus
