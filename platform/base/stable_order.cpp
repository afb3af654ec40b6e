/*
 * Sorts 32-bit positions instead of the elements, passing index pairs to `less`, so n must not
 * exceed 2^32; stable_sort keeps equal positions ascending.
 */
#include "platform/base/stable_order.hpp"

#include <algorithm>

namespace platform {

std::vector<std::uint32_t> stable_order(std::size_t n,
                                        FunctionRef<bool(std::size_t, std::size_t)> less) {
    std::vector<std::uint32_t> order(n);
    for (std::size_t i = 0; i < n; ++i) order[i] = static_cast<std::uint32_t>(i);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return less(a, b); });
    return order;
}

}  // namespace platform
