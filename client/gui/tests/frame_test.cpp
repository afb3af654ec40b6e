// The cached layer slots and the GUI frame without a GPU: which slots are
// drawn, reused or dropped, how present slots are joined, the GUI clock,
// the open screen's reuse, and the frame pass's scale, cursor and slot
// decorations.

#include "client/gui/gui_renderer.hpp"
#include "client/gui/gui_state.hpp"
#include "client/gui/tests/fixture_fonts.hpp"

#include <gtest/gtest.h>

#include <cstring>

namespace client::gui {
namespace {

using testing::FixtureFonts;

// Answers any name with a default sprite, which is enough here because the tests look at fills,
// bounds and counters, not at images.
struct FillSprites final : SpriteSource {
    DrawSprite sprite(std::string_view) override { return {}; }
};

// The layers live as long as the test, so a slot built by one frame() call can be reused by the
// next. The returned flags tell, in the order given, whether a slot's callback ran.
struct SlotFixture : ::testing::Test {
    FixtureFonts fonts;
    std::uint32_t random = 0;
    FillSprites sprites;
    HudLayers layers;

    SlotFixture() {
        layers.fonts = {&fonts, &random};
        layers.sprites = &sprites;
        layers.gui_width = 427;
        layers.gui_height = 240;
    }
    // A frame that draws the given slots, each a fill at its own place.
    std::vector<bool> frame(std::initializer_list<std::uint8_t> slots, bool unchanged = true,
                            std::int32_t width = 10) {
        layers.begin_frame(false);
        std::vector<bool> drawn;
        for (std::uint8_t s : slots)
            drawn.push_back(hud_layer(layers, s, unchanged, [&](GuiDrawList& list) {
                // Slot s fills x from 20s to 20s + width, so slot 1 covers 20 to 30 and slot 2
                // covers 40 to 50 without touching it.
                list.quad(GuiPipeline::Plain, s * 20 + width, 10, s * 20, 0, 0xFF000000,
                          0xFF000000);
            }));
        // Ends the frame: after the sweep a slot that was not offered counts as absent, as slot 2
        // does after frame({1, 3}).
        sweep_slots(layers, gui_slot_count);
        return drawn;
    }
};

// Reuse needs two things: the caller says the input is unchanged, and the slot starts from the
// same chain as when it was built. The steps below build on each other's state, so their order
// matters.
TEST_F(SlotFixture, SlotsAreReusedSkippedAndRebuiltByTheirInputsAndChain) {
    EXPECT_EQ(frame({1, 2, 3}), (std::vector<bool>{true, true, true}));
    EXPECT_TRUE(layers.changed);
    EXPECT_EQ(frame({1, 2, 3}), (std::vector<bool>{false, false, false}));
    EXPECT_FALSE(layers.changed);
    // Slot 2 not presented: it stops being shown and the frame changed;
    // slot 3 now starts from slot 1's chain and is drawn again.
    EXPECT_EQ(frame({1, 3}), (std::vector<bool>{false, true}));
    EXPECT_TRUE(layers.changed);
    EXPECT_FALSE(layers.slots[2].present);
    // Absent but still valid: the contents are kept, which is why the next frame can show slot 2
    // without drawing it.
    EXPECT_TRUE(layers.slots[2].valid);
    // Back with unchanged input: reused, shown again, a change of the frame.
    EXPECT_EQ(frame({1, 2, 3}), (std::vector<bool>{false, false, true}));
    EXPECT_TRUE(layers.changed);
    // A changed input rebuilds only its own slot, even with the same contents.
    layers.begin_frame(false);
    // A reused slot never runs its callback, so an empty one does not wipe the contents.
    hud_layer(layers, 1, true, [](GuiDrawList&) {});
    // The same quad as frame() draws for slot 2 (40 to 50), so the slot ends where it did before
    // and slot 3 below can be reused.
    EXPECT_TRUE(hud_layer(layers, 2, false, [](GuiDrawList& list) {
        list.quad(GuiPipeline::Plain, 50, 10, 40, 0, 0xFF000000, 0xFF000000);
    }));
    EXPECT_TRUE(layers.changed);
    EXPECT_FALSE(hud_layer(layers, 3, true, [](GuiDrawList&) {}));
    // An element before a slot ends its drawing elsewhere: the slot after it
    // starts from another chain and is drawn again though unchanged.
    const auto builds = layers.counters.slot_builds;
    EXPECT_EQ(frame({1, 2, 3}, true), (std::vector<bool>{false, false, false}));
    layers.begin_frame(false);
    // Slot 1 now reaches x 35 instead of 30, which changes the chain that slot 2 starts from.
    hud_layer(layers, 1, false, [](GuiDrawList& list) {
        list.quad(GuiPipeline::Plain, 35, 10, 20, 0, 0xFF000000, 0xFF000000);
    });
    EXPECT_TRUE(hud_layer(layers, 2, true, [](GuiDrawList&) {}));
    EXPECT_EQ(layers.counters.slot_builds, builds + 2);

    // In direct mode no slot changes.
    const GuiLayerSlot before = layers.slots[5];
    layers.direct = true;
    // Direct mode runs the callback and reports it as drawn, but leaves the slot's stored flags as
    // they were.
    EXPECT_TRUE(hud_layer(layers, 5, true, [](GuiDrawList&) {}));
    EXPECT_EQ(layers.slots[5].valid, before.valid);
    EXPECT_EQ(layers.slots[5].present, before.present);
}

TEST_F(SlotFixture, TheCrosshairSitsInTheMiddle) {
    struct Recorder final : SpriteSource {
        DrawSprite sprite(std::string_view) override { return {}; }
    } recorder;
    DrawListState store;
    GuiDrawList list(store, {&fonts, &random}, &recorder, 427, 240);
    draw_crosshair(list, 427, 240);
    ASSERT_EQ(store.layers[0].items.size(), 1u);
    const DrawItem& item = store.layers[0].items[0];
    // (427 - 15) / 2 = 206, and (240 - 15) / 2 = 112.5 is cut to 112.
    EXPECT_EQ(item.bounds, (PixelRect{206, 112, 15, 15}));
    EXPECT_EQ(item.pipeline, GuiPipeline::Crosshair);
}

GuiGeometry geometry_of(std::vector<GuiListBatch> batches) {
    GuiGeometry g;
    encode_gui_items(batches, g);
    return g;
}

// One quad of four equal vertices at x 1, y 2, u 3, v 4. The colour is written as ARGB, so its
// alpha is 0x80 and its red 0x10.
GuiListBatch quad_batch(GuiPipeline p, TextureKey key = {}) {
    return {std::vector<GuiVertex>(4, GuiVertex{1, 2, 3, 4, 0x80102030}), key, {}, p};
}

TEST(SlotGeometry, EncodingAndJoiningAcrossSlots) {
    GuiGeometry g = geometry_of({quad_batch(GuiPipeline::Plain), quad_batch(GuiPipeline::Text)});
    ASSERT_EQ(g.batches.size(), 2u);
    EXPECT_EQ(g.batches[0].end_byte, 64u);  // 16 bytes a colour-only vertex
    // Text vertices take 24 bytes, four of them 96.
    EXPECT_EQ(g.batches[1].end_byte - g.batches[1].first_byte, 96u);
    float z;
    // x and y fill bytes 0 to 7, and z follows at 8. The bytes are copied out because a byte
    // buffer cannot simply be read as floats.
    std::memcpy(&z, &g.vertex_bytes[8], 4);
    EXPECT_EQ(z, 0.0f);
    EXPECT_EQ(g.vertex_bytes[12], 0x10);  // R, G, B, A
    EXPECT_EQ(g.vertex_bytes[15], 0x80);
    float u;
    // The text batch starts at byte 64, and its u comes after the 12 bytes of position.
    std::memcpy(&u, &g.vertex_bytes[64 + 12], 4);
    EXPECT_EQ(u, 3.0f);

    // Slot 0 ends and slot 2 begins with text of the same font page. The absent slot 1 between
    // them must neither add its quad nor keep the two from merging.
    std::array<GuiLayerSlot, gui_slot_count> slots{};
    slots[0].geometry = geometry_of({quad_batch(GuiPipeline::Text, TextureKey::font_page(0))});
    slots[2].geometry = geometry_of(
        {quad_batch(GuiPipeline::Text, TextureKey::font_page(0)), quad_batch(GuiPipeline::Plain)});
    slots[0].present = slots[2].present = true;
    slots[1].geometry = geometry_of({quad_batch(GuiPipeline::Plain)});  // not present
    GuiGeometry joined;
    join_slot_geometry(slots, joined);
    ASSERT_EQ(joined.batches.size(), 2u);
    EXPECT_EQ(joined.batches[0].quad_count, 2u);
    // The merged text holds two quads of 96 bytes, so the plain batch starts at 192.
    EXPECT_EQ(joined.batches[1].first_byte, 192u);
    // The first split at the end of slot 0 bars the merge into slot 2.
    slots[0].split = 1;
    join_slot_geometry(slots, joined);
    EXPECT_EQ(joined.batches.size(), 3u);
    for (auto& slot : slots) slot.present = false;
    // The same output object is passed again, so joining no present slots must also clear what the
    // last join left in it.
    join_slot_geometry(slots, joined);
    EXPECT_TRUE(joined.batches.empty() && joined.vertex_bytes.empty());
}

// Offers slots 0 and 1 as unchanged on every compose, so any rebuild the tests count comes from
// the builder or the layers and not from the HUD's input.
struct CountingHud final : HudElements {
    int ticks = 0;
    bool show = true;
    void tick(const std::optional<std::string>&) override { ++ticks; }
    void compose(HudLayers& layers, const HudInput&, float) override {
        if (!show) return;
        for (std::uint8_t s : {std::uint8_t{0}, std::uint8_t{1}})
            hud_layer(layers, s, true, [&](GuiDrawList& list) {
                list.quad(GuiPipeline::Plain, s * 20 + 10, 10, s * 20, 0, 0xFF000000, 0xFF000000);
            });
    }
    void draw_open_chat(HudLayers&, const HudInput&) override {}
};

// Tests set `edited` and `labels` and read `draws` to see whether the builder redrew the screen or
// reused it.
struct TestScreen final : GuiScreen {
    std::optional<GuiPoint> size;
    std::optional<double> edited;
    std::vector<std::int32_t> labels;
    int draws = 0;
    int ticks = 0;
    bool tick() override { return ++ticks % 2 == 0; }
    std::optional<GuiPoint> laid_out_size() const override { return size; }
    bool layout(std::int32_t w, std::int32_t h) override {
        size = GuiPoint{w, h};
        return true;
    }
    void hover_flags(std::optional<GuiPoint> mouse, std::vector<std::uint8_t>& out) override {
        // Only x below 50 counts as hovering, so a pointer at 200 gives the same flags as no
        // pointer.
        out.assign(1, mouse && mouse->x < 50 ? 1 : 0);
    }
    std::optional<double> caret_edit_time() const override { return edited; }
    void draw(GuiDrawList& list, TextureRegistry*, std::span<const std::uint8_t>, double, bool,
              std::vector<std::int32_t>& overflow) override {
        ++draws;
        list.quad(GuiPipeline::Plain, 100, 100, 0, 0, 0x80000000, 0x80000000);
        overflow = labels;
    }
};

// Counters run on through a test, so the expected values are totals since the first build. `start`
// is declared before the builder because the builder is constructed from it.
struct BuilderFixture : ::testing::Test {
    GuiClock::time_point start = GuiClock::now();
    GuiFrameBuilder builder{start};
    FixtureFonts fonts;
    FillSprites sprites;
    CountingHud* hud = nullptr;
    GuiFrameLayout layout = gui_layout_for(854, 480, 0);

