#pragma once
// The item model set: every item definition compiled into flat tables of
// nodes and of the runs nodes refer to, each distinct node, run, select
// value, model id and tint list stored once and named by index, so that
// equal subtrees anywhere share one node. Filled by one thread, then frozen
// and shared read-only.

#include "client/items/item_definition.hpp"
#include "platform/base/text_hash.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace client::items {

inline constexpr std::uint32_t no_node = 0xFFFFFFFF;

enum class NodeKind : std::uint8_t { Empty, Model, Composite, Condition, Select, RangeDispatch };
enum class SelectProperty : std::uint8_t {
    DisplayContext,
    CustomModelData,
    ChargeType,
    MainHand,
    Other
};
enum class RangeProperty : std::uint8_t { CustomModelData, Count, Damage, Other };

// One node. Fields a kind does not use stay at their initial values, so two
// nodes are equal exactly when all their fields are.
struct ItemNode {
    NodeKind kind = NodeKind::Empty;
    SelectProperty select = SelectProperty::Other;
    RangeProperty range = RangeProperty::Other;
    bool unrecognised = false;  // Condition: the property is not custom model data
    bool normalize = true;      // RangeDispatch
    std::uint32_t model = 0;    // Model: model id number
    std::uint32_t tints = 0;    // Model: tint list index
    std::uint32_t index = 0;    // Condition flag, Select string, RangeDispatch float index
    std::uint32_t first = 0;    // Composite, Select, RangeDispatch: the run
    std::uint32_t count = 0;
    std::uint32_t on_true = 0, on_false = 0;  // Condition
    std::uint32_t fallback = no_node;         // Select, RangeDispatch; no_node when absent
    std::uint32_t scale_bits = 0x3F800000;    // RangeDispatch: the factor's bits (1.0)

    float scale() const;
    bool operator==(const ItemNode&) const = default;
};

struct TintEntry {
    static constexpr std::uint32_t custom_model_data = 0;
    static constexpr std::uint32_t constant = 1;
    std::uint32_t kind = constant;
    std::uint32_t first = 0;   // constant: the colour; custom model data: the colour index
    std::uint32_t second = 0;  // custom model data: the default colour
    bool operator==(const TintEntry&) const = default;

    // The colour (0xRRGGBB) for a stack whose custom model data holds
    // `colours`.
    std::uint32_t colour(std::span<const std::int32_t> colours) const {
        const std::uint32_t rgb =
            kind == custom_model_data
                ? (first < colours.size() ? static_cast<std::uint32_t>(colours[first]) : second)
                : first;
        return rgb & 0xFFFFFF;
    }
};

struct SelectCase {
    std::uint32_t value = 0;  // select value id
    std::uint32_t node = 0;
    bool operator==(const SelectCase&) const = default;
};

struct RangeEntry {
    float threshold = 0;
    std::uint32_t node = 0;
};

struct ItemModelEntry {
    std::uint32_t root = 0;
    float swap_animation_scale = 1.0f;
    bool hand_animation_on_swap = true;
};

class ItemModelSet {
public:
    std::vector<ItemNode> nodes;
    std::vector<std::uint32_t> composite_children;
    std::vector<SelectCase> select_cases;
    std::vector<RangeEntry> range_entries;  // ascending thresholds within a run
    std::vector<std::string> select_values;
    std::vector<std::string> model_ids;  // normalised
    std::vector<std::vector<TintEntry>> tint_lists;
    platform::TextMap<ItemModelEntry> items;

    // The id of a select value, by one lookup.
    std::optional<std::uint32_t> select_value_id(std::string_view value) const;
    // Compiles a node and everything below it; returns its index.
    std::uint32_t intern_item_model_node(const RawNode& node);
    // The index of the equal node, appending it when there is none.
    std::uint32_t intern_item_node(const ItemNode& node);
    // Drops what only compiling needs; the tables stay as they are.
    void freeze();

private:
    std::uint32_t intern_select_value(std::string_view value);
    std::uint32_t intern_model_id(std::string id);
    std::uint32_t intern_tint_list(std::vector<TintEntry> list);
    template <class T, class Map>
    std::pair<std::uint32_t, std::uint32_t> intern_run(std::vector<T>& table, Map& map,
                                                       const std::vector<T>& run);

    struct NodeHash {
        std::size_t operator()(const ItemNode& n) const;
    };
    struct RunHash {
        std::size_t operator()(const std::vector<std::uint32_t>& run) const;
        std::size_t operator()(const std::vector<SelectCase>& run) const;
        std::size_t operator()(const std::vector<RangeEntry>& run) const;
        std::size_t operator()(const std::vector<TintEntry>& run) const;
    };
    struct RunEqual {
        bool operator()(const std::vector<RangeEntry>& a, const std::vector<RangeEntry>& b) const;
        template <class T>
        bool operator()(const std::vector<T>& a, const std::vector<T>& b) const {
            return a == b;
        }
    };

    platform::TextMap<std::uint32_t> value_ids_;
    std::unordered_map<ItemNode, std::uint32_t, NodeHash> node_ids_;
    std::unordered_map<std::vector<std::uint32_t>, std::uint32_t, RunHash, RunEqual>
        composite_runs_;
    std::unordered_map<std::vector<SelectCase>, std::uint32_t, RunHash, RunEqual> case_runs_;
    std::unordered_map<std::vector<RangeEntry>, std::uint32_t, RunHash, RunEqual> entry_runs_;
    platform::TextMap<std::uint32_t> model_numbers_;
    std::unordered_map<std::vector<TintEntry>, std::uint32_t, RunHash, RunEqual> tint_list_ids_;
};

// "minecraft:" in front of an id without a colon anywhere.
std::string normalize_model_id(std::string_view id);
// The tint sources of a model reference, in order.
std::vector<TintEntry> build_tint_table(const std::vector<RawTint>& tints);
// The entry of an item-model id, normalised first; no strings are built.
const ItemModelEntry* find_model_by_id(const ItemModelSet& set, std::string_view id);

}  // namespace client::items
