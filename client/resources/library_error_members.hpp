#pragma once
// LibraryError's members, for the one file of each library that instantiates
// its error (after the library's case texts); every other file reads only
// library_error.hpp and calls them.

#include "client/resources/library_error.hpp"

#include <fmt/format.h>

#include <utility>

namespace client::resources {

namespace detail {

// The value that carries `error`: the error itself, or, where it holds an
// error that Value carries as well, that one, taken the same way.
template <class Value, class Lower>
Value lifted(Lower&& error) {
    return std::visit(
        [&](auto& held) -> Value {
            using Held = std::remove_cvref_t<decltype(held)>;
            if constexpr (is_library_error<Held> && Alternative<Held, Value>)
                return lifted<Value, Held>(std::move(held));
            else
                return Value(std::in_place_type<Lower>, std::move(error));
        },
        error.value);
}

// The value from the alternative at I, moved out of `*from`.
template <class Value, std::size_t I>
Value take(void* from) {
    using T = std::variant_alternative_t<I, Value>;
    T& alternative = *static_cast<T*>(from);
    if constexpr (is_library_error<T>)
        return lifted<Value, T>(std::move(alternative));
    else
        return Value(std::in_place_index<I>, std::move(alternative));
}

template <class Value, std::size_t... I>
Value take_at(std::size_t index, void* from, std::index_sequence<I...>) {
    constexpr Value (*takes[])(void*) = {&take<Value, I>...};
    return takes[index](from);
}

// `lower(held)` where `value` holds a lower library's error, `own(held)`
// where it holds one of the library's own cases.
template <class Result, class Value, class Lower, class Own>
Result visit_held(const Value& value, const Lower& lower, const Own& own) {
    return std::visit(
        [&](const auto& held) -> Result {
            if constexpr (is_library_error<std::remove_cvref_t<decltype(held)>>)
                return lower(held);
            else
                return own(held);
        },
        value);
}

}  // namespace detail

// The debug form of a case that has a kind: its name, the kind's number and
// its display text.
template <class Case>
std::string kind_debug(std::string_view name, const Case& c, const std::string& text) {
    return fmt::format("{} {{ kind: {}, text: {:?} }}", name, static_cast<int>(c.kind), text);
}

template <class Cases>
LibraryError<Cases>::LibraryError() = default;
template <class Cases>
LibraryError<Cases>::LibraryError(const LibraryError&) = default;
template <class Cases>
LibraryError<Cases>::LibraryError(LibraryError&&) noexcept = default;
template <class Cases>
LibraryError<Cases>& LibraryError<Cases>::operator=(const LibraryError&) = default;
template <class Cases>
LibraryError<Cases>& LibraryError<Cases>::operator=(LibraryError&&) noexcept = default;
template <class Cases>
LibraryError<Cases>::~LibraryError() = default;

template <class Cases>
LibraryError<Cases>::LibraryError(std::size_t index, void* from)
    : value(detail::take_at<Value>(index, from,
                                   std::make_index_sequence<std::variant_size_v<Value>>{})) {}

template <class Cases>
std::string LibraryError<Cases>::display() const {
    return detail::visit_held<std::string>(
        value, [](const auto& lower) { return lower.display(); },
        [](const auto& own) { return case_display(own); });
}

// A case without a debug form of its own shows its display text.
template <class Cases>
std::string LibraryError<Cases>::debug() const {
    return detail::visit_held<std::string>(
        value, [](const auto& lower) { return lower.debug(); },
        [](const auto& own) {
            if constexpr (requires { case_debug(own); })
                return case_debug(own);
            else
                return case_display(own);
        });
}

template <class Cases>
std::optional<std::error_code> LibraryError<Cases>::cause() const {
    return detail::visit_held<std::optional<std::error_code>>(
        value, [](const auto& lower) { return lower.cause(); },
        [](const auto& own) -> std::optional<std::error_code> {
            if constexpr (requires { case_cause(own); })
                return case_cause(own);
            else
                return std::nullopt;
        });
}

}  // namespace client::resources
