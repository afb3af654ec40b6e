// The draw list's geometry (tiles, nine-slices, clips, transforms, item
// decorations) and the layer store's placement, sort and batching.

#include "client/gui/draw_list.hpp"
#include "client/gui/layer_store.hpp"
#include "client/gui/tests/fixture_fonts.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace client::gui {
namespace {

using testing::FixtureFonts;

// Stands in for the atlas: ids are looked up in a table that the test fills. An unknown id gives a
// default DrawSprite instead of failing, so a misspelt id in a test does not raise an error here.
// The transparent comparator lets find take the string_view without building a string.
struct FixtureSprites final : SpriteSource {
    std::map<std::string, DrawSprite, std::less<>> table;
    DrawSprite sprite(std::string_view id) override {
        auto it = table.find(id);
        return it == table.end() ? DrawSprite{} : it->second;
    }
};

// Google Test builds a new fixture for each test, so layers, clips and transforms start empty. The
// member order matters: list is constructed from store, fonts, random and sprites, so it has to be
// declared after them.
struct DrawFixture : ::testing::Test {
    FixtureFonts fonts;
    std::uint32_t random = 0;
    FixtureSprites sprites;
    DrawListState store;
    // The drawing area of 427 × 240 is what the clip test relies on when a clip reaches past the
    // right and bottom edges.
    GuiDrawList list{store, {&fonts, &random}, &sprites, 427, 240};

