#pragma once
// Typed records read leniently from a value tree, by the same field lists
// and enum tables as the strict reading of record.hpp. Where a file's own
// rules say that a value of the wrong kind costs only that value, the tree
// is parsed strictly (its syntax and nesting still fail the file) and then
// read by these rules, which never fail the document; they tell only
// whether a value could be read:
//
//  - bool takes true or false; an integer type an integer of its range; a
//    float any number, held to the float's range; std::string a string;
//    Value anything;
//  - std::optional is empty for null and for a value that cannot be read;
//  - std::vector takes an array, leaving out the elements that cannot be
//    read; std::array an array of exactly its length, every element read;
//    std::map with string keys an object, leaving out the entries whose
//    value cannot be read (a key given twice is what the tree kept);
//  - an enum takes a string that names one of its variants;
//  - a record takes an object: a field whose key is absent, or whose value
//    cannot be read, is empty when optional, keeps its initial value when
//    defaulted, and makes the whole record unreadable when required. Keys
//    the record does not name are ignored; the array form is not read.
//
// A type whose lenient form is irregular gives its Codec a
//     static bool read_lenient(const Value&, T& out);  // out is default-constructed

#include "platform/json/record.hpp"
#include "platform/json/value.hpp"

#include <array>
#include <cfloat>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace platform::json {

template <class T>
bool read_lenient(const Value& value, T& out);

// The value as one T, or nothing when it cannot be read.
template <class T>
std::optional<T> from_value_lenient(const Value& value) {
    T out{};
    if (!read_lenient(value, out)) return std::nullopt;
    return out;
}

namespace detail {

template <class T>
struct is_vector : std::false_type {};
template <class T, class A>
struct is_vector<std::vector<T, A>> : std::true_type {};

template <class T>
struct is_std_array : std::false_type {};
template <class T, std::size_t N>
struct is_std_array<std::array<T, N>> : std::true_type {};

template <class T>
struct is_string_map : std::false_type {};
template <class T, class C, class A>
struct is_string_map<std::map<std::string, T, C, A>> : std::true_type {};

template <class T>
concept LenientCustom = requires(const Value& value, T& out) {
    { Codec<T>::read_lenient(value, out) } -> std::same_as<bool>;
};

struct LenientFieldReader {
    const Object& object;
    bool readable = true;

    template <class M, class... Kind>
    void operator()(std::string_view name, M& member, Kind...) {
        if (!readable) return;
        const Value* found = object.find(name);
        if constexpr (is_optional<M>::value) {
            member.reset();
            if (found == nullptr || found->is_null()) return;
            if (!read_lenient(*found, member.emplace())) member.reset();
        } else if constexpr (is_required<M, Kind...>()) {
            readable = found != nullptr && read_lenient(*found, member);
        } else {
            if (found == nullptr) return;
            M read{};
            if (read_lenient(*found, read)) member = std::move(read);
        }
    }
};

bool read_lenient_bool(const Value& value, bool& out);
bool read_lenient_signed(const Value& value, std::int64_t min, std::int64_t max, std::int64_t& out);
bool read_lenient_unsigned(const Value& value, std::uint64_t max, std::uint64_t& out);
// Any number, held to the range of a float when `to_float`.
bool read_lenient_number(const Value& value, bool to_float, double& out);
bool read_lenient_string(const Value& value, std::string& out);

}  // namespace detail

template <class T>
bool read_lenient(const Value& value, T& out) {
    if constexpr (detail::LenientCustom<T>) {
        return Codec<T>::read_lenient(value, out);
    } else if constexpr (Record<T>) {
        const Object* object = value.if_object();
        if (object == nullptr) return false;
        detail::LenientFieldReader reader{*object};
        out.fields(reader);
        return reader.readable;
    } else if constexpr (detail::HasEnumTable<T>) {
        const std::string* name = value.if_string();
        if (name == nullptr) return false;
        for (const auto& v : json_enum(T{})) {
            if (v.name == *name) {
                out = v.value;
                return true;
            }
        }
        return false;
    } else if constexpr (detail::is_optional<T>::value) {
        out.reset();
        if (value.is_null()) return true;
        if (!read_lenient(value, out.emplace())) out.reset();
        return true;
    } else if constexpr (detail::is_vector<T>::value) {
        const Array* array = value.if_array();
        if (array == nullptr) return false;
        out.clear();
        for (const Value& element : *array) {
            typename T::value_type read{};
            if (read_lenient(element, read)) out.push_back(std::move(read));
        }
        return true;
    } else if constexpr (detail::is_std_array<T>::value) {
        const Array* array = value.if_array();
        if (array == nullptr || array->size() != out.size()) return false;
        for (std::size_t i = 0; i < out.size(); ++i)
            if (!read_lenient((*array)[i], out[i])) return false;
        return true;
    } else if constexpr (detail::is_string_map<T>::value) {
        const Object* object = value.if_object();
        if (object == nullptr) return false;
        out.clear();
        for (const Member& m : *object) {
            typename T::mapped_type read{};
            if (read_lenient(m.value, read)) out.insert_or_assign(m.key, std::move(read));
        }
        return true;
    } else if constexpr (std::is_same_v<T, Value>) {
        out = value;
        return true;
    } else if constexpr (std::is_same_v<T, bool>) {
        return detail::read_lenient_bool(value, out);
    } else if constexpr (std::is_same_v<T, std::string>) {
        return detail::read_lenient_string(value, out);
    } else if constexpr (std::floating_point<T>) {
        double d = 0;
        if (!detail::read_lenient_number(value, sizeof(T) == 4, d)) return false;
        out = static_cast<T>(d);
        return true;
    } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
        std::int64_t i = 0;
        if (!detail::read_lenient_signed(value, std::numeric_limits<T>::min(),
                                         std::numeric_limits<T>::max(), i))
            return false;
        out = static_cast<T>(i);
        return true;
    } else {
        static_assert(std::is_integral_v<T> && std::is_unsigned_v<T>,
                      "no lenient reading for this type");
        std::uint64_t u = 0;
        if (!detail::read_lenient_unsigned(value, std::numeric_limits<T>::max(), u)) return false;
        out = static_cast<T>(u);
        return true;
    }
}

}  // namespace platform::json
