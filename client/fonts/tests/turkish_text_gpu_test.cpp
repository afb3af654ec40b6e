// Turkish text drawn from the stand-in client jar's fonts through the GUI
// pass on the real driver (Mesa's software rasteriser): the ASCII page
// draws the plain letters, the jar's Turkish page ç, ğ, ı, İ, ö, ş and ü,
// and nothing lands outside the glyphs' boxes.

#include "client/fonts/glyph_lookup.hpp"
#include "client/fonts/gui_fonts.hpp"
#include "client/fonts/menu_font.hpp"
#include "client/fonts/tests/pack_shaders.hpp"
#include "client/gui/hud_math.hpp"
#include "client/gui/tests/stand_in_shaders.hpp"
#include "client/resources/tests/fixtures.hpp"
#include "platform/base/text.hpp"
#include "platform/gpu/tests/gpu_fixture.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>

namespace client::fonts {
namespace {

namespace gpu_api = platform::gpu;
using gpu_api::testing::must_ok;

// Unwraps a result or ends the whole test program: a failed step leaves no value to hand back, so
// the error text is recorded first and then the process aborts. The `if constexpr` lets the same
// helper take results that carry no value, where there is nothing to move out.
template <class T, class E>
T must(tl::expected<T, E> r) {
    if (!r) {
        ADD_FAILURE() << r.error().display();
        std::abort();
    }
    if constexpr (!std::is_void_v<T>) return std::move(*r);
}

// Mixes plain ASCII with the seven letters looked up at the end of the test, several of them
// twice, so both font pages are used within one line and the pen has to stay right across the
// switches between them.
constexpr std::string_view text = "Çağrı: İğne, şöyle ölçü ve Ilık su";
constexpr std::int32_t text_x = 20, text_y = 30;

struct TextHud final : gui::HudElements {
    void tick(const std::optional<std::string>&) override {}
    void compose(gui::HudLayers& layers, const gui::HudInput&, float) override {
        gui::hud_layer(layers, 0, false, [&](gui::GuiDrawList& list) {
            list.plain_text(text, text_x, text_y, 0xFFFFFFFF, false);
        });
    }
    void draw_open_chat(gui::HudLayers&, const gui::HudInput&) override {}
};

// Fills the menu slot of the GUI state with something that draws nothing and offers no slots, so
// that the lit pixels come from the HUD text alone.
struct NoMenus final : gui::MenuLayers {
    void draw(gui::RectLayers&, std::array<bool, gui::rect_layer_count>&) override {}
    std::span<const gui::SlotView> slots() const override { return {}; }
    std::uint8_t selected_slot() const override { return 0; }
    std::uint8_t menu_kind() const override { return 0; }
    std::uint32_t gui_scale_setting() const override { return 0; }
};

struct TurkishTextGpu : gpu_api::testing::GpuFixture {
    static constexpr std::uint32_t width = 854, height = 480;  // GUI scale 2
};

TEST_F(TurkishTextGpu, DrawsTheJarsFontsThroughTheGuiPass) {
    // The jar's path comes from the build. Where the jar is absent the test is skipped, not
    // failed.
    const std::filesystem::path jar = QUENK_STANDIN_JAR;
    if (!std::filesystem::exists(jar)) GTEST_SKIP() << "no stand-in client jar at " << jar;
    const resources::ResourceLayers layers = must(resources::build_resource_layers({jar, {}, {}}));

    // The menu font reads the same definition, its outline reference
    // skipped: the Turkish letters come from the jar's page beyond ASCII.
    gui::GuiAtlas atlas;
    const gui::MenuFont menu_font = must(create_menu_font(layers, atlas));
    EXPECT_NE(gui::glyph_index(menu_font, U'a'), gui::no_menu_glyph);
    EXPECT_NE(gui::glyph_index(menu_font, U'ş'), gui::no_menu_glyph);
    // The counter-check for the two lines above: a letter the font lacks must give
    // `no_menu_glyph`, otherwise finding 'a' and 'ş' would prove nothing.
    EXPECT_EQ(gui::glyph_index(menu_font, U'ж'), gui::no_menu_glyph);

    gui::testing::StandInShaders shaders({client_fonts_test_shaders::pack_textured_vert,
                                          client_fonts_test_shaders::pack_textured_frag,
                                          client_fonts_test_shaders::pack_colour_vert,
                                          client_fonts_test_shaders::pack_colour_frag});
    // The same time point goes to the renderer and to the frame drawn below, so the frame's time
    // does not depend on how long the setup took.
    const auto start = gui::GuiClock::now();
    gui::GuiState state;
    state.rects = must(gui::GuiRectPipeline::create(device, gpu_api::TextureFormat::Rgba8Unorm));
    NoMenus menus;
    state.menus = &menus;
    state.game_gui =
        must(gui::GuiRenderer::create(device, gpu_api::TextureFormat::Rgba8Unorm, shaders, start));
    state.game_gui->frame.set_hud(std::make_unique<TextHud>());
    GuiFonts fonts(layers, device.limits().max_texture_dimension_2d);
    // Has to come before the pass is drawn, since this is what connects the jar's fonts to the
    // state the pass reads.
    fonts.attach(state);

    // The format matches the one both pipelines were created with, as a render target must, and
    // its four bytes per pixel are what `lit` counts on. `CopySrc` allows the picture to be copied
    // back for reading.
    const gpu_api::Texture target = must_ok(device.create_texture(
        {"target",
         {width, height, 1},
         1,
         gpu_api::TextureFormat::Rgba8Unorm,
         gpu_api::TextureUsage::RenderAttachment | gpu_api::TextureUsage::CopySrc}));
    const gpu_api::TextureView view = must_ok(target.create_view());
    gpu_api::CommandEncoder encoder = must_ok(device.create_command_encoder("frame"));
    // An empty pass whose only work is the clear to opaque black. The brightness test below needs
    // every pixel without text to be dark.
    encoder
        .begin_render_pass({"clear", {{&view, gpu_api::LoadOp::Clear, {0, 0, 0, 1}}}, std::nullopt})
        .end();
    must(gui::draw_gui_pass(state, device, device.queue(), encoder, view,
                            {start, width, height, 1, 0}));
    must_ok(device.queue().submit({must_ok(encoder.finish())}));
    const std::vector<std::uint8_t> pixels = read_pixels(target);
    // Kept for a look: build/<preset>/fonts-turkish-text.png.
    resources::testing::write_file(
        std::filesystem::path(QUENK_PICTURE_DIR) / "fonts-turkish-text.png",
        resources::testing::write_png(width, height, std::string(pixels.begin(), pixels.end())));

    // Each character's box from its glyph, in window pixels (GUI scale 2).
    FontStore& store = fonts.glyphs().store();
    // The right and lower edges are exclusive: the counting loop runs from `x0` up to, but not
    // including, `x1`.
    struct Box {
        char32_t c;
        std::int32_t x0, y0, x1, y1;
    };
    std::vector<Box> boxes;
    // Kept in GUI units and as a float, so fractional advances add up unrounded; only the finished
    // box edges are scaled by 2 and rounded. The pen starts at 20, so a glyph with `left` 0 begins
    // at pixel 40.
    float pen = text_x;
    std::string_view rest = text;
    while (!rest.empty()) {
        const auto d = platform::text::decode_utf8(rest);
        rest.remove_prefix(d.length);
        const FontGlyph g = glyph_for_char(store, layers, "minecraft:default", d.code_point);
        // A substitute shape could light enough pixels to pass the count further down, so letters
        // beyond ASCII must also be shown not to be the missing glyph and to come from an image.
        if (d.code_point > 0x7F) {
            EXPECT_FALSE(g.same_as(store.missing_glyph)) << std::uint32_t(d.code_point);
            EXPECT_EQ(g.kind, FontGlyph::Kind::Image);
        }
        // A space gets no box because it would fail the lit-pixel minimum. Edges round outwards so
        // that partly covered pixels stay inside: a left edge at 20.25 becomes 40.5 and then 40, a
        // right edge at 25.25 becomes 50.5 and then 51.
        if (g.kind == FontGlyph::Kind::Image && d.code_point != U' ')
            boxes.push_back({d.code_point,
                             static_cast<std::int32_t>(std::floor(2 * (pen + g.quad.left))),
                             static_cast<std::int32_t>(std::floor(2 * (text_y + g.quad.top))),
                             static_cast<std::int32_t>(std::ceil(2 * (pen + g.quad.right))),
                             static_cast<std::int32_t>(std::ceil(2 * (text_y + g.quad.bottom)))});
        // Outside the condition on purpose: characters without a box, such as spaces, still move
        // the pen.
        pen += g.advance;
    }
    // Reads the green byte, which serves as brightness because the text is white on black. Pixel
    // (40, 60) is byte (60 × 854 + 40) × 4 + 1 = 205121. There is no bounds check, so the text
    // must stay within the target.
    auto lit = [&](std::int32_t x, std::int32_t y) {
        return pixels[(std::size_t(y) * width + std::size_t(x)) * 4 + 1] > 96;
    };
    // Every glyph shows, and ı and İ are not the same shape.
    std::map<char32_t, int> counts;
    for (const Box& b : boxes) {
        int n = 0;
        for (std::int32_t y = b.y0; y < b.y1; ++y)
            for (std::int32_t x = b.x0; x < b.x1; ++x) n += lit(x, y);
        // A letter that occurs more than once keeps its largest count, while the check below still
        // applies to each occurrence.
        counts[b.c] = std::max(counts[b.c], n);
        EXPECT_GT(n, 8) << "character " << std::uint32_t(b.c);
    }
    // If both letters were drawn with one shape their counts would be equal, and the strict
    // comparison would fail.
    EXPECT_GT(counts[U'İ'], counts[U'ı']);
    for (const char32_t c : {U'ç', U'ğ', U'ı', U'İ', U'ö', U'ş', U'ü'})
        EXPECT_EQ(counts.count(c), 1u);
    // Nothing outside them.
    int stray = 0;
    for (std::int32_t y = 0; y < std::int32_t(height); ++y)
        for (std::int32_t x = 0; x < std::int32_t(width); ++x) {
            if (!lit(x, y)) continue;
            bool inside = false;
            // Allows one pixel of slack on each side: a box from 40 to 50 accepts x from 39 to 50,
            // where 50 already lies past its exclusive edge.
            for (const Box& b : boxes)
                inside = inside || (x >= b.x0 - 1 && x <= b.x1 && y >= b.y0 - 1 && y <= b.y1);
            stray += !inside;
        }
    EXPECT_EQ(stray, 0);
}

}  // namespace
}  // namespace client::fonts
