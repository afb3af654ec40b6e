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
// elements"); more values than fields fail with "trailing characters". A
// record that also sets `json_array_needs_optionals` may stop only after the
// last field that is not defaulted: its optional fields are written there,
// null when empty.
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

namespace detail {
using ReadMember = tl::expected<void, Error> (*)(Reader&, void* member);
using WriteMember = tl::expected<void, Error> (*)(Writer&, const void* member);

template <class M, class... Kind>
tl::expected<void, Error> read_member(Reader& reader, void* member);
template <class M>
tl::expected<void, Error> write_member(Writer& writer, const void* member);

// The type-independent halves of from_json and to_json: the reader or the
// writer over the whole text, with the value read or written by `read` or
// `write`.
tl::expected<void, Error> read_whole(std::string_view text, const ReadOptions& options, void* out,
                                     ReadMember read);
tl::expected<std::string, Error> write_whole(const void* value, WriteMember write, Style style);
}  // namespace detail

// Reads the whole text as one T; only whitespace may follow.
template <class T>
tl::expected<T, Error> from_json(std::string_view text, const ReadOptions& options = {}) {
    T out{};
    TRY(detail::read_whole(text, options, &out, &detail::read_member<T>));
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
    return detail::write_whole(&value, &detail::write_member<T>, style);
}

// ---- records --------------------------------------------------------------

