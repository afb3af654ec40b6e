#pragma once
// Reading the tagged unions of the game's JSON files: an object whose
// "type" member picks the variant, the variant's own members beside it in
// any order, or an array of the tag and the members' values in order. The
// members other than the tag are held back until the object ends and then
// read as the chosen variant's.

#include "platform/base/try.hpp"
#include "platform/json/error.hpp"
#include "platform/json/reader.hpp"
#include "platform/json/record.hpp"
#include "platform/json/value.hpp"

#include <tl/expected.hpp>

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace client::gui::json_detail {

namespace json = platform::json;

struct HeldMember {
    std::string name;
    json::Value value;
};

struct TaggedObject {
    std::optional<std::string> tag;
    std::vector<HeldMember> members;  // every member but the tag, in document order
};

// Reads one object, its "type" member a string ("variant identifier" when
// it is not). A repeated "type" fails at once.
tl::expected<TaggedObject, json::Error> read_tagged_object(json::Reader& reader);

// Picks the values of the variant's members out of the held ones, by name;
// a name given twice fails with "duplicate field". Unnamed members are
// skipped.
tl::expected<void, json::Error> pick_members(std::span<const HeldMember> held,
                                             std::span<const std::string_view> names,
                                             std::span<const json::Value*> out);

// After the elements a record wants: fails with "invalid length" counting
// every element of the array when more are left.
tl::expected<void, json::Error> end_record_array(json::Reader& reader, std::size_t read,
                                                 std::string_view expectation);

// "struct variant {}::{} with {} element(s)".
std::string variant_expectation(std::string_view record, std::string_view variant,
                                std::size_t fields);

template <class T>
tl::expected<T, json::Error> value_as(const json::Value& value) {
    return json::from_value<T>(value);
}

// Reads a tagged union in either form. `on_object` gets the tag and the
// held members once the object has ended; `on_array` gets the tag with the
// reader inside the array, after the tag. Errors without a position get
// the reader's.
template <class T, class OnObject, class OnArray>
tl::expected<T, json::Error> read_tagged_union(json::Reader& reader, std::string_view expectation,
                                               OnObject&& on_object, OnArray&& on_array) {
    auto fix = [&](json::Error e) { return reader.fix(std::move(e)); };
    const json::Reader::Next next = TRY(reader.peek());
    if (next == json::Reader::Next::Array) {
        TRY(reader.begin_array());
        if (!TRY(reader.next_element())) {
            TRY(reader.end_array());
            return tl::unexpected(fix(json::Error::invalid_length(0, expectation)));
        }
        if (TRY(reader.peek()) != json::Reader::Next::String)
            return tl::unexpected(reader.invalid_type("variant identifier"));
        const std::string tag(TRY(reader.read_string()));
        return on_array(tag).map_error(fix);
    }
    if (next != json::Reader::Next::Object) return tl::unexpected(reader.invalid_type(expectation));
    TaggedObject object = TRY(read_tagged_object(reader));
    if (!object.tag) return tl::unexpected(fix(json::Error::missing_field("type")));
    return on_object(*object.tag, std::span<const HeldMember>(object.members)).map_error(fix);
}

}  // namespace client::gui::json_detail
