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

// A tagged union read up to its variant: the tag, and the held members in
// the object form (none in the array form, where the reader is left inside
// the array, after the tag).
struct TaggedStart {
    std::string tag;
    std::optional<std::vector<HeldMember>> members;
};

// Fails as `read_tagged_union` does before it picks the variant.
tl::expected<TaggedStart, json::Error> read_tagged_start(json::Reader& reader,
                                                         std::string_view expectation);

// Reads a tagged union in either form. `on_object` gets the tag and the
// held members once the object has ended; `on_array` gets the tag with the
// reader inside the array, after the tag. Errors without a position get
// the reader's.
template <class T, class OnObject, class OnArray>
tl::expected<T, json::Error> read_tagged_union(json::Reader& reader, std::string_view expectation,
                                               OnObject&& on_object, OnArray&& on_array) {
    auto fix = [&](json::Error e) { return reader.fix(std::move(e)); };
    const TaggedStart start = TRY(read_tagged_start(reader, expectation));
    if (!start.members) return on_array(start.tag).map_error(fix);
    return on_object(start.tag, std::span<const HeldMember>(*start.members)).map_error(fix);
}

}  // namespace client::gui::json_detail
