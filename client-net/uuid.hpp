/*
 * Holds a 128-bit identifier as two 64-bit halves, zero by default.
 */
#pragma once

#include <cstdint>

namespace client_net {

struct Uuid {
    std::uint64_t high = 0;
    std::uint64_t low = 0;
    bool operator==(const Uuid&) const = default;
};

}  // namespace client_net
