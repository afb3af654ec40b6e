#pragma once
// One depth limit for every value that can hold itself on the wire: item
// stacks inside component values (containers, bundles, projectiles, use
// remainders) and mob effects hidden inside mob effects. Each level is read
// by recursion, so a server could otherwise nest deep enough to exhaust the
// stack; past the limit the read fails with an error instead.

#include "calyra-buf/error.hpp"

#include <cstddef>

namespace calyra_inventory {

inline constexpr std::size_t kMaxValueNesting = 64;

// Counts the levels being read on this thread while alive.
class NestingGuard {
public:
    NestingGuard() noexcept { ++depth_; }
    ~NestingGuard() { --depth_; }
    NestingGuard(const NestingGuard&) = delete;
    NestingGuard& operator=(const NestingGuard&) = delete;

    bool too_deep() const noexcept { return depth_ > kMaxValueNesting; }

    // "Nested values are deeper than 64 levels".
    static calyra_buf::BufReadError error();

private:
    static thread_local std::size_t depth_;
};

}  // namespace calyra_inventory
