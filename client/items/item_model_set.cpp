/*
 * Compiles raw item definitions into the set's flat tables, working bottom up: a node's children
 * are interned before the node itself, so their indices already name shared subtrees and comparing
 * plain fields is enough to find an equal node. Children, cases and range entries are laid out as
 * contiguous runs that a node names by first index and count. Beside the tables sit lookup maps
 * that find existing entries while compiling. Freezing empties those maps, so interning has to be
 * finished by then; only the select value map survives, because lookups by value still read it.
 */
#include "client/items/item_model_set.hpp"

#include "client/items/ids.hpp"
#include "platform/base/numeric.hpp"

#include <algorithm>
#include <bit>
#include <unordered_set>

namespace client::items {

namespace {

using platform::hash_combine;

// The index of the value in its table, appending it (and noting it in the
// map) when it is new.
template <class T, class Map, class Key>
std::uint32_t intern_entry(std::vector<T>& table, Map& map, const Key& key) {
    // The new index is the table's size before the append: with three entries stored, a new key
    // gets 3 and an equal key later gets 3 again.
    const auto found = map.find(key);
    if (found != map.end()) return found->second;
    const auto index = static_cast<std::uint32_t>(table.size());
    table.emplace_back(key);
    // The map keeps its own copy of the key, so a string view passed in need not outlive the call.
    map.emplace(T(key), index);
    return index;
}

}  // namespace

// The factor is held as bits so that hashing and the defaulted equality of nodes treat it as an
// integer; a NaN factor still equals itself that way.
float ItemNode::scale() const {
    return std::bit_cast<float>(scale_bits);
}

// Takes in all the fields that equality compares. A field added to ItemNode belongs here too:
// without it, nodes differing only there would still be kept apart, but would share a bucket.
std::size_t ItemModelSet::NodeHash::operator()(const ItemNode& n) const {
    std::uint64_t h = static_cast<std::uint64_t>(n.kind);
    for (const std::uint64_t v :
         {std::uint64_t(n.select), std::uint64_t(n.range), std::uint64_t(n.unrecognised),
          std::uint64_t(n.normalize), std::uint64_t(n.model), std::uint64_t(n.tints),
          std::uint64_t(n.index), std::uint64_t(n.first), std::uint64_t(n.count),
          std::uint64_t(n.on_true), std::uint64_t(n.on_false), std::uint64_t(n.fallback),
          std::uint64_t(n.scale_bits)})
        h = hash_combine(h, v);
    return static_cast<std::size_t>(h);
}

std::size_t ItemModelSet::RunHash::operator()(const std::vector<std::uint32_t>& run) const {
    std::uint64_t h = run.size();
    for (const std::uint32_t v : run) h = hash_combine(h, v);
    return static_cast<std::size_t>(h);
}

std::size_t ItemModelSet::RunHash::operator()(const std::vector<SelectCase>& run) const {
    std::uint64_t h = run.size();
    for (const SelectCase& c : run) h = hash_combine(hash_combine(h, c.value), c.node);
    return static_cast<std::size_t>(h);
}

// Hashes thresholds by their bits to agree with RunEqual, under which 0.0 and -0.0 make different
// runs.
std::size_t ItemModelSet::RunHash::operator()(const std::vector<RangeEntry>& run) const {
    std::uint64_t h = run.size();
    for (const RangeEntry& e : run)
        h = hash_combine(hash_combine(h, std::bit_cast<std::uint32_t>(e.threshold)), e.node);
    return static_cast<std::size_t>(h);
}

std::size_t ItemModelSet::RunHash::operator()(const std::vector<TintEntry>& run) const {
    std::uint64_t h = run.size();
    for (const TintEntry& t : run)
        h = hash_combine(hash_combine(hash_combine(h, t.kind), t.first), t.second);
    return static_cast<std::size_t>(h);
}

// Thresholds compare by their bits: runs are equal only when written alike.
bool ItemModelSet::RunEqual::operator()(const std::vector<RangeEntry>& a,
                                        const std::vector<RangeEntry>& b) const {
    // The form with both ends also compares lengths, so a run is not equal to a longer one it
    // begins. Comparing the floats themselves would make a run holding NaN differ from itself, and
    // it would be stored again each time.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
        return std::bit_cast<std::uint32_t>(x.threshold) ==
                   std::bit_cast<std::uint32_t>(y.threshold) &&
               x.node == y.node;
    });
}

