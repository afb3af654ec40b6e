#pragma once
// Typed records read from and written to JSON.
//
// A record names its fields once, in one member template, and that list
// serves reading and writing:
//
//     struct Artifact {
//         std::string url;
//         std::optional<std::string> sha1;
//         std::vector<std::string> tags;
//
//         static constexpr std::string_view json_name = "Artifact";
//         static constexpr bool json_array_form = true;   // also [url, sha1, tags]
//         void fields(auto& v) {
//             v("url", url);                      // required
//             v("sha1", sha1);                    // std::optional: absent or null = empty
//             v("tags", tags, json::defaulted);   // absent = the member's initial value
//         }
//         bool operator==(const Artifact&) const = default;
//     };
//
// Reading matches keys exactly. A key the record does not name is skipped
// with its value (or refused with "unknown field" when the record sets
// `json_deny_unknown_fields`); a named key given twice fails with
// "duplicate field"; when the object ends, the first absent required field
// in declaration order fails with "missing field". A defaulted field does
// not accept null. With `json_array_form` the record is also read from an
// array of its values in declaration order, which may stop after the last
// required field ("invalid length 1, expected struct Artifact with 3
// elements"); more values than fields fail with "trailing characters".
//
// Enums are read from strings through one table found by argument-dependent
// lookup:
//
//     enum class RuleAction { Allow, Disallow };
//     constexpr auto json_enum(RuleAction) {
//         return std::array{json::Variant{RuleAction::Allow, "allow"},
//                           json::Variant{RuleAction::Disallow, "disallow"}};
//     }
//
// Everything else is read through Codec<T>: the built-ins cover bool, the
// integer types ("u32", "i64", ... with their range checked), float ("f32")
// and double ("f64"), std::string, std::optional, std::vector, std::array
// ("an array of length 3"), std::map with string keys (a repeated key keeps
// the later value) and Value (any JSON value). A type whose JSON form is
// irregular gets its own specialisation of Codec with
//     static tl::expected<void, Error> read(Reader&, T& out);  // out is default-constructed
//     static tl::expected<void, Error> write(Writer&, const T&);
// (a `write` that cannot fail may return void) and can read an untagged
// alternative by taking a Value first (Reader::read_value) and trying
// from_value<Alternative> on it.
//
// Numbers must fit their field: an integer out of its type's range, and a
// number whose nearest f32 is an infinity, are refused ("invalid value:
// floating point `1e39`, expected f32"); a float field marked
// `json::overflow_to_infinity` takes such a number as the infinity instead,
// for records whose own rules replace non-finite values afterwards. Numbers
// too small for the type round to zero, keeping their sign. Writing refuses
// what has no JSON form (a NaN or infinite float, an enum value outside its
// table), so everything written reads back.

#include "platform/base/try.hpp"
#include "platform/json/error.hpp"
#include "platform/json/reader.hpp"
#include "platform/json/value.hpp"
#include "platform/json/writer.hpp"

#include <tl/expected.hpp>

#include <array>
#include <bitset>
#include <cassert>
#include <cfloat>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace platform::json {

template <class T, class Enable = void>
struct Codec;

// Marks a field whose absence leaves the member's initial value.
struct Defaulted {};
inline constexpr Defaulted defaulted{};

// Marks a float field that reads a number beyond its range as the infinity
// of its sign rather than refusing it.
struct OverflowToInfinity {};
inline constexpr OverflowToInfinity overflow_to_infinity{};

template <class E>
struct Variant {
    E value;
    std::string_view name;
};
template <class E>
Variant(E, const char*) -> Variant<E>;

