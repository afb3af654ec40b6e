// Name tags: which tags show by the team rules, when a label is laid out
// again, where it sits and how it faces the camera, and the order of the
// frame's world-text quads; a text display laid out again with its page,
// and only then.

#include "client/gui/name_tags.hpp"
#include "client/gui/scoreboard.hpp"
#include "client/gui/tests/fixture_fonts.hpp"
#include "client/gui/text_displays.hpp"
#include "client/gui/world_text_renderer.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <string>

namespace client::gui {
namespace {

namespace proxy = client_net::proxy;
using testing::FixtureFonts;

struct NameTagFixture : ::testing::Test {
    FixtureFonts fonts;
    GuiTextState text;
    HudScoreboard board;
    NameTagState tags;

    NameTagFixture() {
        text.fonts = &fonts;
        team("red", {"r1", "r2"}, 0);
        prepare(std::nullopt);
    }
    void team(const std::string& name, std::vector<std::string> members, std::uint8_t rule,
              HudText prefix = literal_text("")) {
        auto p = std::make_unique<proxy::TeamParameters>();
        p->prefix = std::move(prefix);
        p->name_tag_visibility = rule;
        apply_team_update(board, name, proxy::team::Set{std::move(p), std::move(members)});
    }
    void prepare(std::optional<std::string> local, std::uint64_t texture_stamp = 1) {
        prepare_name_tags(tags, {0, 0, 0, 1}, local, board.stamp, texture_stamp);
    }
    void request(std::string_view name, bool normal = true, bool teamless = false,
                 float distance = 1) {
        cached_text_layout(tags, {text, board, nullptr},
                           NameTagRequest{name, {0, 2, 0}, distance, false, normal}, teamless);
    }
};

TEST_F(NameTagFixture, WhichTagsShow) {
    struct Case {
        std::string name;
        std::uint8_t rule;
        bool normal, teamless;
        bool shown;
    };
    const std::vector<Case> cases{
        {"r1", 0, true, false, true},  {"r1", 0, false, false, true},
        {"r1", 1, true, true, false},  {"lone", 0, true, false, false},
        {"lone", 0, true, true, true}, {"lone", 0, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + " rule " + std::to_string(c.rule));
        team("red", {"r1", "r2"}, c.rule);
        prepare(std::nullopt);
        request(c.name, c.normal, c.teamless);
        EXPECT_EQ(tags.instances.size(), c.shown ? 1u : 0u);
        ASSERT_EQ(tags.labels.size(), 1u);  // made even when hidden
        EXPECT_EQ(tags.labels[0].see_through_quads.has_value(), c.shown);
    }
}

TEST_F(NameTagFixture, LabelsAreLaidOutOncePerCacheGeneration) {
    request("r1");
    request("r1");
    EXPECT_EQ(tags.instances.size(), 2u);
    EXPECT_EQ(tags.instances[0].label, tags.instances[1].label);
    EXPECT_EQ(tags.layouts, 1u);

    prepare(std::nullopt);  // nothing changed: the label stays
    request("r1");
    EXPECT_EQ(tags.layouts, 1u);
    EXPECT_EQ(tags.instances.size(), 1u);

    const auto relaid = [&](auto change) {
        const auto before = tags.layouts;
        change();
        request("r1");
        return tags.layouts - before;
    };
    EXPECT_EQ(relaid([&] { prepare(std::nullopt, 2); }), 1u);       // a skin arrived
    EXPECT_EQ(relaid([&] { prepare(std::string("me"), 2); }), 1u);  // the local name
    EXPECT_EQ(relaid([&] { prepare(std::nullopt, 2); }), 1u);       // and losing it
    EXPECT_EQ(relaid([&] { prepare(std::nullopt, 2); }), 0u);       // none after none
    EXPECT_EQ(relaid([&] {
                  team("blue", {"x"}, 0);
                  prepare(std::nullopt, 2);
              }),
              1u);
    EXPECT_EQ(tags.labels.size(), 1u);

    // Obfuscated text in the team's prefix: laid out on every request.
    HudText noisy = literal_text("??");
    noisy.style.obfuscated = true;
    team("red", {"r1"}, 0, noisy);
    prepare(std::nullopt, 2);
    request("r1");
    request("r1");
    EXPECT_EQ(tags.layouts, 7u);
}

TEST_F(NameTagFixture, LabelsAreCentredAndFaceTheCamera) {
    // 4 × 6 + 2 × 2.5 + 2 = 31 pixels: the label starts 15.5 to the left,
    // its background one pixel further.
    team("red", {"aaaahhi"}, 0);
    prepare(std::nullopt);
    request("aaaahhi");
    const auto& see = *tags.labels[0].see_through_quads;
    ASSERT_FALSE(see.empty());
    EXPECT_EQ(see[0].colour, 0x3F000000u);
    EXPECT_FLOAT_EQ(see[0].corners[0].x, -16.5f);
    EXPECT_EQ(see[1].colour, 0x80FFFFFFu);
    EXPECT_EQ(tags.labels[0].normal_quads[0].colour, 0xFFFFFFFFu);
    const NameTagInstance& in = tags.instances[0];
    EXPECT_EQ(in.axis_x, (std::array<float, 4>{0.025f, 0, 0, 0}));
    EXPECT_EQ(in.axis_y, (std::array<float, 4>{0, -0.025f, 0, 0}));
    EXPECT_EQ(in.axis_z, (std::array<float, 4>{0, 0, 0.025f, 0.025f}));
    EXPECT_EQ(in.position, (std::array<float, 4>{0, 2, 0, 0}));

    std::vector<WorldQuad> placed;
    append_instance_label_quads(see, in, WorldQuadKind::SeeThroughText, nullptr, placed);
    EXPECT_FLOAT_EQ(placed[0].corners[0].x, -16.5f * 0.025f);
    EXPECT_FLOAT_EQ(placed[0].corners[0].y, 2 - see[0].corners[0].y * 0.025f);
}

TEST_F(NameTagFixture, FarTagsFirstThenTheDepthTestedOnesByTexture) {
    fonts.glyphs[U'b'] = fonts.fallback;
    fonts.glyphs[U'b'].page = 1;  // its own texture
    team("red", {"a", "b"}, 0);
    prepare(std::nullopt);
    request("a", true, false, 4);
    request("b", true, false, 100);
    cached_text_layout(tags, {text, board, nullptr}, NameTagRequest{"a", {0, 0, 0}, 25, true, true},
                       false);  // crouching
    std::vector<WorldQuad> quads;
    name_tag_world_quads(tags, quads);
    EXPECT_TRUE(tags.instances.empty());
    // See-through: b (100), then a (4); the crouching tag has none.
    std::vector<std::pair<WorldQuadKind, std::uint16_t>> order;
    for (const WorldQuad& q : quads) order.emplace_back(q.kind, q.material.number());
    ASSERT_EQ(order.size(), 8u);
    EXPECT_EQ(order[0].first, WorldQuadKind::SeeThroughText);
    EXPECT_EQ(order[1], (std::pair{WorldQuadKind::SeeThroughText, std::uint16_t{1}}));
    EXPECT_EQ(order[3].second, 0);
    // Depth-tested, texture by texture in the order first met: a's glyph
    // (page 0, standing and crouching), b's (page 1), then the crouching
    // look's background (the white texel's page 3).
    std::vector<std::uint16_t> depth_pages;
    for (std::size_t i = 4; i < order.size(); ++i) {
        EXPECT_EQ(order[i].first, WorldQuadKind::PlainText);
        depth_pages.push_back(order[i].second);
    }
    EXPECT_EQ(depth_pages, (std::vector<std::uint16_t>{0, 0, 1, 3}));
}

// A text display laid out while its font's page loads (its characters
// measure nothing) is broken into lines again once pages arrive: its panel
// is then as wide as its text, and the text starts at the panel's left, as
// when the page was there first. A texture's arrival alone (a skin's: the
// GUI's texture stamp moves, no page arrived) lays no text out again, and
// a page's arrival none that was measured with its pages there.
TEST(TextDisplays, OnlyATextMeasuredWhileItsPageLoadedIsLaidOutAgainWhenPagesArrive) {
    FixtureFonts fonts;
    fonts.page_loading = true;
    GuiTextState text;
    text.fonts = &fonts;
    TextDisplayLayouts displays;
    const HudText tabela = literal_text("tabela");
    TextDisplayRequest request;
    request.text = &tabela;
    request.background = 0x40000000;
    // The panel's width and the leftmost glyph's distance from its left
    // edge, in text pixels (1/40 block).
    auto measure = [&] {
        std::vector<WorldQuad> quads;
        displays.build(text, nullptr, std::span(&request, 1), quads);
        std::pair<float, float> panel{1e9f, -1e9f}, glyphs{1e9f, -1e9f};
        for (const WorldQuad& q : quads)
            for (const QuadVertex& v : q.corners) {
                auto& span = q.kind == WorldQuadKind::Background ? panel : glyphs;
                span = {std::min(span.first, v.x), std::max(span.second, v.x)};
            }
        return std::pair{std::round((panel.second - panel.first) / 0.025f),
                         std::round((glyphs.first - panel.first) / 0.025f)};
    };
    displays.note_texture_stamp(1);
    EXPECT_EQ(measure().first, 1.0f);  // the panel of an empty text
    const std::uint64_t wraps = displays.wraps();

    displays.note_texture_stamp(2);  // a skin arrived
    EXPECT_EQ(measure().first, 1.0f);
    EXPECT_EQ(displays.wraps(), wraps);

    fonts.page_loading = false;
    ++fonts.pages;
    displays.note_texture_stamp(3);
    const auto [panel, inset] = measure();
    EXPECT_EQ(panel, 6 * 6 + 1.0f);
    EXPECT_EQ(inset, 1.0f);
    EXPECT_EQ(displays.wraps(), wraps + 1);

    ++fonts.pages;
    displays.note_texture_stamp(4);
    const std::uint64_t glyph_layouts = displays.glyph_layouts();
    measure();
    measure();  // a steady frame only places it
    EXPECT_EQ(displays.wraps(), wraps + 1);
    EXPECT_EQ(displays.glyph_layouts(), glyph_layouts);
}

// The registry of a player's head: its default skin until the downloaded
// one arrives.
struct SkinRegistry final : TextureRegistry {
    bool arrived = false;
    std::string player_skin_texture(const client_net::TextPlayerProfile&) override {
        return arrived ? "skin:k" : "minecraft:textures/entity/player/wide/steve.png";
    }
    std::string texture_id_for_sprite(std::string_view, std::string_view sprite) override {
        return std::string(sprite);
    }
    void register_texture(std::string_view) override {}
    void register_player_skin(const client_net::TextPlayerProfile&) override {}
};

// A display that shows a player's head draws the skin that arrived, with
// the lines it was broken into.
TEST(TextDisplays, AHeadTakesTheSkinThatArrivedWithItsLinesKept) {
    FixtureFonts fonts;
    GuiTextState text;
    text.fonts = &fonts;
    SkinRegistry registry;
    TextDisplayLayouts displays;
    const HudText head{client_net::content::Object{client_net::text_object::Player{{}, false}, {}},
                       {},
                       {literal_text(" Ali")}};
    TextDisplayRequest request;
    request.text = &head;
    auto skins = [&] {
        std::vector<WorldQuad> quads;
        displays.build(text, &registry, std::span(&request, 1), quads);
        std::set<std::string> out;
        for (const WorldQuad& q : quads)
            if (q.material.kind() == TextureKey::Kind::Named) out.emplace(q.material.name());
        return out;
    };
    displays.note_texture_stamp(1);
    EXPECT_EQ(skins(), (std::set<std::string>{"minecraft:textures/entity/player/wide/steve.png"}));
    const std::uint64_t wraps = displays.wraps();
    registry.arrived = true;
    displays.note_texture_stamp(2);
    EXPECT_EQ(skins(), (std::set<std::string>{"skin:k"}));
    EXPECT_EQ(displays.wraps(), wraps);
}

TEST(WorldTextVertices, EachPipelinesFormatAndTheDrawsChecks) {
    WorldQuad q;
    for (std::size_t i = 0; i < 4; ++i) q.corners[i] = {float(i), 2, 3, 0.25f, 0.5f};
    q.colour = 0x80102030;
    // Position, texture, light map, colour; then a format with parts the
    // text never fills (UV1, Normal), which stay zero.
    std::vector<std::byte> out;
    append_world_vertices(q, *shaders::vertex_format_by_name("POSITION_TEX_LIGHTMAP_COLOR"), out);
    ASSERT_EQ(out.size(), 4u * 28);
    float f[5];
    std::memcpy(f, out.data() + 28, sizeof f);
    EXPECT_EQ(f[0], 1.0f);
    EXPECT_EQ(f[3], 0.25f);
    std::int16_t light[2];
    std::memcpy(light, out.data() + 20, sizeof light);
    EXPECT_EQ(light[0], 240);
    EXPECT_EQ(light[1], 240);
    EXPECT_EQ(out[24], std::byte{0x10});
    EXPECT_EQ(out[27], std::byte{0x80});
    out.clear();
    append_world_vertices(q, *shaders::vertex_format_by_name("ENTITY"), out);
    ASSERT_EQ(out.size(), 4u * 36);
    for (std::size_t i : {24, 25, 26, 27, 32, 33, 34, 35}) EXPECT_EQ(out[i], std::byte{0}) << i;

    struct Case {
        WorldTextDraw draw;
        bool fits;
    };
    const std::vector<Case> cases{
        {{std::nullopt, 0, 112, 1, 4}, true},    {{std::nullopt, 112, 224, 1, 4}, true},
        {{std::nullopt, 112, 225, 1, 4}, false},  // beyond the buffer
        {{std::nullopt, 200, 100, 0, 4}, false},  // reversed
        {{std::nullopt, 0, 112, 2, 4}, false},    // more quads than bytes
        {{std::nullopt, 0, 112, 1, 5}, false},    // no such pipeline
    };
    for (const Case& c : cases)
        EXPECT_EQ(world_text_draw_fits(c.draw, 224, 5, 112), c.fits)
            << c.draw.first_byte << ".." << c.draw.end_byte;
}

}  // namespace
}  // namespace client::gui
