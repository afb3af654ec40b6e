#pragma once
// The kind types, one per block kind (OakLog for "oak_log"): plain structs
// whose fields are the kind's properties, one byte each. A definition is
// recognised as its kind type by its type identity, and its values are then
// read (and on a copy of one's own, written) as that type's fields:
//
//     BlockDefinition definition = block_state_definition(state);
//     if (const OakLog* log = definition_as<OakLog>(definition)) use(log->axis);

#include "blocks/block_definition.hpp"
#include "blocks/generated/kinds.hpp"

#include <new>

namespace blocks {

// The definition's values as kind type K, or nullptr when it is of another
// kind. The pointer lives as long as the definition.
template <class K>
const K* definition_as(const BlockDefinition& definition) noexcept {
    static_assert(sizeof(K) <= MAX_BLOCK_PROPERTIES && alignof(K) == 1);
    if (definition.type_identity() != K::TYPE_IDENTITY) return nullptr;
    return std::launder(reinterpret_cast<const K*>(definition.values_));
}

template <class K>
K* definition_as(BlockDefinition& definition) noexcept {
    static_assert(sizeof(K) <= MAX_BLOCK_PROPERTIES && alignof(K) == 1);
    if (definition.type_identity() != K::TYPE_IDENTITY) return nullptr;
    return std::launder(reinterpret_cast<K*>(definition.values_));
}

// A temporary would leave the pointer dangling.
template <class K>
const K* definition_as(const BlockDefinition&& definition) = delete;

}  // namespace blocks
