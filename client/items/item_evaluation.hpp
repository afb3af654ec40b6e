#pragma once
// Which models an item stack shows: the compiled node tree of its item
// evaluated for the stack and the place it is drawn, into (model, tint
// list) pairs. Runs for every drawn stack: it appends to the caller's array
// and allocates nothing of its own.

#include "client-net/net_types.hpp"
#include "client/items/item_model_set.hpp"
#include "client/render/math.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace client::items {

using client_net::ItemView;

struct SelectContext {
    std::string_view display_context;  // "gui", "firstperson_righthand", ...
    bool left_hand = false;
    bool crossbow = false;
};

struct ModelPair {
    std::uint32_t model = 0;  // model id number
    std::uint32_t tints = 0;  // tint list index
    bool operator==(const ModelPair&) const = default;
};

// A model's first-person placements, right hand and the mirrored left.
struct FirstPersonModelEntry {
    render::Mat4 right;
    render::Mat4 left;
    std::uint32_t mesh = 0;  // index into the weapon meshes
};

// No node more than this many steps below the starting node is evaluated.
inline constexpr std::uint32_t max_evaluation_depth = 64;

void collect_item_models(const ItemModelSet& set, std::uint32_t node, const ItemView& view,
                         const SelectContext& context, std::vector<ModelPair>& out,
                         std::uint32_t depth = 0);

// The item's first-person models for that hand, in `out` (cleared first),
// keeping only models that have a first-person entry; nothing when the item
// has no definition.
std::optional<ItemModelEntry> draw_viewmodel_item(
    const ItemModelSet& set, std::span<const std::optional<FirstPersonModelEntry>> entries,
    const ItemView& view, bool left_hand, std::vector<ModelPair>& out);

// Appends the model id numbers reachable from `root` in the first-person
// contexts, in walk order, each node visited once.
void first_person_model_ids(const ItemModelSet& set, std::uint32_t root,
                            std::vector<std::uint32_t>& out);

}  // namespace client::items
