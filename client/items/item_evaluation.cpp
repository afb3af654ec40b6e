/*
 * Resolves item models held as flat tables, in which nodes refer to each other by index. One path
 * follows the branches that apply to a given stack and collects its models, and the first-person
 * drawing narrows that list to models that have a first-person entry. The other path needs no
 * stack and gathers the models under every branch a first-person view may take. Node indices and
 * runs are checked against the table sizes before use, so a bad one yields fewer models instead of
 * a read out of bounds.
 */
#include "client/items/item_evaluation.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace client::items {

namespace {

// The sum is formed in 64 bits: 4294967295 + 1 would wrap to 0 in 32 bits and pass. An empty run
// may start right at the end of the table.
bool run_inside(std::uint32_t first, std::uint32_t count, std::size_t size) {
    return std::uint64_t{first} + count <= size;
}

// Gives the first matching case, else the fallback, else nothing. The index returned is not
// checked here; collect_item_models does that before using it.
std::optional<std::uint32_t> select_target(const ItemModelSet& set, const ItemNode& node,
                                           const ItemView& view, const SelectContext& context) {
    std::optional<std::string_view> value;
    switch (node.select) {
        case SelectProperty::DisplayContext:
            value = context.display_context;
            break;
        case SelectProperty::CustomModelData: {
            const auto& strings = view.custom_model_data.strings;
            if (node.index < strings.size()) value = strings[node.index];
            break;
        }
        case SelectProperty::ChargeType:
            // Depends on the crossbow flag alone, which draw_viewmodel_item sets from the item id.
            value = context.crossbow ? "arrow" : "none";
            break;
        case SelectProperty::MainHand:
            value = context.left_hand ? "left" : "right";
            break;
        case SelectProperty::Other:
            break;
    }
    if (value && run_inside(node.first, node.count, set.select_cases.size())) {
        const auto begin = set.select_cases.begin() + node.first;
        const auto end = begin + node.count;
        // A short run is searched by its texts; a long one by the value's id.
        constexpr std::uint32_t short_run = 8;
        // The end stands for no match, which also covers a long run whose value has no id. Up to 8
        // cases compare texts directly; from 9 on, one lookup finds the id and the cases compare
        // integers.
        auto found = end;
        if (node.count <= short_run)
            found = std::find_if(begin, end, [&](const SelectCase& c) {
                return c.value < set.select_values.size() && set.select_values[c.value] == *value;
            });
        else if (const std::optional<std::uint32_t> id = set.select_value_id(*value))
            found = std::find_if(begin, end,
                                 [want = *id](const SelectCase& c) { return c.value == want; });
        if (found != end) return found->node;
    }
    if (node.fallback != no_node) return node.fallback;
    return std::nullopt;
}

float range_value(const ItemNode& node, const ItemView& view) {
    switch (node.range) {
        case RangeProperty::CustomModelData: {
            const auto& floats = view.custom_model_data.floats;
            return node.index < floats.size() ? floats[node.index] : 0.0f;
        }
        case RangeProperty::Count:
            // The count is passed on as it is; normalize affects damage only.
            return static_cast<float>(view.count);
        case RangeProperty::Damage: {
            if (!view.damage) return 0.0f;
            const auto damage = static_cast<float>(static_cast<std::uint32_t>(view.damage->damage));
            const auto maximum = static_cast<std::uint32_t>(view.damage->max_damage);
            // Normalised damage is capped at 1: 50 of 200 gives 0.25 and 250 of 200 gives 1.0.
            // With a maximum of 0 the plain damage is returned, which avoids dividing by zero.
            if (node.normalize && maximum != 0)
                return std::min(1.0f, damage / static_cast<float>(maximum));
            return damage;
        }
        case RangeProperty::Other:
            break;
    }
    return 0.0f;
}

std::optional<std::uint32_t> range_target(const ItemModelSet& set, const ItemNode& node,
                                          const ItemView& view) {
    const float v = range_value(node, view) * node.scale();
    // A NaN is not at or above any threshold, so the search is skipped and the fallback taken.
    if (!std::isnan(v) && run_inside(node.first, node.count, set.range_entries.size())) {
        // Counts down without letting the unsigned index wrap: a count of 3 visits 2, 1, 0 and a
        // count of 0 visits none. Taking the first hit from the back gives the greatest fitting
        // threshold only if the run is stored in ascending order.
        for (std::uint32_t i = node.count; i-- > 0;) {
            const RangeEntry& e = set.range_entries[node.first + i];
            if (e.threshold <= v) return e.node;  // false for a NaN threshold
        }
    }
    if (node.fallback != no_node) return node.fallback;
    return std::nullopt;
}

}  // namespace

