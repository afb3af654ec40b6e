#pragma once
// The registries that the server sends during configuration, one packet per
// registry, each entry at the position in which it arrived. Dimension types
// and enchantments are decoded as they arrive; every other registry keeps
// each entry's compound.
//
// This is the holder without the enchantment records, for the files that
// store or pass a holder (a shared world holds one);
// calyra-core/registry_holder.hpp adds the enchantments.

#include "calyra-core/dimension_type.hpp"
#include "calyra-core/index_map.hpp"
#include "nbt/value.hpp"
#include "registries/identifier.hpp"
#include "registries/registry.hpp"

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace calyra_core {

// Hashes registry values by id with SipHash-1-3 under the map's own keys.
struct RegistryValueHasher {
    std::uint64_t k0 = 0;
    std::uint64_t k1 = 0;
    static RegistryValueHasher random();
    template <registries::Registry T>
    std::size_t operator()(T v) const noexcept {
        return hash_id(registries::registry_id(v));
    }
    std::size_t hash_id(std::uint32_t id) const noexcept;
};

template <class V>
using IdentifierMap = IndexMap<registries::Identifier, V, registries::IdentifierHasher>;

template <class V>
IdentifierMap<V> make_identifier_map() {
    return IdentifierMap<V>(registries::IdentifierHasher::random());
}

// The effects of an enchantment are heavy records that few files read
// (calyra-core/registry_holder.hpp defines them); the holder only stores them.
struct Enchantment;

struct RegistryHolder {
    // Each map starts empty with keys of its own (registry_holder_members.cpp).
    IdentifierMap<DimensionKindElement> dimension_type;
    IdentifierMap<Enchantment> enchantment;
    IdentifierMap<IdentifierMap<nbt::NbtCompound>> other_registries;

    // Out of line: the maps' code is compiled once, not in every file that
    // sees a holder, and the enchantments need not be complete here.
    RegistryHolder();
    RegistryHolder(const RegistryHolder&);
    RegistryHolder(RegistryHolder&&) noexcept;
    RegistryHolder& operator=(const RegistryHolder&);
    RegistryHolder& operator=(RegistryHolder&&) noexcept;
    ~RegistryHolder();
};

// One entry of a registry-data packet: its name and its compound, or no
// data (the entry is removed).
using RegistryDataEntry = std::pair<registries::Identifier, std::optional<nbt::NbtCompound>>;

// Merges one received registry into the holder, entry by entry, in order.
// Entries that fail are logged and skipped; the append itself never fails.
void registry_holder_append(RegistryHolder& holder, registries::Identifier registry,
                            std::vector<RegistryDataEntry> entries);

// The name of the entry at a position of any registry, or none.
const registries::Identifier* registry_holder_get(const RegistryHolder& holder,
                                                  const registries::Identifier& registry,
                                                  std::uint32_t index);

template <class T>
struct RegistryDeserializesTo;

template <class T>
using TypedEntry = std::pair<const registries::Identifier*, const T*>;

template <>
struct RegistryDeserializesTo<DimensionKindElement> {
    static constexpr std::string_view expected_name = "dimension_type";
    static std::optional<TypedEntry<DimensionKindElement>> get_for_registry(
        const RegistryHolder& holder, std::string_view name, std::uint32_t id);
};

template <>
struct RegistryDeserializesTo<Enchantment> {
    static constexpr std::string_view expected_name = "enchantment";
    static std::optional<TypedEntry<Enchantment>> get_for_registry(const RegistryHolder& holder,
                                                                   std::string_view name,
                                                                   std::uint32_t id);
};

}  // namespace calyra_core
