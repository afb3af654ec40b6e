#pragma once
// Typed records of the game's own resource files (block models, texture
// metadata), read by the rules those files follow:
//
//  - a record is an object whose other keys are skipped with their values; a
//    field given twice is an error; at the closing brace an absent field
//    takes its default (json::defaulted), is empty (std::optional), or fails
//    with "missing field" (every other field);
//  - a record may also be an array of its field values in declaration order;
//    only trailing defaulted fields may be left out there (optional ones are
//    written, null when empty), and more values than fields is an error;
//  - a float field takes any number as its nearest 32-bit float, and refuses
//    one beyond the float range ("invalid value: floating point `1e39`,
//    expected f32") rather than letting an infinity into geometry; that
//    rule and its message are platform/json's own, which reads every scalar
//    here;
//  - a map keeps the later of two values given under one key;
//  - only whitespace may follow the top-level record, and containers nested
//    128 deep are refused.
//
// Two of these rules are not platform/json's records', and the block
// models' reading needs them: there the array form is a record's own choice
// and may leave out trailing optional fields, and skipped values do not
// count towards the nesting limit. So the game files keep this reader, and
// everything else (scalars, strings, the error texts) is platform/json's.
//
// A record names its fields once, as for platform/json's records:
//
//     struct AnimationMeta {
//         std::optional<std::uint32_t> width;
//         static constexpr std::string_view json_name = "AnimationMeta";
//         void fields(auto& v) { v("width", width); }
//     };
//
// A value whose JSON form is irregular provides
//     static tl::expected<void, json::Error> read_game_json(json::Reader&, T&);

#include "platform/json/error.hpp"
#include "platform/json/reader.hpp"
#include "platform/json/record.hpp"

#include <fmt/format.h>
#include <tl/expected.hpp>

