#pragma once
// The one-alternative constructors of records that hold a single variant:
// `Value v{Case{...}}` and `Value v = Case{...}` keep working as they would
// for the aggregate, while the record's copies and moves are declared (and
// defined out of line). The test looks at the alternatives' types only, so
// records that hold themselves (through a box or a vector) stay well-formed.

#include <type_traits>
#include <variant>

namespace platform {

template <class C, class V>
inline constexpr bool is_variant_case_v = false;
template <class C, class... Ts>
inline constexpr bool is_variant_case_v<C, std::variant<Ts...>> =
    (std::is_same_v<C, Ts> || ...) || std::is_same_v<C, std::variant<Ts...>>;

// C (cv and reference removed) is one of V's alternatives, or V itself.
template <class C, class V>
concept VariantCase = is_variant_case_v<std::remove_cvref_t<C>, V>;

}  // namespace platform
