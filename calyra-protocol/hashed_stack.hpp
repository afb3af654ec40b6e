#pragma once
// The hashed form of an item stack that container clicks send: the item,
// the count and, for the stack's component changes, a hash per set value and
// the kind of each removal.

#include "calyra-core/registry_holder_fwd.hpp"
#include "calyra-inventory/item_stack.hpp"
#include "registries/generated/data_component_kinds.hpp"

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace calyra_protocol {

struct HashedPatchMap {
    std::vector<std::pair<registries::DataComponentKind, std::int32_t>> added_components;
    std::vector<registries::DataComponentKind> removed_components;
    bool operator==(const HashedPatchMap&) const = default;
};

struct HashedActualItem {
    registries::Item kind{};
    std::int32_t count = 0;
    HashedPatchMap components;
    bool operator==(const HashedActualItem&) const = default;
};

// None for the empty stack.
using HashedStack = std::optional<HashedActualItem>;

// Walks the patch in its order; `registries_held` resolves values that name
// registry entries.
HashedStack item_hash_summary(const calyra_inventory::ItemStack& stack,
                              const calyra_core::RegistryHolder& registries_held);

}  // namespace calyra_protocol
