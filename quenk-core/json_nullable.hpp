#pragma once
// A value that JSON may give as null and that is written as null when empty
// (std::optional members are left out of a written record instead).

#include "platform/json/record.hpp"

#include <optional>
#include <utility>

namespace quenk_core {

namespace json = platform::json;

template <class T>
struct Nullable {
    std::optional<T> value;

    Nullable() = default;
    Nullable(std::nullopt_t) {}                            // NOLINT(google-explicit-constructor)
    Nullable(T v) : value(std::move(v)) {}                 // NOLINT(google-explicit-constructor)
    Nullable(std::optional<T> v) : value(std::move(v)) {}  // NOLINT(google-explicit-constructor)

    explicit operator bool() const { return value.has_value(); }
    const T& operator*() const { return *value; }
    T& operator*() { return *value; }
    const T* operator->() const { return &*value; }
    T* operator->() { return &*value; }
    bool operator==(const Nullable&) const = default;
};

}  // namespace quenk_core

template <class T>
struct platform::json::Codec<quenk_core::Nullable<T>> {
    static tl::expected<void, Error> read(Reader& reader, quenk_core::Nullable<T>& out) {
        return Codec<std::optional<T>>::read(reader, out.value);
    }
    static tl::expected<void, Error> write(Writer& writer, const quenk_core::Nullable<T>& v) {
        return json::write(writer, v.value);
    }
};
