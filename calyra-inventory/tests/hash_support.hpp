#pragma once
// What the hash tests share: a record's hash as a component of its kind, and
// a stack's, with no registries at hand.

#include "calyra-inventory/component_value.hpp"

#include "calyra-core/registry_holder.hpp"
#include "calyra-inventory/tests/fixtures.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

namespace calyra_inventory::test {

inline const HashContext& no_registries() {
    static const HashContext holder;
    return holder;
}

// A record converts to its value at the call.
inline std::uint32_t hash_of(const ComponentValue& v, const HashContext& ctx = no_registries()) {
    auto r = component_hash(v, v.kind(), ctx);
    EXPECT_TRUE(r);
    return r ? *r : 0;
}

inline std::uint32_t stack_hash(const ItemStack& s) {
    return *hash_fresh([&](ComponentHasher& h) { return hash_item_stack(h, no_registries(), s); });
}

inline const std::uint32_t kEmptyMap = h::map({});

}  // namespace calyra_inventory::test
