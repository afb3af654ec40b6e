#pragma once
// The wait before retry number n (counted from 1): 400 ms times 3^(min(n, 5) - 1),
// that is 400 ms, 1.2 s, 3.6 s, 10.8 s and 32.4 s from the fifth retry on.
// n = 0 gives 400 ms as well.

#include <chrono>
#include <cstdint>

namespace quenk_common {

constexpr std::chrono::milliseconds retry_delay(std::uint32_t n) {
    std::uint32_t exponent = n <= 1 ? 0 : (n < 5 ? n : 5) - 1;
    std::chrono::milliseconds wait{400};
    for (std::uint32_t i = 0; i < exponent; ++i) wait *= 3;
    return wait;
}

}  // namespace quenk_common