namespace detail {

// The largest number of fields one record may name.
inline constexpr std::size_t max_fields = 256;

struct FieldCounter {
    std::size_t count = 0;
    template <class M, class... Kind>
    void operator()(std::string_view, M&, Kind...) {
        ++count;
    }
};

struct FieldNames {
    std::vector<std::string_view> names;
    template <class M, class... Kind>
    void operator()(std::string_view key, M&, Kind...) {
        names.push_back(key);
    }
};

template <class T>
struct is_optional : std::false_type {};
template <class T>
struct is_optional<std::optional<T>> : std::true_type {};

template <class T>
concept HasEnumTable = std::is_enum_v<T> && requires(T e) {
    json_enum(e).size();
    json_enum(e)[0].name;
};

}  // namespace detail

template <class T>
concept Record = requires(T& t, detail::FieldCounter& counter) {
    { T::json_name } -> std::convertible_to<std::string_view>;
    t.fields(counter);
};

// Reads one value into `out` (default-constructed). An error raised without
// a position gets the reader's.
template <class T>
tl::expected<void, Error> read(Reader& reader, T& out) {
    auto result = Codec<T>::read(reader, out);
    if (!result) return tl::unexpected(reader.fix(std::move(result).error()));
    return {};
}

// Writes one value; fails, leaving the writer's text unfinished, when the
// value has no JSON form.
template <class T>
[[nodiscard]] tl::expected<void, Error> write(Writer& writer, const T& value) {
    if constexpr (std::is_void_v<decltype(Codec<T>::write(writer, value))>) {
        Codec<T>::write(writer, value);
        return {};
    } else {
        return Codec<T>::write(writer, value);
    }
}

// Reads the whole text as one T; only whitespace may follow.
template <class T>
tl::expected<T, Error> from_json(std::string_view text, const ReadOptions& options = {}) {
    Reader reader(text, options);
    T out{};
    TRY(read(reader, out));
    TRY(reader.finish());
    return out;
}

// Reads a T from a value tree by the same rules as from text (the tree is
// read through its compact text, so both paths share one set of rules).
// The error carries no position: the tree has none.
template <class T>
tl::expected<T, Error> from_value(const Value& value, const ReadOptions& options = {}) {
    auto result = from_json<T>(write(value), options);
    if (!result) {
        Error e = std::move(result).error();
        e.line = 0;
        e.column = 0;
        return tl::unexpected(std::move(e));
    }
    return result;
}

template <class T>
tl::expected<std::string, Error> to_json(const T& value, Style style = Style::Compact) {
    Writer writer(style);
    TRY(write(writer, value));
    return writer.take();
}

// ---- records --------------------------------------------------------------

template <Record T>
std::size_t field_count() {
    static const std::size_t count = [] {
        T probe{};
        detail::FieldCounter counter;
        probe.fields(counter);
        assert(counter.count <= detail::max_fields);
        return counter.count;
    }();
    return count;
}

template <Record T>
const std::vector<std::string_view>& field_names() {
    static const std::vector<std::string_view> names = [] {
        T probe{};
        detail::FieldNames collector;
        probe.fields(collector);
        return collector.names;
    }();
    return names;
}

namespace detail {

using Seen = std::bitset<max_fields>;

template <class T>
constexpr bool array_form() {
    if constexpr (requires { T::json_array_form; })
        return T::json_array_form;
    else
        return false;
}

template <class T>
constexpr bool deny_unknown_fields() {
    if constexpr (requires { T::json_deny_unknown_fields; })
        return T::json_deny_unknown_fields;
    else
        return false;
}

template <class M, class... Kind>
constexpr bool is_required() {
    return !is_optional<M>::value && !(std::same_as<Kind, Defaulted> || ...);
}

template <std::floating_point F>
tl::expected<void, Error> read_float(Reader& reader, F& out, bool overflow_to_infinity);

template <class... Kind, class M>
tl::expected<void, Error> read_field(Reader& reader, M& member) {
    if constexpr ((std::same_as<Kind, OverflowToInfinity> || ...)) {
        static_assert(std::floating_point<M>, "overflow_to_infinity marks float fields only");
        auto result = read_float(reader, member, true);
        if (!result) return tl::unexpected(reader.fix(std::move(result).error()));
        return {};
    } else {
        return json::read(reader, member);
    }
}

// Reads the value of one key into the field of that key, if there is one.
struct ObjectFieldReader {
    ObjectFieldReader(Reader& r, std::string_view k, Seen& s) : reader(r), key(k), seen(s) {}
    Reader& reader;
    std::string_view key;
    Seen& seen;
    std::size_t index = 0;
    bool matched = false;
    std::optional<Error> error;

