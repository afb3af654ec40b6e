/*
 * Writes strings, maps, lists and registry references into a component hasher; nested values of
 * maps and lists enter only as finished 32-bit hashes.
 */
#include "calyra-inventory/hash.hpp"

#include "calyra-core/registry_holder.hpp"

#include <algorithm>

namespace calyra_inventory {

std::uint32_t string_hash(std::string_view text) {
    ComponentHasher h;
    calyra_core::component_hash_str(h, text);
    return h.finish();
}

void hash_empty_map(ComponentHasher& h) {
    calyra_core::component_hash_map(h, {});
}

void PairList::finish(ComponentHasher& target) {
    calyra_core::component_hash_map(target, pairs_);
}

void ElementList::finish(ComponentHasher& target) {
    calyra_core::require_fresh(target);
    target.feed_u8(calyra_core::hash_tag::list_start);
    // Element order is part of the hash, unlike the order in which pairs are added to a map.
    for (std::uint32_t e : elements_) target.feed_le(e);
    target.feed_u8(calyra_core::hash_tag::list_end);
}

void hash_registry_ref(ComponentHasher& h, const HashContext& ctx,
                       const registries::Identifier& registry, std::uint32_t index) {
    // A null entry is no failure: the reference still gets a hash through the else branch.
    if (const registries::Identifier* entry =
            calyra_core::registry_holder_get(ctx, registry, index))
        calyra_core::component_hash_identifier(h, *entry);
    else
        calyra_core::component_hash_str(h, "");
}

}  // namespace calyra_inventory
