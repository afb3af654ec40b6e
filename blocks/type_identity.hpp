#pragma once

#include <cstdint>

namespace blocks {

// Identifies one kind type (see blocks/kinds.hpp); every definition of that
// kind gives it, whatever its values.
struct TypeIdentity {
    std::uint64_t high = 0;
    std::uint64_t low = 0;
    friend constexpr bool operator==(TypeIdentity, TypeIdentity) = default;
};

}  // namespace blocks