    template <class M, class... Kind>
    void operator()(std::string_view name, M& member, Kind...) {
        const std::size_t i = index++;
        if (matched || name != key) return;
        matched = true;
        if (seen[i]) {
            error = reader.fix(Error::duplicate_field(name));
            return;
        }
        seen[i] = true;
        if (auto r = read_field<Kind...>(reader, member); !r) error = std::move(r).error();
    }
};

struct MissingFieldCheck {
    explicit MissingFieldCheck(const Seen& s) : seen(s) {}
    const Seen& seen;
    std::size_t index = 0;
    // The first required field that did not come. Only its name is kept:
    // GCC 12 takes an optional Error here for one read uninitialised.
    std::optional<std::string_view> missing;

    template <class M, class... Kind>
    void operator()(std::string_view name, M&, Kind...) {
        const std::size_t i = index++;
        if (!missing && !seen[i] && is_required<M, Kind...>()) missing = name;
    }
};

struct ArrayFieldReader {
    explicit ArrayFieldReader(Reader& r) : reader(r) {}
    Reader& reader;
    std::size_t present = 0;  // values read
    bool ended = false;
    std::optional<Error> error;
    bool short_of_required = false;

    template <class M, class... Kind>
    void operator()(std::string_view, M& member, Kind...) {
        if (error || short_of_required) return;
        if (!ended) {
            auto more = reader.next_element();
            if (!more) {
                error = std::move(more).error();
                return;
            }
            ended = !*more;
        }
        if (ended) {
            if (is_required<M, Kind...>()) short_of_required = true;
            return;
        }
        if (auto r = read_field<Kind...>(reader, member); !r) {
            error = std::move(r).error();
            return;
        }
        ++present;
    }
};

struct FieldWriter {
    Writer& writer;
    std::optional<Error> error;

    template <class M, class... Kind>
    void operator()(std::string_view name, M& member, Kind...) {
        if (error) return;
        if constexpr (is_optional<M>::value) {
            if (!member) return;
        }
        writer.key(name);
        if (auto r = json::write(writer, member); !r) error = std::move(r).error();
    }
};

template <class T>
std::string struct_expectation() {
    return fmt::format("struct {}", std::string_view(T::json_name));
}

}  // namespace detail

template <Record T>
struct Codec<T> {
    static tl::expected<void, Error> read(Reader& reader, T& out) {
        const Reader::Next next = TRY(reader.peek());
        if (next == Reader::Next::Object) return read_object(reader, out);
        if (detail::array_form<T>() && next == Reader::Next::Array) return read_array(reader, out);
        return tl::unexpected(reader.invalid_type(detail::struct_expectation<T>()));
    }

    static tl::expected<void, Error> write(Writer& writer, const T& value) {
        writer.begin_object();
        detail::FieldWriter fw{writer, std::nullopt};
        // The writer only reads the members the field list hands it.
        const_cast<T&>(value).fields(fw);
        if (fw.error) return tl::unexpected(std::move(*fw.error));
        writer.end_object();
        return {};
    }

private:
    static tl::expected<void, Error> read_object(Reader& reader, T& out) {
        TRY(reader.begin_object());
        detail::Seen seen;
        while (const auto key = TRY(reader.next_key())) {
            detail::ObjectFieldReader fr{reader, *key, seen};
            out.fields(fr);
            if (fr.error) return tl::unexpected(std::move(*fr.error));
            if (fr.matched) continue;
            if constexpr (detail::deny_unknown_fields<T>()) {
                return tl::unexpected(reader.fix(Error::unknown_field(*key, field_names<T>())));
            } else {
                TRY(reader.skip_value());
            }
        }
        TRY(reader.end_object());
        detail::MissingFieldCheck check{seen};
        out.fields(check);
        if (check.missing) return tl::unexpected(reader.fix(Error::missing_field(*check.missing)));
        return {};
    }

