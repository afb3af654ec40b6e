#pragma once
// What GUI item icons need of the item models: the node record that the
// icon path's reader fills from an item definition, the compiled tree and
// its evaluation for one slot, GUI models with their baking into icon
// geometry, and the CPU rendering of that geometry. The icon cache only
// drives GuiItemModels: PackItemModels (pack_item_models.hpp) does the work
// with the item models library, and the tests put a stand-in in its place
// that records what the cache asks.

#include "client-net/net_types.hpp"
#include "client/fonts/font_store.hpp"
#include "client/gui/atlas.hpp"
#include "client/items/icon_tree.hpp"
#include "client/items/model_budget.hpp"
#include "platform/json/value.hpp"

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace client::fonts {

// A compiled node tree, opaque here.
class IconModelNode {
public:
    virtual ~IconModelNode() = default;
};
using IconNode = std::shared_ptr<const IconModelNode>;

using SelectCase = items::SelectCaseOf<IconNode>;
using RangeEntry = items::RangeEntryOf<IconNode>;
// One node as read from its JSON object; children are compiled already.
using RawNode = items::IconRawNodeOf<IconNode>;

// A cached icon: 0 nothing to draw, 1 no icon (something failed), 2 ready
// at `rect` in the GUI atlas, 3 not ready yet (the frame's item time is
// spent): nothing is drawn, and the slot asks again on a later frame.
inline constexpr std::uint32_t icon_waiting = 3;
struct ItemIconResult {
    std::uint32_t state = 0;
    gui::AtlasRect rect;
    bool operator==(const ItemIconResult&) const = default;
};

struct ItemSlotView {
    std::optional<std::string> item_id;  // empty slot when absent
    client_net::CustomModelData custom_model_data;
    std::optional<std::string> item_model;  // replaces the item id for the definition
    std::optional<std::string> custom_name;
    std::optional<std::pair<std::int32_t, std::uint32_t>> damage;  // (damage, max damage)
    std::uint32_t count = 1;
    ItemIconResult icon;
};

using Rgb = items::Rgb;
// One model the tree picked, with one colour per tint of its node.
using ModelReference = items::ModelUse;

class GuiItemModel {
public:
    virtual ~GuiItemModel() = default;
};

// An icon being drawn, a stretch at a time.
class IconDrawing {
public:
    virtual ~IconDrawing() = default;
    // Draws on, at least a little, until the icon is whole (true) or the
    // deadline has passed (false).
    virtual bool draw(std::chrono::steady_clock::time_point deadline) = 0;
    // The n × n image, once the icon is whole.
    virtual RgbaImage image() const = 0;
};

// Baked GUI geometry: vertices that refer to textures by their place in
// the list of texture names.
class IconMesh {
public:
    virtual ~IconMesh() = default;
    virtual std::size_t vertex_count() const = 0;
    virtual std::span<const std::string> texture_names() const = 0;
};

class GuiItemModels {
public:
    virtual ~GuiItemModels() = default;
    virtual IconNode compile(RawNode node) = 0;
    // Appends the models the tree picks for the slot; sets `special` when
    // it reached a node of type "special".
    virtual void evaluate(const IconModelNode& tree, const ItemSlotView& slot,
                          std::vector<ModelReference>& out, bool& special) = 0;
    // "assets/<ns>/models/<path>.json" with its parents; null on failure.
    // A file refused for its elements is reported to `refusals`.
    virtual std::shared_ptr<const GuiItemModel> load_model(std::string_view name,
                                                           const ResourceReader& reader,
                                                           items::ModelRefusals& refusals) = 0;
    // What the model costs a stack, before anything is baked: the figure
    // the held items' bake gives it; none while the textures that figure
    // follows (a generated model's layers) are still being decoded, whose
    // decodes `textures` starts.
    virtual std::optional<items::StackCost> cost(const GuiItemModel& model,
                                                 items::TextureLookup textures) = 0;
    // The model a stack is drawn as when its models are refused.
    virtual std::shared_ptr<const GuiItemModel> missing_model() = 0;
    virtual std::unique_ptr<IconMesh> new_mesh() = 0;
    virtual void bake(IconMesh& mesh, const GuiItemModel& model, std::span<const Rgb> tints) = 0;
    // An n × n image of the mesh; textures[i] is the image of
    // texture_names()[i], or null. The mesh must outlive the drawing.
    virtual std::unique_ptr<IconDrawing> start_drawing(
        const IconMesh& mesh, std::span<const std::shared_ptr<const RgbaImage>> textures,
        std::uint32_t n) = 0;
};

}  // namespace client::fonts
