#include "client-net/thread/fixed_rate.hpp"

#include <cerrno>
#include <ctime>

namespace client_net {

std::chrono::nanoseconds SteadyLoopClock::now() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
}

void SteadyLoopClock::sleep_for(std::chrono::nanoseconds d) {
    // clock_nanosleep on the monotonic clock keeps to the requested time
    // far better than the 1 ms granularity of coarser timers.
    timespec until{};
    clock_gettime(CLOCK_MONOTONIC, &until);
    const auto total = static_cast<long long>(until.tv_nsec) + d.count();
    until.tv_sec += static_cast<time_t>(total / 1'000'000'000);
    until.tv_nsec = static_cast<long>(total % 1'000'000'000);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
}

}  // namespace client_net
