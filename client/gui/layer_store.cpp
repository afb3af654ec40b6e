/*
 * Sorts drawn things into layers so that they can be reordered for fewer batches while overlapping
 * ones keep their order. Each push picks a layer from the bounds, records the box there and stores
 * the item, text or icon. finish_draw_list then turns icons and texts into vertex items, sorts
 * each layer's plain items by drawing state and merges neighbours of equal state, going from the
 * bottom layer up. The current layer and the last placed box carry over from one push to the next,
 * so the result depends on push order. A list is reset before it takes new drawings.
 */
#include "client/gui/layer_store.hpp"

#include "platform/base/stable_order.hpp"

#include <algorithm>
#include <utility>

namespace client::gui {

namespace {

// Shared edges count as inside, so a box is inside itself. The sums are 64-bit because x + width
// can exceed 32 bits.
bool inside(const PixelRect& a, const PixelRect& outer) {
    const auto right = [](const PixelRect& r) { return std::int64_t{r.x} + r.width; };
    const auto bottom = [](const PixelRect& r) { return std::int64_t{r.y} + r.height; };
    return a.x >= outer.x && a.y >= outer.y && right(a) <= right(outer) &&
           bottom(a) <= bottom(outer);
}

// The comparisons are strict: boxes that only touch at an edge do not overlap and may share a
// layer.
bool overlaps(const PixelRect& a, const PixelRect& b) {
    return std::int64_t{a.x} < std::int64_t{b.x} + b.width &&
           std::int64_t{a.x} + a.width > std::int64_t{b.x} &&
           std::int64_t{a.y} < std::int64_t{b.y} + b.height &&
           std::int64_t{a.y} + a.height > std::int64_t{b.y};
}

constexpr std::int64_t band_height = 16;
constexpr std::int64_t band_limit = 256;

// The bands of rows a rectangle covers; rows outside 0 .. 4096 share the
// first or the last band.
std::pair<std::size_t, std::size_t> bands_of(const PixelRect& r) {
    const auto band = [](std::int64_t y) {
        return static_cast<std::size_t>(
            std::clamp<std::int64_t>(y / band_height, 0, band_limit - 1));
    };
    // A box of no height still counts as one row, so it gets a band. With y 20 and height 30 the
    // rows are 20 to 49, which gives bands 1 to 3.
    const std::int64_t top = r.y, bottom = std::int64_t{r.y} + std::max(r.height, 1) - 1;
    return {band(top), band(bottom)};
}

// The extent rejects distant boxes cheaply, then only boxes filed under the same bands are tested.
// Filing and lookup both use bands_of, so they must keep the same banding. The band list reaches
// only as far down as the lowest box, hence the second loop bound.
bool layer_overlaps(const DrawLayer& layer, const PixelRect& bounds) {
    if (!layer.extent || !overlaps(*layer.extent, bounds)) return false;
    const auto [first, last] = bands_of(bounds);
    for (std::size_t b = first; b <= last && b < layer.bands.size(); ++b)
        for (std::uint32_t i : layer.bands[b])
            if (overlaps(layer.placed[i], bounds)) return true;
    return false;
}

// Files the box under each band it covers, by its index in the placed list, and grows the extent
// around it. Indices stay valid because boxes are only appended.
void note_placed(DrawLayer& layer, const PixelRect& bounds) {
    const auto index = static_cast<std::uint32_t>(layer.placed.size());
    layer.placed.push_back(bounds);
    const auto [first, last] = bands_of(bounds);
    if (layer.bands.size() <= last) layer.bands.resize(last + 1);
    for (std::size_t b = first; b <= last; ++b) layer.bands[b].push_back(index);
    if (!layer.extent) {
        layer.extent = bounds;
        return;
    }
    PixelRect& e = *layer.extent;
    // The far edges are taken before x and y move, since the old width and height count from the
    // old corner.
    const std::int64_t right =
        std::max(std::int64_t{e.x} + e.width, std::int64_t{bounds.x} + bounds.width);
    const std::int64_t bottom =
        std::max(std::int64_t{e.y} + e.height, std::int64_t{bounds.y} + bounds.height);
    e.x = std::min(e.x, bounds.x);
    e.y = std::min(e.y, bounds.y);
    e.width =
        static_cast<std::int32_t>(std::min<std::int64_t>(right - e.x, std::int64_t{0x7FFFFFFF}));
    e.height =
        static_cast<std::int32_t>(std::min<std::int64_t>(bottom - e.y, std::int64_t{0x7FFFFFFF}));
}

// Each root, then its chain of children upwards.
void layer_order(const DrawListState& state, std::size_t first_root, std::size_t end_root,
                 std::vector<std::size_t>& out) {
    for (std::size_t r = first_root; r < end_root; ++r) {
        std::optional<std::size_t> layer = state.roots[r];
        while (layer && *layer < state.layers.size()) {
            out.push_back(*layer);
            layer = state.layers[*layer].child;
        }
    }
}

// The clip must be present. Parts 0 to 3 are its top, bottom, left and right edges.
std::int64_t clip_key(const std::optional<PixelRect>& clip, int part) {
    const PixelRect& c = *clip;
    switch (part) {
        case 0:
            return c.y;
        case 1:
            return std::int64_t{c.y} + c.height;
        case 2:
            return c.x;
        default:
            return std::int64_t{c.x} + c.width;
    }
}

// Sorted by an index order, then each item moved once to its place:
// sorting the items themselves would expand a merge sort's moves of whole
// items here.
void sort_items(std::vector<DrawItem>& items) {
    if (items.size() < 2) return;
    std::vector<std::uint32_t> order = platform::stable_order(
        items.size(),
        [&](std::size_t a, std::size_t b) { return draw_item_less(items[a], items[b]); });
    // Place j takes the item that was at order[j]; each cycle of the
    // permutation is followed once, marking the places it fills.
    for (std::uint32_t start = 0; start < order.size(); ++start) {
        if (order[start] == start) continue;
        DrawItem held = std::move(items[start]);
        std::uint32_t at = start;
        for (;;) {
            // Writing the place's own index marks it filled, so the outer loop skips it later. For
            // the order 2, 0, 1, item 0 is held, place 0 takes item 2, place 2 takes item 1, and
            // place 1 gets the held item.
            const std::uint32_t from = std::exchange(order[at], at);
            if (from == start) {
                items[at] = std::move(held);
                break;
            }
            items[at] = std::move(items[from]);
            at = from;
        }
    }
}

bool same_state(const GuiListBatch& batch, const DrawItem& item) {
    return batch.pipeline == item.pipeline && batch.material == item.material &&
           batch.clip == item.clip;
}

}  // namespace

// There is one layer from the start, and it is the only root. Code below relies on the layer list
// not being empty.
DrawListState::DrawListState() : layers(1), roots{0} {}

void reset_draw_list(DrawListState& state, std::optional<PixelRect> start_bounds) {
    state = DrawListState();
    // Set after the assignment, which would otherwise wipe it. The new list then begins as if this
    // box had just been placed.
    state.last_bounds = start_bounds;
}

// Moves to the layer above the current one, creating it only if there is none, so a layer has at
// most one child and each root carries a single chain.
void open_layer_above(DrawListState& state) {
    if (state.current >= state.layers.size()) state.current = state.layers.size() - 1;
    if (const auto child = state.layers[state.current].child) {
        state.current = *child;
        return;
    }
    DrawLayer layer;
    layer.parent = state.current;
    state.layers.push_back(std::move(layer));
    const std::size_t index = state.layers.size() - 1;
    state.layers[state.current].child = index;
    state.current = index;
}

// Picks the layer for a box and makes it current; without bounds there is nothing to place, and
// the caller drops the item.
bool place_draw_item(DrawListState& state, std::optional<PixelRect> bounds) {
    if (!bounds) return false;
    // A box within the previous one, such as a label on its background, goes one layer up without
    // a search. This also applies to the first box after a reset: if it lies within the starting
    // box, it goes to layer 1 and layer 0 stays empty.
    if (state.last_bounds && inside(*bounds, *state.last_bounds)) {
        open_layer_above(state);
        state.last_bounds = bounds;
        return true;
    }
    // The search runs from the top of the last root's chain downwards and stops at the first layer
    // with an overlap; the box goes just above it. If B overlaps A in layer 0, B goes to layer 1,
    // while a later C touching neither falls through to layer 0.
    std::size_t layer = state.roots.empty() ? 0 : state.roots.back();
    while (const auto child = state.layers[layer].child) layer = *child;
    for (;;) {
        if (layer_overlaps(state.layers[layer], *bounds)) {
            state.current = layer;
            open_layer_above(state);
            state.last_bounds = bounds;
            return true;
        }
        const auto parent = state.layers[layer].parent;
        if (!parent) break;
        layer = *parent;
    }
    state.current = layer;
    state.last_bounds = bounds;
    return true;
}

void push_draw_item(DrawListState& state, DrawItem item) {
    if (!place_draw_item(state, item.bounds)) return;
    // The reference is taken only after placing, which may add a layer and move the others in
    // memory.
    DrawLayer& layer = state.layers[state.current];
    note_placed(layer, *item.bounds);
    layer.items.push_back(std::move(item));
}

void push_text_record(DrawListState& state, TextRecord record) {
    if (!place_draw_item(state, record.bounds)) return;
    DrawLayer& layer = state.layers[state.current];
    note_placed(layer, *record.bounds);
    layer.texts.push_back(std::move(record));
}

void push_icon_record(DrawListState& state, IconRecord record) {
    if (!place_draw_item(state, record.bounds)) return;
    DrawLayer& layer = state.layers[state.current];
    note_placed(layer, *record.bounds);
    layer.icons.push_back(std::move(record));
}

// Orders by clip, then pipeline, then texture, with unclipped items first, so that items of equal
// drawing state end up side by side and can be merged.
bool draw_item_less(const DrawItem& a, const DrawItem& b) {
    if (a.clip.has_value() != b.clip.has_value()) return !a.clip.has_value();
    if (a.clip) {
        for (int part = 0; part < 4; ++part) {
            const std::int64_t ka = clip_key(a.clip, part), kb = clip_key(b.clip, part);
            if (ka != kb) return ka < kb;
        }
    }
    if (a.pipeline != b.pipeline) return a.pipeline < b.pipeline;
    return texture_key_less(a.material, b.material);
}

FinishedDrawList finish_draw_list(DrawListState& state, ResolveGlyphTexture resolve,
                                  void* resolve_context) {
    std::vector<std::size_t> order;
    layer_order(state, 0, state.roots.size(), order);
    for (std::size_t index : order) {
        DrawLayer& layer = state.layers[index];
        for (const IconRecord& icon : layer.icons) {
            // An invisible icon yields no vertices, though its box has already influenced the
            // layering.
            if (!icon.visible) continue;
            DrawItem item;
            const float x = static_cast<float>(icon.x), y = static_cast<float>(icon.y);
            // The corners run top left, bottom left, bottom right, top right around a 16 by 16
            // square: an icon at 10, 20 reaches to 26, 36.
            const QuadCorners corners{QuadCorner{x, y, icon.u0, icon.v0},
                                      QuadCorner{x, y + 16, icon.u0, icon.v1},
                                      QuadCorner{x + 16, y + 16, icon.u1, icon.v1},
                                      QuadCorner{x + 16, y, icon.u1, icon.v0}};
            push_gui_vertices(icon.transform, item.vertices, corners, 0, 0xFFFFFFFFu);
            item.material = TextureKey::item_icons();
            item.clip = icon.clip;
            item.pipeline = GuiPipeline::TexturedPremultiplied;
            layer.items.push_back(std::move(item));
        }
        layer.icons.clear();
    }
    for (std::size_t index : order) {
        DrawLayer& layer = state.layers[index];
        for (const TextRecord& record : layer.texts) {
            // Makes one item per background, glyph or effect bar, in that order, so glyphs cover
            // their background. Pieces that emit no quads are dropped.
            auto emit = [&](TextureKey material, auto&& fill) {
                DrawItem item;
                auto sink = [&](const QuadCorners& c, float depth, std::uint32_t colour) {
                    push_gui_vertices(record.transform, item.vertices, c, depth, colour);
                };
                fill(QuadSink(sink));
                if (item.vertices.empty()) return;
                item.material = std::move(material);
                item.clip = record.clip;
                item.pipeline = GuiPipeline::Text;
                layer.text_items.push_back(std::move(item));
            };
            const TextLayout& layout = record.layout;
            if (layout.background)
                emit(TextureKey::font_page(
                         static_cast<std::uint16_t>(layout.background->white.page)),
                     [&](QuadSink sink) { emit_effect_quad(*layout.background, sink); });
            for (const GlyphQuad& glyph : layout.glyphs)
                emit(resolve(glyph, resolve_context),
                     [&](QuadSink sink) { emit_glyph_quads(glyph, true, sink); });
            for (const EffectRect& bar : layout.effects)
                emit(TextureKey::font_page(static_cast<std::uint16_t>(bar.white.page)),
                     [&](QuadSink sink) { emit_effect_quad(bar, sink); });
        }
        layer.texts.clear();
    }
    // Icons have joined the plain items by now and are sorted with them. Text items are left
    // unsorted, so they keep the order in which they were pushed.
    for (DrawLayer& layer : state.layers) sort_items(layer.items);

    FinishedDrawList out;
    // The split counts roots, not layers. Without one, all roots are lower and the second merge
    // adds nothing.
    const std::size_t split =
        std::min(state.split.value_or(state.roots.size()), state.roots.size());
    order.clear();
    layer_order(state, 0, split, order);
    merge_draw_batches(state, order, out.batches);
    out.lower_count = out.batches.size();
    order.clear();
    layer_order(state, split, state.roots.size(), order);
    merge_draw_batches(state, order, out.batches);
    return out;
}

void merge_draw_batches(const DrawListState& state, std::span<const std::size_t> order,
                        std::vector<GuiListBatch>& out) {
    // Batches already in the output are never extended. If the lower part gave three batches, the
    // upper part starts a fourth even when its state equals the third's, which keeps lower_count a
    // true boundary.
    const std::size_t first = out.size();
    auto add = [&](const DrawItem& item) {
        if (out.size() > first && same_state(out.back(), item)) {
            auto& v = out.back().vertices;
            v.insert(v.end(), item.vertices.begin(), item.vertices.end());
            return;
        }
        out.push_back({item.vertices, item.material, item.clip, item.pipeline});
    };
    for (std::size_t index : order) {
        if (index >= state.layers.size()) continue;
        // Within a layer, text comes after the plain items and so is drawn over them.
        for (const DrawItem& item : state.layers[index].items) add(item);
        for (const DrawItem& item : state.layers[index].text_items) add(item);
    }
}

}  // namespace client::gui