// GCC 12 takes the destruction of a probe's empty optionals for reads of their values.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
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
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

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
constexpr bool array_needs_optionals() {
    if constexpr (requires { T::json_array_needs_optionals; })
        return T::json_array_needs_optionals;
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

template <class... Kind>
constexpr bool is_defaulted() {
    return (std::same_as<Kind, Defaulted> || ...);
}

template <class M, class... Kind>
constexpr bool is_required() {
    return !is_optional<M>::value && !is_defaulted<Kind...>();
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

// A field's value read or written through one function per field type, so
// each record's field list expands to calls rather than to every codec.
template <class M, class... Kind>
tl::expected<void, Error> read_member(Reader& reader, void* member) {
    return read_field<Kind...>(reader, *static_cast<M*>(member));
}

template <class M>
tl::expected<void, Error> write_member(Writer& writer, const void* member) {
    return json::write(writer, *static_cast<const M*>(member));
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

    // Counts the field; reads its value when the key names it.
    void field(std::string_view name, void* member, ReadMember read);

    template <class M, class... Kind>
    void operator()(std::string_view name, M& member, Kind...) {
        field(name, &member, &read_member<M, Kind...>);
    }
};

struct MissingFieldCheck {
    explicit MissingFieldCheck(const Seen& s) : seen(s) {}
    const Seen& seen;
    std::size_t index = 0;
    // The first required field that did not come. Only its name is kept:
    // GCC 12 takes an optional Error here for one read uninitialised.
    std::optional<std::string_view> missing;

    void field(std::string_view name, bool required);

    template <class M, class... Kind>
    void operator()(std::string_view name, M&, Kind...) {
        field(name, is_required<M, Kind...>());
    }
};

struct ArrayFieldReader {
    ArrayFieldReader(Reader& r, bool needs_optionals) : reader(r), optionals(needs_optionals) {}
    Reader& reader;
    bool optionals;           // optional fields may not be left off the end
    std::size_t present = 0;  // values read
    bool ended = false;
    std::optional<Error> error;
    bool short_of_required = false;

    // Reads the next value of the array into the field, if the array goes on.
    void field(void* member, ReadMember read, bool required);

    template <class M, class... Kind>
    void operator()(std::string_view, M& member, Kind...) {
        field(&member, &read_member<M, Kind...>,
              optionals ? !is_defaulted<Kind...>() : is_required<M, Kind...>());
    }
};

struct FieldWriter {
    Writer& writer;
    std::optional<Error> error;

    // Writes the key and the value, unless an earlier field failed.
    void field(std::string_view name, const void* member, WriteMember write);

    template <class M, class... Kind>
    void operator()(std::string_view name, M& member, Kind...) {
        if constexpr (is_optional<M>::value) {
            if (!member) return;
        }
        field(name, &member, &write_member<M>);
    }
};

// The record-independent halves of reading a record; the templates below
// hand them the record's field list through plain function pointers.
using VisitKey = void (*)(void* out, ObjectFieldReader&);
using VisitMissing = void (*)(void* out, MissingFieldCheck&);
using NameList = const std::vector<std::string_view>& (*)();

tl::expected<void, Error> read_record_object(Reader& reader, void* out, VisitKey visit_key,
                                             VisitMissing visit_missing, NameList deny_unknown);
Error record_type_error(Reader& reader, std::string_view json_name);
Error record_length_error(Reader& reader, std::string_view json_name, std::size_t present,
                          std::size_t fields);

}  // namespace detail

template <Record T>
struct Codec<T> {
    static tl::expected<void, Error> read(Reader& reader, T& out);
    static tl::expected<void, Error> write(Writer& writer, const T& value);

private:
    static tl::expected<void, Error> read_array(Reader& reader, T& out);
};

template <Record T>
tl::expected<void, Error> Codec<T>::read(Reader& reader, T& out) {
    const Reader::Next next = TRY(reader.peek());
    if (next == Reader::Next::Object) {
        detail::NameList deny = nullptr;
        if constexpr (detail::deny_unknown_fields<T>()) deny = &field_names<T>;
        return detail::read_record_object(
            reader, &out,
            [](void* o, detail::ObjectFieldReader& fr) { static_cast<T*>(o)->fields(fr); },
            [](void* o, detail::MissingFieldCheck& check) { static_cast<T*>(o)->fields(check); },
            deny);
    }
    if constexpr (detail::array_form<T>()) {
        if (next == Reader::Next::Array) return read_array(reader, out);
    }
    return tl::unexpected(detail::record_type_error(reader, T::json_name));
}

template <Record T>
tl::expected<void, Error> Codec<T>::write(Writer& writer, const T& value) {
    writer.begin_object();
    detail::FieldWriter fw{writer, std::nullopt};
    // The writer only reads the members the field list hands it.
    const_cast<T&>(value).fields(fw);
    if (fw.error) return tl::unexpected(std::move(*fw.error));
    writer.end_object();
    return {};
}

template <Record T>
tl::expected<void, Error> Codec<T>::read_array(Reader& reader, T& out) {
    TRY(reader.begin_array());
    detail::ArrayFieldReader ar{reader, detail::array_needs_optionals<T>()};
    out.fields(ar);
    if (ar.error) return tl::unexpected(std::move(*ar.error));
    TRY(reader.end_array());
    if (ar.short_of_required)
        return tl::unexpected(
            detail::record_length_error(reader, T::json_name, ar.present, field_count<T>()));
    return {};
}

// ---- enums ----------------------------------------------------------------

namespace detail {
// Reads a variant's name (a string, or an object with the name as its only
// key and null as its value) and gives its index in `names`.
tl::expected<std::size_t, Error> read_variant(Reader& reader,
                                              const std::vector<std::string_view>& names);
Error unnamed_variant(std::int64_t value, const std::vector<std::string_view>& names);
}  // namespace detail

// Defined in the class: clang 16 cannot match out-of-class members to this
// specialization beside the record one, whose constraint differs.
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

    static tl::expected<void, Error> read(Reader& reader, E& out) {
        const std::size_t index = TRY(detail::read_variant(reader, names()));
        out = json_enum(E{})[index].value;
        return {};
    }

    static tl::expected<void, Error> write(Writer& writer, E value) {
        for (const auto& v : json_enum(E{})) {
            if (v.value == value) {
                writer.string(v.name);
                return {};
            }
        }
        return tl::unexpected(detail::unnamed_variant(static_cast<std::int64_t>(value), names()));
    }
};

// ---- scalars --------------------------------------------------------------

