// The HUD's shared computations, text under the pointer, the player list
// order and sidebar rows, model element geometry and text in the world.

#include "client/gui/hud_math.hpp"
#include "client/gui/model_geometry.hpp"
#include "client/gui/pointer.hpp"
#include "client/gui/tests/fixture_fonts.hpp"
#include "client/gui/world_text.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace client::gui {
namespace {

using testing::FixtureFonts;
namespace cn = client_net;

TEST(HudMath, ChatRowsFadeAndBossBarsSlide) {
    // With the clock at 1000 the ages are 180, 190, 199, 200 and -5. Index 0 is the newest line,
    // and rows come out from the highest index down. The opacity is the square of 10 × (1 - age /
    // 200), at most 1: age 190 gives 0.5² = 0.25 and age 199 gives 0.05² = 0.0025. At age 200 the
    // line is gone, so four rows remain.
    const std::vector<std::uint64_t> clocks{1000 - 180, 1000 - 190, 1000 - 199, 1000 - 200, 1005};
    ChatLogView log{clocks.size(), 0, false, 1000};
    auto clock = [&](std::size_t i) { return clocks[i]; };
    std::vector<VisibleChatLine> rows;
    visible_chat_lines(log, clock, 0, 10, rows);  // rows beyond the log are left out
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0], (VisibleChatLine{4, 4, 1.0f}));  // added "later" than now: age 0
    EXPECT_FLOAT_EQ(rows[1].opacity, 0.0025f);
    EXPECT_FLOAT_EQ(rows[2].opacity, 0.25f);
    EXPECT_FLOAT_EQ(rows[3].opacity, 1.0f);
    // An open chat ignores age. Scrolled by one, four rows cover indices 4 down to 1, including
    // the line of age 200 that was left out before.
    log.open = true;
    log.scroll = 1;
    rows.clear();
    visible_chat_lines(log, clock, 0, 4, rows);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows.front().index, 4u);
    for (const auto& r : rows) EXPECT_EQ(r.opacity, 1.0f);
    // Two rows from -3 would be indices -3 and -2, both outside the log, so nothing is added.
    log.scroll = -3;
    rows.clear();
    visible_chat_lines(log, clock, 0, 2, rows);
    EXPECT_TRUE(rows.empty());

    const MonotonicTime t0{};
    using ms = std::chrono::milliseconds;
    // Each bar holds the start of its slide, the progress it leaves and the one it goes to. At 50
    // ms the first is half way, 91 of 182 pixels; a progress of 0.001 still fills one pixel, while
    // zero fills none. The last starts later than the time asked for and stays at its 0.5.
    std::vector<BossBarProgress> bars{
        {t0, 0, 1}, {t0, 0, 0}, {t0, 0.001f, 0.001f}, {t0 + ms(500), 0.5f, 1}};
    std::vector<std::int32_t> widths;
    boss_bar_fill_widths(bars, t0 + ms(50), widths);
    EXPECT_EQ(widths, (std::vector<std::int32_t>{91, 0, 1, 91}));
    widths.clear();
    boss_bar_fill_widths(bars, t0 + ms(100), widths);
    EXPECT_EQ(widths[0], 182);

    // The two numbers are the first quad and the one past the last. Each quad uses four vertices
    // and six indices, so quad 1 begins at vertex 4. The outer lists are copied unchanged before
    // and after.
    EXPECT_EQ(quad_indices({}, 0, 2, {}),
              (std::vector<std::uint32_t>{0, 1, 2, 2, 3, 0, 4, 5, 6, 6, 7, 4}));
    const std::array<std::uint32_t, 1> head{9};
    EXPECT_EQ(quad_indices(head, 1, 2, head), (std::vector<std::uint32_t>{9, 4, 5, 6, 6, 7, 4, 9}));
    std::array<bool, 8> flags{};
    flags[0] = flags[2] = flags[7] = true;
    EXPECT_EQ(used_sampler_slots(flags, 0, 8), (std::vector<std::uint32_t>{0, 2, 7}));
    // An end beyond the eight flags is cut to their number instead of reading past them.
    EXPECT_EQ(used_sampler_slots(flags, 1, 20), (std::vector<std::uint32_t>{2, 7}));
    // Each slot yields two entries, bound at twice the slot number and the one after. Slot 2 gets
    // 4 and 5 even though it is second in the list, so gaps between slots remain gaps.
    const std::vector<std::uint32_t> slots{0, 2};
    const auto entries =
        world_text_layout_entries({}, slots, platform::gpu::ShaderStage::Fragment, {});
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[2].binding, 4u);
    EXPECT_EQ(entries[3].binding, 5u);

    // The texture bounds are given as both u values, then both v values. Vertex 1 is the lower
    // left corner and vertex 3 the upper right, an order the index pattern above relies on.
    const auto v = quad_vertices({0, 0, 4, 2}, {0, 1, 0, 1}, Affine2{}, 7);
    EXPECT_EQ(v[1], (GuiVertex{0, 2, 0, 1, 7}));
    EXPECT_EQ(v[3], (GuiVertex{4, 0, 1, 0, 7}));
    // Names match by exact case, so "color" is not the colour attribute. An unrecognised name
    // keeps its number, as with 5 and 4 here, while the known kinds carry 0.
    const std::vector<std::pair<std::string_view, std::uint32_t>> attributes{
        {"Position", 0}, {"UV0", 1}, {"Normal", 5}, {"Color", 3}, {"color", 4}, {"UV2", 2}};
    using K = VertexAttributeKind::Kind;
    EXPECT_EQ(vertex_attribute_kinds(attributes),
              (std::vector<VertexAttributeKind>{{K::Position, 0},
                                                {K::Uv0, 0},
                                                {K::Other, 5},
                                                {K::Colour, 0},
                                                {K::Other, 4},
                                                {K::Uv2, 0}}));
}

