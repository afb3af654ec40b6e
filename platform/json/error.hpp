#pragma once
// The error value of the JSON reader and of the typed records read with it.
// Its texts follow the wording that launcher and client messages quote
// ("missing field `name`", "invalid type: null, expected a string", ...);
// syntax faults use the reader's own wording ("trailing comma", "EOF while
// parsing a value"). An error carries the line and column (both counted from
// 1) where reading stopped; line 0 means no position is known, as for errors
// raised while reading an in-memory value tree.

#include <fmt/format.h>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace platform::json {

// What was found, for the "invalid type" and "invalid value" texts.
struct Unexpected {
    enum class Kind : std::uint8_t {
        Null,
        Bool,
        Unsigned,
        Signed,
        Float,
        String,
        Sequence,
        Map,
        Other
    };
    Kind kind = Kind::Null;
    bool boolean = false;
    std::uint64_t unsigned_value = 0;
    std::int64_t signed_value = 0;
    double float_value = 0.0;
    std::string text;  // the string found, or the description for Other

    static Unexpected null() { return {}; }
    static Unexpected of_bool(bool b);
    static Unexpected of_unsigned(std::uint64_t v);
    static Unexpected of_signed(std::int64_t v);
    static Unexpected of_float(double v);
    static Unexpected of_string(std::string_view s);
    static Unexpected sequence();
    static Unexpected map();
    static Unexpected other(std::string_view description);

    // "null", "boolean `true`", "integer `5`", "floating point `1.5`",
    // "string \"x\"", "sequence", "map".
    std::string describe() const;
};

// "`a`" for one name, "`a` or `b`" for two, "one of `a`, `b`, `c`" for more.
std::string one_of(std::span<const std::string_view> names);

struct Error {
    std::string message;
    std::size_t line = 0;
    std::size_t column = 0;

    bool has_position() const { return line != 0; }
    // The message, followed by " at line {} column {}" when the position is known.
    std::string display() const;

    static Error custom(std::string message);
    static Error missing_field(std::string_view key);
    static Error duplicate_field(std::string_view key);
    static Error unknown_field(std::string_view key, std::span<const std::string_view> expected);
    static Error unknown_variant(std::string_view text, std::span<const std::string_view> expected);
    static Error invalid_type(const Unexpected& found, std::string_view expected);
    static Error invalid_value(const Unexpected& found, std::string_view expected);
    static Error invalid_length(std::size_t length, std::string_view expected);

    bool operator==(const Error&) const = default;
};

}  // namespace platform::json

template <>
struct fmt::formatter<platform::json::Error> : fmt::formatter<std::string_view> {
    auto format(const platform::json::Error& e, format_context& ctx) const {
        return fmt::formatter<std::string_view>::format(e.display(), ctx);
    }
};