#include <array>
#include <bitset>
#include <concepts>
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace client::resources::game_json {

namespace json = platform::json;

namespace detail {

inline constexpr std::size_t max_fields = 32;

template <class T>
struct is_optional : std::false_type {};
template <class T>
struct is_optional<std::optional<T>> : std::true_type {};

template <class T>
struct is_vector : std::false_type {};
template <class T>
struct is_vector<std::vector<T>> : std::true_type {};
template <class T>
struct is_string_map : std::false_type {};
template <class T>
struct is_string_map<std::map<std::string, T>> : std::true_type {};
template <class T>
struct is_array : std::false_type {};
template <class T, std::size_t N>
struct is_array<std::array<T, N>> : std::true_type {};

template <class M, class... Kind>
constexpr bool is_defaulted() {
    return (std::same_as<Kind, json::Defaulted> || ...);
}

struct FieldCounter {
    std::size_t count = 0;
    template <class M, class... Kind>
    void operator()(std::string_view, M&, Kind...) {
        ++count;
    }
};

}  // namespace detail

template <class T>
concept GameRecord = requires(T& t, detail::FieldCounter& counter) {
    { T::json_name } -> std::convertible_to<std::string_view>;
    t.fields(counter);
};

template <class T>
concept CustomValue = requires(json::Reader& reader, T& out) {
    { T::read_game_json(reader, out) } -> std::same_as<tl::expected<void, json::Error>>;
};

template <class T>
tl::expected<void, json::Error> read_value(json::Reader& reader, T& out);

namespace detail {

template <GameRecord T>
std::size_t field_count() {
    static const std::size_t count = [] {
        T probe{};
        FieldCounter counter;
        probe.fields(counter);
        return counter.count;
    }();
    return count;
}

using Seen = std::bitset<max_fields>;

// Skips one value, counting its containers towards the nesting limit as a
// value that is read would (the recursion stops there, at 128 deep).
inline tl::expected<void, json::Error> skip_counted(json::Reader& reader) {
    switch (TRY(reader.peek())) {
        case json::Reader::Next::Array:
            TRY(reader.begin_array());
            while (TRY(reader.next_element())) TRY(skip_counted(reader));
            return reader.end_array();
        case json::Reader::Next::Object:
            TRY(reader.begin_object());
            while (TRY(reader.next_key())) TRY(skip_counted(reader));
            return reader.end_object();
        default:
            return reader.skip_value();
    }
}

struct ObjectField {
    ObjectField(json::Reader& r, std::string_view k, Seen& s) : reader(r), key(k), seen(s) {}
    json::Reader& reader;
    std::string_view key;
    Seen& seen;
    std::size_t index = 0;
    bool matched = false;
    std::optional<json::Error> error;

    template <class M, class... Kind>
    void operator()(std::string_view name, M& member, Kind...) {
        const std::size_t i = index++;
        if (matched || name != key) return;
        matched = true;
        if (seen[i]) {
            error = reader.fix(json::Error::duplicate_field(name));
            return;
        }
        seen[i] = true;
        if (auto r = read_value(reader, member); !r) error = std::move(r).error();
    }
};

struct MissingField {
    explicit MissingField(const Seen& s) : seen(s) {}
    const Seen& seen;
    std::size_t index = 0;
    std::optional<std::string_view> missing;

    template <class M, class... Kind>
    void operator()(std::string_view name, M&, Kind...) {
        const std::size_t i = index++;
        if (!missing && !seen[i] && !is_optional<M>::value && !is_defaulted<M, Kind...>())
            missing = name;
    }
};

struct ArrayField {
    explicit ArrayField(json::Reader& r) : reader(r) {}
    json::Reader& reader;
    std::size_t present = 0;
    bool ended = false;
    bool short_of_fields = false;
    std::optional<json::Error> error;

    template <class M, class... Kind>
    void operator()(std::string_view, M& member, Kind...) {
        if (error || short_of_fields) return;
        if (!ended) {
            auto more = reader.next_element();
            if (!more) {
                error = std::move(more).error();
                return;
            }
            ended = !*more;
        }
        if (ended) {
            if (!is_defaulted<M, Kind...>()) short_of_fields = true;
            return;
        }
        if (auto r = read_value(reader, member); !r) {
            error = std::move(r).error();
            return;
        }
        ++present;
    }
};

template <GameRecord T>
tl::expected<void, json::Error> read_record(json::Reader& reader, T& out) {
    const json::Reader::Next next = TRY(reader.peek());
    if (next == json::Reader::Next::Object) {
        TRY(reader.begin_object());
        Seen seen;
        while (const auto key = TRY(reader.next_key())) {
            ObjectField field{reader, *key, seen};
            out.fields(field);
            if (field.error) return tl::unexpected(std::move(*field.error));
            if (!field.matched) TRY(skip_counted(reader));
        }
        TRY(reader.end_object());
        MissingField check{seen};
        out.fields(check);
        if (check.missing)
            return tl::unexpected(reader.fix(json::Error::missing_field(*check.missing)));
        return {};
    }
    if (next == json::Reader::Next::Array) {
        TRY(reader.begin_array());
        ArrayField field{reader};
        out.fields(field);
        if (field.error) return tl::unexpected(std::move(*field.error));
        TRY(reader.end_array());
        if (field.short_of_fields) {
            const std::size_t n = field_count<T>();
            return tl::unexpected(reader.fix(json::Error::invalid_length(
                field.present, fmt::format("struct {} with {} element{}",
                                           std::string_view(T::json_name), n, n == 1 ? "" : "s"))));
        }
        return {};
    }
    return tl::unexpected(
        reader.invalid_type(fmt::format("struct {}", std::string_view(T::json_name))));
}

}  // namespace detail

template <class T>
tl::expected<void, json::Error> read_value(json::Reader& reader, T& out) {
    if constexpr (CustomValue<T>) {
        return T::read_game_json(reader, out);
    } else if constexpr (GameRecord<T>) {
        static_assert(std::is_default_constructible_v<T>);
        return detail::read_record(reader, out);
    } else if constexpr (detail::is_optional<T>::value) {
        const auto c = reader.peek_byte();
        if (c && *c == 'n') {
            TRY(reader.read_null());
            out.reset();
            return {};
        }
        out.emplace();
        return read_value(reader, *out);
    } else if constexpr (detail::is_string_map<T>::value) {
        const json::Reader::Next next = TRY(reader.peek());
        if (next != json::Reader::Next::Object) return tl::unexpected(reader.invalid_type("a map"));
        TRY(reader.begin_object());
        while (const auto key = TRY(reader.next_key())) {
            std::string name(*key);
            typename T::mapped_type value{};
            TRY(read_value(reader, value));
            out.insert_or_assign(std::move(name), std::move(value));
        }
        return reader.end_object();
    } else if constexpr (detail::is_vector<T>::value) {
        const json::Reader::Next next = TRY(reader.peek());
        if (next != json::Reader::Next::Array)
            return tl::unexpected(reader.invalid_type("a sequence"));
        TRY(reader.begin_array());
        while (TRY(reader.next_element())) {
            typename T::value_type element{};
            TRY(read_value(reader, element));
            out.push_back(std::move(element));
        }
        return reader.end_array();
    } else if constexpr (detail::is_array<T>::value) {
        constexpr std::size_t n = std::tuple_size_v<T>;
        const auto expectation = [] {
            return fmt::format("an array of length {}", std::tuple_size_v<T>);
        };
        const json::Reader::Next next = TRY(reader.peek());
        if (next != json::Reader::Next::Array)
            return tl::unexpected(reader.invalid_type(expectation()));
        TRY(reader.begin_array());
        for (std::size_t i = 0; i < n; ++i) {
            if (!TRY(reader.next_element())) {
                TRY(reader.end_array());
                return tl::unexpected(reader.fix(json::Error::invalid_length(i, expectation())));
            }
            TRY(read_value(reader, out[i]));
        }
        return reader.end_array();
    } else {
        return json::read(reader, out);
    }
}

// Reads the whole text as one T; only whitespace may follow it.
template <class T>
tl::expected<T, json::Error> read_document(std::string_view text) {
    json::Reader reader(text, json::ReadOptions{.max_depth = 128});
    T out{};
    TRY(read_value(reader, out));
    TRY(reader.finish());
    return out;
}

}  // namespace client::resources::game_json
