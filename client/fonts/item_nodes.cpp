#include "client/fonts/item_nodes.hpp"

#include "client/gui/function_ref.hpp"
#include "platform/base/try.hpp"

#include <fmt/format.h>

#include <algorithm>

namespace client::fonts {

namespace {

namespace json = platform::json;
using Next = Reader::Next;

std::string strip_minecraft_prefix(std::string_view text) {
    constexpr std::string_view prefix = "minecraft:";
    if (text.substr(0, prefix.size()) == prefix) text.remove_prefix(prefix.size());
    return std::string(text);
}

std::optional<std::string> stripped_string(const json::Value& v) {
    if (const std::string* s = v.if_string()) return strip_minecraft_prefix(*s);
    return std::nullopt;
}

IconNode empty_node(GuiItemModels& models) {
    return models.compile(RawNode{});
}

tl::expected<std::optional<SelectCase>, JsonError> read_select_case(std::uint32_t parent,
                                                                    bool display_context,
                                                                    Reader& reader,
                                                                    GuiItemModels& models) {
    if (TRY(reader.peek()) != Next::Object) {
        TRY(reader.skip_value());
        return std::optional<SelectCase>();
    }
    TRY(reader.begin_object());
    std::optional<std::vector<std::string>> when;
    IconNode model;
    while (const auto key = TRY(reader.next_key())) {
        if (*key == "when") {
            when = when_values(TRY(reader.read_value()));
        } else if (*key == "model") {
            const bool wanted = !display_context || !when ||
                                std::find(when->begin(), when->end(), "gui") != when->end();
            if (wanted)
                model = TRY(read_raw_node_str(parent, reader, models));
            else
                TRY(reader.skip_value());
        } else {
            TRY(reader.skip_value());
        }
    }
    TRY(reader.end_object());
    if (!model) return std::optional<SelectCase>();
    return std::optional<SelectCase>(SelectCase{when.value_or(std::vector<std::string>{}), model});
}

tl::expected<std::optional<RangeEntry>, JsonError> read_range_entry(std::uint32_t parent,
                                                                    Reader& reader,
                                                                    GuiItemModels& models) {
    if (TRY(reader.peek()) != Next::Object) {
        TRY(reader.skip_value());
        return std::optional<RangeEntry>();
    }
    TRY(reader.begin_object());
    std::optional<float> threshold;
    IconNode model;
    while (const auto key = TRY(reader.next_key())) {
        if (*key == "threshold") {
            const json::Value v = TRY(reader.read_value());
            const json::Number* n = v.if_number();
            threshold = n ? std::optional<float>(static_cast<float>(n->as_double())) : std::nullopt;
        } else if (*key == "model") {
            model = TRY(read_raw_node_str(parent, reader, models));
        } else {
            TRY(reader.skip_value());
        }
    }
    TRY(reader.end_object());
    if (!threshold || !model) return std::optional<RangeEntry>();
    return std::optional<RangeEntry>(RangeEntry{*threshold, model});
}

// An array's elements, each read with `one`; any other value is skipped.
tl::expected<void, JsonError> read_each(Reader& reader,
                                        gui::FunctionRef<tl::expected<void, JsonError>()> one) {
    if (TRY(reader.peek()) != Next::Array) {
        TRY(reader.skip_value());
        return {};
    }
    TRY(reader.begin_array());
    while (TRY(reader.next_element())) TRY(one());
    TRY(reader.end_array());
    return {};
}

}  // namespace

tl::expected<IconNode, JsonError> read_raw_node_str(std::uint32_t parent, Reader& reader,
                                                    GuiItemModels& models) {
    const Next next = TRY(reader.peek());
    if (next != Next::Object || parent + 1 > max_node_level) {
        TRY(reader.skip_value());
        return empty_node(models);
    }
    const std::uint32_t level = parent + 1;
    TRY(reader.begin_object());
    RawNode raw;
    while (const auto key_view = TRY(reader.next_key())) {
        const std::string key(*key_view);
        if (key == "type" || key == "property") {
            (key == "type" ? raw.type : raw.property) = stripped_string(TRY(reader.read_value()));
        } else if (key == "index") {
            const json::Value v = TRY(reader.read_value());
            const json::Number* n = v.if_number();
            raw.index = n && n->kind() == json::Number::Kind::Unsigned ? n->unsigned_value() : 0;
        } else if (key == "scale") {
            const json::Value v = TRY(reader.read_value());
            const json::Number* n = v.if_number();
            raw.scale = n ? std::optional<float>(static_cast<float>(n->as_double())) : std::nullopt;
        } else if (key == "normalize") {
            const json::Value v = TRY(reader.read_value());
            const bool* b = v.if_bool();
            raw.normalize = b ? std::optional<bool>(*b) : std::nullopt;
        } else if (key == "tints") {
            json::Value v = TRY(reader.read_value());
            if (json::Array* a = v.if_array()) raw.tints = std::move(*a);
        } else if (key == "model") {
            raw.model = TRY(read_model_ref(reader));
        } else if (key == "cases") {
            raw.cases =
                TRY(read_select_cases(level, raw.property == "display_context", reader, models));
        } else if (key == "models") {
            raw.models = TRY(read_node_list(level, reader, models));
        } else if (key == "entries") {
            raw.entries = TRY(read_range_entries(level, reader, models));
        } else if (key == "on_true") {
            raw.on_true = TRY(read_raw_node_str(level, reader, models));
        } else if (key == "on_false") {
            raw.on_false = TRY(read_raw_node_str(level, reader, models));
        } else if (key == "fallback") {
            raw.fallback = TRY(read_raw_node_str(level, reader, models));
        } else {
            TRY(reader.skip_value());
        }
    }
    TRY(reader.end_object());
    return models.compile(std::move(raw));
}

tl::expected<std::optional<std::string>, JsonError> read_model_ref(Reader& reader) {
    if (TRY(reader.peek()) == Next::String)
        return std::optional<std::string>(std::string(TRY(reader.read_string())));
    TRY(reader.skip_value());
    return std::optional<std::string>();
}

tl::expected<std::vector<IconNode>, JsonError> read_node_list(std::uint32_t parent, Reader& reader,
                                                              GuiItemModels& models) {
    std::vector<IconNode> out;
    TRY(read_each(reader, [&]() -> tl::expected<void, JsonError> {
        out.push_back(TRY(read_raw_node_str(parent, reader, models)));
        return {};
    }));
    return out;
}

tl::expected<std::vector<SelectCase>, JsonError> read_select_cases(std::uint32_t parent,
                                                                   bool display_context,
                                                                   Reader& reader,
                                                                   GuiItemModels& models) {
    std::vector<SelectCase> out;
    TRY(read_each(reader, [&]() -> tl::expected<void, JsonError> {
        if (auto item = TRY(read_select_case(parent, display_context, reader, models)))
            out.push_back(std::move(*item));
        return {};
    }));
    return out;
}

tl::expected<std::vector<RangeEntry>, JsonError> read_range_entries(std::uint32_t parent,
                                                                    Reader& reader,
                                                                    GuiItemModels& models) {
    std::vector<RangeEntry> out;
    TRY(read_each(reader, [&]() -> tl::expected<void, JsonError> {
        if (auto item = TRY(read_range_entry(parent, reader, models)))
            out.push_back(std::move(*item));
        return {};
    }));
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
    IconNode model;
    while (const auto key = TRY(reader.next_key())) {
        if (*key == "model")
            model = TRY(read_raw_node_str(0, reader, models));
        else
            TRY(reader.skip_value());
    }
    TRY(reader.end_object());
    return model ? model : empty_node(models);
}

}  // namespace client::fonts
