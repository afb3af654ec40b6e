#pragma once
// Change stamps: values of one process-wide counter that starts at 1, each
// larger than every earlier one, so a part is unchanged exactly when its
// stamp equals the one recorded at the last build.

#include <atomic>
#include <cstdint>

namespace client::gui {

inline std::uint64_t change_stamp() {
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace client::gui
