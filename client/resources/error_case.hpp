#pragma once
// What the client libraries' errors share. A library's error is a variant
// of its own cases and of the errors of the libraries below it that reach
// it, so a case made low down is found, and its cause read, through every
// error that carried it up.

#include <fmt/format.h>

#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <variant>

namespace client::resources {

// The case held by `value` or by an error it carries; null when there is none.
template <class Case, class Value>
const Case* find_error_case(const Value& value) {
    return std::visit(
        [](const auto& held) -> const Case* {
            using Held = std::remove_cvref_t<decltype(held)>;
            if constexpr (std::is_same_v<Held, Case>)
                return &held;
            else if constexpr (requires { held.template as<Case>(); })
                return held.template as<Case>();
            else
                return nullptr;
        },
        value);
}

// The operating system's error behind a file fault that `value` carries.
template <class Value>
std::optional<std::error_code> carried_cause(const Value& value) {
    return std::visit(
        [](const auto& held) -> std::optional<std::error_code> {
            if constexpr (requires { held.cause(); })
                return held.cause();
            else
                return std::nullopt;
        },
        value);
}

// The display text of an error's value: a lower library's error gives its
// own, one of the library's own cases the text `own` makes of it.
template <class Value, class Own>
std::string error_display(const Value& value, const Own& own) {
    return std::visit(
        [&](const auto& held) -> std::string {
            if constexpr (requires { held.display(); })
                return held.display();
            else
                return own(held);
        },
        value);
}

// The debug form the same way: a lower library's error gives its own.
template <class Value, class Own>
std::string error_debug(const Value& value, const Own& own) {
    return std::visit(
        [&](const auto& held) -> std::string {
            if constexpr (requires { held.debug(); })
                return held.debug();
            else
                return own(held);
        },
        value);
}

// The debug form of a case that has a kind: its name, the kind's number
// and its display text.
template <class Case>
std::string kind_debug(std::string_view name, const Case& c, const std::string& text) {
    return fmt::format("{} {{ kind: {}, text: {:?} }}", name, static_cast<int>(c.kind), text);
}

}  // namespace client::resources
