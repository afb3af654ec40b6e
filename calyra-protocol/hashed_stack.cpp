/*
 * Reduces an item stack to its kind, count and one hash per changed component, so the component
 * values themselves are not carried. An empty stack gives none.
 */
#include "calyra-protocol/hashed_stack.hpp"

#include "calyra-inventory/component_value.hpp"
#include "calyra-inventory/patch.hpp"

namespace calyra_protocol {

HashedStack item_hash_summary(const calyra_inventory::ItemStack& stack,
                              const calyra_core::RegistryHolder& registries_held) {
    if (stack.is_empty()) return std::nullopt;
    HashedActualItem out{stack.kind(), stack.count(), {}};
    for (const auto& entry : stack.data().patch().entries()) {
        // A removal is recorded by kind alone and must be skipped here, before `entry.value` is
        // dereferenced.
        if (entry.is_removed()) {
            out.components.removed_components.push_back(entry.kind);
            continue;
        }
        const auto view = calyra_inventory::component_operations_of(*entry.value, entry.kind);
        // Only entity data that cannot be flattened has no hash; it hashes as 0.
        const std::uint32_t hash = view.component_hash(registries_held).value_or(0);
        // The cast keeps the hash's 32 bits: 0xFFFFFFFF is stored as -1.
        out.components.added_components.emplace_back(entry.kind, static_cast<std::int32_t>(hash));
    }
    return out;
}

}  // namespace calyra_protocol
