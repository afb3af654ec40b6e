// Whole GUI frames on the real driver (Mesa's software rasteriser under the
// validation layer), drawn over a cleared target with a stand-in for the
// packs' shaders: the second of two frames reuses every slot and uploads
// nothing.

#include "client/gui/game_gui.hpp"
#include "client/gui/gui_state.hpp"
#include "client/gui/hud_math.hpp"
#include "client/gui/tests/fixture_fonts.hpp"
#include "client/gui/tests/fixture_resources.hpp"
#include "client/gui/tests/gui_gpu_fixture.hpp"
#include "client/gui/tests/pack_shaders.hpp"
#include "client/gui/tests/stand_in_shaders.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace client::gui {
namespace {

namespace gpu_api = platform::gpu;
using gpu_api::testing::must_ok;
using testing::GuiGpuFixture;
using testing::jar_with_crosshair;
using testing::must;
using testing::NearRgba;
using testing::pack_shaders;
using testing::Rgba;

// A HUD of two layer slots, the crosshair in slot 0 and the hotbar with a line of text in slot 1,
// small enough to count exactly which slots a frame rebuilds. The flag given to hud_layer says
// that a slot's content is unchanged. Slot 0 passes true from the start and is still drawn in the
// first frame, which counts two slot builds.
struct TestHud final : HudElements {
    std::optional<std::uint8_t> drawn_selection;
    // Counted so that the test can show ticks still run in a frame that rebuilds no slot.
    int ticks = 0;
    void tick(const std::optional<std::string>&) override { ++ticks; }
    void compose(HudLayers& layers, const HudInput& input, float) override {
        hud_layer(layers, 0, true, [&](GuiDrawList& list) {
            draw_crosshair(list, layers.gui_width, layers.gui_height);
        });
        // Compared before drawn_selection is overwritten, otherwise the flag would be true in each
        // frame and a new selection would never show. In the first frame the optional is empty,
        // which equals no slot number, so the hotbar is drawn.
        const bool same = drawn_selection == input.selected_slot;
        drawn_selection = input.selected_slot;
        hud_layer(layers, 1, same, [&](GuiDrawList& list) {
            // In GUI units: at 427 × 240 this gives x = (427 - 182) / 2 = 122 and y = 218, so the
            // bar touches the bottom edge.
            const std::int32_t x = (layers.gui_width - 182) / 2, y = layers.gui_height - 22;
            list.sprite(GuiPipeline::Textured, "hud/hotbar", x, y, 182, 22, 0xFFFFFFFF);
            // Slots are 20 units apart and the marker overlaps the bar by one unit at the left and
            // top: slot 0 puts it at x 121, slot 3 at 181, both at y 217.
            list.sprite(GuiPipeline::Textured, "hud/hotbar_selection",
                        x - 1 + 20 * input.selected_slot, y - 1, 24, 23, 0xFFFFFFFF);
            list.plain_text("Yay", x, y - 12, 0xFFFFFFFF, true);
        });
    }
    void draw_open_chat(HudLayers&, const HudInput&) override {}
};

// The GUI atlas's sprites as GUI texture page 0.
struct AtlasSprites final : SpriteSource {
    // Not owned. It has to be set before the first lookup, since sprite() dereferences it without
    // a check once a name matches.
    const GuiSpriteTable* table = nullptr;
    DrawSprite sprite(std::string_view id) override {
        for (std::size_t i = 0; i < gui_sprite_count; ++i) {
            // The position in gui_sprite_names is also the index into the table, so the two must
            // keep the same order.
            if (gui_sprite_names[i].name != id) continue;
            const GuiSprite& s = (*table)[i];
            // Texture coordinates are fractions of a 2048-texel side: a sprite at x 512 and 256
            // wide runs from 0.25 to 0.375.
            auto at = [](std::uint32_t texels) { return static_cast<float>(texels) / 2048.0f; };
            return {s.scaling,
                    at(s.rect.x),
                    at(s.rect.x + s.rect.width),
                    at(s.rect.y),
                    at(s.rect.y + s.rect.height),
                    0};
        }
        // An id that is not in the list gives a default DrawSprite instead of failing the frame.
        return {};
    }
};

struct TestMenus final : MenuLayers {
    std::vector<SlotView> table = std::vector<SlotView>(46);
    // Changed by the test between frames; it reaches TestHud::compose as input.selected_slot.
    std::uint8_t selected = 0;
    void draw(RectLayers&, std::array<bool, rect_layer_count>&) override {}
    std::span<const SlotView> slots() const override { return table; }
    std::uint8_t selected_slot() const override { return selected; }
    std::uint8_t menu_kind() const override { return 0; }
    // With a setting of 0 the layout chooses the scale itself: the test expects 2 for the 854 ×
    // 480 target.
    std::uint32_t gui_scale_setting() const override { return 0; }
};

// A GUI pass over the stand-in shaders: the jar's sprites on GUI texture
// page 0, one white glyph page, the fixture fonts, no HUD yet.
class GuiPass {
public:
    // Wires the parts together by address: the state points at the menus, the frame at the fonts
    // and sprites, and the sprites at the state's table. A GuiPass must therefore stay where it
    // was built while it draws; a copy would still point into the first one.
    explicit GuiPass(const gpu_api::Device& device) {
        GuiAtlasBuild built = must(build_gui_sprites(files_, nullptr));
        parts_.state.sprites = built.sprites;
        parts_.state.rects =
            must(GuiRectPipeline::create(device, gpu_api::TextureFormat::Rgba8Unorm));
        parts_.state.menus = &parts_.menus;
        parts_.state.game_gui = must(GuiRenderer::create(device, gpu_api::TextureFormat::Rgba8Unorm,
                                                         shaders_, parts_.start));
        GuiRenderer& gui = *parts_.state.game_gui;
        sprites_.table = &parts_.state.sprites;
        gui.frame.set_fonts(&parts_.fonts);
        gui.frame.set_sprites(&sprites_);
        // Only queued here. The first frame has to empty both queues, or the steady frame's
        // texture write count would differ from the first one's.
        for (AtlasRegion& r : built.atlas.pending)
            gui.pending_textures.push_back(
                {std::uint16_t{0}, "", r.x, r.y, r.width, r.height, r.pixels});
        gui.pending_glyphs.push_back(
            {0, 0, 0, 256, 256, std::vector<std::uint8_t>(256 * 256 * 4, 255)});
    }
    struct Parts {
        // The renderer is created with this time and the tests give each frame as an offset from
        // it, so ticks and animations do not depend on how fast the machine runs.
        GuiClock::time_point start = GuiClock::now();
        GuiState state;
        TestMenus menus;
        testing::FixtureFonts fonts;
    };
    Parts& parts() { return parts_; }

private:
    // Provides the white plus and the hotbar of colour 10, 200, 30 that the pixel checks look for.
    testing::FakeResources files_ = jar_with_crosshair();
    testing::StandInShaders shaders_{pack_shaders()};
    AtlasSprites sprites_;
    Parts parts_;
};

// Draws three frames and compares the renderer's running counters between them: the first builds
// everything, the second has the same inputs and may add only a pass, the third changes the
// selected slot and may add one slot build and one geometry upload.
TEST_F(GuiGpuFixture, ASteadyFrameReusesEverySlotAndUploadsNothing) {
    GuiPass pass(device);
    const auto start = pass.parts().start;
    GuiState& state = pass.parts().state;
    TestMenus& menus = pass.parts().menus;
    testing::FixtureFonts& fonts = pass.parts().fonts;
    GuiRenderer& gui = *state.game_gui;
    fonts.glyphs[U'Y'].page = 1;
    auto hud = std::make_unique<TestHud>();
    // Ownership goes to the frame below, so this plain pointer is how the test still reads the
    // tick count. It is valid only while that HUD stays set.
    TestHud* hud_view = hud.get();
    gui.frame.set_hud(std::move(hud));

    // The three frames share one target, but frame() clears it each time, so pixels found after
    // the second frame come from that frame's own commands and are not left over from the first.
    const gpu_api::Texture texture = target();
    auto draw = [&](GuiClock::time_point at) {
        return frame(texture, [&](gpu_api::CommandEncoder& e, const gpu_api::TextureView& v) {
            must(draw_gui_pass(state, device, device.queue(), e, v, {at, width, height, 1, 0}));
        });
    };
    auto pixels = draw(start);
    // A 15-unit crosshair centred in 427 × 240 starts at 206, 112, so its middle texel covers
    // pixels 426 to 427 across and 238 to 239 down at scale 2. The clear colour 0.25 is stored as
    // 64, and inverted it is 255 - 64 = 191.
    EXPECT_THAT(pixel(pixels, width, 427, 239),
                NearRgba(Rgba{191, 191, 191, 255}));  // the plus, inverted
    // GUI position 207, 114 is inside the crosshair's square but off both arms of the plus, where
    // the texels are transparent.
    EXPECT_THAT(pixel(pixels, width, 415, 229),
                NearRgba(Rgba{64, 64, 64, 255}));  // around it, untouched
    // GUI position 150, 235: inside the hotbar, which starts at x 122, and right of the selection
    // marker, which spans 121 to 144 for slot 0.
    EXPECT_THAT(pixel(pixels, width, 300, 470), NearRgba(Rgba{10, 200, 30, 255}));  // the hotbar
    EXPECT_THAT(pixel(pixels, width, 100, 470), NearRgba(Rgba{64, 64, 64, 255}));
    EXPECT_EQ(state.layout.scale, 2u);
    // A copy, so later frames do not change it and the checks below can compare against it.
    const GuiRendererCounters first = gui.counters();
    EXPECT_EQ(first.build.slot_builds, 2u);
    EXPECT_EQ(first.gpu.geometry_uploads, 1u);

    // The same inputs again: no slot is drawn, nothing is laid out or
    // written, and the cached commands are replayed.
    pixels = draw(start + std::chrono::milliseconds(120));
    const GuiRendererCounters steady = gui.counters();
    EXPECT_EQ(steady.build.slot_builds, first.build.slot_builds);
    EXPECT_EQ(steady.build.text_layouts, first.build.text_layouts);
    EXPECT_EQ(steady.build.geometry_joins, first.build.geometry_joins);
    EXPECT_EQ(steady.gpu.geometry_uploads, first.gpu.geometry_uploads);
    EXPECT_EQ(steady.gpu.texture_writes, first.gpu.texture_writes);
    EXPECT_EQ(steady.gpu.uniform_writes, first.gpu.uniform_writes);
    EXPECT_EQ(steady.gpu.command_builds, first.gpu.command_builds);
    // The one counter that must grow: it shows that the second frame was really drawn and not
    // skipped.
    EXPECT_EQ(steady.gpu.passes, first.gpu.passes + 1);
    EXPECT_EQ(hud_view->ticks, 2);
    EXPECT_THAT(pixel(pixels, width, 300, 470), NearRgba(Rgba{10, 200, 30, 255}));

    // A new selection rebuilds the hotbar's slot only.
    menus.selected = 3;
    // Only 20 ms after the steady frame, so the new selection is the input that sets this frame
    // apart.
    draw(start + std::chrono::milliseconds(140));
    const GuiRendererCounters changed = gui.counters();
    EXPECT_EQ(changed.build.slot_builds, steady.build.slot_builds + 1);
    EXPECT_EQ(changed.gpu.geometry_uploads, steady.gpu.geometry_uploads + 1);
    EXPECT_EQ(changed.gpu.uniform_writes, steady.gpu.uniform_writes);
}

// Feeds a real GameHud through GameGui's events, as a server's packets would, then draws twice
// within one tick. The second frame may add a pass and nothing else, although many kinds of
// element are on screen.
TEST_F(GuiGpuFixture, AScriptedHudIsBuiltOnceAndThenReused) {
    namespace hud = client_net::proxy::hud;
    namespace proxy = client_net::proxy;
    GuiPass pass(device);
    const auto start = pass.parts().start;
    GuiState& state = pass.parts().state;
    GuiRenderer& gui = *state.game_gui;
    // Counts towards the seven slots expected below, which include the tab list.
    state.tab_list_held = true;
    auto owned = std::make_unique<GameHud>(gui.frame.text_state(), nullptr, start);
    // Made before the HUD is moved into the frame, because owned is null afterwards. The move
    // hands over the pointer, not the object, so the reference taken here stays good.
    GameGui game(gui.frame, *owned);
    gui.frame.set_hud(std::move(owned));

    std::vector<proxy::PlayerInfoEntry> players(2);
    for (std::uint64_t i = 0; i < 2; ++i) {
        // The ids are 0:1 and 0:2, so the two players are separate entries.
        players[i].id = calyra_buf::Uuid::from_halves(0, i + 1);
        players[i].profile = proxy::PlayerProfile{players[i].id, i == 0 ? "ayse" : "mert", {}};
        players[i].listed = true;
        players[i].latency = 40;
    }
    game.apply_event(hud::PlayerInfoUpdate{std::move(players)}, false, start);
    game.apply_event(hud::TeamUpdate{"kırmızı", proxy::team::AddPlayers{{"ayse"}}}, false, start);
    // The objective comes first, then its display slot, then a score: the later events refer to it
    // by the name "kills".
    game.apply_event(
        hud::Scoreboard{proxy::scoreboard::Objective{"kills", literal_text("Leş"), false, {}}},
        false, start);
    game.apply_event(hud::Scoreboard{proxy::scoreboard::DisplaySlot{1, "kills"}}, false, start);
    game.apply_event(hud::Scoreboard{proxy::scoreboard::SetScore{"ayse", "kills", 3, {}, {}}},
                     false, start);
    game.apply_event(hud::ChatLine{literal_text("Merhaba"), {}}, false, start);
    game.apply_event(hud::ChatLine{literal_text("Raunt başladı"), {}}, false, start);
    game.apply_event(hud::Title{literal_text("Raunt 1")}, false, start);
    game.apply_event(hud::BossBar{calyra_buf::Uuid::from_halves(9, 9),
                                  proxy::boss_bar::Add{literal_text("Bomba"), 0.5f, 2, 0, 0}},
                     false, start);

    const gpu_api::Texture texture = target();
    auto draw = [&](GuiClock::time_point at) {
        return frame(texture, [&](gpu_api::CommandEncoder& e, const gpu_api::TextureView& v) {
            must(draw_gui_pass(state, device, device.queue(), e, v, {at, width, height, 1, 0}));
        });
    };
    // Past the title's fade-in and the boss bar's slide.
    auto pixels = draw(start + std::chrono::milliseconds(600));
    EXPECT_THAT(pixel(pixels, width, 300, 470), NearRgba(Rgba{10, 200, 30, 255}));  // the hotbar
    const GuiRendererCounters first = gui.counters();
    // Crosshair, status bars, boss bar, sidebar, title, chat, tab list.
    EXPECT_EQ(first.build.slot_builds, 7u);
    EXPECT_EQ(first.gpu.geometry_uploads, 1u);
    // The indices of the seven built slots; index 4 is left out because nothing in this test fills
    // it.
    for (std::size_t slot : {0, 1, 2, 3, 5, 6, 7})
        EXPECT_TRUE(gui.frame.layers().slots[slot].present) << slot;

    // The same frame again (the same GUI tick): every slot reused.
    pixels = draw(start + std::chrono::milliseconds(620));
    const GuiRendererCounters second = gui.counters();
    EXPECT_EQ(second.build.slot_builds, first.build.slot_builds);
    EXPECT_EQ(second.build.text_layouts, first.build.text_layouts);
    EXPECT_EQ(second.build.geometry_joins, first.build.geometry_joins);
    EXPECT_EQ(second.gpu.geometry_uploads, first.gpu.geometry_uploads);
    // One more pass with all build counts equal means the picture came from reused slots.
    EXPECT_EQ(second.gpu.passes, first.gpu.passes + 1);
    EXPECT_THAT(pixel(pixels, width, 300, 470), NearRgba(Rgba{10, 200, 30, 255}));
}

}  // namespace
}  // namespace client::gui
