/*
 * Reads the irregular values of an item definition from a JSON reader and offers the entry point
 * for a whole file. Parsing starts at ParsedItem, whose field lists lead to the codecs here; the
 * one for NodeBox reads another RawNode, so nesting in the file becomes recursion. Each codec
 * peeks at the next value before consuming it, which lets it choose a form or report a wrong type.
 * A failed read returns at once through TRY.
 */
#include "client/items/item_definition.hpp"

#include "client/items/model_file.hpp"
#include "client/items/texts.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

std::uint32_t low_24_bits(std::uint64_t v) {
    return static_cast<std::uint32_t>(v & 0xFFFFFF);
}

// Cut toward zero to a signed 64-bit integer, saturating; NaN gives 0.
std::int64_t truncate_saturating(double d) {
    if (std::isnan(d)) return 0;
    // The range tests come before the cast because converting an out-of-range double is undefined.
    // The upper test includes 2^63, which no longer fits, while the lower one lets -2^63 through,
    // which does.
    if (d >= 0x1p63) return std::numeric_limits<std::int64_t>::max();
    if (d < -0x1p63) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(d);
}

}  // namespace

namespace platform::json {

using namespace client::items;

tl::expected<void, Error> Codec<ItemText>::read(Reader& reader, ItemText& out) {
    if (TRY(reader.peek()) != Reader::Next::String)
        return tl::unexpected(reader.invalid_type(texts::text_value));
    const std::string_view text = TRY(reader.read_string());
    // A view is kept only if the caller promised that the document outlives the values and the
    // text really lies inside it. Any other text is copied, as its bytes may not last.
    out = reader.options().document_outlives_values && reader.in_document(text)
              ? ItemText::borrowed(text)
              : ItemText::copied(text);
    return {};
}

tl::expected<void, Error> Codec<Colour>::read(Reader& reader, Colour& out) {
    switch (TRY(reader.peek())) {
        case Reader::Next::Number: {
            const Number n = TRY(reader.read_number());
            switch (n.kind()) {
                case Number::Kind::Unsigned:
                    out.rgb = low_24_bits(n.unsigned_value());
                    break;
                case Number::Kind::Signed:
                    out.rgb = low_24_bits(static_cast<std::uint64_t>(n.signed_value()));
                    break;
                case Number::Kind::Float:
                    // -1.5 is cut to -1, whose low 24 bits are 0xFFFFFF.
                    out.rgb = low_24_bits(
                        static_cast<std::uint64_t>(truncate_saturating(n.float_value())));
                    break;
            }
            return {};
        }
        case Reader::Next::Array: {
            TRY(reader.begin_array());
            std::uint32_t rgb = 0;
            // Runs to the end of the array even after three channels, since the reader must arrive
            // at its close. Later elements are ignored but must still read as floats; missing
            // channels stay 0.
            for (int i = 0; TRY(reader.next_element()); ++i) {
                float channel = 0;
                TRY(json::read(reader, channel));
                if (i < 3) {
                    // The cast below cuts instead of rounding, so 0.5 gives 127 and [1, 0.5, 0]
                    // gives 0xFF7F00. The icon tints' color_from_json rounds the same 0.5 to 128.
                    const float scaled = std::clamp(channel, 0.0f, 1.0f) * 255.0f;
                    rgb |= static_cast<std::uint32_t>(scaled) << (8 * (2 - i));
                }
            }
            out.rgb = rgb;
            return reader.end_array();
        }
        default:
            return tl::unexpected(reader.invalid_type(texts::colour_value));
    }
}

namespace {

// Recurses into arrays and appends in reading order: ["a", ["b", 1], {}] gives a, b. A null at any
// depth of the arrays fails the whole read.
tl::expected<void, Error> read_values(Reader& reader, std::vector<ItemText>& out) {
    switch (TRY(reader.peek())) {
        case Reader::Next::String: {
            ItemText text;
            TRY(json::read(reader, text));
            out.push_back(std::move(text));
            return {};
        }
        case Reader::Next::Array:
            TRY(reader.begin_array());
            while (TRY(reader.next_element())) TRY(read_values(reader, out));
            return reader.end_array();
        case Reader::Next::Number:
            // Values that give no text must still be consumed, or the enclosing array could not
            // move on to its next element.
            TRY(reader.read_number());
            return {};
        case Reader::Next::Bool:
            TRY(reader.read_bool());
            return {};
        case Reader::Next::Object:
            TRY(reader.begin_object());
            while (TRY(reader.next_key())) TRY(reader.skip_value());
            return reader.end_object();
        case Reader::Next::Null:
            break;
    }
    return tl::unexpected(reader.invalid_type(texts::value_list));
}

}  // namespace

// Appends to the values already in out; it does not clear them.
tl::expected<void, Error> Codec<ValueList>::read(Reader& reader, ValueList& out) {
    return read_values(reader, out.values);
}

tl::expected<void, Error> Codec<ModelRef>::read(Reader& reader, ModelRef& out) {
    switch (TRY(reader.peek())) {
        case Reader::Next::String:
            out.name.emplace();
            return json::read(reader, *out.name);
        case Reader::Next::Object:
            TRY(reader.begin_object());
            while (TRY(reader.next_key())) TRY(reader.skip_value());
            // Without a name the reference stands for a special model; the object's members were
            // skipped unread.
            out.name.reset();
            return reader.end_object();
        default:
            return tl::unexpected(reader.invalid_type(texts::model_reference));
    }
}

// A null leaves the box empty. The node sits behind a pointer because RawNode itself contains
// NodeBoxes and could not hold them by value.
tl::expected<void, Error> Codec<NodeBox>::read(Reader& reader, NodeBox& out) {
    if (TRY(reader.peek()) == Reader::Next::Null) {
        TRY(reader.read_null());
        out.node.reset();
        return {};
    }
    out.node = std::make_unique<RawNode>();
    return json::read(reader, *out.node);
}

}  // namespace platform::json

namespace client::items {

tl::expected<ParsedItem, json::Error> parse_item_json(std::string_view text) {
    // Works on a copy, so the promise about the document's lifetime applies to this parse and
    // leaves the shared options unchanged.
    json::ReadOptions options = item_file_read_options;
    options.document_outlives_values = true;
    return json::from_json<ParsedItem>(text, options).map_error(texts::with_unit_value);
}

}  // namespace client::items