    // Flattens the layers from the lowest up, which need not be the order of the draw calls. The
    // pointers lead into the layers' own vectors, so take them again after further drawing or a
    // reset.
    std::vector<const DrawItem*> items() const {
        std::vector<const DrawItem*> out;
        for (const auto& layer : store.layers)
            for (const auto& item : layer.items) out.push_back(&item);
        return out;
    }
    // Counts four vertices to a quad over the items of each layer. Tiling puts many quads into one
    // item, so this can be far larger than items().size().
    std::size_t quad_count() const {
        std::size_t n = 0;
        for (const DrawItem* item : items()) n += item->vertices.size() / 4;
        return n;
    }
    void add_sprite(std::string id, SpriteScaling scaling) {
        // Texture coordinates run from 0 to 1 on both axes, so a u or v expected below reads
        // directly as a fraction of the sprite. The last value is the atlas page that the material
        // has to name.
        sprites.table[std::move(id)] = DrawSprite{scaling, 0, 1, 0, 1, 2};
    }
};

TEST_F(DrawFixture, TilesShowTheStartOfATileCroppedNeverScaled) {
    add_sprite("tile", {.kind = ScalingKind::Tile, .width = 16, .height = 16});
    list.sprite(GuiPipeline::Textured, "tile", 0, 0, 40, 20, 0xFFFFFFFF);
    auto all = items();
    ASSERT_EQ(all.size(), 1u);  // one item however many tiles
    const auto& v = all[0]->vertices;
    // 40 pixels in tiles of 16 give columns of 16, 16 and 8, and 20 pixels give rows of 16 and 4:
    // 3 × 2 quads of four vertices make 24.
    ASSERT_EQ(v.size(), 24u);
    EXPECT_EQ(all[0]->material, TextureKey::gui_page(2));
    EXPECT_EQ(all[0]->bounds, (PixelRect{0, 0, 40, 20}));
    // Column by column, top to bottom: the third column is 8 wide, half the tile.
    EXPECT_EQ(v[4 * 1 + 1].y, 20);
    // Quad 1 is the lower row of the first column. It is 4 pixels high, so it ends at v = 4 / 16 =
    // 0.25; a squeezed tile would end at 1.
    EXPECT_FLOAT_EQ(v[4 * 1 + 1].v, 0.25f);
    EXPECT_EQ(v[4 * 4].x, 32);
    EXPECT_EQ(v[4 * 4 + 2].x, 40);
    EXPECT_FLOAT_EQ(v[4 * 4 + 2].u, 0.5f);

    add_sprite("empty_tile", {.kind = ScalingKind::Tile, .width = 0, .height = 16});
    add_sprite("stretch", {});
    // A tile without width cannot fill anything, and a rectangle without width shows nothing.
    // Neither adds an item, so the count stays at the one drawn before.
    list.sprite(GuiPipeline::Textured, "empty_tile", 0, 0, 40, 20, 0xFFFFFFFF);
    list.sprite(GuiPipeline::Textured, "stretch", 0, 0, 0, 20, 0xFFFFFFFF);
    EXPECT_EQ(items().size(), 1u);
}

TEST_F(DrawFixture, NineSlicePiecesByTheRequestedSize) {
    add_sprite("button", {ScalingKind::NineSlice, false, 20, 20, 10, 10, 10, 10});
    list.sprite(GuiPipeline::Textured, "button", 0, 0, 20, 20, 0xFFFFFFFF);
    EXPECT_EQ(quad_count(), 1u);  // exactly the meta size: one quad, the full rectangle
    // The counts cover the whole store, so it is emptied before each new shape. The sprite table
    // is separate and keeps its entries, which is why "button" can be drawn again further down.
    reset_draw_list(store, std::nullopt);
    add_sprite("slim", {ScalingKind::NineSlice, false, 20, 20, 4, 4, 4, 4});
    // The width equals the sprite's own 20, so there is no split into columns. The height of 50
    // leaves 50 - 4 - 4 = 42 pixels between the top and bottom borders.
    list.sprite(GuiPipeline::Textured, "slim", 0, 0, 20, 50, 0xFFFFFFFF);
    EXPECT_EQ(items().size(), 3u);  // top, middle, bottom
    reset_draw_list(store, std::nullopt);
    // Borders of 10 in 12 pixels shrink to 6 each; the middle is 0 wide.
    list.sprite(GuiPipeline::Textured, "button", 100, 0, 12, 20, 0xFFFFFFFF);
    auto pieces = items();
    // The height matches the sprite's 20, so there are no rows to split, and the empty middle
    // column adds no item. That leaves the left and right borders.
    ASSERT_EQ(pieces.size(), 2u);
    // Sorted by left edge so that the checks do not depend on the order in which the store holds
    // the pieces.
    std::sort(pieces.begin(), pieces.end(),
              [](auto* a, auto* b) { return a->vertices[0].x < b->vertices[0].x; });
    EXPECT_EQ(pieces[0]->vertices[0].x, 100);
    EXPECT_EQ(pieces[0]->vertices[2].x, 106);
    // A shrunken border is cropped, not squeezed: the left piece shows the sprite's first 6 of 20
    // texels, up to u = 0.3, and the right piece its last 6, from 14 / 20 = 0.7.
    EXPECT_FLOAT_EQ(pieces[0]->vertices[2].u, 0.3f);
    EXPECT_EQ(pieces[1]->vertices[0].x, 106);
    EXPECT_FLOAT_EQ(pieces[1]->vertices[0].u, 0.7f);

    // Tiled inner parts: a 3 × 3 sprite whose centre is one texel, drawn 7 × 7.
    reset_draw_list(store, std::nullopt);
    add_sprite("frame", {ScalingKind::NineSlice, false, 3, 3, 1, 1, 1, 1});
    list.sprite(GuiPipeline::Textured, "frame", 0, 0, 7, 7, 0xFFFFFFFF);
    // Four corners, four edges of 7 - 2 = 5 one-texel tiles each, and a centre of 5 × 5 tiles: 49
    // quads.
    EXPECT_EQ(quad_count(), 4u + 5 + 5 + 5 + 5 + 25);
    // With the flag set the inner parts are stretched instead of tiled, so each of the nine pieces
    // is a single quad.
    add_sprite("inner", {ScalingKind::NineSlice, true, 3, 3, 1, 1, 1, 1});
    reset_draw_list(store, std::nullopt);
    list.sprite(GuiPipeline::Textured, "inner", 0, 0, 7, 7, 0xFFFFFFFF);
    EXPECT_EQ(quad_count(), 9u);
}

TEST_F(DrawFixture, ClipsOnlyShrinkAndHideWhatTheyDoNotCover) {
    add_sprite("panel", {ScalingKind::NineSlice, false, 8, 8, 2, 2, 2, 2});
    // The nine-slice is laid out for 32 × 32 and shown through a window of 10 × 10 at (50, 50).
    // Each piece carries that window as its clip, and its bounds are cut to it as well. The clip
    // belongs to this call and is gone afterwards.
    list.sprite_region(GuiPipeline::Textured, "panel", 32, 32, 4, 4, 50, 50, 10, 10, 0xFFFFFFFF);
    for (const DrawItem* item : items()) {
        ASSERT_TRUE(item->clip);
        EXPECT_EQ(*item->clip, (PixelRect{50, 50, 10, 10}));
        EXPECT_GE(item->bounds->x, 50);
        EXPECT_LE(item->bounds->x + item->bounds->width, 60);
    }
    EXPECT_FALSE(list.clip());

    list.push_clip_rect(0, 0, 10, 10);
    list.push_clip_rect(20, 20, 30, 30);
    // Nested clips intersect. These two do not meet, and the result is a clip of zero size, which
    // is different from having no clip: it hides everything, while no clip hides nothing.
    EXPECT_EQ(list.clip(), (PixelRect{0, 0, 0, 0}));
    const std::size_t before = items().size();
    // The corner at (25, 25) is inside the clip pushed last but outside the first, so the quad
    // would appear if the inner clip replaced the outer one.
    list.quad(GuiPipeline::Plain, 25, 25, 21, 21, 0xFFFFFFFF, 0xFFFFFFFF);
    EXPECT_EQ(items().size(), before);
    list.pop_clip_rect();
    EXPECT_EQ(list.clip(), (PixelRect{0, 0, 10, 10}));
    list.pop_clip_rect();
    list.pop_clip_rect();  // nothing to pop
    list.pop_transform();
    EXPECT_FALSE(list.clip());
    // A clip beyond the drawing area is cut to it.
    list.push_clip_rect(400, 200, 500, 300);
    // 427 - 400 = 27 pixels remain across and 240 - 200 = 40 down.
    EXPECT_EQ(list.clip(), (PixelRect{400, 200, 27, 40}));
}

TEST_F(DrawFixture, TransformsMoveAndScaleItemsAndTheirBoxes) {
    list.push_transform();
    list.scale(2);
    list.item({0, 1, 0, 1}, 10, 10);
    ASSERT_EQ(store.layers[store.current].icons.size(), 1u);
    // The recorded box is in the pixels of the drawing area, after the transform: position (10,
    // 10) and the icon's 16 × 16 are both doubled.
    EXPECT_EQ(store.layers[store.current].icons[0].bounds, (PixelRect{20, 20, 32, 32}));
    list.translate(5, 0);
    // A translation made after a scale is measured in scaled units, so 5 becomes 2 × 5 = 10.
    EXPECT_EQ(list.transform().m4, 10);
    list.pop_transform();
    EXPECT_EQ(list.transform(), Affine2{});
}

TEST_F(DrawFixture, TextNeedsAlphaAndDecorationsAlignTheCount) {
    // The top byte of the colour is alpha. Text with alpha 0 is dropped when it is drawn and never
    // reaches the layers, while an alpha of 1 is enough to keep it.
    list.plain_text("a", 0, 0, 0x00FFFFFF, false);
    EXPECT_TRUE(store.layers[0].texts.empty());
    list.plain_text("a", 0, 0, 0x01FFFFFF, false);
    ASSERT_EQ(store.layers[0].texts.size(), 1u);
    EXPECT_EQ(store.layers[0].texts[0].bounds, (PixelRect{0, 0, 5, 8}));

    DrawListState d;
    GuiDrawList slot(d, {&fonts, &random}, &sprites, 427, 240);
    // A single item without a durability bar has nothing to show, so neither a fill nor a text is
    // recorded.
    slot.item_decorations(1, std::nullopt, 0, 0);
    EXPECT_TRUE(d.layers[0].items.empty() && d.layers[0].texts.empty());
    slot.item_decorations(64, DurabilityBar{7, 0xFFFF00}, 100, 50);
    // Searches each layer, because the count may be placed above the layer that holds the bar. The
    // pointers are used before the next draw call, which may move the records.
    auto texts = [&] {
        std::vector<const TextRecord*> out;
        for (const auto& l : d.layers)
            for (const auto& t : l.texts) out.push_back(&t);
        return out;
    }();
    ASSERT_EQ(texts.size(), 1u);
    // "64" is 12 pixels wide and ends at x + 17; its shadow one further.
    EXPECT_EQ(texts[0]->layout.glyphs[0].x, 105);
    // The shadow has a quarter of the white text's brightness, 0xFF / 4 = 0x3F in each colour
    // channel, with alpha left whole.
    EXPECT_EQ(texts[0]->layout.glyphs[0].shadow_colour, 0xFF3F3F3Fu);
    std::size_t fills = 0;
    for (const auto& l : d.layers) fills += l.items.size();
    // The durability bar is made of two fills; the count adds none because it is kept as a text.
    EXPECT_EQ(fills, 2u);
    slot.item_decorations(0, std::nullopt, 0, 0);
    // Unlike a count of 1, a count of 0 is printed, as one digit.
    EXPECT_EQ(d.layers[d.current].texts.back().layout.glyphs.size(), 1u);
}

// Builds an item whose position is told by its bounds. The four vertices all sit at the top left
// corner, since these tests need their number and not their shape. The defaults give an untextured
// plain quad.
DrawItem box_item(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                  TextureKey key = {}, GuiPipeline kind = GuiPipeline::Plain) {
    DrawItem item;
    item.vertices.resize(4, GuiVertex{float(x), float(y), 0, 0, 0xFFFFFFFF});
    item.material = std::move(key);
    item.bounds = PixelRect{x, y, w, h};
    item.pipeline = kind;
    return item;
}

// Callback through which finish_draw_list learns the texture of a glyph. It expects glyphs that
// come from a font page: std::get throws for any other source. The context pointer is unused, so
// the tests pass null.
TextureKey resolve_page(const GlyphQuad& glyph, void*) {
    return TextureKey::font_page(
        static_cast<std::uint16_t>(std::get<FontGlyph>(glyph.source).page));
}

TEST(LayerStore, ALayersItemsEndInTheStableOrderOfTheirRenderState) {
    // Side by side, so every item lands in the root layer; x tells the
    // order of arrival among items of equal state.
    const std::vector<std::pair<TextureKey, GuiPipeline>> states{
        {TextureKey::gui_page(2), GuiPipeline::Textured}, {{}, GuiPipeline::Plain},
        {TextureKey::gui_page(1), GuiPipeline::Textured}, {{}, GuiPipeline::Invert},
        {TextureKey::gui_page(2), GuiPipeline::Textured}, {{}, GuiPipeline::Plain},
        {TextureKey::gui_page(1), GuiPipeline::Textured}, {{}, GuiPipeline::Plain},
    };
    const std::size_t n = 3 * states.size();
    DrawListState s;
    for (std::size_t i = 0; i < n; ++i) {
        // 5 and 8 share no factor, so each run of eight items visits every entry of the table
        // once, in a mixed order: 0, 5, 2, 7, 4, 1, 6, 3.
        const auto& [key, pipeline] = states[(i * 5) % states.size()];
        DrawItem item = box_item(static_cast<std::int32_t>(20 * i), 0, 10, 10, key, pipeline);
        // Every fourth item gets one of three clips that differ in y alone, so clips take part in
        // the order too. Their width of 500 covers the last item, which ends at 23 × 20 + 10 =
        // 470.
        if (i % 4 == 1) item.clip = PixelRect{0, static_cast<std::int32_t>(i % 3), 500, 20};
        push_draw_item(s, std::move(item));
    }
    ASSERT_EQ(s.layers.size(), 1u);
    finish_draw_list(s, resolve_page, nullptr);
    const std::vector<DrawItem>& items = s.layers[0].items;
    ASSERT_EQ(items.size(), n);
    std::vector<bool> seen(n);
    for (std::size_t k = 0; k < n; ++k) {
        SCOPED_TRACE(k);
        ASSERT_TRUE(items[k].bounds);
        const auto arrival = static_cast<std::size_t>(items[k].bounds->x / 20);
        ASSERT_LT(arrival, n);
        EXPECT_FALSE(seen[arrival]);  // each item once, none lost to the moves
        seen[arrival] = true;
        EXPECT_EQ(items[k].vertices.size(), 4u);
        if (k == 0) continue;
        const DrawItem& before = items[k - 1];
        // No item may sort before its predecessor. If the predecessor does not sort before it
        // either, their states are equal, and the smaller x must come first for the sort to be
        // stable.
        EXPECT_FALSE(draw_item_less(items[k], before));
        if (!draw_item_less(before, items[k])) {
            EXPECT_LT(before.bounds->x, items[k].bounds->x);  // equal state: as they came
        }
    }
}

TEST(LayerStore, PlacementKeepsPaintersOrderOnlyWhereItemsOverlap) {
    DrawListState s;
    push_draw_item(s, box_item(0, 0, 10, 10, TextureKey::gui_page(1), GuiPipeline::Textured));
    push_draw_item(s, box_item(20, 0, 10, 10, TextureKey::gui_page(2), GuiPipeline::Textured));
    push_draw_item(s, box_item(40, 0, 10, 10, TextureKey::gui_page(1), GuiPipeline::Textured));
    // Touching edges do not overlap: still the root.
    push_draw_item(s, box_item(50, 0, 10, 10, TextureKey::gui_page(1), GuiPipeline::Textured));
    EXPECT_EQ(s.layers.size(), 1u);
    auto done = finish_draw_list(s, resolve_page, nullptr);
    ASSERT_EQ(done.batches.size(), 2u);  // the same texture sorted together
    // The three quads of page 1 share a batch, 3 × 4 = 12 vertices, although page 2 was drawn
    // between them. Nothing overlaps, so that change of order cannot be seen.
    EXPECT_EQ(done.batches[0].vertices.size(), 12u);
    // Without a split, both batches count as the lower part.
    EXPECT_EQ(done.lower_count, 2u);

    // A quad over an earlier text goes above it; a text inside the button
    // just drawn goes directly above the button even when nothing overlaps.
    DrawListState t;
    push_draw_item(t, box_item(0, 0, 100, 20));
    TextRecord label;
    label.bounds = PixelRect{10, 5, 30, 9};
    push_text_record(t, label);
    EXPECT_EQ(t.current, 1u);
    // This box starts at x = 35 and y = 8, inside the label, which reaches x = 40 and y = 14. It
    // therefore has to go one layer above the text, not just above the button.
    push_draw_item(t, box_item(35, 8, 20, 20));
    EXPECT_EQ(t.current, 2u);
    // Absent bounds: dropped, and the chain state is unchanged.
    const auto last = t.last_bounds;
    DrawItem hidden = box_item(0, 0, 1, 1);
    hidden.bounds.reset();
    push_draw_item(t, std::move(hidden));
    EXPECT_EQ(t.last_bounds, last);
    std::size_t total = 0;
    for (const auto& l : t.layers) total += l.items.size();
    EXPECT_EQ(total, 2u);

    // Invisible icons add nothing; visible ones become one white quad each.
    DrawListState i;
    IconRecord icon;
    icon.bounds = PixelRect{0, 0, 16, 16};
    push_icon_record(i, icon);
    icon.visible = false;
    icon.bounds = PixelRect{40, 0, 16, 16};
    push_icon_record(i, icon);
    auto icons = finish_draw_list(i, resolve_page, nullptr);
    ASSERT_EQ(icons.batches.size(), 1u);
    EXPECT_EQ(icons.batches[0].vertices.size(), 4u);
    EXPECT_EQ(icons.batches[0].material, TextureKey::item_icons());
    EXPECT_EQ(icons.batches[0].pipeline, GuiPipeline::TexturedPremultiplied);
}

TEST(LayerStore, SortByClipPipelineTextureAndSplitParts) {
    DrawListState s;
    DrawItem clipped = box_item(0, 0, 5, 5, {}, GuiPipeline::Plain);
    clipped.clip = PixelRect{0, 0, 5, 5};
    push_draw_item(s, clipped);
    push_draw_item(s, box_item(10, 0, 5, 5, TextureKey::named("skin:a"), GuiPipeline::Textured));
    push_draw_item(s, box_item(20, 0, 5, 5, TextureKey::font_page(0), GuiPipeline::Textured));
    push_draw_item(s, box_item(30, 0, 5, 5, {}, GuiPipeline::Textured));
    push_draw_item(s, box_item(40, 0, 5, 5, {}, GuiPipeline::Plain));
    auto done = finish_draw_list(s, resolve_page, nullptr);
    // Five different states give five batches, here in the reverse of the drawing order. Items
    // without a clip come first, then the plain pipeline before the textured one, then no texture,
    // font page and named texture.
    ASSERT_EQ(done.batches.size(), 5u);
    EXPECT_FALSE(done.batches[0].clip);
    EXPECT_EQ(done.batches[0].pipeline, GuiPipeline::Plain);
    EXPECT_FALSE(done.batches[1].material.textured());
    EXPECT_EQ(done.batches[2].material, TextureKey::font_page(0));
    EXPECT_EQ(done.batches[3].material, TextureKey::named("skin:a"));
    EXPECT_TRUE(done.batches[4].clip);

    // Two roots split apart never merge, even with one state.
    DrawListState two;
    push_draw_item(two, box_item(0, 0, 5, 5));
    // A second root is set up by hand as layer 1, and the split marks where the upper part begins.
    // The next item lands there, although its state equals the first one's and the two do not
    // overlap.
    two.layers.emplace_back();
    two.roots.push_back(1);
    two.split = 1;
    push_draw_item(two, box_item(10, 0, 5, 5));
    auto parts = finish_draw_list(two, resolve_page, nullptr);
    EXPECT_EQ(parts.batches.size(), 2u);
    // One batch lies below the split, so a caller can draw the first lower_count batches, then
    // something else, then the rest.
    EXPECT_EQ(parts.lower_count, 1u);
}

}  // namespace
}  // namespace client::gui
