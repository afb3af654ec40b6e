#pragma once
// GUI item icons: a slot's item definition evaluated for its stack, the
// models it picks baked and rendered on the CPU into a square image, and
// that image placed in the item-icon rows of the GUI atlas. Every stage is
// cached, failures included, so each distinct stack costs the work once.

#include "client/fonts/item_models.hpp"
#include "client/fonts/pack_item_models.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace client::fonts {

// Item and block names of one namespace, from its language files.
using NameTable = TextMap<std::string>;

struct ItemIconEntry {
    std::unique_ptr<IconMesh> mesh;
    // In the mesh's order, once every one is decoded.
    std::vector<std::shared_ptr<const RgbaImage>> textures;
    std::optional<ItemIconResult> rendered;
    // The models were over the stack budget: the mesh is the missing model's.
    bool over_budget = false;
};

// An icon whose models are still being loaded, costed and baked; the rest
// waits for the next frames.
struct IconBuild {
    std::string list_key;
    std::vector<ModelReference> references;
    // The models of the references loaded so far (null: it cannot be read),
    // and what they cost together.
    std::vector<std::shared_ptr<const GuiItemModel>> models;
    items::StackCost cost;
    bool over_budget = false;
    bool failed = false;
    // Once every model is loaded: the baked mesh.
    std::unique_ptr<IconMesh> mesh;
};

// An entry's icon being drawn over several frames.
struct EntryDrawing {
    std::size_t entry = 0;
    std::unique_ptr<IconDrawing> drawing;
};

// Server-chosen item data must not grow the caches without end: the stack
// keys, the icon entries (with their model-list keys), the definitions by
// model id and the name tables by namespace each start over once they hold
// this many.
inline constexpr std::size_t max_icon_cache_keys = 4096;

// A model as the icons loaded it, with what it costs a stack once that is
// known: it is taken once, though a stack may list the model many times.
struct LoadedIconModel {
    std::shared_ptr<const GuiItemModel> model;  // null: it cannot be read
    std::optional<items::StackCost> cost;
};

struct ItemIconCache {
    std::vector<ItemIconEntry> entries;
    TextMap<std::optional<IconNode>> definitions;  // an empty value: it cannot be read
    TextMap<LoadedIconModel> models;
    TextMap<std::pair<std::uint32_t, std::size_t>> stack_keys;  // (state, entry)
    TextMap<std::size_t> model_list_keys;
    TextMap<NameTable> name_tables;
    const ResourceReader* reader = nullptr;
    GuiItemModels* item_models = &pack_item_models();
    // The frame's item time, the refusals and the item textures, shared
    // with the other item roads; without it the cache's own (the time is
    // not limited).
    items::ItemWork* work = nullptr;
    items::ItemWork own_work;
    // At most one icon is made and one drawn over several frames at a time:
    // starting another drops the one before.
    std::optional<IconBuild> build;
    std::optional<EntryDrawing> drawing;
    std::uint32_t icon_scale = 1;
    // Counts the restarts of the icon area: rectangles handed out before
    // the last one are stale.
    std::uint64_t icon_generation = 0;
};

std::string stack_key(const ItemSlotView& slot);

// The icon of a slot that holds an item. Work that is not cached yet waits
// while the frame's item time is spent (icon_waiting), as does an icon
// whose textures are still being decoded, and a heavy icon is drawn over
// several frames.
ItemIconResult gui_item_icon(ItemIconCache& cache, const ItemSlotView& slot,
                             gui::GuiAtlas& icon_area);
// The work's item texture read through the cache's reader
// (items::item_texture): null while it is being decoded, with `decoding`
// set then (when given), and without a reader.
std::shared_ptr<const RgbaImage> load_item_texture(ItemIconCache& cache, std::string_view name,
                                                   bool* decoding);

// Icons are rendered 16 × scale pixels square; every entry is drawn again
// on its next request.
void set_icon_scale(ItemIconCache& cache, gui::GuiAtlas& icon_area, std::uint32_t scale);
// Packs icons from the area's first row again and drops its queued images.
void restart_icon_area(gui::GuiAtlas& icon_area);
// An empty cache over a new reader, keeping the icon scale and the work
// with its item textures: the reader reads the layers the work's other
// roads read.
void replace_icon_reader(ItemIconCache& cache, const ResourceReader* reader,
                         gui::GuiAtlas& icon_area);

}  // namespace client::fonts
