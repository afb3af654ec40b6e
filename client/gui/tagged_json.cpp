/*
 * Reads the two written forms of a tagged union and checks their shape. read_tagged_start peeks to
 * tell them apart: an object is consumed to its end with its members held, since the tag may come
 * last, while an array is left open just after the tag. The caller then matches held members with
 * pick_members, or reads the remaining elements and closes the array with end_record_array.
 */
#include "client/gui/tagged_json.hpp"

#include "platform/base/try.hpp"

#include <fmt/format.h>

namespace client::gui::json_detail {

tl::expected<TaggedObject, json::Error> read_tagged_object(json::Reader& reader) {
    TaggedObject out;
    TRY(reader.begin_object());
    while (const auto key = TRY(reader.next_key())) {
        if (*key == "type") {
            if (out.tag) return tl::unexpected(reader.fix(json::Error::duplicate_field("type")));
            if (TRY(reader.peek()) != json::Reader::Next::String)
                return tl::unexpected(reader.invalid_type("variant identifier"));
            out.tag = std::string(TRY(reader.read_string()));
            continue;
        }
        // Repeated names are kept here; pick_members rejects them once the variant's names are
        // known.
        std::string name(*key);
        json::Value value = TRY(reader.read_value());
        out.members.push_back({std::move(name), std::move(value)});
    }
    TRY(reader.end_object());
    return out;
}

tl::expected<TaggedStart, json::Error> read_tagged_start(json::Reader& reader,
                                                         std::string_view expectation) {
    const json::Reader::Next next = TRY(reader.peek());
    if (next == json::Reader::Next::Array) {
        TRY(reader.begin_array());
        if (!TRY(reader.next_element())) {
            TRY(reader.end_array());
            return tl::unexpected(reader.fix(json::Error::invalid_length(0, expectation)));
        }
        if (TRY(reader.peek()) != json::Reader::Next::String)
            return tl::unexpected(reader.invalid_type("variant identifier"));
        // Absent members mark the array form; an object holding only its tag gives an empty list
        // instead.
        return TaggedStart{std::string(TRY(reader.read_string())), std::nullopt};
    }
    if (next != json::Reader::Next::Object) return tl::unexpected(reader.invalid_type(expectation));
    TaggedObject object = TRY(read_tagged_object(reader));
    if (!object.tag) return tl::unexpected(reader.fix(json::Error::missing_field("type")));
    return TaggedStart{std::move(*object.tag), std::move(object.members)};
}

// `out` needs one entry per name, all null on entry; a member not found stays null. The pointers
// lead into `held`, which must outlive them. The error carries no position, and read_tagged_union
// adds it.
tl::expected<void, json::Error> pick_members(std::span<const HeldMember> held,
                                             std::span<const std::string_view> names,
                                             std::span<const json::Value*> out) {
    for (const HeldMember& m : held) {
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (m.name != names[i]) continue;
            if (out[i] != nullptr) return tl::unexpected(json::Error::duplicate_field(names[i]));
            out[i] = &m.value;
            break;
        }
    }
    return {};
}

tl::expected<void, json::Error> end_record_array(json::Reader& reader, std::size_t read,
                                                 std::string_view expectation) {
    // The rest is counted to report the full length: with 3 read and 2 left over, the error says
    // 5.
    std::size_t extra = 0;
    while (TRY(reader.next_element())) {
        TRY(reader.skip_value());
        ++extra;
    }
    TRY(reader.end_array());
    if (extra != 0)
        return tl::unexpected(reader.fix(json::Error::invalid_length(read + extra, expectation)));
    return {};
}

std::string variant_expectation(std::string_view record, std::string_view variant,
                                std::size_t fields) {
    return fmt::format("struct variant {}::{} with {} element{}", record, variant, fields,
                       fields == 1 ? "" : "s");
}

}  // namespace client::gui::json_detail
