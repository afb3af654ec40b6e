#pragma once
// The error of a client library, one template for all of them. A library's
// error holds one of the library's own cases or the error of a lower library
// that reached it, so a case made low down is found, and its cause read,
// through every error above it.
//
// A library lists its own cases and the lower errors it carries in a struct,
// whose names its error keeps (`GuiError::Invalid`):
//
//     struct GuiCases {
//         struct Invalid { ... };
//         using Value = std::variant<resources::ResourceError, shaders::ShaderError, Invalid>;
//     };
//     using GuiError = resources::LibraryError<GuiCases>;
//     extern template class client::resources::LibraryError<client::gui::GuiCases>;
//
// The file that holds the library's texts gives, in the library's namespace,
// `case_display` and `case_debug` for each own case (and `case_cause` for a
// case with a system error behind it), includes library_error_members.hpp
// and instantiates the error there once: the variant's copies, moves and
// visits are compiled in the library, not in every file that passes an
// error on.

#include <fmt/format.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <variant>

namespace client::resources {

template <class Cases>
class LibraryError;

template <class T>
inline constexpr bool is_library_error = false;
template <class Cases>
inline constexpr bool is_library_error<LibraryError<Cases>> = true;

namespace detail {
template <class T, class... Ts>
constexpr std::size_t index_in(const std::variant<Ts...>*) {
    constexpr bool same[] = {std::is_same_v<T, Ts>...};
    for (std::size_t i = 0; i < sizeof...(Ts); ++i)
        if (same[i]) return i;
    return sizeof...(Ts);
}
}  // namespace detail

// T's place among Value's alternatives; Value's size when it is none of them.
template <class T, class Value>
inline constexpr std::size_t alternative_index = detail::index_in<T>(static_cast<Value*>(nullptr));
template <class T, class Value>
concept Alternative = alternative_index<T, Value> < std::variant_size_v<Value>;

// The case held by `value` or by an error it carries; null when there is none.
template <class Case, class Value>
const Case* find_error_case(const Value& value) {
    return std::visit(
        [](const auto& held) -> const Case* {
            using Held = std::remove_cvref_t<decltype(held)>;
            if constexpr (std::is_same_v<Held, Case>)
                return &held;
            else if constexpr (is_library_error<Held>)
                return held.template as<Case>();
            else
                return nullptr;
        },
        value);
}

template <class Cases>
class LibraryError : public Cases {
public:
    using Value = typename Cases::Value;

    LibraryError();
    // A lower library's error on its way up (what TRY hands on). Where it
    // carries an error that this one carries as well, this one keeps that
    // error instead, so a case reaches the top by one path.
    template <Alternative<Value> Lower>
    requires is_library_error<Lower> LibraryError(
        Lower error)  // NOLINT(google-explicit-constructor)
        : LibraryError(alternative_index<Lower, Value>, &error) {}
    // One of the library's own cases: `GuiError{GuiError::Invalid{...}}`.
    template <Alternative<Value> Own>
    requires(!is_library_error<Own>) explicit LibraryError(Own own)
        : LibraryError(alternative_index<Own, Value>, &own) {}
    LibraryError(const LibraryError&);
    LibraryError(LibraryError&&) noexcept;
    LibraryError& operator=(const LibraryError&);
    LibraryError& operator=(LibraryError&&) noexcept;
    ~LibraryError();

    Value value;

    // What the player reads.
    std::string display() const;
    // The case and its fields, for diagnostics.
    std::string debug() const;
    // The operating system's error behind a file fault; the other cases have none.
    std::optional<std::error_code> cause() const;

    template <class Case>
    const Case* as() const {
        return find_error_case<Case>(value);
    }

private:
    // Takes the alternative at `index` from `*from`.
    LibraryError(std::size_t index, void* from);
};

}  // namespace client::resources

template <class Cases>
struct fmt::formatter<client::resources::LibraryError<Cases>> : fmt::formatter<std::string_view> {
    auto format(const client::resources::LibraryError<Cases>& e, format_context& ctx) const {
        return fmt::formatter<std::string_view>::format(e.display(), ctx);
    }
};
