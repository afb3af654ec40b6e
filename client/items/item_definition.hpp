#pragma once
// Item model definitions ("items/<id>.json") as read: a tree of nodes whose
// leaves name models and whose inner nodes select, test or combine. The
// reader follows the model files' rules (model_file.hpp) and does not
// interpret node kinds or properties.
//
// Texts without escapes stay views into the file's bytes, which the caller
// keeps unchanged while it uses the ParsedItem; escaped texts are copies.

#include "platform/json/error.hpp"
#include "platform/json/record.hpp"

#include <tl/expected.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace client::items {

namespace json = platform::json;

// A JSON string of an item definition ("metin" when another type is found).
class ItemText {
public:
    ItemText() = default;
    static ItemText borrowed(std::string_view text) {
        ItemText t;
        t.view_ = text;
        return t;
    }
    static ItemText copied(std::string_view text) {
        ItemText t;
        t.owned_ = std::string(text);
        t.is_owned_ = true;
        return t;
    }
    std::string_view view() const { return is_owned_ ? std::string_view(owned_) : view_; }
    bool is_borrowed() const { return !is_owned_; }

private:
    std::string_view view_;
    std::string owned_;
    bool is_owned_ = false;
};

// A 24-bit colour 0xRRGGBB: an integer's low 24 bits, a fraction cut toward
// zero first, or an array of up to three numbers from 0 to 1.
struct Colour {
    std::uint32_t rgb = 0;
};

// The texts of `when`: a text, or arrays of them, flattened in order;
// numbers, booleans and objects give nothing.
struct ValueList {
    std::vector<ItemText> values;
};

// A node's `model`: the model name, or none for an object (a special model).
struct ModelRef {
    std::optional<ItemText> name;
};

struct RawNode;
// An optional nested node (`fallback`, `on_true`, `on_false`).
struct NodeBox {
    std::unique_ptr<RawNode> node;
    explicit operator bool() const { return node != nullptr; }
};

struct RawTint {
    ItemText type;
    std::optional<std::uint32_t> index;
    std::optional<Colour> default_colour;
    std::optional<Colour> value;

    static constexpr std::string_view json_name = "RawTint";
    static constexpr bool json_array_form = true;
    void fields(auto& v) {
        v("type", type);
        v("index", index);
        v("default", default_colour);
        v("value", value);
    }
};

struct RawCase;
struct RawEntry;

struct RawNode {
    ItemText type;
    std::optional<ItemText> property;
    std::optional<std::uint32_t> index;
    ModelRef model;
    std::vector<RawTint> tints;
    std::vector<RawNode> models;
    std::vector<RawCase> cases;
    NodeBox fallback;
    NodeBox on_true;
    NodeBox on_false;
    std::vector<RawEntry> entries;
    std::optional<float> scale;
    std::optional<bool> normalize;

    static constexpr std::string_view json_name = "RawNode";
    static constexpr bool json_array_form = true;
    void fields(auto& v) {
        v("type", type);
        v("property", property);
        v("index", index);
        v("model", model, json::defaulted);
        v("tints", tints, json::defaulted);
        v("models", models, json::defaulted);
        v("cases", cases, json::defaulted);
        v("fallback", fallback, json::defaulted);
        v("on_true", on_true, json::defaulted);
        v("on_false", on_false, json::defaulted);
        v("entries", entries, json::defaulted);
        v("scale", scale);
        v("normalize", normalize);
    }
};

struct RawCase {
    ValueList when;
    RawNode model;

    static constexpr std::string_view json_name = "RawCase";
    static constexpr bool json_array_form = true;
    void fields(auto& v) {
        v("when", when);
        v("model", model);
    }
};

struct RawEntry {
    float threshold = 0;
    RawNode model;

    static constexpr std::string_view json_name = "RawEntry";
    static constexpr bool json_array_form = true;
    void fields(auto& v) {
        v("threshold", threshold);
        v("model", model);
    }
};

struct ParsedItem {
    RawNode model;
    bool hand_animation_on_swap = true;
    float swap_animation_scale = 1.0f;

    static constexpr std::string_view json_name = "ParsedItem";
    static constexpr bool json_array_form = true;
    void fields(auto& v) {
        v("model", model);
        v("hand_animation_on_swap", hand_animation_on_swap, json::defaulted);
        v("swap_animation_scale", swap_animation_scale, json::defaulted);
    }
};

// The complete bytes of one item definition, or the first fault with its
// line and column; never a partial definition. No state: any thread.
tl::expected<ParsedItem, json::Error> parse_item_json(std::string_view text);

}  // namespace client::items

// Reading only: item definitions are never written.
#define QUENK_ITEMS_READ_ONLY_CODEC(T)                                 \
    template <>                                                        \
    struct platform::json::Codec<T> {                                  \
        static tl::expected<void, Error> read(Reader& reader, T& out); \
    };
QUENK_ITEMS_READ_ONLY_CODEC(client::items::ItemText)
QUENK_ITEMS_READ_ONLY_CODEC(client::items::Colour)
QUENK_ITEMS_READ_ONLY_CODEC(client::items::ValueList)
QUENK_ITEMS_READ_ONLY_CODEC(client::items::ModelRef)
QUENK_ITEMS_READ_ONLY_CODEC(client::items::NodeBox)
#undef QUENK_ITEMS_READ_ONLY_CODEC