// Builds the string that model numbers are keyed by, so "item/stick" and "minecraft:item/stick"
// come out as one id.
std::string normalize_model_id(std::string_view id) {
    const platform::SplitText key = normalised_key(id);
    std::string out(key.prefix);
    out += key.rest;
    return out;
}

const ItemModelEntry* find_model_by_id(const ItemModelSet& set, std::string_view id) {
    const platform::SplitText key = normalised_key(id);
    // Ids from the server carry their namespace: looked up as they are.
    const auto found = key.prefix.empty() ? set.items.find(id) : set.items.find(key);
    // The pointer leads into the set's own map, so it must not outlive the set; an unknown id
    // gives null.
    return found == set.items.end() ? nullptr : &found->second;
}

std::vector<TintEntry> build_tint_table(const std::vector<RawTint>& tints) {
    std::vector<TintEntry> out;
    out.reserve(tints.size());
    for (const RawTint& t : tints) {
        const std::string_view type = t.type.view();
        const bool custom = type == "custom_model_data" || type == "minecraft:custom_model_data";
        // The default colour wins over the plain value, and white stands in when both are absent.
        const std::uint32_t colour = t.default_colour ? t.default_colour->rgb
                                     : t.value        ? t.value->rgb
                                                      : 0xFFFFFFu;
        // Types other than custom model data become constants. A custom tint without an index and
        // with default 0xFF0000 is stored as index 0 with 0xFF0000 to fall back on, while a
        // constant keeps its colour in the first field.
        if (custom)
            out.push_back({TintEntry::custom_model_data, t.index.value_or(0), colour});
        else
            out.push_back({TintEntry::constant, colour, 0});
    }
    return out;
}

// Never adds a value: an empty result means that no compiled case names it. Works after freezing,
// since the value map is kept.
std::optional<std::uint32_t> ItemModelSet::select_value_id(std::string_view value) const {
    const auto found = value_ids_.find(value);
    if (found == value_ids_.end()) return std::nullopt;
    return found->second;
}

std::uint32_t ItemModelSet::intern_select_value(std::string_view value) {
    return intern_entry(select_values, value_ids_, value);
}

std::uint32_t ItemModelSet::intern_model_id(std::string id) {
    return intern_entry(model_ids, model_numbers_, id);
}

// An untinted model also gets a real index, that of the interned empty list, which need not be 0.
std::uint32_t ItemModelSet::intern_tint_list(std::vector<TintEntry> list) {
    return intern_entry(tint_lists, tint_list_ids_, list);
}

// Finds only whole runs stored earlier, not a stretch that happens to match inside the table. With
// five entries in the table, a new run of three returns {5, 3} and the table grows to eight. An
// empty run is {0, 0}, the same as a node's initial fields, and adds nothing.
template <class T, class Map>
std::pair<std::uint32_t, std::uint32_t> ItemModelSet::intern_run(std::vector<T>& table, Map& map,
                                                                 const std::vector<T>& run) {
    const auto count = static_cast<std::uint32_t>(run.size());
    if (run.empty()) return {0, 0};
    const auto found = map.find(run);
    if (found != map.end()) return {found->second, count};
    const auto first = static_cast<std::uint32_t>(table.size());
    table.insert(table.end(), run.begin(), run.end());
    map.emplace(run, first);
    return {first, count};
}

std::uint32_t ItemModelSet::intern_item_node(const ItemNode& node) {
    return intern_entry(nodes, node_ids_, node);
}