template <>
struct Codec<bool> {
    static tl::expected<void, Error> read(Reader& reader, bool& out);
    static void write(Writer& writer, bool value);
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

namespace detail {
// Reads an integer within [min, max]; `name` is the type's name in errors.
tl::expected<std::int64_t, Error> read_signed(Reader& reader, std::int64_t min, std::int64_t max,
                                              std::string_view name);
tl::expected<std::uint64_t, Error> read_unsigned(Reader& reader, std::uint64_t max,
                                                 std::string_view name);
}  // namespace detail

template <class I>
struct Codec<I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool> &&
                                 !std::is_same_v<I, char>>> {
    static tl::expected<void, Error> read(Reader& reader, I& out) {
        constexpr std::string_view name = detail::integer_name<I>();
        if constexpr (std::is_unsigned_v<I>) {
            out = static_cast<I>(
                TRY(detail::read_unsigned(reader, std::numeric_limits<I>::max(), name)));
        } else {
            out = static_cast<I>(TRY(detail::read_signed(reader, std::numeric_limits<I>::min(),
                                                         std::numeric_limits<I>::max(), name)));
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
tl::expected<float, Error> read_f32(Reader& reader, bool overflow_to_infinity);
tl::expected<double, Error> read_f64(Reader& reader);
// Fails for a value with no JSON form (NaN or an infinity).
tl::expected<void, Error> write_float(Writer& writer, double value, std::string_view name);

template <std::floating_point F>
tl::expected<void, Error> read_float(Reader& reader, F& out, bool overflow_to_infinity) {
    if constexpr (sizeof(F) == 4) {
        out = TRY(read_f32(reader, overflow_to_infinity));
    } else {
        out = static_cast<F>(TRY(read_f64(reader)));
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
        return detail::write_float(writer, static_cast<double>(value), detail::float_name<F>());
    }
};

template <>
struct Codec<std::string> {
    static tl::expected<void, Error> read(Reader& reader, std::string& out);
    static void write(Writer& writer, const std::string& value);
};

template <>
struct Codec<Value> {
    static tl::expected<void, Error> read(Reader& reader, Value& out);
    static void write(Writer& writer, const Value& value);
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

namespace detail {

// The element-independent halves of the container codecs; the templates
// below hand them one function per element type.
using ReadElement = tl::expected<void, Error> (*)(Reader&, void* container);
using ReadEntry = tl::expected<void, Error> (*)(Reader&, std::string name, void* container);
using WriteElement = tl::expected<void, Error> (*)(Writer&, const void* element);

// A JSON array, each element read by `element` into `container`.
tl::expected<void, Error> read_sequence(Reader& reader, void* container, ReadElement element);
// Exactly `length` elements, the i-th read by `element` into `first` + i * `stride`.
tl::expected<void, Error> read_fixed_array(Reader& reader, void* first, std::size_t length,
                                           std::size_t stride, ReadMember element);
// A JSON object, each value read by `entry` with its key into `container`.
tl::expected<void, Error> read_string_map(Reader& reader, void* container, ReadEntry entry);
// `count` elements from `first`, `stride` bytes apart, as a JSON array.
tl::expected<void, Error> write_sequence(Writer& writer, const void* first, std::size_t count,
                                         std::size_t stride, WriteElement element);

template <class T>
tl::expected<void, Error> read_element(Reader& reader, void* element) {
    return json::read(reader, *static_cast<T*>(element));
}

template <class T>
tl::expected<void, Error> write_element(Writer& writer, const void* element) {
    return json::write(writer, *static_cast<const T*>(element));
}

}  // namespace detail

template <class T, class A>
struct Codec<std::vector<T, A>> {
    static tl::expected<void, Error> read(Reader& reader, std::vector<T, A>& out) {
        return detail::read_sequence(
            reader, &out, [](Reader& r, void* container) -> tl::expected<void, Error> {
                auto& elements = *static_cast<std::vector<T, A>*>(container);
                if constexpr (std::is_same_v<T, bool>) {
                    bool element = false;
                    TRY(json::read(r, element));
                    elements.push_back(element);
                    return {};
                } else {
                    // Read in place; a failed element does not stay behind.
                    auto result = json::read(r, elements.emplace_back());
                    if (!result) elements.pop_back();
                    return result;
                }
            });
    }
    static tl::expected<void, Error> write(Writer& writer, const std::vector<T, A>& value) {
        if constexpr (std::is_same_v<T, bool>) {
            // Packed bits: no element has an address of its own.
            writer.begin_array();
            for (const bool e : value) writer.boolean(e);
            writer.end_array();
            return {};
        } else {
            return detail::write_sequence(writer, value.data(), value.size(), sizeof(T),
                                          &detail::write_element<T>);
        }
    }
};

template <class T, std::size_t N>
struct Codec<std::array<T, N>> {
    static tl::expected<void, Error> read(Reader& reader, std::array<T, N>& out) {
        return detail::read_fixed_array(reader, out.data(), N, sizeof(T), &detail::read_element<T>);
    }
    static tl::expected<void, Error> write(Writer& writer, const std::array<T, N>& value) {
        return detail::write_sequence(writer, value.data(), N, sizeof(T),
                                      &detail::write_element<T>);
    }
};

template <class T, class C, class A>
struct Codec<std::map<std::string, T, C, A>> {
    using Map = std::map<std::string, T, C, A>;
    static tl::expected<void, Error> read(Reader& reader, Map& out) {
        return detail::read_string_map(
            reader, &out,
            [](Reader& r, std::string name, void* container) -> tl::expected<void, Error> {
                T value{};
                TRY(json::read(r, value));
                static_cast<Map*>(container)->insert_or_assign(std::move(name), std::move(value));
                return {};
            });
    }
    static tl::expected<void, Error> write(Writer& writer, const Map& value) {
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