SpanStyle clickable() {
    TextStyle s;
    s.span.click = cn::click::OpenUrl{"https://ornek"};
    return SpanStyle(std::move(s));
}

TEST(Pointer, HitBoxesFollowTheDrawnGlyphs) {
    FixtureFonts fonts;
    std::uint32_t random = 0;
    const SpanStyle link = clickable();
    TextStyle hover;
    hover.span.hover = cn::hover::Other{};
    const SpanStyle hovered(hover);
    // "a" (0..5, advance 6), a linked blank space, "b", then a hover-only "c".
    const std::vector<StyledChar> chars{
        {U'a', link}, {U' ', link}, {U'b', SpanStyle()}, {U'c', hovered}};
    // The two layouts differ only in the flag that records blank glyphs; without it a linked space
    // leaves nothing to hit.
    const TextLayout plain =
        layout_text_glyphs({&fonts, &random}, chars, 0, 0, 0xFFFFFFFF, false, false, 0);
    const TextLayout blanks =
        layout_text_glyphs({&fonts, &random}, chars, 0, 0, 0xFFFFFFFF, false, true, 0);
    EXPECT_TRUE(style_under_pointer(plain, 5, 4, false)
                    ->same(link));  // beyond the quad, within the advance
    EXPECT_EQ(style_under_pointer(plain, 7, 4, false), nullptr);  // the space, not recorded
    EXPECT_TRUE(style_under_pointer(blanks, 7, 4, false)->same(link));
    EXPECT_EQ(style_under_pointer(plain, 11, 4, false), nullptr);  // "b" has no event
    // This lookup passes over a style that has only a hover, while the call below, with its flag
    // set, finds it.
    EXPECT_EQ(clip_rect_to_pixels(plain, 17, 4), nullptr);
    EXPECT_TRUE(style_under_pointer(plain, 17, 4, true)->same(hovered));
    EXPECT_EQ(style_under_pointer(plain, 21, 4, true),
              nullptr);  // the bounds' right edge is outside
    // A layout without glyphs has to answer null, not read a first glyph.
    EXPECT_EQ(style_under_pointer(TextLayout{}, 0, 0, true), nullptr);
}

