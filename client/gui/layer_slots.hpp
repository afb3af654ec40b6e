#pragma once
// The GUI's cached layers: ten slots of geometry, one per HUD element (and
// the open chat and the open screen), each rebuilt only when its element's
// input changed, when the placement chain leading into it changed, or when
// it shows obfuscated text or added glyphs. A slot keeps its geometry as
// vertex bytes and batches; the present slots are joined into one combined
// geometry, rebuilt only in frames in which a slot changed, appeared or
// disappeared.

#include "client/gui/draw_list.hpp"
#include "client/gui/layer_store.hpp"
#include "client/gui/text_textures.hpp"
#include "platform/base/function_ref.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace client::gui {

// One draw call's worth of geometry; byte offsets into vertex bytes.
struct GuiBatch {
    std::uint64_t first_byte = 0;
    std::uint64_t end_byte = 0;
    TextureKey texture;
    std::uint32_t quad_count = 0;
    std::optional<PixelRect> clip;
    GuiPipeline pipeline = GuiPipeline::Plain;
};

struct GuiGeometry {
    std::vector<std::uint8_t> vertex_bytes;
    std::vector<GuiBatch> batches;
    void clear() {
        vertex_bytes.clear();
        batches.clear();
    }
};

// Vertices as the pipelines read them, little-endian and packed: x, y, 0 as
// f32, then u, v as f32 for textured pipelines, then the colour's R, G, B, A
// bytes: 24 bytes a vertex, 16 for the colour-only pipelines.
void encode_gui_items(std::span<const GuiListBatch> items, GuiGeometry& out);
inline constexpr std::uint32_t vertex_size(GuiPipeline p) {
    return pipeline_is_colour_only(p) ? 16 : 24;
}

inline constexpr std::size_t gui_slot_count = 10;
inline constexpr std::uint8_t chat_open_slot = 8;
inline constexpr std::uint8_t screen_slot = 9;

struct GuiLayerSlot {
    // Position in the batches where a batch must not merge into the one before.
    std::optional<std::size_t> split;
    GuiGeometry geometry;
    std::optional<PixelRect> start_bounds;  // the chain's last box when its drawing began
    std::optional<PixelRect> end_bounds;    // and when it ended
    bool valid = false;
    bool animated = false;      // obfuscated text: rebuilt every frame
    bool glyphs_added = false;  // its texts put glyphs into the atlas: not reused next frame
    bool present = false;       // part of this frame's combined geometry
};

struct GuiBuildCounters {
    std::uint64_t slot_builds = 0;     // slots drawn again
    std::uint64_t text_layouts = 0;    // texts laid out while drawing them
    std::uint64_t geometry_joins = 0;  // combined geometry rebuilt
};

// The slots and what their drawings share.
struct HudLayers {
    std::size_t cursor = 0;  // the next slot expected this frame
    std::array<GuiLayerSlot, gui_slot_count> slots;
    DrawListState builder;
    FontContext fonts;
    SpriteSource* sprites = nullptr;
    TextureRegistry* registry = nullptr;  // the textures of text objects
    bool direct = false;                  // draw into the builder every frame, keep no slot
    bool changed = false;                 // the set of shown batches changed this frame
    std::optional<PixelRect> chain_bounds;
    std::int32_t gui_width = 0;
    std::int32_t gui_height = 0;
    GuiBuildCounters counters;

    // Starts a frame's walk over the slots.
    void begin_frame(bool invalidate_all);
};

using SlotDrawing = platform::FunctionRef<void(GuiDrawList&)>;

// The common step of every element: reuses the slot when its input is
// unchanged and nothing it depends on moved, else draws it again; true when
// it drew. Elements come in increasing slot order within a frame; slots
// skipped on the way stop being shown.
bool hud_layer(HudLayers& layers, std::uint8_t slot, bool unchanged, SlotDrawing draw);
// Marks every slot from the cursor up to (not including) `end` absent.
void sweep_slots(HudLayers& layers, std::size_t end);

// The crosshair's drawing: "hud/crosshair", 15 × 15 at the centre.
void draw_crosshair(GuiDrawList& list, std::int32_t gui_width, std::int32_t gui_height);

// The present slots' geometry in slot order, consecutive batches of one
// pipeline, texture and clip merged, except across the first split.
void join_slot_geometry(std::span<const GuiLayerSlot> slots, GuiGeometry& out);

}  // namespace client::gui
