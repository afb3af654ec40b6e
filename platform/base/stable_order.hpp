#pragma once
// A stable sort by index: the positions 0 .. n-1 in the order `less` puts
// them, equal ones as they came. One merge sort serves every caller,
// whatever it orders, instead of one per element type and comparison.

#include "platform/base/function_ref.hpp"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

std::vector<std::uint32_t> stable_order(std::size_t n,
                                        FunctionRef<bool(std::size_t, std::size_t)> less);

}  // namespace platform