    static tl::expected<void, Error> read_array(Reader& reader, T& out) {
        TRY(reader.begin_array());
        detail::ArrayFieldReader ar{reader};
        out.fields(ar);
        if (ar.error) return tl::unexpected(std::move(*ar.error));
        TRY(reader.end_array());
        if (ar.short_of_required) {
            const std::size_t n = field_count<T>();
            return tl::unexpected(reader.fix(Error::invalid_length(
                ar.present, fmt::format("{} with {} element{}", detail::struct_expectation<T>(), n,
                                        n == 1 ? "" : "s"))));
        }
        return {};
    }
};

// ---- enums ----------------------------------------------------------------

template <detail::HasEnumTable E>
struct Codec<E> {
    static const std::vector<std::string_view>& names() {
        static const std::vector<std::string_view> list = [] {
            std::vector<std::string_view> out;
            for (const auto& v : json_enum(E{})) out.push_back(v.name);
            return out;
        }();
        return list;
    }

    static tl::expected<void, Error> lookup(Reader& reader, std::string_view text, E& out) {
        for (const auto& v : json_enum(E{})) {
            if (v.name == text) {
                out = v.value;
                return {};
            }
        }
        return tl::unexpected(reader.fix(Error::unknown_variant(text, names())));
    }

    // A string, or an object with the variant's name as its only key and
    // null as its value.
    static tl::expected<void, Error> read(Reader& reader, E& out) {
        const auto c = reader.peek_byte();
        if (c && *c == '"') {
            const std::string_view text = TRY(reader.read_string());
            return lookup(reader, text, out);
        }
        if (c && *c == '{') {
            TRY(reader.begin_object());
            const auto key = TRY(reader.next_key());
            if (!key) return tl::unexpected(reader.peek_error("expected value"));
            TRY(lookup(reader, *key, out));
            const Reader::Next next = TRY(reader.peek());
            if (next != Reader::Next::Null) return tl::unexpected(reader.invalid_type("unit"));
            TRY(reader.read_null());
            const auto close = reader.peek_byte();
            if (!close) return tl::unexpected(reader.error_here("EOF while parsing an object"));
            if (*close != '}') return tl::unexpected(reader.error_here("expected value"));
            return reader.end_object();
        }
        if (!c) return tl::unexpected(reader.peek_error("EOF while parsing a value"));
        return tl::unexpected(reader.peek_error("expected value"));
    }

    static tl::expected<void, Error> write(Writer& writer, E value) {
        for (const auto& v : json_enum(E{})) {
            if (v.value == value) {
                writer.string(v.name);
                return {};
            }
        }
        return tl::unexpected(Error::invalid_value(
            Unexpected::of_signed(static_cast<std::int64_t>(value)), one_of(names())));
    }
};

// ---- scalars --------------------------------------------------------------

template <>
struct Codec<bool> {
    static tl::expected<void, Error> read(Reader& reader, bool& out) {
        const Reader::Next next = TRY(reader.peek());
        if (next != Reader::Next::Bool) return tl::unexpected(reader.invalid_type("a boolean"));
        out = TRY(reader.read_bool());
        return {};
    }
    static void write(Writer& writer, bool value) { writer.boolean(value); }
};

namespace detail {
template <class I>
constexpr std::string_view integer_name() {
    constexpr bool s = std::is_signed_v<I>;
    switch (sizeof(I)) {
        case 1:
            return s ? "i8" : "u8";
        case 2:
            return s ? "i16" : "u16";
        case 4:
            return s ? "i32" : "u32";
        default:
            return s ? "i64" : "u64";
    }
}
}  // namespace detail

