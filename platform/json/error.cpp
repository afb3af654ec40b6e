/*
 * Builds the reader's error values and their wording. An Unexpected records what was found,
 * describe turns it into a phrase, and the Error factories join that phrase or a key with what was
 * expected. Each factory goes through custom, which leaves the position unset; display adds the
 * position to the text once a caller has filled it in.
 */
#include "platform/json/error.hpp"

#include "platform/base/text.hpp"
#include "platform/json/writer.hpp"

#include <fmt/format.h>

namespace platform::json {
using platform::text::quoted;

Unexpected Unexpected::of_bool(bool b) {
    Unexpected u;
    u.kind = Kind::Bool;
    u.boolean = b;
    return u;
}
Unexpected Unexpected::of_unsigned(std::uint64_t v) {
    Unexpected u;
    u.kind = Kind::Unsigned;
    u.unsigned_value = v;
    return u;
}
Unexpected Unexpected::of_signed(std::int64_t v) {
    Unexpected u;
    u.kind = Kind::Signed;
    u.signed_value = v;
    return u;
}
Unexpected Unexpected::of_float(double v) {
    Unexpected u;
    u.kind = Kind::Float;
    u.float_value = v;
    return u;
}
Unexpected Unexpected::of_string(std::string_view s) {
    Unexpected u;
    u.kind = Kind::String;
    // Copied, because the reader may pass a view into a buffer that its next string overwrites.
    u.text = std::string(s);
    return u;
}
Unexpected Unexpected::sequence() {
    Unexpected u;
    u.kind = Kind::Sequence;
    return u;
}
Unexpected Unexpected::map() {
    Unexpected u;
    u.kind = Kind::Map;
    return u;
}
Unexpected Unexpected::other(std::string_view description) {
    Unexpected u;
    u.kind = Kind::Other;
    u.text = std::string(description);
    return u;
}

std::string Unexpected::describe() const {
    switch (kind) {
        case Kind::Null:
            return "null";
        case Kind::Bool:
            return fmt::format("boolean `{}`", boolean);
        case Kind::Unsigned:
            return fmt::format("integer `{}`", unsigned_value);
        case Kind::Signed:
            return fmt::format("integer `{}`", signed_value);
        case Kind::Float:
            // The number goes through the writer's format_float, not fmt's own default for
            // doubles.
            return fmt::format("floating point `{}`", format_float(float_value));
        case Kind::String:
            return "string " + quoted(text);
        case Kind::Sequence:
            return "sequence";
        case Kind::Map:
            return "map";
        case Kind::Other:
            return text;
    }
    // Reached only if kind holds a value outside the enumerators; the switch returns for each
    // named one.
    return text;
}

std::string one_of(std::span<const std::string_view> names) {
    switch (names.size()) {
        case 0:
            return "nothing";
        case 1:
            return fmt::format("`{}`", names[0]);
        case 2:
            return fmt::format("`{}` or `{}`", names[0], names[1]);
        // Three or more names: the separator goes before each name but the first, so none trails
        // at the end.
        default: {
            std::string out = "one of ";
            for (std::size_t i = 0; i < names.size(); ++i) {
                if (i > 0) out += ", ";
                out += fmt::format("`{}`", names[i]);
            }
            return out;
        }
    }
}

std::string Error::display() const {
    if (line == 0) return message;
    return fmt::format("{} at line {} column {}", message, line, column);
}

Error Error::custom(std::string message) {
    // Line and column keep their 0, which lets Reader::fix tell that the position is still to be
    // set.
    return Error{std::move(message)};
}

Error Error::missing_field(std::string_view key) {
    return custom(fmt::format("missing field `{}`", key));
}

Error Error::duplicate_field(std::string_view key) {
    return custom(fmt::format("duplicate field `{}`", key));
}

Error Error::unknown_field(std::string_view key, std::span<const std::string_view> expected) {
    // one_of would give "nothing" for an empty list, so that case has its own wording. With the
    // names `a` and `b` the text ends in "expected `a` or `b`".
    if (expected.empty())
        return custom(fmt::format("unknown field `{}`, there are no fields", key));
    return custom(fmt::format("unknown field `{}`, expected {}", key, one_of(expected)));
}

Error Error::unknown_variant(std::string_view text, std::span<const std::string_view> expected) {
    if (expected.empty())
        return custom(fmt::format("unknown variant `{}`, there are no variants", text));
    return custom(fmt::format("unknown variant `{}`, expected {}", text, one_of(expected)));
}

Error Error::invalid_type(const Unexpected& found, std::string_view expected) {
    return custom(fmt::format("invalid type: {}, expected {}", found.describe(), expected));
}

Error Error::invalid_value(const Unexpected& found, std::string_view expected) {
    // Differs from invalid_type in the opening words alone: here the kind was acceptable but the
    // value was not.
    return custom(fmt::format("invalid value: {}, expected {}", found.describe(), expected));
}

Error Error::invalid_length(std::size_t length, std::string_view expected) {
    return custom(fmt::format("invalid length {}, expected {}", length, expected));
}

}  // namespace platform::json