    BuilderFixture() {
        auto h = std::make_unique<CountingHud>();
        // The builder takes ownership below; this pointer stays usable while the builder keeps the
        // HUD.
        hud = h.get();
        builder.set_hud(std::move(h));
        builder.set_fonts(&fonts);
        builder.set_sprites(&sprites);
    }
    void build(double now = 0, std::optional<GuiPoint> mouse = std::nullopt) {
        builder.build_frame(layout, HudInput{}, 0, mouse, now);
    }
    std::uint64_t joins() const { return builder.layers().counters.geometry_joins; }
    std::uint64_t builds() const { return builder.layers().counters.slot_builds; }
};

TEST_F(BuilderFixture, TwentyTicksASecondAndAtMostAHundredAfterAStall) {
    using std::chrono::milliseconds;
    float partial = 0;
    for (int frame = 1; frame <= 60; ++frame)
        partial = builder.tick(start + milliseconds(frame * 1000 / 60), std::nullopt);
    // A tick is 50 ms. Frame 60 falls on exactly 1000 ms, so 20 ticks have run and no part of one
    // is left.
    EXPECT_EQ(hud->ticks, 20);
    EXPECT_FLOAT_EQ(partial, 0);
    EXPECT_FLOAT_EQ(builder.tick(start + milliseconds(1010), std::nullopt), 0.2f);
    builder.tick(start + milliseconds(11000), std::nullopt);
    // 200 ticks are due between 1000 and 11000 ms, but 100 run. The other 100 are dropped, as the
    // single tick 50 ms later shows.
    EXPECT_EQ(hud->ticks, 120);
    builder.tick(start + milliseconds(11050), std::nullopt);
    EXPECT_EQ(hud->ticks, 121);
    builder.tick(start - milliseconds(5), std::nullopt);  // a clock behind the start runs nothing
    EXPECT_EQ(hud->ticks, 121);
}

TEST_F(BuilderFixture, ScreensHudSlotsAndResizes) {
    build();
    EXPECT_EQ(builds(), 2u);
    EXPECT_EQ(joins(), 1u);
    build();
    EXPECT_EQ(joins(), 1u);  // steady: nothing joined
    // Taking the flag clears it, so two takes in a row cannot both be true.
    EXPECT_FALSE(builder.take_dirty() && builder.take_dirty());

    auto screen = std::make_unique<TestScreen>();
    TestScreen* view = screen.get();
    builder.open_screen(std::move(screen));
    build();
    EXPECT_EQ(view->draws, 1);
    EXPECT_EQ(builds(), 3u);  // the HUD's slots untouched
    EXPECT_EQ(view->size, (GuiPoint{427, 240}));
    build(0, GuiPoint{200, 0});
    EXPECT_EQ(view->draws, 1);  // same stamp, hover, caret: reused
    build(0, GuiPoint{10, 0});
    EXPECT_EQ(view->draws, 2);  // a widget hovered now
    builder.close_screen();
    build();
    EXPECT_FALSE(builder.layers().slots[screen_slot].present);
    EXPECT_EQ(joins(), 4u);  // opened, hovered, closed
    // Two HUD slots and two screen draws; closing the screen joins again but builds nothing.
    EXPECT_EQ(builds(), 4u);

    // A new GUI size draws every slot again, the screen laid out anew.
    layout = gui_layout_for(1920, 1080, 0);
    build();
    // The screen is closed by now, so the new size adds the two HUD slots: 4 + 2.
    EXPECT_EQ(builds(), 6u);
    // The HUD switched off: every slot absent, nothing to draw.
    hud->show = false;
    build();
    EXPECT_TRUE(builder.geometry().batches.empty());
}

TEST_F(BuilderFixture, TheCaretBlinksAndScrollingLabelsMoveByWholePixels) {
    auto screen = std::make_unique<TestScreen>();
    TestScreen* view = screen.get();
    // The blink is timed from the last edit, changing every 0.3 seconds: on at 10.29, off from
    // 10.31 to 10.59, on again at 10.61.
    view->edited = 10.0;
    builder.open_screen(std::move(screen));
    build(10.0);
    build(10.29);
    EXPECT_EQ(view->draws, 1);
    build(10.31);  // the caret went out
    EXPECT_EQ(view->draws, 2);
    build(10.59);
    EXPECT_EQ(view->draws, 2);
    build(10.61);  // and came back
    EXPECT_EQ(view->draws, 3);

    EXPECT_EQ(scrolling_label_offset(100, 0), 100);
    EXPECT_EQ(scrolling_label_offset(100, 12.5), 50);  // a quarter of its 50-second period
    EXPECT_EQ(scrolling_label_offset(100, 25), 0);
    // At the pace of the 100-pixel label, 4 pixels would take 2 seconds; the period is held at 3,
    // so 1.5 is its halfway point.
    EXPECT_EQ(scrolling_label_offset(4, 1.5), 0);  // 3 seconds for a short overflow
    view->labels = {100};
    // Without an edit time the caret can no longer cause a redraw, leaving the label as the reason
    // for one.
    view->edited.reset();
    build(20.0);
    const int drawn = view->draws;
    build(20.001);
    EXPECT_EQ(view->draws, drawn);  // not a whole pixel yet
    build(23.0);
    EXPECT_EQ(view->draws, drawn + 1);
}

TEST(FramePass, ScaleCursorTimeAndSlotDecorations) {
    struct Case {
        std::uint32_t w, h, setting, scale, gw, gh;
    };
    // Setting 0 chooses the scale from the window. 1280 / 3 is 426.67 and gives 427, so a partial
    // column counts. A width of 639 holds the scale at 1 where 854 of the same height gets 2.
    // Setting 8 is cut to 4 at 1080 rows, and a tiny window still gets 1.
    for (const Case& c : {Case{1280, 720, 0, 3, 427, 240}, Case{854, 480, 0, 2, 427, 240},
                          Case{639, 480, 0, 1, 639, 480}, Case{1920, 1080, 8, 4, 480, 270},
                          Case{1920, 1080, 2, 2, 960, 540}, Case{100, 50, 0, 1, 100, 50}}) {
        const GuiFrameLayout l = gui_layout_for(c.w, c.h, c.setting);
        EXPECT_EQ(l.scale, c.scale) << c.w << "x" << c.h;
        EXPECT_EQ(l.gui_width, c.gw) << c.w << "x" << c.h;
        EXPECT_EQ(l.gui_height, c.gh) << c.w << "x" << c.h;
    }
    GuiState state;
    // A fresh state knows neither layout nor cursor, so there is no position to give.
    EXPECT_FALSE(cursor_in_gui(state));
    state.layout = gui_layout_for(1280, 720, 0);
    state.layout_known = true;
    state.cursor_known = true;
    state.cursor_x = 640;
    state.cursor_y = 1.6f;  // 240 × 1.6 / 720 = 0.53 rounds to 1
    // 427 × 640 / 1280 = 213.5 rounds up to 214.
    EXPECT_EQ(cursor_in_gui(state), (GuiPoint{214, 1}));
    state.cursor_x = NAN;
    // A NaN coordinate becomes 0 and the cursor still has a position; converting NaN to an integer
    // directly would be undefined.
    EXPECT_EQ(cursor_in_gui(state)->x, 0);

    EXPECT_FLOAT_EQ(game_time_of(6000, 0), 0.25f);
    // Times before zero wrap into the day: -6000 becomes 18000, where a plain C++ remainder would
    // stay negative.
    EXPECT_FLOAT_EQ(game_time_of(-6000, 0.5f), (18000 + 0.5f) / 24000);

    std::vector<SlotView> slots(3);
    slots[1] = {false, AtlasRect{1024, 0, 16, 16}, std::pair{50u, 100u}, 3, "Kılıç"};
    slots[2] = {false, std::nullopt, std::pair{100u, 100u}, 1, std::nullopt};
    // An empty slot and an index past the end both give no decoration.
    EXPECT_FALSE(hotbar_slot_decoration(slots, 0));
    EXPECT_FALSE(hotbar_slot_decoration(slots, 3));
    const auto half = *hotbar_slot_decoration(slots, 1);
    // The atlas is 2048 texels wide, so 1024 maps to 0.5.
    EXPECT_FLOAT_EQ(half.icon->u0, 0.5f);
    EXPECT_FLOAT_EQ(half.icon->v1, 16.0f / 2048);
    EXPECT_EQ(half.bar->width, 7);
    EXPECT_EQ(half.bar->colour, 0xFFFF00u);
    EXPECT_EQ(half.count, 3u);
    // The pair holds damage, then its maximum. At 100 of 100 the bar is kept with no width and
    // turns red; half damage above is yellow, and zero damage below removes the bar.
    const auto broken = *hotbar_slot_decoration(slots, 2);
    EXPECT_EQ(broken.bar->width, 0);
    EXPECT_EQ(broken.bar->colour, 0xFF0000u);
    slots[2].damage = std::pair{0u, 100u};
    EXPECT_FALSE(hotbar_slot_decoration(slots, 2)->bar);
}

}  // namespace
}  // namespace client::gui
