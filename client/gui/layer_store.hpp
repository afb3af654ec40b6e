#pragma once
// The store under the GUI draw list: every item is placed into a stack of
// layers so that it never ends up under something drawn before it that it
// overlaps, while items that overlap nothing share a layer; within a layer
// items are sorted by render state, and consecutive items of one state are
// merged into batches at the end.

#include "client/gui/glyph_layout.hpp"
#include "client/gui/texture_key.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace client::gui {

// An integer rectangle in GUI pixels.
struct PixelRect {
    std::int32_t x = 0, y = 0, width = 0, height = 0;
    bool operator==(const PixelRect&) const = default;
};

// The GUI pipelines, by the index a batch names.
enum class GuiPipeline : std::uint8_t {
    Text = 0,
    TextGrayscale = 1,
    Plain = 2,  // position and colour only
    Invert = 3,
    TextHighlight = 4,
    Textured = 5,
    TexturedPremultiplied = 6,  // item icons
    Crosshair = 7,
};
inline constexpr std::size_t gui_pipeline_count = 8;
// Pipelines whose vertices carry no texture coordinates.
constexpr bool pipeline_is_colour_only(GuiPipeline p) {
    return p == GuiPipeline::Plain || p == GuiPipeline::Invert || p == GuiPipeline::TextHighlight;
}

struct DrawItem {
    std::vector<GuiVertex> vertices;  // four per quad
    TextureKey material;
    std::optional<PixelRect> clip;
    std::optional<PixelRect> bounds;  // absent: nothing of it is visible
    GuiPipeline pipeline = GuiPipeline::Plain;
};

struct IconRecord {
    std::optional<PixelRect> clip;
    std::optional<PixelRect> bounds;
    bool visible = true;
    float u0 = 0, u1 = 0, v0 = 0, v1 = 0;  // in the item-icon texture
    Affine2 transform;
    std::int32_t x = 0, y = 0;
};

struct TextRecord {
    TextLayout layout;
    Affine2 transform;
    std::optional<PixelRect> clip;
    std::optional<PixelRect> bounds;
};

struct DrawLayer {
    std::optional<std::size_t> parent;
    std::optional<std::size_t> child;  // the layer directly above
    std::vector<DrawItem> items;
    std::vector<DrawItem> text_items;  // filled from the texts in the final step
    std::vector<IconRecord> icons;
    std::vector<TextRecord> texts;
    // The bounds of every entry placed here, filed by the 16-pixel bands
    // of rows they cover, and the box around them all: placement tests
    // these rather than the entries themselves.
    std::vector<PixelRect> placed;
    std::vector<std::vector<std::uint32_t>> bands;
    std::optional<PixelRect> extent;
};

struct DrawListState {
    DrawListState();

    std::vector<DrawLayer> layers;
    std::vector<std::size_t> roots;  // in drawing order
    std::size_t current = 0;
    std::optional<std::size_t> split;  // index into roots where the upper part begins
    std::optional<PixelRect> last_bounds;
    bool animated = false;      // holds obfuscated text: rebuild every frame
    bool glyphs_added = false;  // its texts put new glyphs into the glyph atlas
};

// A new state whose first placement is judged against `start_bounds`.
void reset_draw_list(DrawListState& state, std::optional<PixelRect> start_bounds);
// Chooses the current layer for an item with these bounds; false when the
// item is not drawn (no bounds).
bool place_draw_item(DrawListState& state, std::optional<PixelRect> bounds);
void open_layer_above(DrawListState& state);
void push_draw_item(DrawListState& state, DrawItem item);
void push_text_record(DrawListState& state, TextRecord record);
void push_icon_record(DrawListState& state, IconRecord record);

struct GuiListBatch {
    std::vector<GuiVertex> vertices;
    TextureKey material;
    std::optional<PixelRect> clip;
    GuiPipeline pipeline = GuiPipeline::Plain;
};

// The texture of a laid-out glyph: a font page, or a sprite's texture.
using ResolveGlyphTexture = TextureKey (*)(const GlyphQuad& glyph, void* context);

struct FinishedDrawList {
    std::vector<GuiListBatch> batches;
    std::size_t lower_count = 0;  // batches of the roots before the split
};

// Icons and texts become items, every layer's items are sorted by clip,
// pipeline and texture, and the layers are merged into batches in drawing
// order. Leaves the layers with their sorted items.
FinishedDrawList finish_draw_list(DrawListState& state, ResolveGlyphTexture resolve,
                                  void* resolve_context);
void merge_draw_batches(const DrawListState& state, std::span<const std::size_t> order,
                        std::vector<GuiListBatch>& out);

// The sort of one layer's items: clip (absent first, then y, bottom, x,
// right), pipeline, texture key; stable.
bool draw_item_less(const DrawItem& a, const DrawItem& b);

}  // namespace client::gui
