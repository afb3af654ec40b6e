/*
 * Turns item model JSON into compiled icon nodes in one forward pass. node_into reads an object
 * into a RawNode and compiles it once the object has closed, so children are compiled before their
 * parent; the case, entry and list readers call back into it for nested nodes. They share one
 * Reader as cursor, and a helper that succeeds must have consumed exactly one value, or its caller
 * would go on from the wrong place. A syntax error goes straight up through TRY, while a value of
 * the wrong kind is skipped or counts as absent.
 */
#include "client/fonts/item_nodes.hpp"

#include "client/items/ids.hpp"
#include "platform/base/function_ref.hpp"
#include "platform/base/try.hpp"

#include <fmt/format.h>

#include <algorithm>

namespace client::fonts {

namespace {

namespace json = platform::json;
using Next = Reader::Next;

// Without the prefix, a type or property matches the bare names compared later, such as
// "display_context". A value that is no string gives nullopt, which also clears what an earlier
// duplicate key had set.
std::optional<std::string> stripped_string(const json::Value& v) {
    if (const std::string* s = v.if_string()) return std::string(items::strip_minecraft_prefix(*s));
    return std::nullopt;
}

IconNode empty_node(GuiItemModels& models) {
    return models.compile(RawNode{});
}

// The readers below fill their result in place and return only whether the
// JSON was well formed: every field is then one check of the same result
// type instead of a move out of a result of its own.
using Done = tl::expected<void, JsonError>;

Done value_into(Reader& reader, json::Value& out) {
    out = TRY(reader.read_value());
    return {};
}

Done node_into(std::uint32_t parent, Reader& reader, GuiItemModels& models, IconNode& out);

Done model_ref_into(Reader& reader, std::optional<std::string>& out) {
    if (TRY(reader.peek()) == Next::String) {
        out = std::string(TRY(reader.read_string()));
        return {};
    }
    out.reset();
    return reader.skip_value();
}

// An array's elements, each read with `one`; any other value is skipped.
Done read_each(Reader& reader, platform::FunctionRef<Done()> one) {
    if (TRY(reader.peek()) != Next::Array) return reader.skip_value();
    TRY(reader.begin_array());
    while (TRY(reader.next_element())) TRY(one());
    return reader.end_array();
}

// A case that is no object, or has no model for the GUI, is left out.
Done select_case_into(std::uint32_t parent, bool display_context, Reader& reader,
                      GuiItemModels& models, std::vector<SelectCase>& out) {
    if (TRY(reader.peek()) != Next::Object) return reader.skip_value();
    TRY(reader.begin_object());
    // Unset means that no "when" has been read yet, which differs from an empty list: "when": null
    // gives an empty list, and on the display context a model after it is skipped.
    std::optional<std::vector<std::string>> when;
    IconNode model;
    json::Value v;
    while (const auto key = TRY(reader.next_key())) {
        if (*key == "when") {
            TRY(value_into(reader, v));
            when = when_values(v);
        } else if (*key == "model") {
            // Decided with the keys read so far. With "when": "ground" first, "gui" is not in the
            // list, the model is skipped and the case is dropped below; with "model" first, the
            // list is still unset, so the model is read and the case is kept with its "when".
            const bool wanted = !display_context || !when ||
                                std::find(when->begin(), when->end(), "gui") != when->end();
            TRY(wanted ? node_into(parent, reader, models, model) : reader.skip_value());
        } else {
            TRY(reader.skip_value());
        }
    }
    TRY(reader.end_object());
    if (model) out.push_back(SelectCase{when.value_or(std::vector<std::string>{}), model});
    return {};
}

// An entry that is no object, or lacks its threshold or model, is left out.
Done range_entry_into(std::uint32_t parent, Reader& reader, GuiItemModels& models,
                      std::vector<RangeEntry>& out) {
    if (TRY(reader.peek()) != Next::Object) return reader.skip_value();
    TRY(reader.begin_object());
    std::optional<float> threshold;
    IconNode model;
    json::Value v;
    while (const auto key = TRY(reader.next_key())) {
        if (*key == "threshold") {
            TRY(value_into(reader, v));
            const json::Number* n = v.if_number();
            threshold = n ? std::optional<float>(static_cast<float>(n->as_double())) : std::nullopt;
        } else if (*key == "model") {
            TRY(node_into(parent, reader, models, model));
        } else {
            TRY(reader.skip_value());
        }
    }
    TRY(reader.end_object());
    if (threshold && model) out.push_back(RangeEntry{*threshold, model});
    return {};
}

Done node_list_into(std::uint32_t parent, Reader& reader, GuiItemModels& models,
                    std::vector<IconNode>& out) {
    // Starting from empty makes a duplicate key replace the earlier list instead of adding to it.
    out.clear();
    // The slot is made before its node is read, so an element that is no object still takes a
    // place as the empty node and later ones keep their positions. The reference to the slot stays
    // valid during the recursion because nested lists grow in the RawNode of their own level.
    return read_each(reader,
                     [&]() { return node_into(parent, reader, models, out.emplace_back()); });
}

Done select_cases_into(std::uint32_t parent, bool display_context, Reader& reader,
                       GuiItemModels& models, std::vector<SelectCase>& out) {
    out.clear();
    return read_each(
        reader, [&]() { return select_case_into(parent, display_context, reader, models, out); });
}

Done range_entries_into(std::uint32_t parent, Reader& reader, GuiItemModels& models,
                        std::vector<RangeEntry>& out) {
    out.clear();
    return read_each(reader, [&]() { return range_entry_into(parent, reader, models, out); });
}

Done node_into(std::uint32_t parent, Reader& reader, GuiItemModels& models, IconNode& out) {
    const Next next = TRY(reader.peek());
    // A root has parent 0 and level 1. Parent 63 still gives a node of level 64, but parent 64 is
    // past max_node_level: its whole value is skipped without further calls of node_into, which
    // bounds the recursion.
    if (next != Next::Object || parent + 1 > max_node_level) {
        TRY(reader.skip_value());
        out = empty_node(models);
        return {};
    }
    const std::uint32_t level = parent + 1;
    TRY(reader.begin_object());
    RawNode raw;
    json::Value v;
    while (const auto key_view = TRY(reader.next_key())) {
        // The key is compared again after its value has been read, so the loop keeps a copy
        // instead of relying on a view from a reader that has moved on.
        const std::string key(*key_view);
        if (key == "type" || key == "property") {
            TRY(value_into(reader, v));
            (key == "type" ? raw.type : raw.property) = stripped_string(v);
        } else if (key == "index") {
            TRY(value_into(reader, v));
            const json::Number* n = v.if_number();
            // A number held as Signed or Float, like a value that is no number, gives index 0.
            raw.index = n && n->kind() == json::Number::Kind::Unsigned ? n->unsigned_value() : 0;
        } else if (key == "scale") {
            TRY(value_into(reader, v));
            const json::Number* n = v.if_number();
            raw.scale = n ? std::optional<float>(static_cast<float>(n->as_double())) : std::nullopt;
        } else if (key == "normalize") {
            TRY(value_into(reader, v));
            const bool* b = v.if_bool();
            raw.normalize = b ? std::optional<bool>(*b) : std::nullopt;
        } else if (key == "tints") {
            TRY(value_into(reader, v));
            // Unlike the fields above, a wrong kind leaves earlier tints as they were. The array
            // can be moved out because the next value_into overwrites v.
            if (json::Array* a = v.if_array()) raw.tints = std::move(*a);
        } else if (key == "model") {
            TRY(model_ref_into(reader, raw.model));
        } else if (key == "cases") {
            // The property counts here only if it came before "cases" in the object. When it comes
            // later, display_context is false and the models of all cases are read.
            TRY(select_cases_into(level, raw.property == "display_context", reader, models,
                                  raw.cases));
        } else if (key == "models") {
            TRY(node_list_into(level, reader, models, raw.models));
        } else if (key == "entries") {
            TRY(range_entries_into(level, reader, models, raw.entries));
        } else if (key == "on_true" || key == "on_false" || key == "fallback") {
            std::optional<IconNode>& node = key == "on_true"    ? raw.on_true
                                            : key == "on_false" ? raw.on_false
                                                                : raw.fallback;
            // emplace sets the field even when the value is no object, so "fallback": 5 leaves a
            // fallback holding the empty node, not an absent one. A duplicate key starts over with
            // a new node.
            TRY(node_into(level, reader, models, node.emplace()));
        } else {
            TRY(reader.skip_value());
        }
    }
    TRY(reader.end_object());
    out = models.compile(std::move(raw));
    return {};
}

}  // namespace

tl::expected<IconNode, JsonError> read_raw_node_str(std::uint32_t parent, Reader& reader,
                                                    GuiItemModels& models) {
    IconNode node;
    TRY(node_into(parent, reader, models, node));
    return node;
}

tl::expected<std::optional<std::string>, JsonError> read_model_ref(Reader& reader) {
    std::optional<std::string> ref;
    TRY(model_ref_into(reader, ref));
    return ref;
}

tl::expected<std::vector<IconNode>, JsonError> read_node_list(std::uint32_t parent, Reader& reader,
                                                              GuiItemModels& models) {
    std::vector<IconNode> out;
    TRY(node_list_into(parent, reader, models, out));
    return out;
}

tl::expected<std::vector<SelectCase>, JsonError> read_select_cases(std::uint32_t parent,
                                                                   bool display_context,
                                                                   Reader& reader,
                                                                   GuiItemModels& models) {
    std::vector<SelectCase> out;
    TRY(select_cases_into(parent, display_context, reader, models, out));
    return out;
}

tl::expected<std::vector<RangeEntry>, JsonError> read_range_entries(std::uint32_t parent,
                                                                    Reader& reader,
                                                                    GuiItemModels& models) {
    std::vector<RangeEntry> out;
    TRY(range_entries_into(parent, reader, models, out));
    return out;
}

std::optional<std::string> json_scalar_text(const json::Value& v) {
    if (const std::string* s = v.if_string()) return *s;
    if (const bool* b = v.if_bool()) return std::string(*b ? "true" : "false");
    if (const json::Number* n = v.if_number()) {
        switch (n->kind()) {
            case json::Number::Kind::Unsigned:
                return fmt::format("{}", n->unsigned_value());
            case json::Number::Kind::Signed:
                return fmt::format("{}", n->signed_value());
            case json::Number::Kind::Float:
                return fmt::format("{}", n->float_value());
        }
    }
    return std::nullopt;
}

// A single scalar counts as a list of one. Array elements without a scalar text are dropped, so
// ["gui", null, 1] gives "gui" and "1", while an object or null gives an empty list.
std::vector<std::string> when_values(const json::Value& v) {
    std::vector<std::string> out;
    if (const json::Array* a = v.if_array()) {
        for (const json::Value& e : *a)
            if (auto text = json_scalar_text(e)) out.push_back(std::move(*text));
    } else if (!v.is_object()) {
        if (auto text = json_scalar_text(v)) out.push_back(std::move(*text));
    }
    return out;
}

tl::expected<IconNode, JsonError> read_items_file(std::string_view text, GuiItemModels& models) {
    Reader reader(text);
    if (TRY(reader.peek()) != Next::Object) return empty_node(models);
    TRY(reader.begin_object());
    // Tests false until a "model" key is read, and the return below then puts the empty node in
    // its place. Of several such keys the last one wins.
    IconNode model;
    while (const auto key = TRY(reader.next_key()))
        TRY(*key == "model" ? node_into(0, reader, models, model) : reader.skip_value());
    TRY(reader.end_object());
    return model ? model : empty_node(models);
}

}  // namespace client::fonts