template <class I>
struct Codec<I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool> &&
                                 !std::is_same_v<I, char>>> {
    static tl::expected<void, Error> read(Reader& reader, I& out) {
        constexpr std::string_view name = detail::integer_name<I>();
        const Reader::Next next = TRY(reader.peek());
        if (next != Reader::Next::Number) return tl::unexpected(reader.invalid_type(name));
        const Number n = TRY(reader.read_number());
        switch (n.kind()) {
            case Number::Kind::Float:
                return tl::unexpected(
                    reader.fix(Error::invalid_type(Unexpected::of_float(n.float_value()), name)));
            case Number::Kind::Unsigned:
                if (n.unsigned_value() > static_cast<std::uint64_t>(std::numeric_limits<I>::max()))
                    return tl::unexpected(reader.fix(
                        Error::invalid_value(Unexpected::of_unsigned(n.unsigned_value()), name)));
                out = static_cast<I>(n.unsigned_value());
                return {};
            case Number::Kind::Signed:
                if constexpr (std::is_unsigned_v<I>) {
                    return tl::unexpected(reader.fix(
                        Error::invalid_value(Unexpected::of_signed(n.signed_value()), name)));
                } else {
                    if (n.signed_value() < static_cast<std::int64_t>(std::numeric_limits<I>::min()))
                        return tl::unexpected(reader.fix(
                            Error::invalid_value(Unexpected::of_signed(n.signed_value()), name)));
                    out = static_cast<I>(n.signed_value());
                    return {};
                }
        }
        return {};
    }
    static void write(Writer& writer, I value) { writer.number(Number(value)); }
};

// The nearest float to a double, with magnitudes beyond the float range
// becoming infinities (a plain cast would be undefined there).
inline float narrow_to_float(double d) {
    // Halfway between FLT_MAX and the next power of two: from here on the
    // nearest float is infinity.
    constexpr double limit = 0x1.ffffffp127;
    if (std::isnan(d)) return std::numeric_limits<float>::quiet_NaN();
    if (d >= limit) return std::numeric_limits<float>::infinity();
    if (d <= -limit) return -std::numeric_limits<float>::infinity();
    if (d > FLT_MAX) return FLT_MAX;
    if (d < -FLT_MAX) return -FLT_MAX;
    return static_cast<float>(d);
}

namespace detail {

template <std::floating_point F>
constexpr std::string_view float_name() {
    return sizeof(F) == 4 ? "f32" : "f64";
}

// The reader has refused numbers beyond the f64 range already, so only f32
// can overflow here.
template <std::floating_point F>
tl::expected<void, Error> read_float(Reader& reader, F& out, bool overflow_to_infinity) {
    constexpr std::string_view name = float_name<F>();
    const Reader::Next next = TRY(reader.peek());
    if (next != Reader::Next::Number) return tl::unexpected(reader.invalid_type(name));
    const Number n = TRY(reader.read_number());
    const double d = n.as_double();
    if constexpr (sizeof(F) == 4) {
        const float f = narrow_to_float(d);
        if (std::isinf(f) && !overflow_to_infinity)
            return tl::unexpected(reader.fix(Error::invalid_value(Unexpected::of_float(d), name)));
        out = f;
    } else {
        out = static_cast<F>(d);
    }
    return {};
}

}  // namespace detail

template <std::floating_point F>
struct Codec<F> {
    static tl::expected<void, Error> read(Reader& reader, F& out) {
        return detail::read_float(reader, out, false);
    }
    static tl::expected<void, Error> write(Writer& writer, F value) {
        const auto n = Number::from_double(static_cast<double>(value));
        if (!n)
            return tl::unexpected(
                Error::invalid_value(Unexpected::of_float(static_cast<double>(value)),
                                     fmt::format("a finite {}", detail::float_name<F>())));
        writer.number(*n);
        return {};
    }
};

