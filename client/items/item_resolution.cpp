/*
 * Turns an item stack into the models and tint colours to draw. The definition is looked up and
 * evaluated into (model, tint list) pairs, each model is baked through the tables, and the results
 * are appended to the caller's list, or rolled back if the stack is waiting or over budget. The
 * owning-vector overload and the particle lookup both build on that list version. Display
 * transforms are picked separately, from per-context slots where context n sits at n - 1.
 */
#include "client/items/item_resolution.hpp"

#include "client/items/missing_model.hpp"

#include <array>

namespace client::items {

namespace {

bool left_handed(DisplayContext c) {
    return c == DisplayContext::ThirdPersonLeftHand || c == DisplayContext::FirstPersonLeftHand;
}

// None has no slot and must return before the subtraction, which would wrap around. Gui, number 6,
// reads slot 5; left-hand contexts read the same slot number from the mirrored set. A slot not
// present gives the default matrix.
Mat4 pick_transform(const DisplaySet& right, const DisplaySet& mirrored, DisplayContext context) {
    if (context == DisplayContext::None) return default_display_matrix();
    const std::size_t slot = static_cast<std::size_t>(context) - 1;
    const DisplayEntry& e = left_handed(context) ? mirrored[slot] : right[slot];
    return e.present ? e.matrix : default_display_matrix();
}

}  // namespace

std::string_view display_context_name(DisplayContext context) {
    const auto i = static_cast<std::size_t>(context);
    return i >= 1 && i <= display_slots ? display_slot_names[i - 1] : "none";
}

DisplayContext display_context_from_byte(std::uint8_t value) {
    return value >= 1 && value <= 9 ? static_cast<DisplayContext>(value) : DisplayContext::None;
}

void item_model_for_stack(ModelTables& tables, const ItemView& view, DisplayContext context,
                          ItemModelList& out) {
    const ItemModelSet& set = tables.item_model_set();
    // A model id carried by the stack takes the place of the item's own id.
    const std::string_view id = view.model ? *view.model : view.item;
    const ItemModelEntry* entry = find_model_by_id(set, id);
    if (entry == nullptr) return;
    const SelectContext select{display_context_name(context), left_handed(context),
                               view.item == "minecraft:crossbow"};
    // The array is borrowed from the tables and handed back after the loop, so its capacity serves
    // the next stack.
    std::vector<ModelPair> pairs = tables.take_pair_scratch();
    pairs.clear();
    collect_item_models(set, entry->root, view, select, pairs);
    const auto& colours = view.custom_model_data.colors;
    // The list may already hold other stacks, so these marks record where this one begins, for
    // undoing it alone.
    const std::size_t first_model = out.models.size();
    const auto first_tint = static_cast<std::uint32_t>(out.tints.size());
    StackCost cost;
    bool waiting = false, over = false;
    for (const ModelPair& pair : pairs) {
        bool waits = false;
        const std::shared_ptr<const BakedModel>& model =
            tables.bake_model_number(pair.model, &waits);
        waiting |= waits;
        // A model that is null without waiting is left out, and the rest of the stack still shows.
        if (!model) continue;
        // The models still waiting can only add to what the others cost.
        cost += model->cost;
        // The cost is summed over the stack, so a model that appears twice counts twice.
        if (!within_stack_budget(cost)) {
            over = true;
            break;
        }
        // With four colours already in the list, a tint list of two gives first 4 and count 2. A
        // tint index outside the table gives a count of zero.
        const auto first = static_cast<std::uint32_t>(out.tints.size());
        if (pair.tints < set.tint_lists.size())
            for (const TintEntry& t : set.tint_lists[pair.tints])
                out.tints.push_back(t.colour(colours));
        out.models.push_back(
            {model.get(), first, static_cast<std::uint32_t>(out.tints.size()) - first});
    }
    tables.put_pair_scratch(std::move(pairs));
    // A stack is shown whole or not at all: one with models still waiting
    // for the frame's item time shows nothing until a later frame has baked
    // them, unless the others already pass the budget.
    if (over || waiting) {
        out.models.resize(first_model);
        out.tints.resize(first_tint);
    }
    if (over) {
        // The rollback has just cut the colours to first_tint, so this entry names an empty range
        // at the end.
        out.models.push_back({missing_baked_model().get(), first_tint, 0});
        tables.refuse_stack(*entry, id);
    }
}

// The list holds bare pointers; this copies each model's colours out and pairs them with a counted
// reference.
std::vector<ResolvedItemModel> item_model_for_stack(ModelTables& tables, const ItemView& view,
                                                    DisplayContext context) {
    ItemModelList list;
    item_model_for_stack(tables, view, context, list);
    std::vector<ResolvedItemModel> out;
    out.reserve(list.models.size());
    for (const auto& e : list.models) {
        const auto tints = list.tints_of(e);
        // The shared reference of the same bake, from the tables' cache.
        const std::shared_ptr<const BakedModel>& missing = missing_baked_model();
        out.push_back({std::vector<std::uint32_t>(tints.begin(), tints.end()),
                       e.model == missing.get() ? missing : tables.bake_model(e.model->model_id)});
    }
    return out;
}

std::optional<std::string> pick_model_variant(ModelTables& tables, const ItemView& view,
                                              std::uint32_t index) {
    ItemModelList list;
    item_model_for_stack(tables, view, DisplayContext::Ground, list);
    // Also keeps the modulo below from dividing by zero. With three models, index 7 picks model 1.
    if (list.models.empty()) return std::nullopt;
    return list.models[index % list.models.size()].model->particle;
}

Mat4 baked_display_transform(const BakedModel& model, DisplayContext context) {
    return pick_transform(model.right, model.mirrored, context);
}

Mat4 item_display_transform(ModelTables& tables, std::string_view item_id, DisplayContext context) {
    const auto& [right, mirrored] = tables.item_display_sets(item_id);
    return pick_transform(right, mirrored, context);
}

}  // namespace client::items
