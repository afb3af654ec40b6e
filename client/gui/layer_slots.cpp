/*
 * Draws HUD elements into slots, keeps their encoded geometry between frames and joins the slots
 * that are shown. A frame starts with begin_frame, then hud_layer runs once per element in rising
 * slot order, and join_slot_geometry reads the result. Two things pass from slot to slot: the
 * cursor, which finds skipped slots, and the chain bounds, the last box placed, on which the next
 * slot's layering depends. A rebuilt slot goes from draw list to finished batches to packed bytes.
 */
#include "client/gui/layer_slots.hpp"
#include "client/gui/sprite_sizes.hpp"

#include <cstring>
#include <limits>

namespace client::gui {

namespace {

TextureKey resolve_glyph(const GlyphQuad& glyph, void* registry) {
    return glyph_texture_key(glyph, static_cast<TextureRegistry*>(registry));
}

// Shifting the bits out low byte first gives little-endian output whatever the host's byte order.
void put_f32(std::vector<std::uint8_t>& out, float v) {
    std::uint32_t bits;
    std::memcpy(&bits, &v, 4);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
}

std::uint32_t saturating_quads(std::uint64_t n) {
    return n > std::numeric_limits<std::uint32_t>::max() ? std::numeric_limits<std::uint32_t>::max()
                                                         : static_cast<std::uint32_t>(n);
}

}  // namespace

void encode_gui_items(std::span<const GuiListBatch> items, GuiGeometry& out) {
    for (const GuiListBatch& item : items) {
        GuiBatch batch;
        // Offsets count from the start of the whole byte vector, so batches can be appended to
        // geometry that already holds some.
        batch.first_byte = out.vertex_bytes.size();
        const bool uv = !pipeline_is_colour_only(item.pipeline);
        out.vertex_bytes.reserve(out.vertex_bytes.size() +
                                 item.vertices.size() * vertex_size(item.pipeline));
        for (const GuiVertex& v : item.vertices) {
            put_f32(out.vertex_bytes, v.x);
            put_f32(out.vertex_bytes, v.y);
            put_f32(out.vertex_bytes, 0.0f);
            if (uv) {
                put_f32(out.vertex_bytes, v.u);
                put_f32(out.vertex_bytes, v.v);
            }
            // The colour is ARGB in the integer but R, G, B, A in memory: 0x80FF0000 is written as
            // FF 00 00 80.
            out.vertex_bytes.push_back(static_cast<std::uint8_t>(v.colour >> 16));
            out.vertex_bytes.push_back(static_cast<std::uint8_t>(v.colour >> 8));
            out.vertex_bytes.push_back(static_cast<std::uint8_t>(v.colour));
            out.vertex_bytes.push_back(static_cast<std::uint8_t>(v.colour >> 24));
        }
        batch.end_byte = out.vertex_bytes.size();
        batch.texture = item.material;
        batch.quad_count = saturating_quads(item.vertices.size() / 4);
        batch.clip = item.clip;
        batch.pipeline = item.pipeline;
        out.batches.push_back(std::move(batch));
    }
}

// Without invalidation the present flags survive from the last frame, which is how a slot that
// appears or disappears is noticed. Slots behind the last element stay shown until a sweep passes
// them.
void HudLayers::begin_frame(bool invalidate_all) {
    cursor = 0;
    changed = invalidate_all;
    chain_bounds.reset();
    if (!invalidate_all) return;
    for (GuiLayerSlot& slot : slots) {
        slot.valid = false;
        slot.present = false;
    }
}

void sweep_slots(HudLayers& layers, std::size_t end) {
    end = std::min(end, layers.slots.size());
    for (std::size_t i = layers.cursor; i < end; ++i) {
        if (layers.slots[i].present) layers.changed = true;
        layers.slots[i].present = false;
    }
    layers.cursor = std::max(layers.cursor, end);
}

bool hud_layer(HudLayers& layers, std::uint8_t index, bool unchanged, SlotDrawing draw) {
    if (index >= layers.slots.size()) return false;
    sweep_slots(layers, index);
    layers.cursor = std::size_t{index} + 1;
    // Direct drawing adds to the shared builder without resetting it, so the elements pile up in
    // one draw list.
    if (layers.direct) {
        GuiDrawList list(layers.builder, layers.fonts, layers.sprites, layers.gui_width,
                         layers.gui_height);
        draw(list);
        return true;
    }
    GuiLayerSlot& slot = layers.slots[index];
    // The first box of a slot is layered against the last box of the slot before, so cached
    // geometry holds only for the same starting box. If an earlier slot is rebuilt and ends on
    // another box, this one is rebuilt too.
    if (unchanged && slot.valid && !slot.animated && !slot.glyphs_added &&
        slot.start_bounds == layers.chain_bounds) {
        if (!slot.present) layers.changed = true;
        slot.present = true;
        layers.chain_bounds = slot.end_bounds;
        return false;
    }
    reset_draw_list(layers.builder, layers.chain_bounds);
    {
        GuiDrawList list(layers.builder, layers.fonts, layers.sprites, layers.gui_width,
                         layers.gui_height);
        draw(list);
    }
    // These pointers lead into the builder's layers, and finish_draw_list clears the texts there,
    // so the textures must be registered before it runs.
    std::vector<const TextLayout*> texts;
    for (const DrawLayer& layer : layers.builder.layers)
        for (const TextRecord& record : layer.texts) texts.push_back(&record.layout);
    layers.counters.text_layouts += texts.size();
    if (layers.registry != nullptr) register_text_textures(texts, *layers.registry);
    slot.start_bounds = layers.chain_bounds;
    slot.end_bounds = layers.builder.last_bounds;
    slot.animated = layers.builder.animated;
    slot.glyphs_added = layers.builder.glyphs_added;
    const bool has_upper = layers.builder.split.has_value();
    FinishedDrawList done = finish_draw_list(layers.builder, resolve_glyph, layers.registry);
    // Without a split the lower count covers all batches, which would look like a split at the
    // end, so none is stored.
    slot.split = has_upper ? std::optional<std::size_t>(done.lower_count) : std::nullopt;
    slot.geometry.clear();
    encode_gui_items(done.batches, slot.geometry);
    slot.valid = true;
    slot.present = true;
    layers.changed = true;
    layers.chain_bounds = slot.end_bounds;
    ++layers.counters.slot_builds;
    return true;
}

// Odd remainders round down: at a GUI width of 320 the left edge is (320 - 15) / 2 = 152.
void draw_crosshair(GuiDrawList& list, std::int32_t gui_width, std::int32_t gui_height) {
    const auto w = static_cast<std::int32_t>(hud_size::crosshair.width),
               h = static_cast<std::int32_t>(hud_size::crosshair.height);
    list.sprite(GuiPipeline::Crosshair, "hud/crosshair", (gui_width - w) / 2, (gui_height - h) / 2,
                w, h, 0xFFFFFFFFu);
}

void join_slot_geometry(std::span<const GuiLayerSlot> slots, GuiGeometry& out) {
    out.clear();
    bool split_seen = false;
    bool bar_next_slot = false;
    for (const GuiLayerSlot& slot : slots) {
        if (!slot.present) continue;
        const std::uint64_t base = out.vertex_bytes.size();
        out.vertex_bytes.insert(out.vertex_bytes.end(), slot.geometry.vertex_bytes.begin(),
                                slot.geometry.vertex_bytes.end());
        // Index of the batch in this slot that must start a new batch; while empty, it differs
        // from each index and bars nothing.
        std::optional<std::size_t> barred;
        if (bar_next_slot) {
            barred = 0;
            bar_next_slot = false;
        }
        if (!split_seen && slot.split) {
            split_seen = true;
            // With three batches and a split at 3, nothing of this slot lies above the split, so
            // the barrier moves to the first batch of the next present slot.
            if (*slot.split >= slot.geometry.batches.size())
                bar_next_slot = true;
            else
                barred = *slot.split;
        }
        for (std::size_t i = 0; i < slot.geometry.batches.size(); ++i) {
            GuiBatch batch = slot.geometry.batches[i];
            batch.first_byte += base;
            batch.end_byte += base;
            // Merging also needs touching byte ranges. Two textured quads of 96 bytes from
            // neighbouring slots become 0 to 96 and 96 to 192 after rebasing, then one batch of 0
            // to 192.
            if (!out.batches.empty() && barred != i) {
                GuiBatch& last = out.batches.back();
                if (last.pipeline == batch.pipeline && last.texture == batch.texture &&
                    last.clip == batch.clip && last.end_byte == batch.first_byte) {
                    last.end_byte = batch.end_byte;
                    last.quad_count =
                        saturating_quads(std::uint64_t{last.quad_count} + batch.quad_count);
                    continue;
                }
            }
            out.batches.push_back(std::move(batch));
        }
    }
}

}  // namespace client::gui
