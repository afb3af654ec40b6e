#pragma once
// Process-wide dense keys for C++ types and their readable names. Keys index
// the store's tables of components and resources, so they stay small.

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform::ecs {

using TypeKey = std::uint32_t;

namespace detail {
inline std::atomic<TypeKey> next_type_key{0};

// "[with T = a::b::C; ...]" (GCC) or "[T = a::b::C]" (clang) → "a::b::C".
constexpr std::string_view pretty_argument(std::string_view pretty, std::string_view marker) {
    auto start = pretty.find(marker);
    if (start == std::string_view::npos) return pretty;
    start += marker.size();
    auto end = pretty.find_first_of(";]", start);
    auto out = pretty.substr(start, end - start);
    if (!out.empty() && out.front() == '&') out.remove_prefix(1);
    return out;
}

template <class T>
constexpr std::string_view raw_type_name() {
#if defined(__clang__)
    return pretty_argument(__PRETTY_FUNCTION__, "[T = ");
#else
    return pretty_argument(__PRETTY_FUNCTION__, "[with T = ");
#endif
}

template <auto V>
constexpr std::string_view raw_value_name() {
#if defined(__clang__)
    return pretty_argument(__PRETTY_FUNCTION__, "[V = ");
#else
    return pretty_argument(__PRETTY_FUNCTION__, "[with auto V = ");
#endif
}
}  // namespace detail

template <class T>
TypeKey type_key() {
    static const TypeKey key = detail::next_type_key.fetch_add(1, std::memory_order_relaxed);
    return key;
}

// The full name of a type ("calyra_physics::PhysicsPlugin").
template <class T>
constexpr std::string_view type_name() {
    return detail::raw_type_name<T>();
}

// The full name of a function or constant given as a template argument
// ("calyra_physics::ai_step").
template <auto V>
constexpr std::string_view value_name() {
    return detail::raw_value_name<V>();
}

// "calyra_physics::travel::travel" → "travel"; template arguments are kept.
std::string short_name(std::string_view full);

}  // namespace platform::ecs