template <>
struct Codec<std::string> {
    static tl::expected<void, Error> read(Reader& reader, std::string& out) {
        const Reader::Next next = TRY(reader.peek());
        if (next != Reader::Next::String) return tl::unexpected(reader.invalid_type("a string"));
        out = TRY(reader.read_string());
        return {};
    }
    static void write(Writer& writer, const std::string& value) { writer.string(value); }
};

template <>
struct Codec<Value> {
    static tl::expected<void, Error> read(Reader& reader, Value& out) {
        out = TRY(reader.read_value());
        return {};
    }
    static void write(Writer& writer, const Value& value) { writer.value(value); }
};

// ---- containers -----------------------------------------------------------

template <class T>
struct Codec<std::optional<T>> {
    static tl::expected<void, Error> read(Reader& reader, std::optional<T>& out) {
        const auto c = reader.peek_byte();
        if (c && *c == 'n') {
            TRY(reader.read_null());
            out.reset();
            return {};
        }
        out.emplace();
        return json::read(reader, *out);
    }
    static tl::expected<void, Error> write(Writer& writer, const std::optional<T>& value) {
        if (value) return json::write(writer, *value);
        writer.null();
        return {};
    }
};

template <class T, class A>
struct Codec<std::vector<T, A>> {
    static tl::expected<void, Error> read(Reader& reader, std::vector<T, A>& out) {
        const Reader::Next next = TRY(reader.peek());
        if (next != Reader::Next::Array) return tl::unexpected(reader.invalid_type("a sequence"));
        TRY(reader.begin_array());
        while (TRY(reader.next_element())) {
            T element{};
            TRY(json::read(reader, element));
            out.push_back(std::move(element));
        }
        return reader.end_array();
    }
    static tl::expected<void, Error> write(Writer& writer, const std::vector<T, A>& value) {
        writer.begin_array();
        for (const T& e : value) TRY(json::write(writer, e));
        writer.end_array();
        return {};
    }
};

template <class T, std::size_t N>
struct Codec<std::array<T, N>> {
    static std::string expectation() { return fmt::format("an array of length {}", N); }

    static tl::expected<void, Error> read(Reader& reader, std::array<T, N>& out) {
        const Reader::Next next = TRY(reader.peek());
        if (next != Reader::Next::Array) return tl::unexpected(reader.invalid_type(expectation()));
        TRY(reader.begin_array());
        for (std::size_t i = 0; i < N; ++i) {
            if (!TRY(reader.next_element())) {
                TRY(reader.end_array());
                return tl::unexpected(reader.fix(Error::invalid_length(i, expectation())));
            }
            TRY(json::read(reader, out[i]));
        }
        return reader.end_array();
    }
    static tl::expected<void, Error> write(Writer& writer, const std::array<T, N>& value) {
        writer.begin_array();
        for (const T& e : value) TRY(json::write(writer, e));
        writer.end_array();
        return {};
    }
};

template <class T, class C, class A>
struct Codec<std::map<std::string, T, C, A>> {
    static tl::expected<void, Error> read(Reader& reader, std::map<std::string, T, C, A>& out) {
        const Reader::Next next = TRY(reader.peek());
        if (next != Reader::Next::Object) return tl::unexpected(reader.invalid_type("a map"));
        TRY(reader.begin_object());
        while (const auto key = TRY(reader.next_key())) {
            std::string name(*key);
            T value{};
            TRY(json::read(reader, value));
            out.insert_or_assign(std::move(name), std::move(value));
        }
        return reader.end_object();
    }
    static tl::expected<void, Error> write(Writer& writer,
                                           const std::map<std::string, T, C, A>& value) {
        writer.begin_object();
        for (const auto& [k, v] : value) {
            writer.key(k);
            TRY(json::write(writer, v));
        }
        writer.end_object();
        return {};
    }
};

}  // namespace platform::json