// Recurses through the raw tree and interns the node last, once its child indices are known. A
// type matching none of the branches leaves the node at its initial values, so all such nodes
// share the one Empty node.
std::uint32_t ItemModelSet::intern_item_model_node(const RawNode& raw) {
    const std::string_view type = strip_minecraft_prefix(raw.type.view());
    // An absent property reads as empty, which names none.
    const std::string_view property =
        raw.property ? strip_minecraft_prefix(raw.property->view()) : std::string_view();
    // An absent fallback stays no_node, unlike an absent condition branch, which becomes a real
    // Empty node.
    const auto compile_optional = [&](const NodeBox& box) {
        return box ? intern_item_model_node(*box.node) : no_node;
    };
    ItemNode node;

    if (type == "model") {
        if (!raw.model.name) return intern_item_node(node);
        node.kind = NodeKind::Model;
        node.model = intern_model_id(normalize_model_id(raw.model.name->view()));
        node.tints = intern_tint_list(build_tint_table(raw.tints));
    } else if (type == "composite") {
        // Children are gathered locally first because compiling one may append runs of its own to
        // the same table; writing them straight in would break up this node's run.
        std::vector<std::uint32_t> children;
        children.reserve(raw.models.size());
        for (const RawNode& child : raw.models) children.push_back(intern_item_model_node(child));
        node.kind = NodeKind::Composite;
        std::tie(node.first, node.count) =
            intern_run(composite_children, composite_runs_, children);
    } else if (type == "condition") {
        node.kind = NodeKind::Condition;
        node.unrecognised = property != "custom_model_data";
        // The index is stored only where the property uses it, so conditions that differ in an
        // unused index still share a node.
        if (!node.unrecognised) node.index = raw.index.value_or(0);
        const auto branch = [&](const NodeBox& box) {
            return box ? intern_item_model_node(*box.node) : intern_item_node(ItemNode{});
        };
        node.on_true = branch(raw.on_true);
        node.on_false = branch(raw.on_false);
        // With equal sides the test decides nothing, so the shared branch replaces the condition.
        // Two absent branches reduce to the Empty node this way.
        if (node.on_true == node.on_false) return node.on_true;
    } else if (type == "select") {
        node.kind = NodeKind::Select;
        node.select = property == "main_hand"           ? SelectProperty::MainHand
                      : property == "charge_type"       ? SelectProperty::ChargeType
                      : property == "display_context"   ? SelectProperty::DisplayContext
                      : property == "custom_model_data" ? SelectProperty::CustomModelData
                                                        : SelectProperty::Other;
        if (node.select == SelectProperty::CustomModelData) node.index = raw.index.value_or(0);
        std::vector<SelectCase> run;
        std::unordered_set<std::uint32_t> named;  // the first case naming a value keeps it
        // If the first case names "a" and "b" for node 4 and the second names "b" and "c" for node
        // 7, the run is a to 4, b to 4, c to 7.
        for (const RawCase& c : raw.cases) {
            const std::uint32_t target = intern_item_model_node(c.model);
            for (const ItemText& text : c.when.values) {
                const std::uint32_t value = intern_select_value(text.view());
                if (named.insert(value).second) run.push_back({value, target});
            }
        }
        node.fallback = compile_optional(raw.fallback);
        std::tie(node.first, node.count) = intern_run(select_cases, case_runs_, run);
    } else if (type == "range_dispatch") {
        node.kind = NodeKind::RangeDispatch;
        node.range = property == "count"               ? RangeProperty::Count
                     : property == "damage"            ? RangeProperty::Damage
                     : property == "custom_model_data" ? RangeProperty::CustomModelData
                                                       : RangeProperty::Other;
        if (node.range == RangeProperty::CustomModelData) node.index = raw.index.value_or(0);
        std::vector<RangeEntry> run;
        run.reserve(raw.entries.size());
        for (const RawEntry& e : raw.entries)
            run.push_back({e.threshold, intern_item_model_node(e.model)});
        // Comparing with < on the floats would not be a valid sort order if a threshold were NaN,
        // hence the key. Entries with equal keys keep their order in the file.
        std::stable_sort(run.begin(), run.end(), [](const RangeEntry& a, const RangeEntry& b) {
            return platform::total_order_key(a.threshold) < platform::total_order_key(b.threshold);
        });
        node.fallback = compile_optional(raw.fallback);
        // An absent factor means 1.0 and an absent normalize means true, matching the initial
        // fields, so spelling out the defaults gives the same node as leaving them out.
        node.scale_bits = std::bit_cast<std::uint32_t>(raw.scale ? *raw.scale : 1.0f);
        node.normalize = raw.normalize.value_or(true);
        std::tie(node.first, node.count) = intern_run(range_entries, entry_runs_, run);
    }
    return intern_item_node(node);
}

// Call once the last definition is interned: with the maps empty, an equal node would no longer be
// found and would be appended again. The select value map is left out on purpose, as
// select_value_id reads it.
void ItemModelSet::freeze() {
    // Short bucket chains for the lookup every drawn stack makes.
    items.max_load_factor(0.5f);
    // Lowering the load factor alone does not rebuild the buckets; this does so now, giving 100
    // items at least 200 buckets.
    items.rehash(0);
    node_ids_ = {};
    composite_runs_ = {};
    case_runs_ = {};
    entry_runs_ = {};
    model_numbers_ = {};
    tint_list_ids_ = {};
}

}  // namespace client::items
