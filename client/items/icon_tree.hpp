#pragma once
// The GUI icons' own form of the item definitions: a tree compiled for one
// situation, an item drawn in the GUI, and evaluated for a stack into the
// models (with their tint colours) its icon shows. Lenient: unknown node
// kinds and properties yield fewer models, never an error.

#include "client-net/net_types.hpp"
#include "client/items/ids.hpp"
#include "platform/json/value.hpp"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace client::items {

using Rgb = std::array<std::uint8_t, 3>;

enum class IconCondition : std::uint8_t { CustomModelData = 0, Damaged = 1, Broken = 2, Other = 3 };
enum class IconSelect : std::uint8_t {
    CustomModelData = 0,
    MainHand = 1,
    ChargeType = 2,
    Other = 3
};
enum class IconRange : std::uint8_t { CustomModelData = 0, Damage = 1, Count = 2, Other = 3 };

struct IconTint {
    static constexpr std::uint8_t fixed = 0;
    static constexpr std::uint8_t custom_model_data = 1;
    std::uint8_t kind = fixed;
    Rgb colour{255, 255, 255};  // the fixed colour, or the default
    std::uint64_t index = 0;    // custom model data only
    bool operator==(const IconTint&) const = default;
};

// One case of a select and one entry of a range dispatch, over the node
// type of the tree that holds them: the compiled tree here, the fonts'
// opaque handles for the reader's records.
template <class Node>
struct SelectCaseOf {
    std::vector<std::string> when;
    Node node;
};
template <class Node>
struct RangeEntryOf {
    float threshold = 0;
    Node node;
};

struct IconNode;
using IconCase = SelectCaseOf<IconNode>;
using IconEntry = RangeEntryOf<IconNode>;

struct IconNode {
    struct Empty {};
    struct Model {
        std::string model_id;  // as written
        std::vector<IconTint> tints;
    };
    struct Special {};
    struct Composite {
        std::vector<IconNode> children;
    };
    struct Condition {
        IconCondition property = IconCondition::Other;
        std::uint64_t index = 0;
        std::unique_ptr<IconNode> on_true, on_false;
    };
    struct Select {
        IconSelect property = IconSelect::Other;
        std::uint64_t index = 0;
        std::vector<IconCase> cases;
        std::unique_ptr<IconNode> fallback;
    };
    struct RangeDispatch {
        std::vector<IconEntry> entries;  // ascending thresholds
        IconRange property = IconRange::Other;
        bool normalize = true;
        std::uint64_t index = 0;
        std::unique_ptr<IconNode> fallback;
        float scale = 1.0f;
    };
    std::variant<Empty, Model, Special, Composite, Condition, Select, RangeDispatch> value;
};

// A node as the icon path's reader hands it over, its nested nodes already
// compiled, "minecraft:" already removed from type and property.
template <class Node>
struct IconRawNodeOf {
    std::optional<std::string> type;
    std::optional<std::string> property;
    std::optional<std::string> model;
    std::vector<platform::json::Value> tints;
    std::vector<Node> models;
    std::vector<SelectCaseOf<Node>> cases;
    std::vector<RangeEntryOf<Node>> entries;
    std::optional<Node> fallback, on_true, on_false;
    std::optional<float> scale;
    std::optional<bool> normalize;
    std::uint64_t index = 0;
};
using IconRawNode = IconRawNodeOf<IconNode>;

// One model an icon shows, with one colour per tint of its node.
struct ModelUse {
    std::string model_id;
    std::vector<Rgb> tints;
    bool operator==(const ModelUse&) const = default;
};

IconNode compile_item_model_node(IconRawNode raw);
IconTint compile_icon_tint(const platform::json::Value& value);
std::optional<Rgb> color_from_json(const platform::json::Value& value);
// Appends the models of the node for the stack; sets `special` when a
// special model is met. Neither is cleared first.
void eval_item_model_node(const IconNode& node, const client_net::ItemView& view,
                          std::vector<ModelUse>& out, bool& special);
// A text telling evaluated lists apart, for the icon cache's key.
std::string model_use_key(const std::vector<ModelUse>& uses);

}  // namespace client::items
