#pragma once
// The parts that every record of a kind has: its name, its kind, how it
// hashes, and the shapes of the records that hold one value or none.

#include "calyra-inventory/components/shared.hpp"

#include "registries/generated/data_component_kinds.hpp"

#include <string_view>

namespace calyra_inventory {

using registries::DataComponentKind;

// A record is hashed as a map of its fields (hash_map) or, when it holds one
// value that the hash form takes bare (a number, a name, a list), as that
// value alone. A few records are bare enumerations and are described as the
// value alone too (describe_leaf).
#define QUENK_KIND(Name, map)                                          \
    static constexpr std::string_view record_name = #Name;             \
    static constexpr DataComponentKind kind = DataComponentKind::Name; \
    static constexpr bool hash_map = map;

// A record of one value, hashed as that value alone.
#define QUENK_LEAF(Name, Form, field)                                              \
    struct Name {                                                                  \
        QUENK_KIND(Name, false)                                                    \
        typename Form::value_type field{};                                         \
        static void fields(auto& self, auto& v) { v(Form{}, #field, self.field); } \
        friend bool operator==(const Name&, const Name&) = default;                \
    }

// A bare enumeration: hashed and described as its value alone.
#define QUENK_BARE_ENUM(Name, E)                                                             \
    struct Name {                                                                            \
        QUENK_KIND(Name, false)                                                              \
        static constexpr bool describe_leaf = true;                                          \
        E value{};                                                                           \
        static void fields(auto& self, auto& v) { v(form::Enum<E>{}, "value", self.value); } \
        friend bool operator==(const Name&, const Name&) = default;                          \
    }

#define QUENK_UNIT(Name)                                            \
    struct Name {                                                   \
        QUENK_KIND(Name, true)                                      \
        static void fields(auto&, auto&) {}                         \
        friend bool operator==(const Name&, const Name&) = default; \
    }

}  // namespace calyra_inventory