TEST(ModelGeometry, QuadsMoveByTheMatrix) {
    // Only the first corner is filled in. The translation adds 1, 2, 3 to its position and must
    // leave the texture coordinates as they are.
    const ModelQuad quad{{{1, 2, 3, 0.5f, 0.25f}, {}, {}, {}}};
    EXPECT_EQ(transform_quad_vertices(quad, Mat4{}), quad);
    const Mat4 moved = Mat4::translation(1, 2, 3);
    EXPECT_EQ(transform_quad_vertices(quad, moved)[0], (QuadVertex{2, 4, 6, 0.5f, 0.25f}));
}

TEST(WorldText, PanelsFarthestFirstThenGlyphsByTexture) {
    FixtureFonts fonts;
    GuiTextState text;
    text.fonts = &fonts;
    const Mat4 at_origin;
    auto entry = [&](float z, std::uint8_t flags, std::uint32_t background, int lines) {
        WorldTextEntry e;
        e.transform = at_origin;
        // Element 14 is the z translation, so this alone sets how far away the entry is. The width
        // of 12 is two glyphs of advance 6.
        e.transform.m[14] = z;
        e.flags = flags;
        e.background = background;
        for (int i = 0; i < lines; ++i) e.lines.push_back({text_runs_from_str("ab"), 12});
        e.width = 12;
        return e;
    };
    // Glyphs are grouped by the key this returns, here the font page each one lies on.
    auto key_of = [](const GlyphQuad& g) {
        return TextureKey::font_page(
            static_cast<std::uint16_t>(std::get<FontGlyph>(g.source).page));
    };
    // An entry without lines gives no quads at all, not even its panel.
    const std::vector<WorldTextEntry> none{entry(5, 0, 0, 0)};
    EXPECT_TRUE(layout_world_text(text, none, key_of).empty());

    // The nearer entry comes first in the input, so the order of the output shows the sort. Its
    // flag 0x04 replaces the given background with the default one; the flags 0x03 make the other
    // entry see-through and shadowed.
    const std::vector<WorldTextEntry> two{entry(2, 0x04, 0x12345678, 1),
                                          entry(8, 0x03, 0x40000000, 3)};
    const auto quads = layout_world_text(text, two, key_of);
    ASSERT_GE(quads.size(), 2u);
    EXPECT_EQ(quads[0].kind, WorldQuadKind::SeeThroughBackground);  // the farther one first
    EXPECT_EQ(quads[1].kind, WorldQuadKind::Background);
    EXPECT_EQ(quads[1].colour, 0x3F000000u);  // the default background wins
    // The near panel spans text x -1 .. 12 and y -1 .. 9: 13 × 10 pixels of 1/40 block.
    EXPECT_NEAR(std::fabs(quads[1].corners[2].x - quads[1].corners[0].x), 13 * 0.025f, 1e-5f);
    EXPECT_NEAR(std::fabs(quads[1].corners[1].y - quads[1].corners[0].y), 10 * 0.025f, 1e-5f);
    // The panels take the first two places and the rest are glyphs: one line of two for the near
    // entry, and 3 lines × 2 glyphs × 2 for the shadow, 12, for the far one.
    std::size_t see_through = 0, normal = 0;
    for (std::size_t i = 2; i < quads.size(); ++i)
        (quads[i].kind == WorldQuadKind::SeeThroughText ? see_through : normal) += 1;
    EXPECT_EQ(normal, 2u);
    EXPECT_EQ(see_through, 12u);  // three shadowed lines of two glyphs

    // The transformed panel is drawn with the see-through text, so its kind changes, while the
    // default matrix leaves its corners in place.
    const auto moved = transform_world_quads(std::span(quads).first(1), at_origin);
    EXPECT_EQ(moved[0].kind, WorldQuadKind::SeeThroughText);
    EXPECT_EQ(moved[0].corners[0], quads[0].corners[0]);
}

}  // namespace
}  // namespace client::gui