// Follows single choices in a loop and recurses only for composite children, in their order.
// Models are appended to out, which is not cleared, so that the recursive calls can share it.
void collect_item_models(const ItemModelSet& set, std::uint32_t node, const ItemView& view,
                         const SelectContext& context, std::vector<ModelPair>& out,
                         std::uint32_t depth) {
    if (depth > max_evaluation_depth) return;
    for (;;) {
        if (node >= set.nodes.size()) return;
        const ItemNode& n = set.nodes[node];
        std::optional<std::uint32_t> next;
        switch (n.kind) {
            case NodeKind::Empty:
                return;
            case NodeKind::Model:
                out.push_back({n.model, n.tints});
                return;
            case NodeKind::Composite:
                // Each child starts one level below this node, whatever its siblings used up.
                if (run_inside(n.first, n.count, set.composite_children.size()))
                    for (std::uint32_t i = 0; i < n.count; ++i)
                        collect_item_models(set, set.composite_children[n.first + i], view, context,
                                            out, depth + 1);
                return;
            case NodeKind::Condition: {
                const auto& flags = view.custom_model_data.flags;
                // An unrecognised property counts as false and leads to on_false, as does an index
                // past the flags.
                const bool value = !n.unrecognised && n.index < flags.size() && flags[n.index];
                next = value ? n.on_true : n.on_false;
                break;
            }
            case NodeKind::Select:
                next = select_target(set, n, view, context);
                break;
            case NodeKind::RangeDispatch:
                next = range_target(set, n, view);
                break;
        }
        // Each followed choice counts as a level too. Indices can form a cycle, and a condition
        // pointing to itself would otherwise keep this loop running forever.
        if (!next || ++depth > max_evaluation_depth) return;
        node = *next;
    }
}

std::optional<ItemModelEntry> draw_viewmodel_item(
    const ItemModelSet& set, std::span<const std::optional<FirstPersonModelEntry>> entries,
    const ItemView& view, bool left_hand, std::vector<ModelPair>& out) {
    // Cleared before the lookup, so an unknown item leaves an empty list and not the previous one.
    out.clear();
    // A model id on the stack takes precedence over the item's own id. The crossbow test below
    // still looks at the item.
    const ItemModelEntry* entry = find_model_by_id(set, view.model ? *view.model : view.item);
    if (entry == nullptr) return std::nullopt;
    const SelectContext context{left_hand ? "firstperson_lefthand" : "firstperson_righthand",
                                left_hand, view.item == "minecraft:crossbow"};
    collect_item_models(set, entry->root, view, context, out);
    // Afterwards each pair left has a value at entries[p.model]. The list may end up empty while
    // an entry is still returned: the item is known but has nothing to draw.
    std::erase_if(out, [&](const ModelPair& p) {
        return p.model >= entries.size() || !entries[p.model].has_value();
    });
    return *entry;
}

// Walks with an explicit stack, so deep trees use no call depth. Ids are appended in the order of
// the walk, not of the file, and one model named by two nodes appears twice.
void first_person_model_ids(const ItemModelSet& set, std::uint32_t root,
                            std::vector<std::uint32_t>& out) {
    std::vector<bool> visited(set.nodes.size());
    std::vector<std::uint32_t> stack{root};
    // Does not check the run itself; callers test it with run_inside first.
    const auto push_run = [&](auto begin, std::uint32_t count, auto node_of) {
        for (std::uint32_t i = 0; i < count; ++i) stack.push_back(node_of(begin[i]));
    };
    while (!stack.empty()) {
        const std::uint32_t index = stack.back();
        stack.pop_back();
        // The visited mark ends cycles and keeps a node shared by several parents from being
        // expanded twice.
        if (index >= set.nodes.size() || visited[index]) continue;
        visited[index] = true;
        const ItemNode& n = set.nodes[index];
        switch (n.kind) {
            case NodeKind::Empty:
                break;
            case NodeKind::Model:
                out.push_back(n.model);
                break;
            case NodeKind::Composite:
                if (run_inside(n.first, n.count, set.composite_children.size()))
                    push_run(set.composite_children.begin() + n.first, n.count,
                             [](std::uint32_t c) { return c; });
                break;
            case NodeKind::Condition:
                // The stack's flags are unknown here, so both outcomes are followed.
                stack.push_back(n.on_true);
                stack.push_back(n.on_false);
                break;
            case NodeKind::Select: {
                const bool run_ok = run_inside(n.first, n.count, set.select_cases.size());
                if (n.select == SelectProperty::DisplayContext) {
                    // Counts the hands that have a case of their own. With only a right-hand case
                    // it ends at 1, and the fallback is followed too because the left hand would
                    // take it; at 2 neither hand can reach the fallback.
                    int found = 0;
                    for (const std::string_view name : std::array<std::string_view, 2>{
                             "firstperson_righthand", "firstperson_lefthand"}) {
                        const auto id = set.select_value_id(name);
                        if (!id || !run_ok) continue;
                        const auto begin = set.select_cases.begin() + n.first;
                        const auto hit =
                            std::find_if(begin, begin + n.count,
                                         [&](const SelectCase& c) { return c.value == *id; });
                        if (hit == begin + n.count) continue;
                        stack.push_back(hit->node);
                        ++found;
                    }
                    if (found < 2 && n.fallback != no_node) stack.push_back(n.fallback);
                } else {
                    // For other properties the value depends on the stack or the hand, so all
                    // cases are followed and the fallback as well.
                    if (run_ok)
                        push_run(set.select_cases.begin() + n.first, n.count,
                                 [](const SelectCase& c) { return c.node; });
                    if (n.fallback != no_node) stack.push_back(n.fallback);
                }
                break;
            }
            case NodeKind::RangeDispatch:
                if (run_inside(n.first, n.count, set.range_entries.size()))
                    push_run(set.range_entries.begin() + n.first, n.count,
                             [](const RangeEntry& e) { return e.node; });
                if (n.fallback != no_node) stack.push_back(n.fallback);
                break;
        }
    }
}

}  // namespace client::items
